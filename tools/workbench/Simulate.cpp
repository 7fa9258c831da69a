/*
 * Replays how profiles grow by teaching and reports how well they read. Rows are parsed into Sms
 * records, Mark locates their values, and the records are grouped by sender. Within a sender an
 * SMS is checked against the templates learned so far before it can be taught, so the first-sight
 * figures describe texts not yet used for teaching; afterwards the finished set is run over the
 * same SMS again. Templates and examples start empty for the next sender, while the counters add
 * up over the senders and become the report at the end.
 */
#include "Simulate.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// example points into text of the same object, so the records must not move after Mark has run.
struct Sms {
    int line;
    Utf16String sender, value, text;
    LearnExample example;
    bool hasValue;  // a value is marked (it occurs in the SMS)
    bool marked;    // false: the value as written does not occur
};

// Widens byte by byte, so s must be plain ASCII; a UTF-8 sequence would come out as several
// characters.
Utf16String Ascii(const char* s)
{
    Utf16String out;
    for (; *s; ++s)
        out += static_cast<Utf16>(*s);
    return out;
}

Utf16String Number(double v, int decimals = 0)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return Ascii(buf);
}

// Percent(3, 8) gives "3 (37.5 %)". A whole of 0 prints 0.0 rather than dividing by zero.
Utf16String Percent(int part, int whole)
{
    return Number(part) + Ascii(" (") + Number(whole ? 100.0 * part / whole : 0.0, 1) + Ascii(" %)");
}

// Needs a string of digits alone, which Mark checks before calling; "12" goes 0, 1, 12.
int ReadCount(const Utf16String& s)
{
    int n = 0;
    for (Utf16 c : s)
        n = n * 10 + (c - '0');
    return n;
}

// Finds the N-th occurrence of the value as written; occurrences may overlap, as a search
// moved on by one character finds them.
bool Mark(Sms& s)
{
    s.example = { s.text.c_str(), s.text.size(), LEARN_NO_VALUE, 0 };
    s.hasValue = !s.value.empty();
    s.marked = true;
    if (!s.hasValue)
        return true;
    Utf16String what = s.value;
    int nth = 1;
    const size_t colon = what.find(':');
    // The N: form is tried only when the value as written is absent, so a time such as 12:30 that
    // occurs in the SMS is not split.
    if (s.text.find(what) == Utf16String::npos && colon != Utf16String::npos && colon > 0 &&
        what.find_first_not_of(Ascii("0123456789")) == colon) {
        nth = ReadCount(what.substr(0, colon));
        what = what.substr(colon + 1);
    }
    size_t found = Utf16String::npos;
    // For 2:11 in "1111" the first pass finds 0 and the second, searching from 1, finds 1. A count
    // of 0 or an empty rest leaves found at npos.
    for (int k = 0; k < nth && !what.empty(); ++k) {
        found = s.text.find(what, found == Utf16String::npos ? 0 : found + 1);
        if (found == Utf16String::npos)
            break;
    }
    // Set before the outcome is tested, so value loses its N: prefix whether or not the text is
    // found.
    s.value = what;
    if (found == Utf16String::npos)
        return s.marked = false;
    s.example.markStart = static_cast<int>(found);
    s.example.markLength = static_cast<int>(what.size());
    return true;
}

// Takes a copy because sorting would reorder the caller's vector. {1, 2, 9} gives v[1] = 2; {1, 2,
// 4, 9} gives (2 + 4) / 2.0 = 3; an empty vector gives 0.
double Median(std::vector<int> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2.0;
}

Utf16String Cut(const Utf16String& sms)
{
    return sms.size() > 90 ? sms.substr(0, 90) + static_cast<Utf16>(0x2026) : sms;
}

}  // namespace

bool SimulateTeaching(const Utf16String& text, LearnVariable var, bool show, Utf16String& report)
{
    std::vector<Sms> all;
    size_t at = 0;
    int number = 0;
    // A final line feed moves at to the size and ends the loop, so no empty last row is read.
    while (at < text.size()) {
        ++number;
        size_t end = text.find('\n', at);
        if (end == Utf16String::npos)
            end = text.size();
        Utf16String row = text.substr(at, end - at);
        at = end + 1;
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        if (row.empty() || row[0] == '#')
            continue;
        const size_t t1 = row.find('\t'), t2 = t1 == Utf16String::npos ? t1 : row.find('\t', t1 + 1);
        // The first malformed row ends the run before anything is simulated; the report then holds
        // this message and no figures.
        if (t2 == Utf16String::npos) {
            report += Ascii("line ") + Number(number) + Ascii(": needs SENDER<tab>VALUE<tab>SMS\n");
            return false;
        }
        all.push_back({ number, row.substr(0, t1), row.substr(t1 + 1, t2 - t1 - 1), row.substr(t2 + 1), {}, false, true });
    }
    for (Sms& s : all)  // the texts stay put from here on: the examples point into them
        Mark(s);

    // Keeps the order of first appearance, since the map would go through the senders sorted by
    // name. The map holds pointers into all, which must not grow from here on.
    std::vector<Utf16String> senders;
    std::map<Utf16String, std::vector<Sms*>> bySender;
    for (Sms& s : all) {
        if (!bySender.count(s.sender))
            senders.push_back(s.sender);
        bySender[s.sender].push_back(&s);
    }

    std::unique_ptr<char[]> memory(new char[LearnWorkspaceSize()]);
    LearnWorkspace* ws = LearnWorkspaceInit(memory.get(), LearnWorkspaceSize());
    std::unique_ptr<LearnedSet> set(new LearnedSet());
    int withValue = 0, without = 0, notFound = 0, right = 0, wrong = 0, unread = 0, noneRead = 0;
    int after3 = 0, after3Right = 0, finalRight = 0, finalNoneRead = 0, taught = 0, taughtRead = 0, atBudget = 0;
    // Indexed by verdict, so LEARN_OUT_OF_BUDGET must remain the highest one; a verdict above it
    // would write past the end.
    int failed[LEARN_OUT_OF_BUDGET + 1] = {};
    std::vector<int> teaches, templates;
    Utf16String shown;
    for (const Utf16String& sender : senders) {
        std::vector<Sms*>& list = bySender[sender];
        // Emptying the set by its count makes the new sender start with no templates; the
        // workspace is reused.
        set->count = 0;
        std::vector<LearnExample> examples;
        int teachesHere = 0, seen = 0;
        for (Sms* s : list) {
            if (!s->marked) {
                ++notFound;
                shown += Ascii("line ") + Number(s->line) + Ascii(": the value does not occur: ") + Cut(s->text) +
                         Ascii("\n");
                continue;
            }
            LearnOutcome o;
            CheckTemplates(*set, nullptr, 0, var, &s->example, 1, &o);
            const bool ok = o.verdict == LEARN_READ;
            if (s->hasValue) {
                ++withValue;
                // Counts the sender's SMS with a located value, not SMS in general. With five of
                // them, the 4th and 5th enter the after3 figures.
                ++seen;
                // These add a bool, 0 or 1. Any verdict besides read, wrong and unread raises
                // withValue alone, so the three need not add up to it.
                right += ok;
                wrong += o.verdict == LEARN_WRONG;
                unread += o.verdict == LEARN_UNREAD;
                if (seen > 3) {
                    ++after3;
                    after3Right += ok;
                }
                if (show && o.verdict == LEARN_WRONG)
                    shown += Ascii("line ") + Number(s->line) + Ascii(": first sight read ") + Utf16String(o.value) +
                             Ascii(", want ") + Utf16String(o.wanted) + Ascii(": ") + Cut(s->text) + Ascii("\n");
            } else {
                ++without;
                // The wanted result here is that nothing is read, so a verdict other than
                // LEARN_READ counts against the profile.
                if (!ok) {
                    ++noneRead;
                    if (show)
                        shown += Ascii("line ") + Number(s->line) + Ascii(": first sight read ") +
                                 Utf16String(o.value) + Ascii(" where there is none: ") + Cut(s->text) + Ascii("\n");
                }
            }
            if (ok)
                continue;
            // Counts the attempts, including those that fail below. An SMS without a value is
            // taught too when the templates read something from it.
            ++teachesHere;
            examples.push_back(s->example);
            // Stands as the verdict when the sender already has LEARN_MAX_EXAMPLES examples and
            // the learner is not called. The new example goes last in the array handed to the
            // learner.
            int verdict = LEARN_OUT_OF_BUDGET;
            if (examples.size() <= LEARN_MAX_EXAMPLES)
                verdict = LearnAddExample(*ws, var, nullptr, 0, examples.data(), static_cast<int>(examples.size()),
                                          *set, o);
            if (verdict != LEARN_READ) {
                examples.pop_back();  // a teach that failed keeps nothing
                ++failed[verdict];
                if (show)
                    shown += Ascii("line ") + Number(s->line) + Ascii(": teach failed: ") +
                             Utf16String(LearnVerdictText(verdict)) + Ascii(": ") + Cut(s->text) + Ascii("\n");
            }
        }
        // Second look with the sender's final templates: it shows what later teaching repaired or
        // spoiled, and covers SMS that were never taught.
        for (Sms* s : list) {
            if (!s->marked)
                continue;
            LearnOutcome o;
            CheckTemplates(*set, nullptr, 0, var, &s->example, 1, &o);
            if (s->hasValue)
                finalRight += o.verdict == LEARN_READ;
            else
                finalNoneRead += o.verdict != LEARN_READ;
        }
        if (show)
            for (int t = 0; t < set->count; ++t)
                shown += sender + Ascii(" template ") + Number(t + 1) + Ascii(": ") +
                         Utf16String(set->templates[t].keyword) + Ascii(" | ") + Utf16String(set->templates[t].parse) +
                         Ascii("\n");
        std::vector<LearnOutcome> kept(examples.size());
        taught += static_cast<int>(examples.size());
        // Run over the taught examples that were kept, to see whether later teaches broke earlier
        // ones. kept receives the verdicts, but just the returned number is used.
        taughtRead += CheckTemplates(*set, nullptr, 0, var, examples.data(), static_cast<int>(examples.size()),
                                     kept.data());
        teaches.push_back(teachesHere);
        templates.push_back(set->count);
        atBudget += set->count >= LEARN_MAX_TEMPLATES;
    }

    int teachSum = 0, teachMax = 0, templateMax = 0;
    for (int t : teaches) {
        teachSum += t;
        teachMax = std::max(teachMax, t);
    }
    for (int t : templates)
        templateMax = std::max(templateMax, t);
    // The details were collected during the run and go before the figures. Without show they are
    // dropped, including the lines about values not found.
    if (show)
        report += shown;
    report += Ascii("senders ") + Number(static_cast<double>(senders.size())) + Ascii(", SMS with a value ") +
              Number(withValue) + Ascii(", without ") + Number(without) + Ascii(", value not found ") +
              Number(notFound) + Ascii("\n");
    report += Ascii("first sight: right ") + Percent(right, withValue) + Ascii(", wrong ") +
              Percent(wrong, withValue) + Ascii(", unread ") + Percent(unread, withValue) + Ascii("\n");
    report += Ascii("first sight, SMS without a value read: ") + Percent(noneRead, without) + Ascii("\n");
    report += Ascii("right at first sight after the sender's 3rd SMS: ") + Percent(after3Right, after3) +
              Ascii("\n");
    report += Ascii("final profile right: ") + Percent(finalRight, withValue) +
              Ascii("; SMS without a value read: ") + Percent(finalNoneRead, without) + Ascii("\n");
    report += Ascii("taught examples still read: ") + Percent(taughtRead, taught) + Ascii("\n");
    // With no senders, as in a file of comments alone, the mean is set to 0 instead of dividing by
    // zero.
    report += Ascii("teaches per sender: median ") + Number(Median(teaches), 1) + Ascii(", mean ") +
              Number(teaches.empty() ? 0.0 : static_cast<double>(teachSum) / teaches.size(), 2) + Ascii(", max ") +
              Number(teachMax) + Ascii("\n");
    report += Ascii("failed teaches:");
    int failedSum = 0;
    // Lists the verdicts that occurred at least once; failedSum decides between ending the line
    // and writing " none".
    for (int v = LEARN_WRONG; v <= LEARN_OUT_OF_BUDGET; ++v) {
        failedSum += failed[v];
        if (failed[v])
            report += Ascii(" ") + Number(failed[v]) + Ascii(" ") + Utf16String(LearnVerdictText(v)) + Ascii(";");
    }
    report += failedSum ? Ascii("\n") : Ascii(" none\n");
    report += Ascii("templates per sender: median ") + Number(Median(templates), 1) + Ascii(", max ") +
              Number(templateMax) + Ascii("; senders at the budget (") + Number(LEARN_MAX_TEMPLATES) +
              Ascii("): ") + Number(atBudget) + Ascii("\n");
    return true;
}
