// The numeric readers: every scanner from every start on the text, the amount before a
// text, and the display's reading of a number in bytes. Input: the text, then the texts
// an amount may stand before.
#include "FuzzInput.h"
#include "DisplayFormat.h"
#include "ParseString.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char bytes[64];
    const size_t nb = size < sizeof(bytes) - 1 ? size : sizeof(bytes) - 1;
    std::memcpy(bytes, data, nb);
    bytes[nb] = 0;
    ReadAnsiNumber(bytes);

    FuzzInput in(data, size);
    static Utf16 text[400], follow[PARSE_FOLLOW_CHARS];
    const size_t length = in.Next(text, 400);
    const size_t followLength = in.Next(follow, PARSE_FOLLOW_CHARS - 1);
    for (size_t start = 0; start <= length; start += 1 + start / 8) {
        for (int kind = 0; kind < 5; ++kind) {
            TextCursor cur = { text, length, start, false };
            Utf16 value[PARSE_VALUE_CHARS];
            int result = 0;
            size_t followAt = 0, amountAt = 0;
            switch (kind) {
            case 0: result = ScanMoney(cur, value); break;
            case 1: result = ScanFloat(cur, value); break;
            case 2: result = ScanDateTime(cur, value, '/'); break;
            case 3: result = ScanWord(cur, value); break;
            default: result = ScanAmountBefore(cur, value, follow, followLength, followAt, amountAt); break;
            }
            const size_t n = BoundedLength(value, PARSE_VALUE_CHARS);
            FUZZ_EXPECT(n < PARSE_VALUE_CHARS);
            FUZZ_EXPECT(static_cast<size_t>(result) == n);
            FUZZ_EXPECT(cur.pos <= length);
            if (kind == 0 || kind == 1) {
                // Only digits, one sign in front, points.
                for (size_t i = 0; i < n; ++i)
                    FUZZ_EXPECT(CharIsDigit(value[i]) || value[i] == '.' || (i == 0 && value[i] == '-'));
            }
            if (kind == 4 && result) {
                FUZZ_EXPECT(amountAt >= start && amountAt < followAt && followAt < length);
            }
        }
    }
    return 0;
}
