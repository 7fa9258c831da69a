// The properties of one parse template: name, keyword, parse string, and below them a
// read-only row with what the template takes from the profile's last SMS.
#pragma once
#include "Cfg.h"
#include "PropHosts.h"

class CProfile;
struct CParseTemplate;

class CTemplateDialog : public CPropDialog {
public:
    enum { IDD = IDD_CFG_PROPERTIES };
    // What this template takes, then what the whole run of the profile's templates leaves.
    enum { ResultRow = 3, RunRow = 4 };

    // Edits `tpl` in place; `profile` gives the SMS the result row is worked out on.
    CTemplateDialog(CParseTemplate* tpl, const CProfile* profile) : m_pTemplate(tpl), m_pProfile(profile) {}

    BOOL OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL InitList() override;

    const WCHAR* GetResult() const { return m_szResult; }
    const WCHAR* GetRunResult() const { return m_szRun; }

private:
    void UpdateResult();

    CParseTemplate* m_pTemplate;
    const CProfile* m_pProfile;
    WCHAR m_szResult[260] = L"";
    WCHAR m_szRun[260] = L"";
};
