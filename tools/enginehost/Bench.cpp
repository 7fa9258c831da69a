// ./saldovik bench: the parse engine against the ways SMS readers usually do it, on the
// same SMS and templates, interleaved and repeated; medians and ratios. Also the cost of
// one display expansion and the heap allocations of both (counted, expected 0).
#include "HostProfile.h"
#include "Learner.h"

#include <re2/re2.h>

#include <memory>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

// ---- counting every heap allocation of the process ----

extern "C" {
// These are glibc's own entry points to the allocator. The replacements below forward to them,
// since calling malloc from inside malloc would recurse without end.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

// Counts calls, not bytes. Readers take its value before and after a stretch of work and use the
// difference, so the total itself has no meaning.
static unsigned long long g_allocations = 0;

// A malloc defined in the program takes the place of the library's for the whole process, so
// memory that operator new or RE2 gets through malloc is counted too.
extern "C" void* malloc(size_t n)
{
    ++g_allocations;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t m)
{
    ++g_allocations;
    return __libc_calloc(n, m);
}
// One call counts once, whether the block grows in place or moves.
extern "C" void* realloc(void* p, size_t n)
{
    ++g_allocations;
    return __libc_realloc(p, n);
}
// Not counted, but replaced along with the other three so that a block returns to the same
// allocator that gave it.
extern "C" void free(void* p)
{
    __libc_free(p);
}

namespace {

// ---- the SMS and the templates (made up for this benchmark) ----

struct BenchTemplate {
    const char16_t* caption;
    // The prefilters, the lower bound and the keyword tests search for this. It has to occur
    // literally in whatever the pattern matches, otherwise a prefilter would skip an SMS that the
    // pattern alone would read.
    const char16_t* keyword;
    const char16_t* parse;
    const char* pattern;  // the same as a regular expression (UTF-8), with the keyword
};

// Each row is meant for one of the first six SMS kinds of MakeSms. The Zachislenie row has two
// groups, so such an SMS gives the regex readers two amounts and the others one.
const BenchTemplate kTemplates[] = {
    { u"Баланс", u"Баланс", u"Баланс: %bm р.", "Баланс: ([-−]?[0-9][0-9 ',.]*)" },
    { u"Покупка", u"Pokupka", u"Pokupka %am", "Pokupka ([-−]?[0-9][0-9 ',.]*)" },
    { u"Списание", u"Spisanie", u"Spisanie: %sm", "Spisanie: ([-−]?[0-9][0-9 ',.]*)" },
    { u"Зачисление", u"Zachislenie", u"Zachislenie %zm RUB. Dostupno %dm",
      "Zachislenie ([0-9][0-9 ',.]*) RUB. Dostupno ([0-9][0-9 ',.]*)" },
    { u"Остаток", u"Остаток", u"Остаток: %om", "Остаток: ([-−]?[0-9][0-9 ',.]*)" },
    { u"Списано", u"debited", u"INR %im debited", "INR ([0-9][0-9,.]*) debited" },
};

// The number of strings here, three, is also written as a plain 3 in the DISPLAY step of main and
// in its allocation line. Adding a string means changing both.
const char16_t* const kDisplays[] = { u"%C: %b руб", u"%D %T", u"%O %a / %s" };

// A fixed start makes the texts the same on each run. MakeSms and later KindSms draw from this one
// sequence, so an extra call to Random early on changes the amounts after it.
unsigned g_seed = 20261216;
// A linear congruential generator, wrapping modulo 2^32. The low bits of such a generator repeat
// quickly, so eight are shifted out before the remainder is taken. The result is 0 to n - 1; n
// must not be zero and should stay well below 2^24, the range left after the shift.
unsigned Random(unsigned n)
{
    g_seed = g_seed * 1103515245u + 12345u;
    return (g_seed >> 8) % n;
}

// Writes one random amount in the chosen style. With whole = 1234567 and cents = 5, style 0 gives
// "1234 567,05", style 1 "1234,567.05", style 2 "4567.05" and the default "13,34,567.00", which is
// grouped in the Indian way.
std::u16string Amount(int style)
{
    const unsigned whole = Random(2000000), cents = Random(100);
    char buf[64];
    const unsigned th = whole / 1000, rest = whole % 1000;
    switch (style) {
    // Below a thousand the first format part is "%.0u", which prints nothing for a zero but still
    // consumes its argument. Both formats can so take the same three values: whole = 567 gives
    // "567,05", not "0 567,05".
    case 0: snprintf(buf, sizeof buf, th ? "%u %03u,%02u" : "%.0u%u,%02u", th, rest, cents); break;
    case 1: snprintf(buf, sizeof buf, th ? "%u,%03u.%02u" : "%.0u%u.%02u", th, rest, cents); break;
    case 2: snprintf(buf, sizeof buf, "%u.%02u", whole % 10000, cents); break;
    // The added 1 keeps the leading group between 1 and 20, so the number has two commas however
    // small the random whole is.
    default: snprintf(buf, sizeof buf, "%u,%02u,%03u.00", whole / 100000 % 100 + 1, whole / 1000 % 100, rest); break;
    }
    return std::u16string(buf, buf + strlen(buf));
}

// Goes round seven kinds in turn. The first six each hold the keyword of one template; the seventh
// is a code that holds none, so the readers also pay for an SMS with nothing to read.
std::vector<std::u16string> MakeSms(int count)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < count; ++i) {
        std::u16string s;
        switch (i % 7) {
        case 0: s = u"Баланс: " + Amount(0) + u" р. Доступно до 15.03."; break;
        case 1: s = u"Pokupka " + Amount(1) + u" RUB. Karta *1234. Ostatok " + Amount(0) + u" RUB"; break;
        case 2: s = u"Spisanie: " + Amount(2) + u" RUB, karta *5678, 12.03 14:22"; break;
        case 3: s = u"Zachislenie " + Amount(1) + u" RUB. Dostupno " + Amount(0) + u" RUB"; break;
        case 4: s = u"Остаток: " + Amount(0) + u" р. на 15.03 12:05. Спасибо, что вы с нами!"; break;
        case 5: s = u"INR " + Amount(3) + u" debited from a/c XX1234 on 15-03. Not you? Call 1800."; break;
        default: s = u"Vash kod podtverzhdeniya: 4321. Nikomu ne soobshchayte ego."; break;
        }
        // The kinds above are far shorter than this limit; a longer one added later would be cut
        // to 259 characters.
        out.push_back(s.substr(0, 259));
    }
    return out;
}

// Copies unit by unit, which is right for the characters used here, each being a single UTF-16
// unit. A surrogate pair would stay two characters.
std::wstring Wide(const std::u16string& s)
{
    return std::wstring(s.begin(), s.end());
}

// Encodes each UTF-16 unit on its own, in one to three bytes; surrogate pairs are not joined. For
// example U+0411 becomes D0 91: 0xC0 | 0x10, then 0x80 | 0x11.
std::string Utf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A captured amount as a number: group characters dropped, the last separator followed
// by one or two digits taken as the decimal point. Shared by the regex readers.
template <class Ch>
double AmountValue(const Ch* p, size_t n)
{
    char buf[64];
    size_t k = 0;
    // The decimal test goes by the distance to the end. In "1,250.00" n is 8: the comma at i = 1
    // has 7 characters left and is dropped, the dot at i = 5 has 3 left and is kept, giving
    // 1250.00. Input that would overfill buf is cut at 63 characters.
    for (size_t i = 0; i < n && k < sizeof(buf) - 1; ++i) {
        const Ch c = p[i];
        if (c >= '0' && c <= '9')
            buf[k++] = static_cast<char>(c);
        else if ((c == '.' || c == ',') && (n - i == 2 || n - i == 3))
            buf[k++] = '.';
        else if (c == '-' && k == 0)
            buf[k++] = '-';
    }
    buf[k] = 0;
    // An empty buffer converts to 0, so text without digits adds nothing to the sum.
    return strtod(buf, nullptr);
}

// What every reader produces: the sum of the amounts it read, and how many it read.
struct Tally {
    double sum = 0;
    // This is the figure the tables print as amounts. The keyword tests reuse it for the number of
    // hits.
    long count = 0;
};

// ---- the readers ----

struct EngineReader {
    HostProfile p;
    EngineReader()
    {
        // The templates go in before RebuildVariables is called below; LearnerBench keeps the same
        // order when it fills a profile.
        for (const BenchTemplate& t : kTemplates) {
            const std::u16string c = t.caption, k = t.keyword, s = t.parse;
            p.AddTemplate(c.data(), c.size(), k.data(), k.size(), s.data(), s.size());
        }
        p.SetCaption(u"Банк", 4);
        // A constant instead of the clock, so that each run works from the same input.
        p.time = 134000000000000000ULL;
        p.RebuildVariables();
    }
    // Parses each SMS and then gathers the variables that hold a value. The conversion to a number
    // and the Save are inside the timed call, so the engine's figure includes them as well as the
    // parse.
    void Read(const std::vector<std::u16string>& sms, Tally& t)
    {
        for (const std::u16string& s : sms) {
            p.SetSms(s.data(), s.size());
            p.Parse();
            for (int i = 0; i < p.variableCount; ++i) {
                // An empty string means that nothing is there to count for this variable.
                if (p.variables[i].value[0]) {
                    char buf[PARSE_VALUE_CHARS];
                    ToAnsiCodePage(p.variables[i].value, BoundedLength(p.variables[i].value, PARSE_VALUE_CHARS), buf,
                                   sizeof(buf));
                    t.sum += strtod(buf, nullptr);
                    ++t.count;
                    // Emptied once counted. Without this a value left from one SMS could be
                    // counted again after the next; now anything found there was written since.
                    p.variables[i].value[0] = 0;
                }
            }
            p.Save();
        }
    }
};

struct WregexReader {
    bool prefilter;
    std::vector<std::wregex> patterns;
    std::vector<std::wstring> keywords;
    std::vector<std::wstring> texts;
    // Patterns are compiled and texts converted here, outside the timed Read, so the figure covers
    // only the search and the reading of amounts.
    WregexReader(bool withPrefilter, const std::vector<std::u16string>& sms) : prefilter(withPrefilter)
    {
        for (const BenchTemplate& t : kTemplates) {
            std::string p = t.pattern;
            std::wstring w;
            // The pattern's UTF-8 to wide, for the wide regex.
            for (size_t i = 0; i < p.size();) {
                unsigned char c = static_cast<unsigned char>(p[i]);
                unsigned cp;
                // Decodes one, two or three bytes, which covers the characters in kTemplates. The
                // minus sign E2 88 92 becomes 0x2000 | 0x200 | 0x12 = U+2212. It has to be one
                // wide character, because a bracket class such as [-−] matches single characters.
                if (c < 0x80) { cp = c; i += 1; }
                else if (c < 0xE0) { cp = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F); i += 2; }
                else { cp = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F); i += 3; }
                w += static_cast<wchar_t>(cp);
            }
            patterns.emplace_back(w);
            keywords.push_back(Wide(t.keyword));
        }
        for (const std::u16string& s : sms)
            texts.push_back(Wide(s));
    }
    void Read(Tally& t)
    {
        // Kept outside the loops so that its storage can be used again from one search to the
        // next.
        std::wsmatch m;
        for (const std::wstring& s : texts) {
            for (size_t i = 0; i < patterns.size(); ++i) {
                if (prefilter && s.find(keywords[i]) == std::wstring::npos)
                    continue;
                if (!std::regex_search(s, m, patterns[i]))
                    continue;
                // Group 0 is the whole match, so the amounts start at 1. No group in kTemplates is
                // optional; each one has text once the pattern has matched.
                for (size_t g = 1; g < m.size(); ++g) {
                    // position counts from the start of s, which lets the amount be read in place
                    // without copying the capture into a string.
                    t.sum += AmountValue(s.data() + m.position(g), static_cast<size_t>(m.length(g)));
                    ++t.count;
                }
            }
        }
    }
};

struct Re2Reader {
    bool prefilter;
    // Held by pointer because an RE2 object cannot be copied or moved into the vector's storage.
    std::vector<std::unique_ptr<RE2>> patterns;
    std::vector<std::string> keywords;
    std::vector<std::string> texts;
    Re2Reader(bool withPrefilter, const std::vector<std::u16string>& sms) : prefilter(withPrefilter)
    {
        for (const BenchTemplate& t : kTemplates) {
            // RE2 reads patterns and texts as UTF-8 by default, so the pattern goes in as it
            // stands and the SMS and keywords are converted with Utf8.
            patterns.emplace_back(new RE2(t.pattern));
            keywords.push_back(Utf8(t.keyword));
        }
        for (const std::u16string& s : sms)
            texts.push_back(Utf8(s));
    }
    void Read(Tally& t)
    {
        // Room for the whole match and two captures, the most a pattern in kTemplates has. A
        // pattern with three groups would need a larger array, since n below follows the pattern.
        // The pieces point into s and copy nothing.
        re2::StringPiece groups[3];
        for (const std::string& s : texts) {
            for (size_t i = 0; i < patterns.size(); ++i) {
                if (prefilter && s.find(keywords[i]) == std::string::npos)
                    continue;
                const RE2& re = *patterns[i];
                const int n = re.NumberOfCapturingGroups() + 1;
                if (!re.Match(s, 0, s.size(), RE2::UNANCHORED, groups, n))
                    continue;
                for (int g = 1; g < n; ++g) {
                    t.sum += AmountValue(groups[g].data(), groups[g].size());
                    ++t.count;
                }
            }
        }
    }
};

// The least any reader must do: one vectorised search for each keyword (memmem over the
// UTF-16 bytes) and, where it occurs, a hand-written read of the number after it.
struct LowerBound {
    std::vector<std::u16string> keywords;
    LowerBound()
    {
        for (const BenchTemplate& t : kTemplates)
            keywords.push_back(t.keyword);
    }
    // Returns the first occurrence of k that starts on a character boundary, or null.
    static const char16_t* Find(const std::u16string& s, const std::u16string& k)
    {
        const char* hay = reinterpret_cast<const char*>(s.data());
        size_t left = s.size() * 2;
        while (const void* at = memmem(hay, left, k.data(), k.size() * 2)) {
            const char* a = static_cast<const char*>(at);
            // memmem compares bytes, so it can hit at an odd offset, where the second half of one
            // character and the first half of the next happen to fit. Only even offsets are real
            // characters.
            if ((a - reinterpret_cast<const char*>(s.data())) % 2 == 0)
                return reinterpret_cast<const char16_t*>(a);
            // After a hit across two characters the search goes on one byte further. With 100
            // bytes left and a hit 7 bytes in, 8 bytes are passed over and 92 are left.
            left -= static_cast<size_t>(a + 1 - hay);
            hay = a + 1;
        }
        return nullptr;
    }
    // Reads at most one number per keyword, so its amounts come out lower than those of the
    // regexes. For "Zachislenie 1,250.00 RUB. Dostupno 900,00 RUB" it reads only 1,250.00.
    void Read(const std::vector<std::u16string>& sms, Tally& t)
    {
        for (const std::u16string& s : sms) {
            for (const std::u16string& k : keywords) {
                const char16_t* at = Find(s, k);
                if (!at)
                    continue;
                const char16_t* end = s.data() + s.size();
                const char16_t* p = at + k.size();
                // Skips whatever stands between the keyword and the first digit, a minus sign
                // included.
                while (p < end && !(*p >= '0' && *p <= '9'))
                    ++p;
                const char16_t* q = p;
                // A space belongs to the number only if a digit follows it. "48 310,55 RUB" is
                // therefore read up to the last 5 and not into the space before RUB.
                while (q < end && ((*q >= '0' && *q <= '9') || *q == '.' || *q == ',' || (*q == ' ' && q + 1 < end && q[1] >= '0' && q[1] <= '9')))
                    ++q;
                if (q > p) {
                    t.sum += AmountValue(p, static_cast<size_t>(q - p));
                    ++t.count;
                }
            }
        }
    }
};

// The keyword test as it was: a character-by-character search over the whole text.
bool ScalarContains(const char16_t* text, size_t length, const char16_t* what, size_t whatLength)
{
    // Returns early when the keyword cannot fit. An empty keyword is found in any text by the loop
    // below, even in an empty one.
    if (whatLength > length)
        return false;
    for (size_t i = 0; i + whatLength <= length; ++i) {
        size_t k = 0;
        while (k < whatLength && text[i + k] == what[k])
            ++k;
        if (k == whatLength)
            return true;
    }
    return false;
}

// Takes its own copy because it sorts. v must hold at least one value. With 21 rounds it returns
// the eleventh smallest; with an even number, the upper of the two in the middle.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Fn>
double TimeNs(Fn fn)
{
    // steady_clock does not jump when the system time is set, so a difference cannot come out
    // negative.
    const auto start = std::chrono::steady_clock::now();
    fn();
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

// ---- the learner ----

// Ten SMS of one sender as a user teaches them: kinds with their balance marked, adverts
// and codes marked as holding none.
struct Taught {
    const char16_t* sms;
    const char16_t* value;  // as written; null: nothing to read
};
// The messages without a value share words with the real ones: "Dostupno:" also opens a credit
// offer and "Ostatok" a gift. A label alone therefore does not tell a balance from an advert.
// LearnerBench relies on there being ten entries.
const Taught kTenOfOneSender[] = {
    { u"Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB", u"48 310,55" },
    { u"Dostupno sredstv: 52 200,65 RUB", u"52 200,65" },
    { u"Zorkobank: Dostupno: kredit do 300 000 RUB bez spravok!", nullptr },
    { u"Popolnenie 10 000,00 RUB. Balans: 62 200,65 RUB", u"62 200,65" },
    { u"Pokupka 25.00 USD, karta *1234. Dostupno: 1 800,00 RUB", u"1 800,00" },
    { u"Kod podtverzhdeniya: 4821. Nikomu ne soobshchayte", nullptr },
    { u"Spisanie 100,00 RUB. Ostatok 900,00 RUB", u"900,00" },
    { u"Ostatok 5 000 RUB na kartu v podarok!", nullptr },
    { u"Perevod 3 000,00 RUB na schet 40817810000000001234. Ostatok: 5 000,00 RUB", u"5 000,00" },
    { u"Karta *1234 zablokirovana. Balans: -150,00 RUB", u"-150,00" },
};

// Turns the marked value into a start and a length. The example keeps the pointer to the literal
// t.sms, not to the local string, so it stays valid after the return.
LearnExample Example(const Taught& t)
{
    const std::u16string sms = t.sms;
    LearnExample e = { t.sms, sms.size(), LEARN_NO_VALUE, 0 };
    if (t.value) {
        const std::u16string v = t.value;
        // Takes the first occurrence, so a value must be in its SMS and must not also appear
        // earlier as another amount.
        e.markStart = static_cast<int>(sms.find(v));
        e.markLength = static_cast<int>(v.size());
    }
    return e;
}

// Twenty kinds of message, each with its own label before the balance.
const char16_t* const kLabels[20] = {
    u"Dostupno:", u"Ostatok:", u"Balans:", u"Баланс:", u"Доступно", u"Avl Bal:", u"Available balance:",
    u"Dengi:", u"Остаток", u"Limit:", u"Na schete:", u"Itogo:", u"Sredstva:", u"Saldo:", u"Ostatok po karte:",
    u"Vsego:", u"Tekushchiy balans:", u"Summa vkladov:", u"Остаток по счёту:", u"Balance now:",
};

// A profile at the learner's budget has a kind per template: past the twenty, made-up
// labels of the same form («Saldoab:»).
const int kKinds = LEARN_MAX_TEMPLATES;

std::u16string Label(int kind)
{
    if (kind < 20)
        return kLabels[kind];
    // Two letters count up in base 26: kind 20 gives "Saldoaa:", 21 "Saldoab:" and 46 "Saldoba:".
    // Labels stay distinct for 676 kinds past the twenty.
    return u"Saldo" + std::u16string(1, char16_t(u'a' + (kind - 20) / 26)) +
           std::u16string(1, char16_t(u'a' + (kind - 20) % 26)) + u":";
}

// The operation's amount stands before the balance, so taking the first number in the text would
// give the wrong one. The amounts are drawn anew on each call; only the wording depends on kind.
std::u16string KindSms(int kind)
{
    return u"Karta *" + std::u16string(u"1234") + u": operaciya " + Amount(1) + u" RUB. " + Label(kind) + u" " +
           Amount(0) + u" RUB";
}

// The lower bound on a profile's own keywords: per keyword a search and, where it occurs,
// a hand-written read of the number after it. The search is memmem over the bytes, as in
// the bound above, or the engine's own (faster than memmem on many keywords, so a tighter
// bound).
struct ProfileLowerBound {
    bool engineSearch;
    std::vector<std::u16string> keywords;
    void Read(const std::vector<std::u16string>& sms, Tally& t)
    {
        for (const std::u16string& s : sms) {
            for (const std::u16string& k : keywords) {
                size_t found = 0;
                const char16_t* at = nullptr;
                // Both searches end in a pointer to the keyword's first character, and the reading
                // after it is the same, so the two bounds differ only in the cost of the search.
                if (!engineSearch)
                    at = LowerBound::Find(s, k);
                else if (FindText(s.data(), s.size(), 0, k.data(), k.size(), found))
                    at = s.data() + found;
                if (!at)
                    continue;
                const char16_t* end = s.data() + s.size();
                const char16_t* p = at + k.size();
                while (p < end && !(*p >= '0' && *p <= '9'))
                    ++p;
                const char16_t* q = p;
                while (q < end && ((*q >= '0' && *q <= '9') || *q == '.' || *q == ',' ||
                                   (*q == ' ' && q + 1 < end && q[1] >= '0' && q[1] <= '9')))
                    ++q;
                if (q > p) {
                    t.sum += AmountValue(p, static_cast<size_t>(q - p));
                    ++t.count;
                }
            }
        }
    }
};

// Times three things: learning from ten examples, adding one example to a full set, and reading
// with a profile made of learned templates against the two lower bounds on the same keywords.
void LearnerBench(int rounds)
{
    // Static because a megabyte is a lot for the stack. The learner's workspace is set up inside
    // this block and used by the calls that follow.
    static char memory[1 << 20];
    if (LearnWorkspaceSize() > sizeof memory) {
        printf("learner: workspace larger than the bench's\n");
        return;
    }
    LearnWorkspace* ws = LearnWorkspaceInit(memory, sizeof memory);
    static LearnedSet set;
    LearnOutcome outcomes[kKinds];
    // The same two letters as in the %bm of a parse string.
    const LearnVariable var = { 'b', 'm' };

    // Learning from ten examples of one sender.
    LearnExample ten[10];
    for (int i = 0; i < 10; ++i)
        ten[i] = Example(kTenOfOneSender[i]);
    std::vector<double> learnNs;
    int read = 0;
    // Round -1 is a warm-up: it runs like the others, but its time is not kept.
    for (int round = -1; round < rounds; ++round) {
        const double ns = TimeNs([&] { read = LearnTemplates(*ws, var, ten, 10, set, outcomes); });
        if (round >= 0)
            learnNs.push_back(ns);
    }
    const double learnMs = Median(learnNs) / 1e6;
    printf("\nlearner: 10 examples of one sender learned in %.3f ms (median), %d of 10 read, %d templates; "
           "goal < 5 ms (%s)\n",
           learnMs, read, set.count, learnMs < 5 ? "met" : "not met");

    // A profile at the budget: a learned template per kind, one example per kind.
    std::vector<std::u16string> taught;
    for (int k = 0; k < kKinds; ++k)
        taught.push_back(KindSms(k));
    // The examples point into the strings of taught, so taught must not be changed or destroyed
    // while they are in use.
    LearnExample kinds[kKinds];
    for (int k = 0; k < kKinds; ++k) {
        const std::u16string label = Label(k);
        // Skips the label and the one space after it. For "Dostupno: 48 310,55 RUB" at lands on
        // the 4, and the search for " RUB" from there gives a length of 9. Searching from the
        // start would find the RUB of the operation instead.
        const size_t at = taught[k].find(label) + label.size() + 1;
        const size_t end = taught[k].find(u" RUB", at);
        kinds[k] = { taught[k].data(), taught[k].size(), static_cast<int>(at), static_cast<int>(end - at) };
    }
    // One teach over 63 examples taught before (the first twenty kinds three times over)
    // and a new kind, with no label right before its value.
    {
        LearnExample many[LEARN_MAX_EXAMPLES];
        for (int i = 0; i + 1 < LEARN_MAX_EXAMPLES; ++i)
            many[i] = kinds[i % 20];
        const std::u16string fresh = u"POKUPKA;KARTA *1234;1 250,00 RUB;MAGNIT;OSTATOK 48 310,55 RUB";
        // 9 is the length of "48 310,55". The mark covers the balance, not the amount of the
        // purchase earlier in the text.
        many[LEARN_MAX_EXAMPLES - 1] = { fresh.data(), fresh.size(), static_cast<int>(fresh.find(u"48 310,55")), 9 };
        static LearnedSet before, trial;
        LearnOutcome manyOut[LEARN_MAX_EXAMPLES];
        // Learns from all but the last example. The result is the starting point for both kinds of
        // teach below.
        LearnTemplates(*ws, var, many, LEARN_MAX_EXAMPLES - 1, before, manyOut);
        std::vector<double> teachNs;
        int verdict = LEARN_READ;
        for (int round = -1; round < rounds; ++round) {
            // Each round starts from the same templates, since trial is what the call is given to
            // work on. The copy is made outside the timed part.
            trial = before;
            LearnOutcome o;
            const double ns = TimeNs(
                [&] { verdict = LearnAddExample(*ws, var, nullptr, 0, many, LEARN_MAX_EXAMPLES, trial, o); });
            if (round >= 0)
                teachNs.push_back(ns);
        }
        const double teachMs = Median(teachNs) / 1e6;
        printf("learner: one teach with %d examples (%d templates before) in %.3f ms (median), %s; "
               "goal <= 5 ms (%s)\n",
               LEARN_MAX_EXAMPLES, before.count, teachMs, verdict == LEARN_READ ? "learned" : "not learned",
               teachMs <= 5 ? "met" : "not met");
        // The slowest kind of teach: every candidate at every place breaks an example (the
        // amount marked where an earlier example of the same SMS marked the balance).
        const std::u16string& again = taught[0];
        // "operaciya " is 10 characters long, so at lands on the operation's amount. This SMS is
        // also the first example of many, where the balance is marked, so the two contradict each
        // other.
        const size_t at = again.find(u"operaciya ") + 10;
        many[LEARN_MAX_EXAMPLES - 1] = { again.data(), again.size(), static_cast<int>(at),
                                         static_cast<int>(again.find(u" RUB", at) - at) };
        teachNs.clear();
        for (int round = -1; round < rounds; ++round) {
            trial = before;
            LearnOutcome o;
            const double ns = TimeNs(
                [&] { verdict = LearnAddExample(*ws, var, nullptr, 0, many, LEARN_MAX_EXAMPLES, trial, o); });
            if (round >= 0)
                teachNs.push_back(ns);
        }
        const double failMs = Median(teachNs) / 1e6;
        printf("learner: one teach that cannot be covered, %d examples, in %.3f ms (median), %s; goal <= 5 ms (%s)\n",
               LEARN_MAX_EXAMPLES, failMs, verdict == LEARN_READ ? "learned" : "not learned",
               failMs <= 5 ? "met" : "not met");
    }

    // Uses read and set again; the figures of the ten examples have been printed by now.
    read = LearnTemplates(*ws, var, kinds, kKinds, set, outcomes);
    EngineReader engine;
    // The constructor has loaded kTemplates. A fresh profile drops them, so that only the learned
    // templates are measured.
    engine.p = HostProfile();
    ProfileLowerBound bound = { false, {} }, tight = { true, {} };
    for (int t = 0; t < set.count; ++t) {
        const LearnedTemplate& tpl = set.templates[t];
        const size_t kl = BoundedLength(tpl.keyword, LEARN_KEYWORD_CHARS);
        engine.p.AddTemplate(tpl.caption, BoundedLength(tpl.caption, LEARN_CAPTION_CHARS), tpl.keyword, kl, tpl.parse,
                             BoundedLength(tpl.parse, LEARN_PARSE_CHARS));
        // The bounds get exactly the keywords the engine has, otherwise the ratio would compare
        // different work.
        bound.keywords.emplace_back(tpl.keyword, kl);
    }
    tight.keywords = bound.keywords;
    engine.p.RebuildVariables();
    std::vector<std::u16string> sms;
    // Goes through the kinds in turn, with a code that holds no balance closing each cycle of
    // kKinds + 1.
    for (int i = 0; i < 1001; ++i)
        sms.push_back(i % (kKinds + 1) == kKinds ? u"Vash kod podtverzhdeniya: 4321. Nikomu ne soobshchayte ego."
                                                 : KindSms(i % (kKinds + 1)));
    std::vector<double> engineNs, boundNs, tightNs;
    Tally te, tb, tt;
    for (int round = -1; round < rounds; ++round) {
        Tally a, b, c;
        const double e = TimeNs([&] { engine.Read(sms, a); });
        const double l = TimeNs([&] { bound.Read(sms, b); });
        const double m = TimeNs([&] { tight.Read(sms, c); });
        if (round >= 0) {
            engineNs.push_back(e / sms.size());
            boundNs.push_back(l / sms.size());
            tightNs.push_back(m / sms.size());
            te = a;
            tb = b;
            tt = c;
        }
    }
    const double e = Median(engineNs), l = Median(boundNs), m = Median(tightNs);
    printf("learned profile: %d templates from %d kinds (%d read), %zu SMS\n", set.count, kKinds, read, sms.size());
    printf("%-44s %12s %14s %10s\n", "reader", "ns per SMS", "engine / it", "amounts");
    printf("%-44s %12.0f %14s %10ld\n", "engine on the learned profile", e, "", te.count);
    printf("%-44s %12.0f %13.2fx %10ld\n", "lower bound, same keywords (memmem)", l, e / l, tb.count);
    printf("%-44s %12.0f %13.2fx %10ld\n", "tighter: the engine's search + hand-read", m, e / m, tt.count);
    printf("goal: engine <= 1.2x the lower bound on the same profile (%s)\n", e / l <= 1.2 ? "met" : "not met");
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 21;
    // 1001 is 7 x 143, so each kind of MakeSms comes up equally often. The regex readers then find
    // 1001 amounts: five kinds with one, one with two and one with none.
    const int smsCount = 1001;
    const std::vector<std::u16string> sms = MakeSms(smsCount);

    EngineReader engine;
    WregexReader wregexPre(true, sms), wregexAll(false, sms);
    Re2Reader re2Pre(true, sms), re2All(false, sms);
    LowerBound lower;

    // The order matters: names follows it, and the first table prints the entries up to LOWER. A
    // new reader belongs before LOWER, with its name at the same place.
    enum { ENGINE, WREGEX_PRE, WREGEX_ALL, RE2_PRE, RE2_ALL, LOWER, KEY_SCALAR, KEY_ENGINE, DISPLAY, COUNT };
    const char* names[COUNT] = { "engine (parse strings)",
                                 "std::wregex, keyword prefilter",
                                 "std::wregex, no prefilter",
                                 "RE2, keyword prefilter",
                                 "RE2, no prefilter",
                                 "lower bound: memmem + hand-read number",
                                 "keyword test alone, scalar loop (before)",
                                 "keyword test alone, engine's search (now)",
                                 "display expansion (per expansion)" };
    std::vector<double> ns[COUNT];
    Tally tallies[COUNT];
    // Volatile, so the write of each step's count has to happen and the work behind that count
    // cannot be optimised away.
    volatile long sink = 0;
    unsigned long long allocParse = 0, allocDisplay = 0;
    Utf16 out[DISPLAY_OUT_CHARS];

    // One warm-up pass of everything (first-use allocations of the C library: locale,
    // time zone), then the rounds, each in another order.
    for (int round = -1; round < rounds; ++round) {
        for (int step = 0; step < COUNT; ++step) {
            // Each round starts one step further along, so no reader keeps the first place. With
            // nine steps, round 2 runs 2 to 8 and then 0 and 1.
            const int which = (step + (round < 0 ? 0 : round)) % COUNT;
            Tally t;
            double elapsed = 0;
            const unsigned long long before = g_allocations;
            switch (which) {
            case ENGINE: elapsed = TimeNs([&] { engine.Read(sms, t); }); allocParse += g_allocations - before; break;
            case WREGEX_PRE: elapsed = TimeNs([&] { wregexPre.Read(t); }); break;
            case WREGEX_ALL: elapsed = TimeNs([&] { wregexAll.Read(t); }); break;
            case RE2_PRE: elapsed = TimeNs([&] { re2Pre.Read(t); }); break;
            case RE2_ALL: elapsed = TimeNs([&] { re2All.Read(t); }); break;
            case LOWER: elapsed = TimeNs([&] { lower.Read(sms, t); }); break;
            case KEY_SCALAR:
            case KEY_ENGINE:
                elapsed = TimeNs([&] {
                    long found = 0;
                    for (const std::u16string& s : sms)
                        for (const BenchTemplate& tp : kTemplates) {
                            const size_t kl = std::char_traits<char16_t>::length(tp.keyword);
                            found += which == KEY_SCALAR ? ScalarContains(s.data(), s.size(), tp.keyword, kl)
                                                         : ContainsKeyword(s.data(), s.size(), tp.keyword, kl);
                        }
                    t.count = found;
                });
                break;
            case DISPLAY: {
                // The parse that gives the expansions their values comes before the second reading
                // of the counter and before the clock, so neither its time nor its allocations go
                // to the display.
                engine.p.SetSms(sms[0].data(), sms[0].size());
                engine.p.Parse();
                const unsigned long long beforeDisplay = g_allocations;
                elapsed = TimeNs([&] {
                    for (int i = 0; i < smsCount; ++i)
                        for (const char16_t* d : kDisplays)
                            t.sum += engine.p.Format(d, out);
                });
                allocDisplay += g_allocations - beforeDisplay;
                // The division by smsCount below does the rest: 3003 expansions in one step,
                // divided by 3 and then by 1001.
                elapsed /= 3;  // per expansion, as the others are per SMS
                break;
            }
            }
            if (round >= 0) {
                ns[which].push_back(elapsed / smsCount);
                tallies[which] = t;
            } else if (which == ENGINE) {
                // Drops what the warm-up allocated, so that the totals cover the recorded rounds
                // only.
                allocParse = 0;
            } else if (which == DISPLAY) {
                allocDisplay = 0;
            }
            // Runs in the warm-up as well, so the count of each step is used whether or not its
            // time is kept.
            sink = sink + t.count;
        }
    }

    double median[COUNT];
    for (int i = 0; i < COUNT; ++i)
        median[i] = Median(ns[i]);
    const double e = median[ENGINE];
    printf("engine benchmark: %d SMS (7 formats, 6 templates), %d rounds interleaved, medians\n", smsCount, rounds);
    printf("%-44s %12s %14s %10s\n", "reader", "ns per SMS", "engine faster", "amounts");
    for (int i = 0; i <= LOWER; ++i)
        printf("%-44s %12.0f %13.2fx %10ld\n", names[i], median[i], median[i] / e, tallies[i].count);
    printf("%-44s %12.0f %13s %10ld\n", names[KEY_SCALAR], median[KEY_SCALAR], "", tallies[KEY_SCALAR].count);
    printf("%-44s %12.0f %12.2fx %10ld\n", names[KEY_ENGINE], median[KEY_ENGINE],
           median[KEY_SCALAR] / median[KEY_ENGINE], tallies[KEY_ENGINE].count);
    printf("%-44s %12.1f ns\n", names[DISPLAY], median[DISPLAY]);
    // The number of SMS parsed in the recorded rounds. The expansions number three times as many,
    // hence the parses * 3 below.
    const double parses = static_cast<double>(rounds) * smsCount;
    printf("heap allocations: %.3f per SMS parsed, %.3f per display expansion (%llu and %llu in all)\n",
           allocParse / parses, allocDisplay / (parses * 3), allocParse, allocDisplay);
    printf("goals: engine >= 5x RE2 (%s), >= 5x std::wregex with prefilter (%s), >= 20x without (%s), "
           "<= 1.5x the lower bound (%s), 0 allocations (%s)\n",
           median[RE2_PRE] / e >= 5 && median[RE2_ALL] / e >= 5 ? "met" : "not met",
           median[WREGEX_PRE] / e >= 5 ? "met" : "not met", median[WREGEX_ALL] / e >= 20 ? "met" : "not met",
           e / median[LOWER] <= 1.5 ? "met" : "not met", allocParse + allocDisplay == 0 ? "met" : "not met");
    (void)sink;
    // Comes after the allocation figures are printed, so what the learner's part allocates is not
    // in them.
    LearnerBench(rounds);
    return 0;
}
