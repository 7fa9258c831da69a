/*
 * Expands a profile's display strings and writes its log line. An adapter presents the profile's
 * fields and variables through the IDisplaySource interface, and ExpandDisplayString asks it for
 * what a string needs. The log line takes the same path, with LogTmpl as the display string. The
 * profile itself is only read here.
 */
#include "Profile.h"

#include "Clock.h"
#include "DisplayFormat.h"
#include "LogWriter.h"
#include "ParseString.h"

#include <cwchar>

namespace {

// The profile as a display string sees it.
class ProfileSource : public IDisplaySource {
public:
    ProfileSource(const CProfile& p, unsigned long long now) : m_p(p), m_now(now) {}
    DisplayText Caption() const override { return Text(m_p.Capt); }
    DisplayText Keyword() const override { return Text(m_p.Fltr); }
    DisplayText Template() const override { return Text(m_p.Tmpl); }
    DisplayText Sender() const override { return Text(m_p.Sender); }
    long long Number() const override { return m_p.Index; }
    long long Position() const override { return m_p.SMS_N; }
    unsigned long long Time() const override { return FileTimeTicks(m_p.Time); }
    unsigned long long SentTime() const override { return SentOrReceived(m_p.Sent, m_p.Time); }
    unsigned long long Now() const override { return m_now; }
    bool FindPrevious(Utf16 letter, DisplayText& value) const override
    {
        // A step back through the history shows an older SMS, whose change is not kept.
        if (m_p.SMS_N != 0)
            return false;
        // The first variable with the letter decides, even when its PV is empty: the result is
        // still true.
        for (int i = 0; i < m_p.Variables.GetCount(); ++i) {
            const CVariable& v = m_p.Variables[i];
            if (v.Ch[0] == letter) {
                value = Text(v.PV);
                return true;
            }
        }
        return false;
    }
    // On a miss, value and type stay as the caller set them.
    bool FindVariable(Utf16 letter, DisplayText& value, Utf16& type) const override
    {
        for (int i = 0; i < m_p.Variables.GetCount(); ++i) {
            const CVariable& v = m_p.Variables[i];
            if (v.Ch[0] == letter) {
                value = Text(v.WV);
                type = v.Ch[1];
                return true;
            }
        }
        return false;
    }

private:
    // N comes from the array itself, so the length is bounded by the field's own size.
    template <size_t N>
    static DisplayText Text(const WCHAR (&field)[N])
    {
        return { field, BoundedLength(field, N) };
    }
    // A reference, so the profile must outlive this object.
    const CProfile& m_p;
    unsigned long long m_now;
};

}  // namespace

float CProfile::FormatDisplayString(LPCWSTR display, WCHAR (&out)[260]) const
{
    DisplayReading reading;
    return FormatDisplayString(display, out, NowTicks(), reading);
}

float CProfile::FormatDisplayString(LPCWSTR display, WCHAR (&out)[260], unsigned long long now,
                                    DisplayReading& reading) const
{
    // A null display string expands like an empty one. The temporary source lives until the call
    // returns.
    return ExpandDisplayString(ProfileSource(*this, now), display ? display : L"", out, reading);
}

bool CProfile::WriteMessageLog() const
{
    if (!Log[0] || !LogTmpl[0])
        return false;
    // FormatDisplayString and WriteLogLine get bare pointers without a size, hence these copies
    // made with bounded lengths.
    WCHAR tmpl[_countof(LogTmpl)], path[_countof(Log)];
    CopyBounded(tmpl, LogTmpl, BoundedLength(LogTmpl, _countof(LogTmpl)));
    CopyBounded(path, Log, BoundedLength(Log, _countof(Log)));
    WCHAR line[260];
    FormatDisplayString(tmpl, line);
    return WriteLogLine(line, path, FALSE) != FALSE;
}
