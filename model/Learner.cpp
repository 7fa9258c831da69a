#include "Learner.h"

#include "ReadingRun.h"

#include "TemplateRun.h"

#include <new>

#ifdef _WIN32
#define LEARN_TEXT(s) L##s
#else
#define LEARN_TEXT(s) u##s
#endif

namespace {

const size_t kSmsChars = LEARN_SMS_CHARS - 1;
const size_t kMaxLiteral = PARSE_LITERAL_CHARS - 1;
const size_t kMaxKeyword = LEARN_KEYWORD_CHARS - 1;
const int kMaxCandidates = 8;

// The value a variable starts from in a check: no scanner yields it, so an example whose
// mark equals the stored value cannot pass by accident.
const Utf16 kStartValue[] = { 0x2400, '?', 0 };

// The caption of a template that makes an SMS read nothing.
const Utf16 kNoValueCaption[] = LEARN_TEXT("Без значения: ");

size_t Cut(const LearnExample& e)
{
    return e.smsLength < kSmsChars ? e.smsLength : kSmsChars;
}

bool Equal(const Utf16* a, const Utf16* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

template <size_t N>
void Copy(Utf16 (&dst)[N], const Utf16* src)
{
    CopyBounded(dst, src, BoundedLength(src, N));
}

template <size_t N>
void Append(Utf16 (&dst)[N], const Utf16* src, size_t length)
{
    size_t at = BoundedLength(dst, N);
    for (size_t i = 0; i < length && at + 1 < N; ++i)
        dst[at++] = src[i];
    dst[at] = 0;
}

template <size_t N>
void AppendText(Utf16 (&dst)[N], const char* ascii)
{
    size_t at = BoundedLength(dst, N);
    for (; *ascii && at + 1 < N; ++ascii)
        dst[at++] = static_cast<Utf16>(*ascii);
    dst[at] = 0;
}

bool IsBlank(Utf16 c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x00A0 || c == 0x202F;
}

}  // namespace

bool IsCurrencySymbol(Utf16 c)
{
    return c == '$' || c == 0x20AC || c == 0x20BD || c == 0x20B9 || c == 0x00A3 || c == 0x20B8 || c == 0x20B4 ||
           c == 0x20BC || c == 0x00A5;
}

// A currency written as a word: three capitals (RUB, INR, AZN), or one of the
// abbreviations banks use (Rs, р, руб, тг, грн).
bool IsCurrencyWord(const Utf16* w, size_t n)
{
    if (n == 3 && w[0] >= 'A' && w[0] <= 'Z' && w[1] >= 'A' && w[1] <= 'Z' && w[2] >= 'A' && w[2] <= 'Z')
        return true;
    static const Utf16 words[][4] = { { 'r', 's', 0 }, { 0x0440, 0 }, { 0x0440, 0x0443, 0x0431, 0 },
                                      { 0x0442, 0x0433, 0 }, { 0x0433, 0x0440, 0x043D, 0 } };
    for (const auto& word : words) {
        size_t k = 0;
        while (k < n && word[k] && CharToLower(w[k]) == word[k])
            ++k;
        if (k == n && !word[k])
            return true;
    }
    return false;
}

namespace {

// Characters a literal, keyword or follow text cannot carry into a parse string.
bool IsSyntax(Utf16 c)
{
    return c == '%' || c == '<' || c == '>' || c == '|';
}

// Reads the mark as the variable's own scanner reads it.
bool WantedValue(const Utf16* sms, size_t start, size_t length, LearnVariable var, Utf16 (&out)[PARSE_VALUE_CHARS])
{
    out[0] = 0;
    TextCursor cur = { sms, start + length, start, false };
    int n = 0;
    switch (var.type) {
    case 'm':
        n = ScanMoney(cur, out);
        break;
    case 'f':
        n = ScanFloat(cur, out);
        break;
    case 'w':
        n = ScanWord(cur, out);
        break;
    case 'd':
        n = ScanDateTime(cur, out, '/');
        break;
    case 't':
        n = ScanDateTime(cur, out, ':');
        break;
    default:
        CopyBounded(out, sms + start, length);
        n = static_cast<int>(BoundedLength(out, PARSE_VALUE_CHARS));
        break;
    }
    return n > 0 && out[0];
}

int CheckOne(const LearnedSet& set, const Utf16* zero, size_t zeroLength, LearnVariable var, const LearnExample& e,
             LearnOutcome& out)
{
    if (e.var.letter)
        var = e.var;
    out.templateIndex = -1;
    out.value[0] = 0;
    out.wanted[0] = 0;
    const size_t n = Cut(e);
    const bool noValue = e.markStart == LEARN_NO_VALUE;
    if (!noValue) {
        if (e.markStart < 0 || e.markLength <= 0 || static_cast<size_t>(e.markStart) + e.markLength > n ||
            !WantedValue(e.sms, static_cast<size_t>(e.markStart), static_cast<size_t>(e.markLength), var, out.wanted))
            return out.verdict = LEARN_BAD_MARK;
    }
    // Only the watched variable, from a value unlike any example's.
    RunVariable watched = {};
    watched.letter = var.letter;
    watched.type = var.type;
    Copy(watched.saved, kStartValue);
    TaughtMark mark = {};
    mark.kind = noValue ? TaughtMark::NO_VALUE : TaughtMark::VALUE;
    mark.markOk = true;
    Copy(mark.wanted, out.wanted);
    RunRecord record;
    const int state = ReadWithTemplates(LearnedSetTemplates(set), zero ? zero : kStartValue, zero ? zeroLength : 0, e.sms, n,
                                        &watched, 1, var.letter, var.type, mark, record);
    if (record.watchedStored) {
        out.templateIndex = record.lastApplied;
        Copy(out.value, record.watched);
    }
    switch (state) {
    case READING_READ:
    case READING_NO_VALUE:
        return out.verdict = LEARN_READ;
    case READING_WRONG:
        return out.verdict = LEARN_WRONG;
    default:
        return out.verdict = LEARN_UNREAD;
    }
}

// Records where the watched variable was last stored by one template's fields.
class PositionSink : public IValueSink {
public:
    explicit PositionSink(LearnVariable var) : m_var(var) {}
    bool Store(Utf16 letter, Utf16 type, const Utf16* value) override
    {
        if (letter == m_var.letter && type == m_var.type) {
            Copy(this->value, value);
            stored = true;
            return true;
        }
        return false;
    }
    Utf16 value[PARSE_VALUE_CHARS] = {};
    bool stored = false;

private:
    LearnVariable m_var;
};

}  // namespace

struct LearnWorkspace {
    LearnedSet trial;
    LearnOutcome outcomes[LEARN_MAX_EXAMPLES];
    bool wasRead[LEARN_MAX_EXAMPLES];
    LearnedTemplate candidates[kMaxCandidates];
    TemplateExplanation explain;
    ParseFieldList fields;
};

namespace {

// Where the last field that stored var began when tpl alone ran over text; -1: it stored
// nothing. value receives what it stored.
int StoredAt(LearnWorkspace& ws, const LearnedTemplate& tpl, LearnVariable var, const Utf16* text, size_t n,
             Utf16 (&value)[PARSE_VALUE_CHARS])
{
    SplitParseString(tpl.parse, BoundedLength(tpl.parse, LEARN_PARSE_CHARS), ws.fields);
    PositionSink sink(var);
    MatchFields(ws.fields, text, n, 0, sink, &ws.explain);
    if (!sink.stored)
        return -1;
    int at = -1;
    for (int i = 0; i < ws.explain.fieldCount; ++i)
        if (ws.explain.fields[i].verdict == FIELD_STORED && ws.explain.fields[i].letter == var.letter)
            at = ws.explain.fields[i].scanFrom;
    Copy(value, sink.value);
    return at;
}

// The field of the variable as a parse string writes it: %b= for money (the number right
// after the literal), %b<type> otherwise.
void AppendField(Utf16 (&parse)[LEARN_PARSE_CHARS], LearnVariable var)
{
    const Utf16 field[] = { '%', var.letter, var.type == 'm' ? Utf16(FIELD_AMOUNT_HERE) : var.type };
    Append(parse, field, 3);
}

// A candidate whose anchor is the label before the value: words[0..k] back from the value.
void LabelBefore(const Utf16* t, size_t n, size_t s, LearnVariable var, LearnedTemplate* out, int& count)
{
    (void)n;
    size_t i = s;
    while (i > 0 && IsBlank(t[i - 1]))
        --i;
    // A currency right before the amount belongs to the literal, not to the label.
    if (i > 0 && IsCurrencySymbol(t[i - 1])) {
        --i;
    } else {
        size_t j = i;
        if (j > 0 && t[j - 1] == '.')
            --j;
        size_t k = j;
        while (k > 0 && CharIsAlpha(t[k - 1]))
            --k;
        if (k < j && IsCurrencyWord(t + k, j - k) && (k == 0 || !CharIsAlpha(t[k - 1])))
            i = k;
    }
    while (i > 0 && (IsBlank(t[i - 1]) || t[i - 1] == ':' || t[i - 1] == '-' || t[i - 1] == '=' || t[i - 1] == 0x2014))
        --i;
    size_t labelEnd = i;
    if (labelEnd == 0 || !CharIsAlpha(t[labelEnd - 1]))
        return;
    const size_t keywordEnd = t[labelEnd] == ':' ? labelEnd + 1 : labelEnd;
    size_t wordStart = labelEnd;
    for (int k = 0; k < 3 && count < kMaxCandidates; ++k) {
        // One more word to the left: letters (and an abbreviation's point) after blanks.
        size_t w = wordStart;
        if (k > 0) {
            size_t b = w;
            while (b > 0 && t[b - 1] == ' ')
                --b;
            if (b == w || b == 0 || !CharIsAlpha(t[b - 1]))
                break;
            w = b;
        }
        while (w > 0 && CharIsAlpha(t[w - 1]))
            --w;
        wordStart = w;
        size_t keywordStart = wordStart;
        if (keywordEnd - keywordStart > kMaxKeyword)
            keywordStart = keywordEnd - kMaxKeyword;
        size_t literalStart = wordStart;
        if (s - literalStart > kMaxLiteral)
            literalStart = s - kMaxLiteral;
        bool clean = true;
        for (size_t c = literalStart; c < s; ++c)
            clean = clean && t[c] != '%';
        if (!clean)
            continue;
        LearnedTemplate& tpl = out[count++];
        CopyBounded(tpl.keyword, t + keywordStart, keywordEnd - keywordStart);
        CopyBounded(tpl.caption, t + wordStart, labelEnd - wordStart);
        CopyBounded(tpl.parse, t + literalStart, s - literalStart);
        AppendField(tpl.parse, var);
    }
}

// A word of capitals only (a shop's name: MAGNIT, АЗБУКА).
bool IsCapitalWord(const Utf16* w, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (CharToLower(w[i]) == w[i])
            return false;
    return n > 0;
}

// The currency written right after an amount ending at `end` (blanks between): [a, b).
bool CurrencyAfter(const Utf16* t, size_t n, size_t end, size_t& a, size_t& b)
{
    a = end;
    while (a < n && (t[a] == ' ' || t[a] == 0x00A0 || t[a] == 0x202F))
        ++a;
    b = a;
    if (a < n && IsCurrencySymbol(t[a])) {
        b = a + 1;
        return true;
    }
    while (b < n && CharIsAlpha(t[b]))
        ++b;
    if (b == a || !IsCurrencyWord(t + a, b - a))
        return false;
    // The point of an abbreviation (р., руб.), not the full stop after RUB.
    if (b < n && t[b] == '.' && !IsCapitalWord(t + a, b - a))
        ++b;
    return true;
}

// The nearest word before `from` that can be a label (three letters or more, not a
// currency), whatever stands between: a card number, a time, a date, separators, a sign.
// Looks back at most 80 characters; false when there is none.
bool LabelFarBefore(const Utf16* t, size_t from, size_t& w, size_t& e)
{
    const size_t limit = from > 80 ? from - 80 : 0;
    size_t i = from;
    while (i > limit) {
        if (!CharIsAlpha(t[i - 1])) {
            --i;
            continue;
        }
        e = i;
        w = i;
        while (w > 0 && CharIsAlpha(t[w - 1]))
            --w;
        // Letters glued to digits are a code or a card's name (XX1234, ECMC1234), not a label.
        const bool glued = (e < from && CharIsDigit(t[e])) || (w > 0 && CharIsDigit(t[w - 1]));
        if (e - w >= 3 && e - w <= kMaxLiteral && !glued && !IsCurrencyWord(t + w, e - w))
            return true;
        i = w;
    }
    return false;
}

bool HasSyntax(const Utf16* t, size_t from, size_t to)
{
    for (size_t c = from; c < to; ++c)
        if (IsSyntax(t[c]))
            return true;
    return false;
}

// The text glued before an amount starting at s (a currency, a sign, a separator), or a
// currency and the blanks before it: [p, s). False when there is neither.
bool GluedBefore(const Utf16* t, size_t s, size_t& p)
{
    p = s;
    while (p > 0 && s - p < kMaxLiteral && !IsBlank(t[p - 1]) && !CharIsDigit(t[p - 1]))
        --p;
    if (p == s) {
        size_t q = p;
        while (q > 0 && IsBlank(t[q - 1]))
            --q;
        size_t k = q;
        while (k > 0 && CharIsAlpha(t[k - 1]))
            --k;
        if (k == q || !IsCurrencyWord(t + k, q - k) || s - k > kMaxLiteral || (k > 0 && CharIsAlpha(t[k - 1])))
            return false;
        p = k;
    }
    return !HasSyntax(t, p, s);
}

// Candidates for an amount the label forms cannot reach, money only, the strictest first:
// - the label before and the text glued before the amount (a currency, a sign the mark
//   leaves out, a separator): «Debited%_sINR.%b=», where %_s passes over the text between
//   (a text field of no variable) and the amount must stand right after that text;
// - an amount at the very start after its sign or currency: «−%b=», keyed by that text;
// - the label before, whatever stands between, and the currency after: «Pokupka%b<RUB>»
//   (reads the first amount before the currency after the label, so it comes last).
void LabelAcross(const Utf16* t, size_t n, size_t s, size_t end, LearnVariable var, LearnedTemplate* out, int& count)
{
    if (var.type != 'm')
        return;
    size_t ca, cb, w, e, p;
    const bool currencyAfter = CurrencyAfter(t, n, end, ca, cb) && !HasSyntax(t, ca, cb);
    if (GluedBefore(t, s, p)) {
        size_t lead = p;
        while (lead > 0 && IsBlank(t[lead - 1]))
            --lead;
        if (lead > 0 && count < kMaxCandidates && LabelFarBefore(t, p, w, e)) {
            LearnedTemplate& tpl = out[count++];
            CopyBounded(tpl.keyword, t + w, e - w);
            CopyBounded(tpl.caption, t + w, e - w);
            CopyBounded(tpl.parse, t + w, e - w);
            AppendText(tpl.parse, "%_s");
            Append(tpl.parse, t + p, s - p);
            const Utf16 field[] = { '%', var.letter, FIELD_AMOUNT_HERE };
            Append(tpl.parse, field, 3);
        } else if (lead == 0 && count < kMaxCandidates && p < s && currencyAfter) {
            // Keyed by the text before it, so «−500 ₽» and «$500» each keep their own; a
            // bare + or hyphen (a phone number or a date has those) by the currency after
            // the amount and the word after it, «+500 ₽ от …» by «₽ от», and read only
            // right after the SMS's first character: %_c takes it, for no variable.
            size_t kp = p, ke = s;
            const bool bare = s - p == 1 && (t[p] == '+' || t[p] == '-');
            if (bare) {
                kp = ca;
                ke = cb;
                while (ke < n && IsBlank(t[ke]))
                    ++ke;
                const size_t w0 = ke;
                while (ke < n && CharIsAlpha(t[ke]))
                    ++ke;
                if (ke == w0 || ke - kp > kMaxKeyword || HasSyntax(t, kp, ke))
                    return;
            }
            LearnedTemplate& tpl = out[count++];
            CopyBounded(tpl.keyword, t + kp, ke - kp);
            CopyBounded(tpl.caption, t + kp, ke - kp);
            tpl.parse[0] = 0;
            if (bare)
                AppendText(tpl.parse, "%_c");
            else
                CopyBounded(tpl.parse, t + p, s - p);
            const Utf16 field[] = { '%', var.letter, FIELD_AMOUNT_HERE };
            Append(tpl.parse, field, 3);
        }
    }
    if (currencyAfter && count < kMaxCandidates && LabelFarBefore(t, s, w, e)) {
        LearnedTemplate& tpl = out[count++];
        CopyBounded(tpl.keyword, t + w, e - w);
        CopyBounded(tpl.caption, t + w, e - w);
        CopyBounded(tpl.parse, t + w, e - w);
        const Utf16 field[] = { '%', var.letter, FIELD_AMOUNT_BEFORE };
        Append(tpl.parse, field, 3);
        Append(tpl.parse, t + ca, cb - ca);
        AppendText(tpl.parse, ">");
    }
}

// A candidate for an amount with a name between it and its label («pokupka MAGNIT
// 500,00 RUB»): the label before the name and the currency after the amount,
// «pokupka %p<RUB>», so another shop's name reads as well. Money only; nothing when no
// name stands between (the label forms cover that).
void LabelOverName(const Utf16* t, size_t n, size_t s, size_t end, LearnVariable var, LearnedTemplate* out, int& count)
{
    size_t a, b;
    if (var.type != 'm' || count >= kMaxCandidates || !CurrencyAfter(t, n, end, a, b))
        return;
    // Right to left: names and words of one or two letters passed over, up to three.
    size_t i = s;
    int passed = 0;
    for (;;) {
        while (i > 0 && (IsBlank(t[i - 1]) || t[i - 1] == '"' || t[i - 1] == 0x00AB || t[i - 1] == 0x00BB))
            --i;
        size_t w = i;
        while (w > 0 && CharIsAlpha(t[w - 1]))
            --w;
        if (w == i)
            return;  // digits, a card number, the end of a sentence: no label
        if (IsCapitalWord(t + w, i - w) || IsCurrencyWord(t + w, i - w) || i - w < 3) {
            if (++passed > 3)
                return;
            i = w;
            continue;
        }
        if (passed == 0)
            return;
        size_t literalEnd = i;
        if (literalEnd < s && t[literalEnd] == ' ')
            ++literalEnd;
        size_t literalStart = w;
        if (literalEnd - literalStart > kMaxLiteral)
            literalStart = literalEnd - kMaxLiteral;
        for (size_t c = literalStart; c < literalEnd; ++c)
            if (t[c] == '%')
                return;
        for (size_t c = a; c < b; ++c)
            if (IsSyntax(t[c]))
                return;
        LearnedTemplate& tpl = out[count++];
        CopyBounded(tpl.keyword, t + w, i - w);
        CopyBounded(tpl.caption, t + w, i - w);
        CopyBounded(tpl.parse, t + literalStart, literalEnd - literalStart);
        const Utf16 field[] = { '%', var.letter, FIELD_AMOUNT_BEFORE };
        Append(tpl.parse, field, 3);
        Append(tpl.parse, t + a, b - a);
        AppendText(tpl.parse, ">");
        return;
    }
}

// A candidate anchored by the words right after the value (a currency and a label, as in
// «1 250,00 RUB ostatok»): %b<RUB ostatok>, money only.
void LabelAfter(const Utf16* t, size_t n, size_t end, LearnVariable var, LearnedTemplate* out, int& count)
{
    if (var.type != 'm' || count >= kMaxCandidates)
        return;
    size_t i = end;
    while (i < n && (t[i] == ' ' || t[i] == 0x00A0 || t[i] == 0x202F))
        ++i;
    const size_t followStart = i;
    size_t wordStart = 0, wordEnd = 0;
    for (int words = 0; words < 2 && i < n; ++words) {
        const size_t w = i;
        while (i < n && CharIsAlpha(t[i]))
            ++i;
        if (i == w)
            break;
        if (!IsCurrencyWord(t + w, i - w)) {
            wordStart = w;
            wordEnd = i;
            break;
        }
        if (i < n && t[i] == '.')
            ++i;
        if (i >= n || t[i] != ' ')
            break;
        ++i;
    }
    if (wordEnd == 0 || wordEnd - followStart > PARSE_FOLLOW_CHARS - 1 || wordEnd - wordStart < 3)
        return;
    for (size_t c = followStart; c < wordEnd; ++c)
        if (IsSyntax(t[c]))
            return;
    LearnedTemplate& tpl = out[count++];
    CopyBounded(tpl.keyword, t + wordStart, wordEnd - wordStart);
    CopyBounded(tpl.caption, t + wordStart, wordEnd - wordStart);
    const Utf16 field[] = { '%', var.letter, FIELD_AMOUNT_BEFORE };
    tpl.parse[0] = 0;
    Append(tpl.parse, field, 3);
    Append(tpl.parse, t + followStart, wordEnd - followStart);
    AppendText(tpl.parse, ">");
}

// Whether the trial set keeps every earlier example that was read, and reads the new one;
// only examples containing the keyword of the template that changed can differ.
bool TrialHolds(LearnWorkspace& ws, LearnVariable var, const Utf16* zero, size_t zeroLength, const LearnExample* ex,
                int count, const Utf16* keyword)
{
    const size_t kl = BoundedLength(keyword, LEARN_KEYWORD_CHARS);
    LearnOutcome o;
    for (int i = 0; i < count; ++i) {
        const bool isNew = i == count - 1;
        if (!isNew && !ws.wasRead[i])
            continue;
        if (!ContainsKeyword(ex[i].sms, Cut(ex[i]), keyword, kl))
            continue;
        if (CheckOne(ws.trial, zero, zeroLength, var, ex[i], o) != LEARN_READ)
            return false;
    }
    return true;
}

// Tries tpl at every place of set, the end first; true when one holds (set then has it).
bool TryInsert(LearnWorkspace& ws, LearnVariable var, const Utf16* zero, size_t zeroLength, const LearnExample* ex,
               int count, LearnedSet& set, const LearnedTemplate& tpl)
{
    for (int place = set.count; place >= 0; --place) {
        ws.trial.count = set.count + 1;
        for (int t = 0, from = 0; t < ws.trial.count; ++t)
            ws.trial.templates[t] = t == place ? tpl : set.templates[from++];
        if (TrialHolds(ws, var, zero, zeroLength, ex, count, tpl.keyword)) {
            set = ws.trial;
            return true;
        }
    }
    return false;
}

// An SMS that must read nothing but does: a template that applies to it and stores
// nothing, keyed by one of its words near the wrongly read value that no known SMS
// read to a value contains.
bool BlockNoValue(LearnWorkspace& ws, LearnVariable var, const Utf16* zero, size_t zeroLength, const LearnExample* ex,
                  int count, LearnedSet& set, const LearnOutcome& wrong)
{
    const LearnExample& e = ex[count - 1];
    const size_t n = Cut(e);
    Utf16 value[PARSE_VALUE_CHARS];
    int near = 0;
    if (wrong.templateIndex >= 0) {
        const int at = StoredAt(ws, set.templates[wrong.templateIndex], var, e.sms, n, value);
        near = at < 0 ? 0 : at;
    }
    // Words from the read value outward, nearest first, alternating left and right.
    size_t starts[64];
    int words = 0;
    for (size_t i = 0; i < n && words < 64;) {
        if (!CharIsAlpha(e.sms[i])) {
            ++i;
            continue;
        }
        const size_t w = i;
        while (i < n && CharIsAlpha(e.sms[i]))
            ++i;
        if (i - w >= 4 && i - w <= kMaxKeyword)
            starts[words++] = w;
    }
    for (int a = 1; a < words; ++a)
        for (int b = a; b > 0; --b) {
            const long db = static_cast<long>(starts[b]) - near, dp = static_cast<long>(starts[b - 1]) - near;
            if ((db < 0 ? -db : db) >= (dp < 0 ? -dp : dp))
                break;
            const size_t x = starts[b];
            starts[b] = starts[b - 1];
            starts[b - 1] = x;
        }
    for (int k = 0; k < words; ++k) {
        size_t end = starts[k];
        while (end < n && CharIsAlpha(e.sms[end]))
            ++end;
        LearnedTemplate tpl = {};
        CopyBounded(tpl.keyword, e.sms + starts[k], end - starts[k]);
        Append(tpl.caption, kNoValueCaption, BoundedLength(kNoValueCaption, LEARN_CAPTION_CHARS));
        Append(tpl.caption, tpl.keyword, BoundedLength(tpl.keyword, LEARN_KEYWORD_CHARS));
        if (set.count >= LEARN_MAX_TEMPLATES)
            return false;
        ws.trial = set;
        ws.trial.templates[ws.trial.count++] = tpl;
        if (TrialHolds(ws, var, zero, zeroLength, ex, count, tpl.keyword)) {
            set = ws.trial;
            return true;
        }
    }
    return false;
}

// The literal of a parse string that is one literal and %X= (the amount right after
// it); 0 when it is of another form.
size_t AmountHereLiteral(const LearnedTemplate& tpl, LearnVariable var)
{
    const size_t n = BoundedLength(tpl.parse, LEARN_PARSE_CHARS);
    if (n < 4 || tpl.parse[n - 3] != '%' || tpl.parse[n - 2] != var.letter || tpl.parse[n - 1] != FIELD_AMOUNT_HERE)
        return 0;
    for (size_t i = 0; i + 3 < n; ++i)
        if (tpl.parse[i] == '%')
            return 0;
    return n - 3;
}

// A template of the same keyword as tpl whose literal differs from tpl's only in the
// blanks, points or colon glued before the amount is replaced by one that reads the money
// after the literal they share (%Xm), when the set then holds every example read before
// and the new one.
bool MergeGlue(LearnWorkspace& ws, LearnVariable var, const Utf16* zero, size_t zeroLength, const LearnExample* ex,
               int count, LearnedSet& set, const LearnedTemplate& tpl)
{
    const size_t ml = AmountHereLiteral(tpl, var);
    if (var.type != 'm' || ml == 0)
        return false;
    auto glue = [](const Utf16* t, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (!IsBlank(t[i]) && t[i] != '.' && t[i] != ':')
                return false;
        return true;
    };
    for (int t = 0; t < set.count; ++t) {
        const LearnedTemplate& old = set.templates[t];
        const size_t ol = AmountHereLiteral(old, var);
        if (ol == 0 || !Equal(old.keyword, tpl.keyword))
            continue;
        size_t k = 0;
        while (k < ml && k < ol && old.parse[k] == tpl.parse[k])
            ++k;
        while (k > 0 && (IsBlank(old.parse[k - 1]) || old.parse[k - 1] == '.' || old.parse[k - 1] == ':'))
            --k;
        if (k < 3 || !glue(tpl.parse, k, ml) || !glue(old.parse, k, ol))
            continue;
        LearnedTemplate merged = old;
        CopyBounded(merged.parse, old.parse, k);
        const Utf16 field[] = { '%', var.letter, 'm' };
        Append(merged.parse, field, 3);
        ws.trial = set;
        ws.trial.templates[t] = merged;
        if (TrialHolds(ws, var, zero, zeroLength, ex, count, merged.keyword)) {
            set = ws.trial;
            return true;
        }
    }
    return false;
}

}  // namespace

bool LearnScanValue(const Utf16* text, size_t length, LearnVariable var, Utf16 (&out)[PARSE_VALUE_CHARS])
{
    return WantedValue(text, 0, length, var, out);
}

size_t LearnWorkspaceSize()
{
    return sizeof(LearnWorkspace);
}

LearnWorkspace* LearnWorkspaceInit(void* memory, size_t size)
{
    if (!memory || size < sizeof(LearnWorkspace))
        return nullptr;
    return new (memory) LearnWorkspace();
}

const Utf16* LearnVerdictText(int verdict)
{
    static const Utf16 read[] = LEARN_TEXT("read");
    static const Utf16 wrong[] = LEARN_TEXT("read another value");
    static const Utf16 unread[] = LEARN_TEXT("unread");
    static const Utf16 badMark[] = LEARN_TEXT("cannot cover: the mark is no value of the variable's type");
    static const Utf16 noAnchor[] = LEARN_TEXT("cannot cover: no label before or after the value");
    static const Utf16 conflict[] = LEARN_TEXT("cannot cover: every template that reads it breaks an SMS known before");
    static const Utf16 budget[] = LEARN_TEXT("cannot cover: too many templates or examples");
    switch (verdict) {
    case LEARN_READ:
        return read;
    case LEARN_WRONG:
        return wrong;
    case LEARN_UNREAD:
        return unread;
    case LEARN_BAD_MARK:
        return badMark;
    case LEARN_NO_ANCHOR:
        return noAnchor;
    case LEARN_CONFLICT:
        return conflict;
    default:
        return budget;
    }
}

int CheckTemplates(const LearnedSet& set, const Utf16* zero, size_t zeroLength, LearnVariable var,
                   const LearnExample* examples, int count, LearnOutcome* outcomes)
{
    int read = 0;
    for (int i = 0; i < count; ++i)
        if (CheckOne(set, zero, zeroLength, var, examples[i], outcomes[i]) == LEARN_READ)
            ++read;
    return read;
}

int LearnAddExample(LearnWorkspace& ws, LearnVariable var, const Utf16* zero, size_t zeroLength,
                    const LearnExample* examples, int count, LearnedSet& set, LearnOutcome& outcome)
{
    outcome.templateIndex = -1;
    outcome.value[0] = outcome.wanted[0] = 0;
    if (count <= 0 || count > LEARN_MAX_EXAMPLES || set.count < 0 || set.count > LEARN_MAX_TEMPLATES)
        return outcome.verdict = LEARN_OUT_OF_BUDGET;
    for (int i = 0; i + 1 < count; ++i)
        ws.wasRead[i] = CheckOne(set, zero, zeroLength, var, examples[i], ws.outcomes[i]) == LEARN_READ;
    const LearnExample& e = examples[count - 1];
    const int now = CheckOne(set, zero, zeroLength, var, e, outcome);
    if (now == LEARN_READ || now == LEARN_BAD_MARK)
        return now;
    if (set.count >= LEARN_MAX_TEMPLATES)
        return outcome.verdict = LEARN_OUT_OF_BUDGET;

    if (e.markStart == LEARN_NO_VALUE) {
        if (!BlockNoValue(ws, var, zero, zeroLength, examples, count, set, outcome))
            return outcome.verdict = LEARN_CONFLICT;
        return CheckOne(set, zero, zeroLength, var, e, outcome);
    }

    const size_t n = Cut(e);
    // A mark taken with the blanks or the label around the amount: the amount decides.
    size_t s = static_cast<size_t>(e.markStart);
    const size_t markEnd = s + static_cast<size_t>(e.markLength);
    if (var.type == 'm' || var.type == 'f')
        while (s + 1 < markEnd && !CharIsDigit(e.sms[s]) && !((e.sms[s] == '-' || e.sms[s] == 0x2212) &&
                                                             CharIsDigit(e.sms[s + 1])))
            ++s;
    int candidates = 0;
    LabelBefore(e.sms, n, s, var, ws.candidates, candidates);
    // A label of fewer than four letters («Bal») is too common a keyword alone: its
    // two-word form («Avl Bal») first.
    if (candidates >= 2 && BoundedLength(ws.candidates[0].caption, LEARN_CAPTION_CHARS) < 4) {
        const LearnedTemplate first = ws.candidates[0];
        ws.candidates[0] = ws.candidates[1];
        ws.candidates[1] = first;
    }
    LabelAfter(e.sms, n, markEnd, var, ws.candidates, candidates);
    // A name between the label and the amount is this SMS's own: the label over it first.
    LearnedTemplate over[1];
    int overCount = 0;
    LabelOverName(e.sms, n, s, markEnd, var, over, overCount);
    if (overCount) {
        if (candidates == kMaxCandidates)
            --candidates;
        for (int c = candidates; c > 0; --c)
            ws.candidates[c] = ws.candidates[c - 1];
        ws.candidates[0] = over[0];
        ++candidates;
    }
    LabelAcross(e.sms, n, s, markEnd, var, ws.candidates, candidates);
    bool selfRead[kMaxCandidates] = {};
    bool anySelfRead = false;
    for (int c = 0; c < candidates; ++c) {
        // The template alone must read this SMS at the mark, not an equal amount elsewhere.
        Utf16 value[PARSE_VALUE_CHARS];
        if (StoredAt(ws, ws.candidates[c], var, e.sms, n, value) != static_cast<int>(s) ||
            !Equal(value, outcome.wanted))
            continue;
        selfRead[c] = anySelfRead = true;
        const LearnedTemplate tpl = ws.candidates[c];
        if (TryInsert(ws, var, zero, zeroLength, examples, count, set, tpl))
            return CheckOne(set, zero, zeroLength, var, e, outcome);
    }
    // Another variable read from the same SMS: only the last template applied counts, so
    // one template must read both, its fields in the order of their values.
    for (int k = 0; k + 1 < count; ++k) {
        const LearnExample& o = examples[k];
        if (!o.var.letter || (o.var.letter == var.letter && o.var.type == var.type) || !ws.wasRead[k] ||
            o.markStart == LEARN_NO_VALUE || ws.outcomes[k].templateIndex < 0 || Cut(o) != n)
            continue;
        bool same = true;
        for (size_t c = 0; c < n && same; ++c)
            same = o.sms[c] == e.sms[c];
        if (!same)
            continue;
        const LearnedTemplate& other = set.templates[ws.outcomes[k].templateIndex];
        Utf16 value[PARSE_VALUE_CHARS];
        const int otherAt = StoredAt(ws, other, o.var, o.sms, n, value);
        if (otherAt < 0)
            continue;
        for (int c = 0; c < candidates; ++c) {
            if (!selfRead[c])
                continue;
            const LearnedTemplate& mine = ws.candidates[c];
            const size_t ml = BoundedLength(mine.parse, LEARN_PARSE_CHARS);
            const size_t ol = BoundedLength(other.parse, LEARN_PARSE_CHARS);
            if (ml + ol >= LEARN_PARSE_CHARS)
                continue;
            LearnedTemplate both = mine;
            both.parse[0] = 0;
            const bool mineFirst = static_cast<int>(s) < otherAt;
            Append(both.parse, mineFirst ? mine.parse : other.parse, mineFirst ? ml : ol);
            Append(both.parse, mineFirst ? other.parse : mine.parse, mineFirst ? ol : ml);
            if (TryInsert(ws, var, zero, zeroLength, examples, count, set, both))
                return CheckOne(set, zero, zeroLength, var, e, outcome);
        }
    }
    // One label, glued to the amount in two ways («INR 500», «INR.500»): one template
    // for both that reads the money after what they share.
    for (int c = 0; c < candidates; ++c)
        if (selfRead[c] && MergeGlue(ws, var, zero, zeroLength, examples, count, set, ws.candidates[c]))
            return CheckOne(set, zero, zeroLength, var, e, outcome);
    return outcome.verdict = anySelfRead ? LEARN_CONFLICT : LEARN_NO_ANCHOR;
}

int LearnTemplates(LearnWorkspace& ws, LearnVariable var, const LearnExample* examples, int count,
                   LearnedSet& out, LearnOutcome* outcomes)
{
    out.count = 0;
    int verdicts[LEARN_MAX_EXAMPLES];
    for (int i = 0; i < count; ++i) {
        if (i >= LEARN_MAX_EXAMPLES) {
            outcomes[i].verdict = LEARN_OUT_OF_BUDGET;
            outcomes[i].templateIndex = -1;
            outcomes[i].value[0] = outcomes[i].wanted[0] = 0;
            continue;
        }
        verdicts[i] = LearnAddExample(ws, var, nullptr, 0, examples, i + 1, out, outcomes[i]);
    }
    // A final look with the whole set, keeping the reason of what could not be covered.
    int read = 0;
    for (int i = 0; i < count && i < LEARN_MAX_EXAMPLES; ++i) {
        const int v = CheckOne(out, nullptr, 0, var, examples[i], outcomes[i]);
        if (v == LEARN_READ)
            ++read;
        else if (verdicts[i] != LEARN_READ)
            outcomes[i].verdict = verdicts[i];
    }
    return read;
}

bool LearnValueAt(const Utf16* sms, size_t smsLength, size_t at, LearnVariable var, int& start, int& length)
{
    const size_t n = smsLength < kSmsChars ? smsLength : kSmsChars;
    if (at >= n)
        return false;
    Utf16 value[PARSE_VALUE_CHARS];
    if (var.type != 'm' && var.type != 'f') {
        // A word: the letters and digits around the tap.
        if (!CharIsAlpha(sms[at]) && !CharIsDigit(sms[at]))
            return false;
        size_t a = at, b = at;
        while (a > 0 && (CharIsAlpha(sms[a - 1]) || CharIsDigit(sms[a - 1])))
            --a;
        while (b < n && (CharIsAlpha(sms[b]) || CharIsDigit(sms[b])))
            ++b;
        start = static_cast<int>(a);
        length = static_cast<int>(b - a);
        return true;
    }
    // The leftmost place a number may begin from which the scan covers the tap.
    const size_t from = at > 2 * PARSE_VALUE_CHARS ? at - 2 * PARSE_VALUE_CHARS : 0;
    for (size_t s = from; s <= at; ++s) {
        const Utf16 c = sms[s];
        const bool opens = CharIsDigit(c) || ((c == '-' || c == 0x2212) && s + 1 < n && CharIsDigit(sms[s + 1]));
        // Not inside a number; after a point that glues it to letters («Rs.5000.00»), yes.
        const bool glued = s > 1 && (sms[s - 1] == '.' || sms[s - 1] == ',') && CharIsAlpha(sms[s - 2]);
        if (!opens || (s > 0 && (CharIsDigit(sms[s - 1]) || sms[s - 1] == '.' || sms[s - 1] == ',') && !glued))
            continue;
        TextCursor cur = { sms, n, s, false };
        const int r = var.type == 'm' ? ScanMoney(cur, value) : ScanFloat(cur, value);
        if (r > 0 && cur.pos > at) {
            start = static_cast<int>(s);
            length = static_cast<int>(cur.pos - s);
            return true;
        }
    }
    return false;
}
