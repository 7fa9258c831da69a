/*
 * Turns example SMS into templates, or scores templates against examples, handing finished lines
 * of text to the caller's out function. A tab-separated text goes through ReadExamples, which
 * locates the value in the SMS; LearnFromFile then learns group by group, while CheckFile copies
 * the given templates into a LearnedSet and judges line by line through CheckLine.
 * CheckProfileFile starts from a profile file with its own reader and checker, and shares just the
 * wording of the verdicts and the totals line. The three functions return a number of misses, so 0
 * means success and -1 a malformed file.
 */
#include "LearnCheck.h"

#include "ProfileFile.h"
#include "Reading.h"

#include <cwchar>
#include <memory>

namespace {

// One example row. example points into this object's own sms, and a short string keeps its
// characters inside the object, so a Line must stay where it is once example is filled in.
struct Line {
    int number;  // in the file, from 1
    std::wstring group, value, sms;
    LearnExample example;
    bool marked;  // the value was found in the SMS (or is empty)
};

// Thrown by ReadExamples at the first malformed row; LearnFromFile and CheckFile print it as a #
// line and return -1.
struct FileError {
    std::wstring message;
};

// The examples of the file; the value as written marks its first occurrence, or with
// N: its N-th (when the value itself does not occur).
std::vector<Line> ReadExamples(const std::wstring& text)
{
    std::vector<Line> lines;
    size_t at = 0;
    int number = 0;
    // With <= the text after the last line feed gets its own pass; if nothing is left there, the
    // row is empty and is skipped. When no line feed is found, at becomes size + 1 and the loop
    // ends.
    while (at <= text.size()) {
        // Counted before blank and # rows are skipped, so messages name the line an editor shows.
        ++number;
        size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring row = text.substr(at, end - at);
        at = end + 1;
        if (!row.empty() && row.back() == L'\r')
            row.pop_back();
        if (row.empty() || row[0] == L'#')
            continue;
        // t2 is npos when either tab is missing, so one test covers both. Further tabs stay part
        // of the SMS.
        const size_t t1 = row.find(L'\t'), t2 = t1 == std::wstring::npos ? t1 : row.find(L'\t', t1 + 1);
        if (t2 == std::wstring::npos)
            throw FileError{ L"line " + std::to_wstring(number) + L": needs GROUP<tab>VALUE<tab>SMS" };
        Line l;
        l.number = number;
        l.group = row.substr(0, t1);
        l.value = row.substr(t1 + 1, t2 - t1 - 1);
        l.sms = row.substr(t2 + 1);
        l.marked = true;
        lines.push_back(l);
    }
    // The texts stay put from here on: the examples point into them.
    for (Line& l : lines) {
        // The state for an empty value; it also stays in place when the value is not found.
        l.example = { l.sms.c_str(), l.sms.size(), LEARN_NO_VALUE, 0 };
        if (l.value.empty())
            continue;
        std::wstring what = l.value;
        int nth = 1;
        const size_t colon = what.find(L':');
        // The value as written comes first: 12:30 means the 12th occurrence of 30 only if the SMS
        // does not contain 12:30 itself. The digit test keeps a value such as a:30 whole.
        if (l.sms.find(what) == std::wstring::npos && colon != std::wstring::npos && colon > 0 &&
            what.find_first_not_of(L"0123456789") == colon) {
            nth = _wtoi(what.substr(0, colon).c_str());
            what = what.substr(colon + 1);
        }
        size_t found = std::wstring::npos;
        // For 2:150 in "150 R, 150 left" the first pass finds 0, the second searches from 1 and
        // finds 7. A count of 0, a count above the number of occurrences, or nothing after the
        // colon leaves found at npos.
        for (int k = 0; k < nth && !what.empty(); ++k) {
            found = l.sms.find(what, found == std::wstring::npos ? 0 : found + 1);
            if (found == std::wstring::npos)
                break;
        }
        if (found == std::wstring::npos) {
            l.marked = false;
            // The N: prefix is dropped here too, because CheckFile still runs this line and
            // compares against value.
            l.value = what;
            continue;
        }
        l.value = what;
        l.example.markStart = static_cast<int>(found);
        l.example.markLength = static_cast<int>(what.size());
    }
    // Returning the vector passes on its buffer without moving the elements, so the pointers in
    // example stay valid.
    return lines;
}

// For pasting back into a POSIX shell.
std::wstring ShellQuoted(const std::wstring& s)
{
    // A single quote cannot stand inside single quotes, so it closes the string, adds an escaped
    // quote and opens the string again: it's becomes 'it'\''s'.
    std::wstring q = L"'";
    for (wchar_t c : s)
        q += c == L'\'' ? std::wstring(L"'\\''") : std::wstring(1, c);
    return q + L"'";
}

std::wstring Start(const std::wstring& sms)
{
    return L"«" + (sms.size() > 60 ? sms.substr(0, 60) + L"…" : sms) + L"»";
}

// read + wrong + unread equals count: CheckLine and CheckProfileFile raise count and exactly one
// of the others per SMS.
struct CheckTotals {
    int count = 0, read = 0, wrong = 0, unread = 0;
};

// What the templates make of one SMS: read VALUE, wrong VALUE (want X) or unread. value:
// as written in the SMS; empty: nothing must be read.
std::wstring CheckLine(const LearnedSet& set, const std::wstring& zero, LearnVariable var, const Utf16* sms,
                       size_t smsLength, const std::wstring& value, CheckTotals& totals)
{
    // The wanted value as the variable's scanner reads it, marked in the SMS or not.
    TaughtMark mark = {};
    mark.kind = value.empty() ? TaughtMark::NO_VALUE : TaughtMark::VALUE;
    mark.markOk = true;
    // If the scanner cannot read the value, the text as written becomes the wanted one, so the
    // line can still say what the file asked for.
    if (!value.empty() && !LearnScanValue(value.c_str(), value.size(), var, mark.wanted))
        CopyBounded(mark.wanted, value.c_str(), value.size());
    RunVariable watched = {};
    watched.letter = var.letter;
    watched.type = var.type;
    RunRecord record;
    const int state = ReadWithTemplates(LearnedSetTemplates(set), zero.c_str(), zero.size(), sms, smsLength, &watched,
                                        1, var.letter, var.type, mark, record);
    ++totals.count;
    const std::wstring want = value.empty() ? std::wstring(L"nothing") : std::wstring(mark.wanted);
    switch (state) {
    // Both states count as success; whether a value is printed depends on the file having asked
    // for one.
    case READING_READ:
    case READING_NO_VALUE:
        ++totals.read;
        return value.empty() ? std::wstring(L"read") : std::wstring(L"read ") + record.watched;
    case READING_WRONG:
        ++totals.wrong;
        return std::wstring(L"wrong ") + record.watched + L" (want " + want + L")";
    default:
        ++totals.unread;
        return L"unread";
    }
}

std::wstring TotalsLine(const CheckTotals& t)
{
    return L"total " + std::to_wstring(t.count) + L": read " + std::to_wstring(t.read) + L", wrong " +
           std::to_wstring(t.wrong) + L", unread " + std::to_wstring(t.unread) + L"\n";
}

}  // namespace

// Learns the groups in order of first appearance; the rows of a group need not stand together.
// Rows whose value was not found are kept from the learner but are reported and counted as
// uncovered.
int LearnFromFile(const std::wstring& text, LearnVariable var, void (*out)(const std::wstring&))
{
    std::vector<Line> lines;
    try {
        lines = ReadExamples(text);
    } catch (const FileError& e) {
        out(L"# " + e.message + L"\n");
        return -1;
    }
    // The workspace is set up in this buffer, so memory must outlive the last use of ws.
    std::unique_ptr<char[]> memory(new char[LearnWorkspaceSize()]);
    LearnWorkspace* ws = LearnWorkspaceInit(memory.get(), LearnWorkspaceSize());
    std::unique_ptr<LearnedSet> set(new LearnedSet());
    int uncovered = 0;
    std::vector<bool> done(lines.size());
    for (size_t g = 0; g < lines.size(); ++g) {
        if (done[g])
            continue;
        std::vector<LearnExample> examples;
        // Runs parallel to examples and outcomes: index i leads from a verdict back to its line
        // number and text.
        std::vector<const Line*> from;
        for (size_t i = g; i < lines.size(); ++i) {
            if (lines[i].group != lines[g].group)
                continue;
            done[i] = true;
            if (lines[i].marked) {
                examples.push_back(lines[i].example);
                from.push_back(&lines[i]);
            }
        }
        out(L"# group " + lines[g].group + L"\n");
        std::vector<LearnOutcome> outcomes(examples.size());
        LearnTemplates(*ws, var, examples.data(), static_cast<int>(examples.size()), *set, outcomes.data());
        for (int t = 0; t < set->count; ++t) {
            const LearnedTemplate& tpl = set->templates[t];
            out(L"--template " + ShellQuoted(tpl.caption) + L" " + ShellQuoted(tpl.keyword) + L" " +
                ShellQuoted(tpl.parse) + L"\n");
        }
        for (size_t i = 0; i < examples.size(); ++i) {
            if (outcomes[i].verdict == LEARN_READ)
                continue;
            ++uncovered;
            out(L"# line " + std::to_wstring(from[i]->number) + L": " + LearnVerdictText(outcomes[i].verdict) + L": " +
                Start(from[i]->sms) + L"\n");
        }
        for (size_t i = g; i < lines.size(); ++i)
            if (lines[i].group == lines[g].group && !lines[i].marked) {
                ++uncovered;
                out(L"# line " + std::to_wstring(lines[i].number) + L": cannot cover: " + L"«" + lines[i].value +
                    L"» does not occur in " + Start(lines[i].sms) + L"\n");
            }
    }
    return uncovered;
}

// Groups matter only for printing here, and rows whose value was not found are run as well, unlike
// in LearnFromFile.
int CheckFile(const std::wstring& text, const std::vector<WorkbenchTemplate>& templates, const std::wstring& zero,
              LearnVariable var, void (*out)(const std::wstring&))
{
    std::vector<Line> lines;
    try {
        lines = ReadExamples(text);
    } catch (const FileError& e) {
        out(L"# " + e.message + L"\n");
        return -1;
    }
    std::unique_ptr<LearnedSet> set(new LearnedSet());
    for (const WorkbenchTemplate& t : templates) {
        // Stops at the capacity of the set; templates after that take no part in the check.
        if (set->count >= LEARN_MAX_TEMPLATES)
            break;
        LearnedTemplate& l = set->templates[set->count++];
        CopyBounded(l.caption, t.caption.c_str(), t.caption.size());
        CopyBounded(l.keyword, t.keyword.c_str(), t.keyword.size());
        CopyBounded(l.parse, t.parse.c_str(), t.parse.size());
    }
    CheckTotals totals;
    for (const Line& l : lines)
        out(CheckLine(*set, zero, var, l.example.sms, l.example.smsLength, l.value, totals) + L"\t" + l.group + L" " +
            Start(l.sms) + L"\n");
    out(TotalsLine(totals));
    return totals.wrong + totals.unread;
}

int CheckProfileFile(const std::string& bytes, void (*out)(const std::wstring&), std::wstring& error)
{
    std::unique_ptr<ProfileFileContents> file(new ProfileFileContents);
    ProfileFileError e;
    if (!ReadProfileFile(bytes.data(), bytes.size(), *file, e)) {
        error = L"line " + std::to_wstring(e.line) + L": " + e.message;
        return -1;
    }
    const int count = file->Profile.Examples.GetCount();
    std::vector<LearnOutcome> outcomes(static_cast<size_t>(count));
    CheckProfileExamples(file->Profile, outcomes.data());
    CheckTotals totals;
    for (int k = 0; k < count; ++k) {
        const CTaughtExample& x = file->Profile.Examples[k];
        const LearnOutcome& o = outcomes[static_cast<size_t>(k)];
        // A negative Start means the example must read nothing, so the texts below then leave out
        // the value or say "nothing".
        const bool noValue = x.Start < 0;
        std::wstring line;
        ++totals.count;
        switch (o.verdict) {
        case LEARN_READ:
            ++totals.read;
            line = noValue ? std::wstring(L"read") : std::wstring(L"read ") + o.value;
            break;
        case LEARN_UNREAD:
            ++totals.unread;
            line = L"unread";
            break;
        case LEARN_WRONG:
            ++totals.wrong;
            line = std::wstring(L"wrong ") + o.value + L" (want " + (noValue ? L"nothing" : o.wanted) + L")";
            break;
        default: {
            // The marked text is no value of the variable's type: nothing can read it.
            ++totals.unread;
            std::wstring marked;
            int occurrence = 0;
            ExampleMark(x, marked, occurrence);
            line = L"unread (the mark «" + marked + L"» is no value of type " + std::wstring(1, x.Var[1]) + L")";
            break;
        }
        }
        // Text is a fixed array, so its length is searched for within the array's bounds.
        const std::wstring sms(x.Text, BoundedLength(x.Text, _countof(x.Text)));
        out(line + L"\texample " + std::to_wstring(k + 1) + L" " + Start(sms) + L"\n");
    }
    out(TotalsLine(totals));
    return totals.wrong + totals.unread;
}
