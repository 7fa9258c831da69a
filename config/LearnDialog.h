// Teaching a profile from an SMS: the dialog that shows the SMS text read-only, where the
// user selects the value (with the stylus, or a tap on a number selects the whole amount),
// chooses the variable or says the SMS holds no value; with OK the learner's templates
// replace the profile's (those it keeps, and its new ones) and the example is kept with
// the profile. «Применить» shows what OK would do; «Отмена» changes nothing.
#pragma once
#include "Cfg.h"
#include "PropHosts.h"
#include "ScopedHandles.h"

#include <string>

class CProfile;
struct AccountMark;

// Where «Отдельный счёт» puts the profile a lesson makes for the account an SMS names: the
// profile list, while its dialogs run. Without one, no separate account is offered.
class IAccountProfiles {
public:
    // The profile of `of`'s number for that account: the one the list has already, else a
    // new one (MakeAccountProfile) right before `of`, so that the rule client tries it
    // first; null when none can be made.
    virtual CProfile* AddBefore(const CProfile& of, const AccountMark& mark) = 0;
    // Takes back what AddBefore made, for a lesson that did not go through.
    virtual void Drop(CProfile* made) = 0;

protected:
    ~IAccountProfiles() = default;
};

// Sets where separate accounts go (null: none are offered); returns the one set before.
IAccountProfiles* SetAccountProfiles(IAccountProfiles* profiles);

class CLearnDialog : public CPropDialog {
public:
    enum { IDD = IDD_CFG_LEARN };
    enum { ValueRow, VarRow, TypeRow, NoneRow, ResultRow };

    // whole: the SMS as long as it is, shown whole; the engine reads sms, its start.
    CLearnDialog(CProfile* profile, const WCHAR* sms, const WCHAR* whole = nullptr);

    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    BOOL InitList() override;
    void Relayout() override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnOtherCommand(UINT id) override;
    BOOL OnOK() override;

    // The value's characters in the SMS, as the stylus selects them; a tap (an empty
    // selection) selects the whole value around it.
    void Select(int start, int end);
    // Runs the learner; with commit the profile takes the result when the SMS is read.
    // True when it is (the result row says what is read, or why not).
    bool Teach(bool commit);

    const WCHAR* GetResult() const { return m_szResult; }
    const WCHAR* GetValue() const { return m_szValue; }
    HWND GetTextBox() const { return m_hwndText; }

protected:
    HWND CommitFocusWindow(HWND hwnd) const override;

private:
    void MarkEngineEnd(HWND hwnd) const;
    static LRESULT CALLBACK TextProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
    void SelectionChanged();
    void Refresh();
    bool Variable(WCHAR& letter, WCHAR& type) const;
    void SayBadVariable(WCHAR letter);
    void SayBadMark(WCHAR type);

    CProfile* m_pProfile;
    WCHAR m_szSms[260];
    std::wstring m_whole;  // what the text box shows
    bool m_bPastEnd = false;
    int m_nStart = -1;
    int m_nLength = 0;
    WCHAR m_szValue[260] = L"";
    WCHAR m_szLetter[2] = L"b";
    int m_nType = 0;
    int m_nNone = 0;
    WCHAR m_szResult[260] = L"";
    HWND m_hwndText = nullptr;
    bool m_bPressed = false;
    UniqueFont m_font;
};

// Shows the dialog for `sms` over the window holding `list`; true after OK changed the
// profile.
bool TeachFromSms(HWND list, CProfile& profile, const WCHAR* sms, const WCHAR* whole = nullptr);

// The SMS chooser: one row per SMS (sender and time, the start of its text, and with a
// profile what it reads); a tap picks one.
bool ChooseSms(HWND list, const struct StoredSms* sms, int count, const CProfile* profile, int& chosen);

// «Новый из СМС…»: an inbox SMS chosen and taught; the profile takes its sender as number,
// and as name NewProfileName. True when the user went through with OK.
bool TeachNewProfile(HWND list, CProfile& profile);

// The name an SMS starts with where it names itself: one word of letters (digits, '-',
// '.', '_' after the first) and a colon, then text, not a number («Zorkobank: Dostupno…»
// gives «Zorkobank»). False when it starts otherwise.
bool SmsSelfName(const WCHAR* sms, WCHAR (&name)[32]);
// A new profile's name from its SMS: the name the SMS gives itself, else the sender's name
// as the store gives it (when it is a name, not the number again), else the number.
void NewProfileName(const struct StoredSms& sms, WCHAR (&name)[32]);
// The currency written beside the value at [start, start + length) of the SMS: the letters
// (with a closing '.') or the symbol right after it, else right before it; empty when none.
void SmsCurrency(const WCHAR* sms, int start, int length, WCHAR (&currency)[8]);
