// The parse-string workbench: runs the parse engine on templates and an SMS given on the
// command line and shows what each step made of them, so that parse strings can be tried
// without waiting for the operator's next message.
#include <windows.h>
#include <shellapi.h>

#include "DisplayFormat.h"
#include "LearnCheck.h"
#include "ParseString.h"
#include "Profile.h"
#include "Utf8.h"
#include "Settings.h"
#include "Simulate.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

// The process-wide settings object; main clears its Dbg before any template is run.
CSettings g_Settings(CSettings::ProcessWide);

namespace {

// Goes to standard output for --help and to standard error after a UsageError. The options here
// and the comparisons in ParseArguments have to be kept in step by hand.
const wchar_t kUsage[] =
    L"usage: saldovik parse [options] (--sms TEXT | --sms-file PATH)\n"
    L"       saldovik parse --learn FILE [--var LETTER]\n"
    L"       saldovik parse --check FILE --template ... [--var LETTER] [--zero SET]\n"
    L"       saldovik parse --check-profile FILE\n"
    L"       saldovik parse --simulate FILE [--show] [--var LETTER]\n"
    L"  --template CAPTION KEYWORD PARSE  a parse template (repeatable, tried in order);\n"
    L"                                    \"\" for no caption or keyword\n"
    L"  --parse PARSE                     a template without caption and keyword\n"
    L"  --zero SET                        the reset set: letters, optionally \"value\"\n"
    L"  --set LETTER=VALUE                a variable's value as last saved, before the SMS\n"
    L"  --display TEXT                    a display string to expand (repeatable)\n"
    L"  --caption TEXT                    the profile's caption (%C)\n"
    L"  --number N                        the profile's number, SMS<N> (%G shows N + 1)\n"
    L"  --keyword TEXT                    the profile's keyword (%F)\n"
    L"  --sender TEXT                     the sender's name (%P)\n"
    L"  --time \"DD.MM.YYYY HH:MM\"         the SMS's local time (%D, %T); default: now\n"
    L"  --position N                      the SMS's place in the history, 0 = newest (%S)\n"
    L"  --sms TEXT                        the SMS text\n"
    L"  --sms-file PATH                   the SMS text from a UTF-8 file\n"
    L"  --learn FILE                      learn templates from examples: a UTF-8 file, one\n"
    L"                                    per line GROUP<tab>VALUE<tab>SMS (VALUE as written\n"
    L"                                    in the SMS, N:VALUE its N-th occurrence, empty:\n"
    L"                                    the SMS must read nothing)\n"
    L"  --check FILE                      run the templates over such a file: per SMS read,\n"
    L"                                    wrong or unread, then the totals\n"
    L"  --check-profile FILE              run a profile file's templates over its examples,\n"
    L"                                    as --check does; exits 1 when one is not read as\n"
    L"                                    marked or the file is malformed\n"
    L"  --simulate FILE                   teach each sender's profile from no templates, SMS\n"
    L"                                    by SMS, as a user would: one SMS per line\n"
    L"                                    SENDER<tab>VALUE<tab>SMS in arrival order; prints\n"
    L"                                    first sight (right, wrong, unread), the final\n"
    L"                                    profile, teaches and templates per sender\n"
    L"  --show                            with --simulate: each SMS read wrong at first\n"
    L"                                    sight and each teach that failed, with its verdict\n"
    L"  --var LETTER                      the variable of --learn, --check and --simulate (b; money, or\n"
    L"                                    LETTER and a type: bf)\n"
    L"Prints for each template whether its keyword occurs (or occurs in other letter\n"
    L"case), its fields and what matching made of each (where the literal was, what was\n"
    L"read, or where and why it stopped), then the variables, Tmpl, and each display\n"
    L"string's text and value. %X<RUB|RUR> takes the amount right before one of the texts.\n";

// Where the engine may write: the variables live in the registry, so the run works on a
// private copy of HKEY_CURRENT_USER and leaves the user's key alone.
const wchar_t kScratchParent[] = L"Software\\SaldovikWorkbench";

void Write(DWORD handle, const std::wstring& text)
{
    WriteUtf8(handle, text);
}

// Passed as the out callback to LearnFromFile, CheckFile and CheckProfileFile, so its signature
// must match theirs.
void Out(const std::wstring& text)
{
    Write(STD_OUTPUT_HANDLE, text);
}

// A mistake in the command line: main prints the message with the usage text and exits with 2.
struct UsageError {
    std::wstring message;
};

// A failure outside the command line's wording, such as a file that cannot be opened: main prints
// the message alone and exits with 1.
struct RunError {
    std::wstring message;
};

// The quotes keep empty text, and spaces at either end, visible in the output.
std::wstring Quoted(const std::wstring& text)
{
    return L"«" + text + L"»";
}

// Takes the array by reference so that N is its real size; at most N characters are looked at, so
// a full field without a terminator is read correctly.
template <size_t N>
std::wstring Field(const WCHAR (&text)[N])
{
    return std::wstring(text, BoundedLength(text, N));
}

// The shortest decimal form that reads back as the same float, with an exponent only
// where plain digits cannot say it in nine (150, not 1.5e+02).
std::wstring FloatText(float value)
{
    char buf[64];
    // For 150, precision 1 gives 2e+02, precision 2 gives 1.5e+02, which is equal but has an
    // exponent, and precision 3 gives 150 and stops. Nine digits are enough to tell any two floats
    // apart; 1e10 runs through to the end and keeps its exponent.
    for (int precision = 1; precision <= 9; ++precision) {
        snprintf(buf, sizeof(buf), "%.*g", precision, static_cast<double>(value));
        if (strtof(buf, nullptr) == value && !strchr(buf, 'e'))
            break;
    }
    return std::wstring(buf, buf + strlen(buf));
}

// Refuses text that does not fit, rather than cutting it, so a template is never run in a
// shortened form. One of the N characters is kept for the terminator, which makes the wcscpy below
// fit.
template <size_t N>
void Put(WCHAR (&field)[N], const std::wstring& text, const wchar_t* what)
{
    if (text.size() > N - 1)
        throw UsageError{ std::wstring(what) + L" longer than " + std::to_wstring(N - 1) + L" characters" };
    wcscpy(field, text.c_str());
}

// Reads a whole decimal number. The upper limit is one below the largest int, so that N + 1, which
// %G shows, still fits.
int Number(const std::wstring& text, const wchar_t* what)
{
    wchar_t* end = nullptr;
    // wcstol reports overflow through errno and does not clear it on success, so an old value
    // would be taken for an error.
    errno = 0;
    const long n = wcstol(text.c_str(), &end, 10);
    // Empty text needs its own test: wcstol returns 0 for it with end at the terminator, just as
    // for a complete number.
    if (text.empty() || *end || errno || n < 0 || n > 0x7FFFFFFE)
        throw UsageError{ std::wstring(what) + L" needs a number from 0, not " + Quoted(text) };
    return static_cast<int>(n);
}

// Reads a local time and converts it to UTC with the machine's current time zone; the seconds are
// 0. Leading zeros are not required, so 1.2.2024 9:05 is accepted.
FILETIME ParseTime(const std::wstring& text)
{
    SYSTEMTIME local = {};
    wchar_t tail = 0;
    int day, month, year, hour, minute;
    // tail catches anything after the minutes: "12:30x" yields 6 conversions instead of 5 and is
    // refused. The ranges must be checked before the casts to WORD, where a negative number would
    // wrap round.
    if (swscanf(text.c_str(), L"%d.%d.%d %d:%d%lc", &day, &month, &year, &hour, &minute, &tail) != 5 ||
        day < 1 || day > 31 || month < 1 || month > 12 || year < 1601 || year > 30827 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59)
        throw UsageError{ L"--time needs \"DD.MM.YYYY HH:MM\", not " + Quoted(text) };
    local.wDay = static_cast<WORD>(day);
    local.wMonth = static_cast<WORD>(month);
    local.wYear = static_cast<WORD>(year);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    SYSTEMTIME utc;
    FILETIME ft;
    // The range check lets 31.02 through; the conversion refuses it, and the message then says
    // that there is no such date.
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &ft))
        throw UsageError{ L"--time: no such date " + Quoted(text) };
    return ft;
}

// Returns the bytes untouched; --check-profile passes them on in this form, while the other files
// go through ReadUtf8File.
std::string ReadFileBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw RunError{ L"cannot open the file " + Quoted(path) };
    std::string bytes;
    char buf[4096];
    DWORD got = 0;
    // An SMS is short; a huge file is read only in part.
    while (bytes.size() < (1u << 20) && ReadFile(file, buf, sizeof(buf), &got, nullptr) && got)
        bytes.append(buf, got);
    CloseHandle(file);
    return bytes;
}

std::wstring ReadUtf8File(const std::wstring& path)
{
    std::string bytes = ReadFileBytes(path);
    // The byte order mark is removed first, or it would become the first character of the SMS, or
    // of the first row's group or sender.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    // The line end an editor adds is not part of the message.
    if (!bytes.empty() && bytes.back() == '\n')
        bytes.pop_back();
    // Comes after the line feed test so that a CR LF pair goes as a whole. Just one line end is
    // removed; blank lines before it stay.
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    return FromUtf8(bytes);
}

// Holds what has no place in CProfile, or cannot be put there yet: the --set values wait here
// because the variables come into being in Run, with RebuildVariables.
struct Options {
    std::vector<std::wstring> displays;
    std::vector<std::pair<wchar_t, std::wstring>> sets;
    std::wstring sms;
    std::wstring learn, check, checkProfile, simulate;
    bool show = false;
    // The default variable is b of type m; --var with one letter keeps the type m.
    LearnVariable var = { 'b', 'm' };
    // Kept apart from sms, because --sms "" is a given SMS that happens to be empty.
    bool haveSms = false;
    bool haveTime = false;
};

// Fills the profile and the options, then checks that the options go together. The mode options
// are told apart by a non-empty path, so an empty path counts as not given. Throws UsageError for
// a wrong command line, and RunError when the file of --sms-file cannot be opened.
void ParseArguments(int argc, wchar_t** argv, CProfile& p, Options& o)
{
    // Moves i to the last of count values and returns the first. For --template at i = 1, i
    // becomes 4 and argv[2] is returned; the caller then finds the keyword at argv[i - 1] and the
    // parse string at argv[i]. The error is raised before i moves, so argv[i] still names the
    // option.
    auto value = [&](int& i, int count) {
        if (i + count >= argc)
            throw UsageError{ std::wstring(argv[i]) + L" needs " + std::to_wstring(count) +
                              (count == 1 ? L" value" : L" values") };
        i += count;
        return std::wstring(argv[i - count + 1]);
    };
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        if (a == L"--template" || a == L"--parse") {
            CParseTemplate t = {};
            if (a == L"--template") {
                // Must come before the next two lines, which rely on i having been moved by this
                // call.
                Put(t.Capt, value(i, 3), L"a template caption");
                Put(t.Numb, argv[i - 1], L"a template keyword");
                Put(t.Text, argv[i], L"a parse string");
            } else {
                Put(t.Text, value(i, 1), L"a parse string");
            }
            p.Templates.Append(t);
        } else if (a == L"--zero") {
            Put(p.Zero, value(i, 1), L"the reset set");
        } else if (a == L"--set") {
            const std::wstring s = value(i, 1);
            // LETTER= with nothing after it passes and sets an empty value.
            if (s.size() < 2 || s[1] != L'=')
                throw UsageError{ L"--set needs LETTER=VALUE, not " + Quoted(s) };
            // The length has to be checked here, since Run copies the value into the variable with
            // a plain wcscpy.
            if (s.size() - 2 > 47)
                throw UsageError{ L"a variable's value is longer than 47 characters" };
            o.sets.emplace_back(s[0], s.substr(2));
        } else if (a == L"--display") {
            const std::wstring d = value(i, 1);
            if (d.size() > 259)
                throw UsageError{ L"a display string longer than 259 characters" };
            o.displays.push_back(d);
        } else if (a == L"--caption") {
            Put(p.Capt, value(i, 1), L"the caption");
        } else if (a == L"--number") {
            p.Index = Number(value(i, 1), L"--number");
        } else if (a == L"--keyword") {
            Put(p.Fltr, value(i, 1), L"the keyword");
        } else if (a == L"--sender") {
            Put(p.Sender, value(i, 1), L"the sender");
        } else if (a == L"--time") {
            p.Time = ParseTime(value(i, 1));
            o.haveTime = true;
        } else if (a == L"--position") {
            p.SMS_N = Number(value(i, 1), L"--position");
        } else if (a == L"--sms" || a == L"--sms-file") {
            // --sms and --sms-file share this flag, so giving both is refused just like giving one
            // twice.
            if (o.haveSms)
                throw UsageError{ L"give the SMS once" };
            const std::wstring v = value(i, 1);
            o.sms = a == L"--sms" ? v : ReadUtf8File(v);
            o.haveSms = true;
        } else if (a == L"--learn") {
            o.learn = value(i, 1);
        } else if (a == L"--check") {
            o.check = value(i, 1);
        } else if (a == L"--simulate") {
            o.simulate = value(i, 1);
        } else if (a == L"--show") {
            o.show = true;
        } else if (a == L"--check-profile") {
            // Three means program, option and file. Since nothing else can have been given, the
            // return below may skip the checks at the end.
            if (argc != 3)
                throw UsageError{ L"--check-profile takes the file alone: the templates, reset set and examples are in it" };
            o.checkProfile = value(i, 1);
            return;
        } else if (a == L"--var") {
            const std::wstring v = value(i, 1);
            if (v.empty() || v.size() > 2 || !IsCharAlphaW(v[0]) || (v.size() == 2 && !IsCharAlphaW(v[1])))
                throw UsageError{ L"--var needs a letter, optionally with a type: b, bf; not " + Quoted(v) };
            o.var = { v[0], v.size() == 2 ? v[1] : L'm' };
        } else {
            throw UsageError{ L"unknown argument " + Quoted(a) };
        }
    }
    // Adds up the three tests as 0 or 1, so a sum above 1 means that two modes were asked for.
    if (!o.learn.empty() + !o.check.empty() + !o.simulate.empty() > 1)
        throw UsageError{ L"give one of --learn, --check and --simulate" };
    if (o.show && o.simulate.empty())
        throw UsageError{ L"--show goes with --simulate" };
    // The three file modes return early, because the final checks demand an SMS on the command
    // line, which these modes refuse.
    if (!o.simulate.empty()) {
        if (o.haveSms || p.Templates.GetCount() != 0)
            throw UsageError{ L"--simulate takes its SMS from the file and starts from no templates" };
        return;
    }
    if (!o.learn.empty() || !o.check.empty()) {
        if (o.haveSms)
            throw UsageError{ L"--learn and --check take their SMS from the file, not --sms" };
        if (!o.check.empty() && p.Templates.GetCount() == 0)
            throw UsageError{ L"--check needs the templates to run: --template or --parse" };
        return;
    }
    if (!o.haveSms)
        throw UsageError{ L"no SMS: give --sms or --sms-file" };
    // A display string without any template is enough, but the SMS is still required by the check
    // above.
    if (p.Templates.GetCount() == 0 && o.displays.empty())
        throw UsageError{ L"nothing to do: give a --template, --parse or --display" };
}

// A private stand-in for HKEY_CURRENT_USER for the length of the run: the engine saves
// and reloads the variables of profile SMS<n>, and must not meet the user's own.
class ScratchRegistry {
public:
    // Creates the key, redirects HKEY_CURRENT_USER to it and proves the redirection before
    // returning, so the engine's writes can begin once the object exists. The process id in the
    // path keeps runs at the same time apart.
    ScratchRegistry()
    {
        m_path = std::wstring(kScratchParent) + L"\\" + std::to_wstring(GetCurrentProcessId());
        // Process ids are reused, so a key left behind by an earlier run could otherwise supply
        // old variable values.
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
        if (RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                            nullptr) != ERROR_SUCCESS)
            throw RunError{ L"cannot create the scratch registry key" };
        if (RegOverridePredefKey(HKEY_CURRENT_USER, m_key) != ERROR_SUCCESS)
            throw RunError{ L"cannot redirect the registry to the scratch key" };
        m_overridden = true;
        // Make sure writes really land in the scratch key before the engine writes any.
        HKEY probe;
        // The probe is created through HKEY_CURRENT_USER and looked up through m_key, which leads
        // to the scratch key directly; it is found there only if the redirection took effect.
        const wchar_t probeName[] = L"WorkbenchProbe";
        bool redirected = false;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, probeName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &probe,
                            nullptr) == ERROR_SUCCESS) {
            RegCloseKey(probe);
            if (RegOpenKeyExW(m_key, probeName, 0, KEY_READ, &probe) == ERROR_SUCCESS) {
                RegCloseKey(probe);
                redirected = true;
            }
            // Deleted through the same name it was created by, so it disappears from wherever it
            // landed.
            RegDeleteKeyW(HKEY_CURRENT_USER, probeName);
        }
        if (!redirected)
            throw RunError{ L"the registry could not be redirected to the scratch key" };
    }
    ~ScratchRegistry()
    {
        // The redirection has to end first: m_path is relative to the user's real key, and while
        // redirected the deletion below would look for it inside the scratch key.
        if (m_overridden)
            RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (m_key)
            RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
        // RegDeleteKeyW refuses a key that has subkeys, so the parent survives while another run
        // has its own key there.
        RegDeleteKeyW(HKEY_CURRENT_USER, kScratchParent);  // only when no other run uses it
    }
    // A copy would end the redirection and close the same handle a second time.
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
    bool m_overridden = false;
};

// Compares the letter alone, with its case; callers that care about the type check Ch[1]
// themselves. The pointer leads into p.Variables and should not be kept across RebuildVariables.
CVariable* FindVariable(CProfile& p, wchar_t letter)
{
    for (int i = 0; i < p.Variables.GetCount(); ++i)
        if (p.Variables[i].Ch[0] == letter)
            return &p.Variables[i];
    return nullptr;
}

std::wstring Slice(const CProfile& p, int from, int to)
{
    const int length = static_cast<int>(BoundedLength(p.SMS, _countof(p.SMS)));
    // Both ends are forced into 0..length with from <= to, so any pair of numbers is allowed and a
    // reversed pair gives empty text. Callers pass 260 to mean "to the end": with 20 characters,
    // 15 to 260 gives characters 15 to 19.
    from = from < 0 ? 0 : from > length ? length : from;
    to = to < from ? from : to > length ? length : to;
    return std::wstring(p.SMS + from, p.SMS + to);
}

// Explains the keyword test from what ParseMessage recorded. For a match in other letter case it
// quotes the SMS at that place, so both spellings can be compared.
std::wstring KeywordLine(const CProfile& p, const CParseTemplate& tpl, const TemplateExplanation& e)
{
    const std::wstring keyword = Field(tpl.Numb);
    switch (e.keyword) {
    case KEYWORD_FOUND:
        return keyword.empty() ? L"  no keyword: applies to every SMS\n"
                               : L"  keyword found at " + std::to_wstring(e.keywordAt) + L"\n";
    case KEYWORD_OTHER_CASE:
        return L"  keyword " + Quoted(keyword) + L" does not occur; with other letter case it does, at " +
               std::to_wstring(e.keywordAt) + L": " +
               Quoted(Slice(p, e.keywordAt, e.keywordAt + static_cast<int>(keyword.size()))) +
               L" (the keyword's case must match)\n";
    case KEYWORD_ABSENT:
        return L"  keyword " + Quoted(keyword) + L" does not occur, in no letter case\n";
    default:
        return L"  not tried: the SMS is empty\n";
    }
}

// What matching made of one field: where its literal was, what was read, or why it stopped.
std::wstring FieldLine(const CProfile& p, const FieldExplanation& f)
{
    const std::wstring type(1, f.type);
    const std::wstring literal = f.literal[0] ? Quoted(f.literal) + L" found at " + std::to_wstring(f.literalAt) + L", "
                                              : std::wstring();
    // Built before the verdict is known, even for fields that scanned nothing; this relies on
    // Slice accepting any positions. The end position is the first character after the text read.
    const std::wstring read = L"read " + Quoted(Slice(p, f.scanFrom, f.scanEnd)) + L" (" +
                              std::to_wstring(f.scanFrom) + L".." + std::to_wstring(f.scanEnd) + L")";
    switch (f.verdict) {
    case FIELD_STORED:
        return L"    " + literal + read + L" -> " + Quoted(f.value) + L"\n";
    case FIELD_DROPPED:
        return L"    " + literal + read + L" -> " + Quoted(f.value) + L", dropped: no variable of this letter and type\n";
    case FIELD_LITERAL_MISSING:
        return L"    stopped here: " + Quoted(f.literal) + L" does not occur from " + std::to_wstring(f.searchFrom) +
               L" on (" + Quoted(Slice(p, f.searchFrom, 260)) + L")\n";
    case FIELD_NOTHING_SCANNED:
        return L"    stopped here: " + literal + L"nothing to read for type " + type + L" from " +
               std::to_wstring(f.scanFrom) + L" on (" + Quoted(Slice(p, f.scanFrom, 260)) + L")\n";
    case FIELD_TOO_LONG:
        return L"    stopped here: " + literal + L"the number from " + std::to_wstring(f.scanFrom) +
               L" has more than 47 characters: nothing stored\n";
    case FIELD_NO_AMOUNT_BEFORE:
        return L"    stopped here: " + literal + L"no number stands right before " + Quoted(f.follow) + L" from " +
               std::to_wstring(f.scanFrom) + L" on\n";
    case FIELD_NO_AMOUNT_HERE:
        return L"    stopped here: " + literal + L"no number stands right at " + std::to_wstring(f.scanFrom) + L" (" +
               Quoted(Slice(p, f.scanFrom, 260)) + L")\n";
    case FIELD_NO_SCANNER:
        return L"    " + literal + L"type " + type + L" has no scanner: an empty value\n";
    case FIELD_NO_SCANNER_FIRST:
        return L"    stopped here: " + literal + L"type " + type + L" has no scanner and no field was read before it\n";
    default:
        return L"    not reached\n";
    }
}

// Runs the engine once and prints what it recorded. The order matters: the registry is redirected
// before the variables are saved, the --set values go in between rebuilding and saving, and the
// display strings are expanded last, from the values the SMS left.
void Run(CProfile& p, const Options& o)
{
    std::wstring sms = o.sms;
    if (sms.size() > 259) {
        Out(L"note: the SMS is cut to its first 259 characters, as the profile holds it\n");
        sms.resize(259);
    }
    wcscpy(p.SMS, sms.c_str());
    if (!o.haveTime)
        GetSystemTimeAsFileTime(&p.Time);

    // Lives until the function returns or throws, so the redirection is also undone when a --set
    // letter is unknown.
    ScratchRegistry scratch;
    // The variables as the configuration program derives them from the parse strings.
    p.RebuildVariables();
    for (const auto& s : o.sets) {
        CVariable* v = FindVariable(p, s.first);
        if (!v)
            throw UsageError{ L"--set: no variable " + std::wstring(1, s.first) + L" in the parse strings" };
        wcscpy(v->WV, s.second.c_str());
    }
    // Saved before the parse so that the --set values stand as the last saved state when the
    // engine reloads the variables.
    p.SaveVariables();

    // What the run made of each template, recorded by the matching itself.
    std::vector<TemplateExplanation> explain(static_cast<size_t>(p.Templates.GetCount()));
    p.ParseMessage(explain.data(), static_cast<int>(explain.size()));

    for (int t = 0; t < p.Templates.GetCount(); ++t) {
        const CParseTemplate& tpl = p.Templates[t];
        const TemplateExplanation& e = explain[static_cast<size_t>(t)];
        Out(L"template " + std::to_wstring(t + 1) + L" " + Quoted(Field(tpl.Capt)) + L", keyword " +
            Quoted(Field(tpl.Numb)) + L": " + (e.keyword == KEYWORD_FOUND ? L"applied" : L"not applied") + L"\n");
        Out(KeywordLine(p, tpl, e));
        ParseFieldList fields;
        // Splits the parse string again for printing, because fields the matching never got to, or
        // those of a template not applied, should be listed as well.
        SplitParseString(tpl.Text, BoundedLength(tpl.Text, _countof(tpl.Text)), fields);
        if (fields.count == 0)
            Out(L"  no fields\n");
        for (int i = 0; i < fields.count; ++i) {
            const ParseField& f = fields.fields[i];
            const bool amount = IsAmountField(f.letter, f.type);
            // Amount fields, whatever type letter they are written with, belong to a variable of
            // type m, so the comparison with Ch[1] below uses m for them.
            const wchar_t type = amount ? L'm' : f.type;
            const CVariable* v = FindVariable(p, f.letter);
            Out(L"  field %" + std::wstring(1, f.letter) + std::wstring(1, f.type) +
                (amount && f.type == FIELD_AMOUNT_BEFORE ? L" before " + Quoted(f.follow) : std::wstring()) +
                (amount && f.type == FIELD_AMOUNT_HERE ? L" right" : L"") + L" after " + Quoted(f.literal) +
                (v && v->Ch[1] == type ? L"" : L" (no variable of this type: value dropped)") + L"\n");
            // Field i of the new split corresponds to e.fields[i]; the explanation may hold fewer
            // fields, hence the second test.
            if (e.keyword == KEYWORD_FOUND && i < e.fieldCount)
                Out(FieldLine(p, e.fields[i]));
        }
    }

    if (p.Variables.GetCount() == 0)
        Out(L"no variables\n");
    for (int i = 0; i < p.Variables.GetCount(); ++i) {
        const CVariable& v = p.Variables[i];
        Out(L"variable " + std::wstring(1, v.Ch[0]) + L" " + std::wstring(1, v.Ch[1]) + L" " + Quoted(Field(v.WV)) +
            L"\n");
    }
    Out(L"Tmpl " + Quoted(Field(p.Tmpl)) + L"\n");
    for (const std::wstring& d : o.displays) {
        WCHAR out[260];
        const float value = p.FormatDisplayString(d.c_str(), out);
        Out(L"display " + Quoted(d) + L" -> " + Quoted(out) + L" value " + FloatText(value) + L"\n");
    }
}

}  // namespace

int main()
{
    int argc = 0;
    // Takes the wide command line from the system, because main's own arguments would come in the
    // ANSI code page. The result is one block, released by the LocalFree at the end.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return 1;
    // The parse engine's debug lines would go to a file in the current folder.
    g_Settings.Dbg = 0;
    int rc = 0;
    try {
        if (argc == 2 && (std::wstring(argv[1]) == L"--help" || std::wstring(argv[1]) == L"-h")) {
            Out(kUsage);
        } else {
            CProfile p;
            p.Index = 0;
            p.SMS_N = 0;
            Options o;
            ParseArguments(argc, argv, p, o);
            // ParseArguments lets through at most one of the file modes, so the order of these
            // tests does not matter; with none of them the single SMS is run.
            if (!o.checkProfile.empty()) {
                std::wstring error;
                const int failed = CheckProfileFile(ReadFileBytes(o.checkProfile), Out, error);
                // A negative result is a malformed file and is reported through RunError; a
                // positive one is the number of misses, already printed, and just sets the exit
                // code.
                if (failed < 0)
                    throw RunError{ o.checkProfile + L" " + error };
                if (failed != 0)
                    rc = 1;
            } else if (!o.simulate.empty()) {
                std::wstring report;
                const bool ok = SimulateTeaching(ReadUtf8File(o.simulate), o.var, o.show, report);
                // Printed in either case, since on failure the report holds the reason.
                Out(report);
                if (!ok)
                    rc = 1;
            } else if (!o.learn.empty()) {
                // Covers the -1 of a malformed file too; its message has already been printed
                // through Out.
                if (LearnFromFile(ReadUtf8File(o.learn), o.var, Out) != 0)
                    rc = 1;
            } else if (!o.check.empty()) {
                std::vector<WorkbenchTemplate> templates;
                // Copies the fixed arrays into strings, because CheckFile works without CProfile.
                for (int t = 0; t < p.Templates.GetCount(); ++t)
                    templates.push_back({ Field(p.Templates[t].Capt), Field(p.Templates[t].Numb),
                                          Field(p.Templates[t].Text) });
                if (CheckFile(ReadUtf8File(o.check), templates, Field(p.Zero), o.var, Out) != 0)
                    rc = 1;
            } else {
                Run(p, o);
            }
        }
    } catch (const UsageError& e) {
        Write(STD_ERROR_HANDLE, L"saldovik parse: " + e.message + L"\n" + kUsage);
        rc = 2;
    } catch (const RunError& e) {
        Write(STD_ERROR_HANDLE, L"saldovik parse: " + e.message + L"\n");
        rc = 1;
    }
    LocalFree(argv);
    return rc;
}
