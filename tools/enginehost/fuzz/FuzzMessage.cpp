// Templates and an SMS through a run of templates, explained, then shown by display
// strings; the card or account the SMS names. Input = SMS, reset set, then (keyword,
// parse string) pairs, U+0000 between.
#include "AccountMark.h"
#include "FuzzInput.h"
#include "HostProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    static Utf16 sms[600], zero[64], keyword[64], parse[600];
    const size_t smsLength = in.Next(sms, 600);
    const size_t zeroLength = in.Next(zero, 64);
    static HostProfile p;
    // The static profile outlives the call, so templates and variables of the previous input must
    // go, or a failure would not repeat from its own input.
    p = HostProfile();
    p.SetSms(sms, smsLength);
    p.SetZero(zero, zeroLength);
    // The keyword doubles as the caption. Input that ends after a keyword gives an empty parse
    // string, and a full template list ends the loop.
    while (!in.Done()) {
        const size_t k = in.Next(keyword, 64);
        const size_t n = in.Next(parse, 600);
        if (!p.AddTemplate(keyword, k, keyword, k, parse, n))
            break;
    }
    p.RebuildVariables();
    static TemplateExplanation explain[HOST_TEMPLATES];
    p.Parse(explain, HOST_TEMPLATES);

    // Positions are checked against the text the profile kept, not the whole input: an SMS of 600
    // units is cut to 259 and a terminator.
    const int stored = static_cast<int>(BoundedLength(sms, smsLength < 259 ? smsLength : 259));
    for (int t = 0; t < p.Count(); ++t) {
        const TemplateExplanation& e = explain[t];
        FUZZ_EXPECT(e.keywordAt >= -1 && e.keywordAt <= stored);
        FUZZ_EXPECT(e.fieldCount >= 0 && e.fieldCount <= PARSE_MAX_FIELDS);
        // With three fields the highest index is 2; with none, 0 is still accepted, as is -1.
        FUZZ_EXPECT(e.stoppedAt >= -1 && e.stoppedAt < (e.fieldCount ? e.fieldCount : 1));
        for (int i = 0; i < e.fieldCount; ++i) {
            const FieldExplanation& f = e.fields[i];
            FUZZ_EXPECT(f.scanFrom <= stored && f.scanEnd <= stored && f.literalAt <= stored);
            FUZZ_EXPECT(f.scanEnd >= f.scanFrom || f.scanEnd == -1);
            FUZZ_EXPECT(BoundedLength(f.value, PARSE_VALUE_CHARS) < PARSE_VALUE_CHARS);
        }
    }
    Utf16 display[200];
    size_t d = 0;
    // At most 64 variables take 128 units, so all of them fit with the terminator.
    for (int i = 0; i < p.variableCount && d + 2 < 200; ++i) {
        FUZZ_EXPECT(BoundedLength(p.variables[i].value, PARSE_VALUE_CHARS) < PARSE_VALUE_CHARS);
        display[d++] = '%';
        display[d++] = p.variables[i].letter;
    }
    display[d] = 0;
    Utf16 out[DISPLAY_OUT_CHARS];
    p.Format(display, out);
    FUZZ_EXPECT(BoundedLength(out, DISPLAY_OUT_CHARS) < DISPLAY_OUT_CHARS);

    // The mark lies within the text, is a keyword's length and ends in its own digits.
    AccountMark mark;
    // The mark is sought in the uncut SMS, so its bound may exceed stored.
    const size_t smsChars = BoundedLength(sms, smsLength);
    if (FindAccountMark(sms, smsLength, mark)) {
        FUZZ_EXPECT(mark.start + mark.length <= smsChars && mark.length < ACCOUNT_MARK_CHARS);
        const size_t digits = BoundedLength(mark.digits, 8);
        FUZZ_EXPECT(digits >= 2 && digits <= 6 && digits <= mark.length);
        // Compares the tail: a mark of 9 units with 4 digits checks text[5] to text[8]. The
        // subtraction can't wrap because digits <= mark.length was checked first.
        for (size_t k = 0; k < digits; ++k)
            FUZZ_EXPECT(mark.digits[k] == mark.text[mark.length - digits + k]);
        FUZZ_EXPECT(SameAccount(mark, mark));
    }
    return 0;
}
