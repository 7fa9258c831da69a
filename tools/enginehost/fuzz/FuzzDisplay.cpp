// Display strings with hostile variable values and profile texts: input = display
// string, caption, keyword, then (letter+type, value) pairs, U+0000 between; the first
// eight bytes of a long input are the SMS time.
#include "FuzzInput.h"
#include "HostProfile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HostProfile p;
    p = HostProfile();
    if (size >= 8) {
        std::memcpy(&p.time, data, 8);
        data += 8;
        size -= 8;
    }
    FuzzInput in(data, size);
    static Utf16 display[400], text[100];
    const size_t displayLength = in.Next(display, 399);
    display[displayLength] = 0;
    p.SetCaption(text, in.Next(text, 100));
    p.SetFilter(text, in.Next(text, 100));
    while (!in.Done() && p.variableCount < HOST_VARIABLES) {
        HostVariable& v = p.variables[p.variableCount++];
        Utf16 ch[2] = { 0, 0 };
        in.Next(ch, 2);
        v.letter = ch[0];
        v.type = ch[1];
        CopyBounded(v.value, text, in.Next(text, 100));
    }
    Utf16 out[DISPLAY_OUT_CHARS];
    const float value = p.Format(display, out);
    FUZZ_EXPECT(BoundedLength(out, DISPLAY_OUT_CHARS) < DISPLAY_OUT_CHARS);
    (void)value;
    return 0;
}
