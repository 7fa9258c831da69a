#include "Agent.h"

#include "Input.h"
#include "ScopedHandles.h"
#include "Utf8.h"
#include "WholeFile.h"

#include <string>
#include <vector>

namespace {

const DWORD kLookMs = 100;          // a look at the folder when no change was reported
const DWORD kMaxRequest = 1 << 20;  // a request is a command line: anything larger is refused

// Standard output and error sent to files for the length of one command.
class Redirect {
public:
    Redirect(const std::wstring& out, const std::wstring& err)
        : m_out(Create(out)), m_err(Create(err)), m_oldOut(GetStdHandle(STD_OUTPUT_HANDLE)),
          m_oldErr(GetStdHandle(STD_ERROR_HANDLE))
    {
        SetStdHandle(STD_OUTPUT_HANDLE, m_out.Get());
        SetStdHandle(STD_ERROR_HANDLE, m_err.Get());
    }
    ~Redirect()
    {
        SetStdHandle(STD_OUTPUT_HANDLE, m_oldOut);
        SetStdHandle(STD_ERROR_HANDLE, m_oldErr);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

private:
    static HANDLE Create(const std::wstring& path)
    {
        return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    UniqueFile m_out, m_err;
    HANDLE m_oldOut, m_oldErr;
};

// One request: taken from the folder, run, answered. The request file is removed before
// the command runs, so that no command is ever run twice.
void Answer(const std::wstring& folder, const std::wstring& name, CommandRunner run)
{
    const std::wstring base = folder + L"\\" + name.substr(0, name.size() - 4);  // without ".cmd"
    std::string bytes;
    const bool read = ReadWholeFile((base + L".cmd").c_str(), bytes, kMaxRequest);
    DeleteFileW((base + L".cmd").c_str());
    int rc = 2;
    {
        Redirect redirect(base + L".out", base + L".err");
        if (read) {
            std::vector<std::wstring> args{ L"DevInput" };
            for (size_t at = 0; at < bytes.size();) {
                size_t end = bytes.find('\0', at);
                if (end == std::string::npos)
                    end = bytes.size();
                args.push_back(FromUtf8(bytes.substr(at, end - at)));
                at = end + 1;
            }
            std::vector<LPWSTR> argv;
            for (auto& arg : args)
                argv.push_back(&arg[0]);
            argv.push_back(nullptr);
            rc = run(static_cast<int>(args.size()), argv.data());
        } else {
            Fail(L"the request could not be read");
            rc = 1;
        }
    }
    WriteWholeFile((base + L".rc").c_str(), std::to_string(rc) + "\n");
}

}  // namespace

int Serve(const wchar_t* folder, CommandRunner run)
{
    const std::wstring dir(folder);
    if (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) {
        Fail(L"no folder to serve");
        return 1;
    }
    // Kept for the life of the process, which ends only when the device stops.
    const HANDLE watch = FindFirstChangeNotificationW(folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    for (;;) {
        // Requests are answered in the order the folder lists them; one at a time, as
        // the tool's calls come one after another.
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((dir + L"\\*.cmd").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            std::vector<std::wstring> names;
            do
                names.push_back(found.cFileName);
            while (FindNextFileW(search, &found));
            FindClose(search);
            for (const auto& name : names)
                Answer(dir, name, run);
            continue;
        }
        // A change notification ends the wait at once; a look now and then covers a
        // file system that does not report changes.
        if (watch != INVALID_HANDLE_VALUE) {
            WaitForSingleObject(watch, kLookMs);
            FindNextChangeNotification(watch);
        } else {
            Sleep(kLookMs / 5);
        }
    }
}
