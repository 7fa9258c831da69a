// The teaching simulation of the workbench (--simulate) built for the build machine: the
// same figures without Wine, for measuring the learner on large files quickly.
// Usage: saldovik-simulate FILE [--show] [--var LETTER[TYPE]]
#include "Simulate.h"

#include <codecvt>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>

int main(int argc, char** argv)
{
    const char* path = nullptr;
    bool show = false;
    LearnVariable var = { 'b', 'm' };
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--show")) {
            show = true;
        } else if (!std::strcmp(argv[i], "--var") && i + 1 < argc && argv[i + 1][0]) {
            ++i;
            var.letter = static_cast<Utf16>(argv[i][0]);
            var.type = argv[i][1] ? static_cast<Utf16>(argv[i][1]) : Utf16('m');
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            path = nullptr;
            break;
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: saldovik-simulate FILE [--show] [--var LETTER[TYPE]]\n");
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "saldovik-simulate: cannot read %s\n", path);
        return 1;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> utf8;
    Utf16String report;
    const bool ok = SimulateTeaching(utf8.from_bytes(bytes.str()), var, show, report);
    std::fputs(utf8.to_bytes(report).c_str(), stdout);
    return ok ? 0 : 1;
}
