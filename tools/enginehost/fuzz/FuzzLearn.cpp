// The learner on examples of any content: input = up to eight texts, U+0000 between, each
// its mark's start (U+FFFF: no value) and length, then the SMS. Whatever it learns must
// hold: every example it says it read, the checker reads too, within the engine's limits;
// with two variables, no teach of one breaks the other's examples.
#include "FuzzInput.h"
#include "Learner.h"

#include <new>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    static Utf16 texts[8][400];
    static LearnExample examples[8];
    int count = 0;
    while (!in.Done() && count < 8) {
        const size_t n = in.Next(texts[count], 400);
        if (n < 2)
            continue;
        LearnExample& e = examples[count];
        e.sms = texts[count] + 2;
        e.smsLength = n - 2;
        e.markStart = texts[count][0] == 0xFFFF ? LEARN_NO_VALUE : static_cast<int>(texts[count][0] % 300);
        e.markLength = static_cast<int>(texts[count][1] % 60);
        ++count;
    }
    if (count == 0)
        return 0;
    static char memory[1 << 20];
    LearnWorkspace* ws = LearnWorkspaceInit(memory, sizeof memory);
    FUZZ_EXPECT(ws != nullptr);
    static LearnedSet set;
    LearnOutcome learned[8], checked[8];
    const LearnVariable var = { 'b', texts[0][1] & 0x100 ? Utf16('f') : Utf16('m') };
    const int read = LearnTemplates(*ws, var, examples, count, set, learned);
    FUZZ_EXPECT(read >= 0 && read <= count);
    FUZZ_EXPECT(set.count >= 0 && set.count <= LEARN_MAX_TEMPLATES);
    for (int t = 0; t < set.count; ++t) {
        FUZZ_EXPECT(BoundedLength(set.templates[t].keyword, LEARN_KEYWORD_CHARS) < LEARN_KEYWORD_CHARS);
        FUZZ_EXPECT(BoundedLength(set.templates[t].parse, LEARN_PARSE_CHARS) < LEARN_PARSE_CHARS);
        FUZZ_EXPECT(BoundedLength(set.templates[t].caption, LEARN_CAPTION_CHARS) < LEARN_CAPTION_CHARS);
    }
    CheckTemplates(set, nullptr, 0, var, examples, count, checked);
    for (int i = 0; i < count; ++i) {
        FUZZ_EXPECT(learned[i].verdict >= LEARN_READ && learned[i].verdict <= LEARN_OUT_OF_BUDGET);
        FUZZ_EXPECT((learned[i].verdict == LEARN_READ) == (checked[i].verdict == LEARN_READ));
        int start = 0, length = 0;
        const size_t at = examples[i].markStart < 0 ? 0 : static_cast<size_t>(examples[i].markStart);
        if (LearnValueAt(examples[i].sms, examples[i].smsLength, at, var, start, length))
            FUZZ_EXPECT(start >= 0 && length > 0 && static_cast<size_t>(start + length) <= examples[i].smsLength &&
                        static_cast<size_t>(start) <= at && static_cast<size_t>(start + length) > at);
    }
    // Two variables taught one example at a time, each example for its own: what a teach
    // read stays read through the later teaches of either variable.
    static LearnedSet both;
    both.count = 0;
    int verdicts[8];
    for (int i = 0; i < count; ++i) {
        examples[i].var = { texts[i][1] & 0x200 ? Utf16('a') : Utf16('b'), var.type };
        verdicts[i] = LearnAddExample(*ws, examples[i].var, nullptr, 0, examples, i + 1, both, learned[i]);
    }
    CheckTemplates(both, nullptr, 0, var, examples, count, checked);
    for (int i = 0; i < count; ++i)
        FUZZ_EXPECT(verdicts[i] != LEARN_READ || checked[i].verdict == LEARN_READ);
    return 0;
}
