/*
 * Shows how well a profile reads its stored SMS, as extra rows of a list, and starts a lesson from
 * them. Load fetches the SMS and Measure works out which are not read; RowCount, Draw and Tap then
 * share that result. Tail row 0 is the summary, and the rows after it stand for unread SMS.
 */
#include "ProfileCoverage.h"

#include "Cfg.h"
#include "LearnDialog.h"
#include "ListRows.h"
#include "Profile.h"
#include "Screen.h"
#include "Strings.h"

#include <cwchar>

void CProfileCoverage::Load(const CProfile& profile)
{
    m_bStoreRead = ReadProfileSms(profile.Capt, profile.Numb, m_sms);
    Measure(profile);
}

// Measures the SMS already loaded, without going to the store again. The profile's address is kept
// for Draw, so the profile must outlive the drawing.
void CProfileCoverage::Measure(const CProfile& profile)
{
    m_pProfile = &profile;
    MeasureCoverage(profile, m_sms, m_coverage);
}

int CProfileCoverage::RowCount() const
{
    // A profile with no SMS yet has nothing to teach from: no rows.
    if (m_sms.empty())
        return 0;
    const int unread = static_cast<int>(m_coverage.notRead.size());
    // One summary row plus the unread SMS up to MaxRows; when all are read, the summary row
    // remains alone.
    return 1 + (unread < MaxRows ? unread : MaxRows);
}

void CProfileCoverage::Draw(HWND list, const DRAWITEMSTRUCT* dis, int tailRow) const
{
    const int row = static_cast<int>(dis->itemID);
    if (tailRow == 0) {
        WCHAR figures[64];
        if (m_bStoreRead)
            swprintf(figures, _countof(figures), LoadStr(IDS_PRF_COVERAGE), m_coverage.read, m_coverage.total);
        else
            lstrcpynW(figures, LoadStr(IDS_PRF_NO_STORE), _countof(figures));
        DrawRecordRow(list, dis->hDC, dis->rcItem, row, HiResPx(2, 4), LoadStr(IDS_PRF_LEARN), nullptr, figures, nullptr);
        return;
    }
    // Tail row 1 is notRead[0], whose value is in turn an index into m_sms; the two must come from
    // the same load.
    const int k = tailRow - 1;
    if (k < 0 || k >= static_cast<int>(m_coverage.notRead.size()) || !m_pProfile)
        return;
    const StoredSms& s = m_sms[m_coverage.notRead[k]];
    WCHAR when[32];
    FormatSmsTime(s, when);
    // Read again with the profile as it is now, to tell a wrong reading from none at all.
    const SmsReading r = ReadSms(*m_pProfile, s.Text);
    DrawRecordRow(list, dis->hDC, dis->rcItem, row, HiResPx(2, 4), when, s.Sender, s.Text,
                  LoadStr(r.state == READING_WRONG ? IDS_SMS_WRONG : IDS_SMS_UNREAD));
}

bool CProfileCoverage::Tap(HWND list, int tailRow, CProfile& profile)
{
    if (tailRow == 0) {
        int chosen = -1;
        // A chooser closed without a choice leaves the profile alone and reports no change.
        if (!ChooseSms(list, m_sms.data(), static_cast<int>(m_sms.size()), &profile, chosen))
            return false;
        return TeachFromSms(list, profile, m_sms[chosen].Text, m_sms[chosen].Whole.c_str());
    }
    const int k = tailRow - 1;
    if (k < 0 || k >= static_cast<int>(m_coverage.notRead.size()))
        return false;
    // Copied: teaching measures again, which rebuilds the list the row points into.
    const StoredSms sms = m_sms[m_coverage.notRead[k]];
    return TeachFromSms(list, profile, sms.Text, sms.Whole.c_str());
}

bool CProfileCoverage::TeachNewest(HWND list, CProfile& profile)
{
    // The newest SMS of the profile's folder, which the Today item reads and marks: inbox
    // SMS from its number never reach the item.
    for (const StoredSms& newest : m_sms)
        if (newest.Filed) {
            const StoredSms sms = newest;
            return TeachFromSms(list, profile, sms.Text, sms.Whole.c_str());
        }
    // With no filed SMS the user picks one, as after a tap on the summary row.
    return Tap(list, 0, profile);
}
