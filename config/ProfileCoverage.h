// The rows below a profile's templates in its dialog, once it has SMS: «Из СМС…» with
// «Читается N из M СМС» over the profile's folder and the inbox SMS from its number, then one row per SMS
// not read (or read otherwise than taught), a tap on which teaches the profile from it.
// The store is walked once when the dialog opens; the count is worked out again from
// those SMS whenever the templates change.
#pragma once
#include <windows.h>

#include <vector>

#include "Reading.h"
#include "InboxMessages.h"

class CProfile;

class CProfileCoverage {
public:
    // At most this many SMS not read get a row of their own.
    enum { MaxRows = 30 };

    // Reads the profile's SMS from the store, then measures.
    void Load(const CProfile& profile);
    void Measure(const CProfile& profile);

    // Rows: the «Из СМС…» row, then the SMS not read; none while the profile has no SMS.
    int RowCount() const;
    void Draw(HWND list, const DRAWITEMSTRUCT* dis, int tailRow) const;
    // A tap on a row: «Из СМС…» chooses among the profile's SMS; an SMS row teaches from
    // it. True when the profile changed.
    bool Tap(HWND list, int tailRow, CProfile& profile);
    // «Из СМС…» on the newest SMS (the configuration program's -learn).
    bool TeachNewest(HWND list, CProfile& profile);

    const ProfileCoverage& Figures() const { return m_coverage; }
    const std::vector<StoredSms>& Messages() const { return m_sms; }

private:
    std::vector<StoredSms> m_sms;
    ProfileCoverage m_coverage;
    const CProfile* m_pProfile = nullptr;
    bool m_bStoreRead = false;
};
