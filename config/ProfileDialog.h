// The properties of one profile: its eight fields, the action row "Добавить новый
// разбор" and one row per parse template. Edits go straight into the profile.
#pragma once
#include "Cfg.h"
#include "ProfileCoverage.h"
#include "PropHosts.h"

class CProfile;

// Posted to the profile dialog to open «Из СМС…» on the newest SMS.
#define WM_CFG_LEARN_NEWEST (WM_APP + 21)

// What the profile dialog does as soon as it is up: nothing, or «Из СМС…» on the newest
// SMS, after which it stays, or closes with the lesson's «ok» or «Отмена».
enum LessonAtStart { NoLesson, LearnAndStay, LearnAndClose };

class CProfilePropList : public CPropList {
public:
    // The action row; template t is shown in row AddTemplateRow + 1 + t.
    enum { AddTemplateRow = 8 };

    explicit CProfilePropList(CProfile* profile) : m_pProfile(profile) {}

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL DrawItem(const DRAWITEMSTRUCT* dis) override;

    // A new template from its dialog, inserted before the template of `row` (appended
    // when row < 0) and given a row of its own, only after OK.
    void AddTemplate(int row);
    void DeleteTemplate(int row);
    INT_PTR EditTemplate(int row);
    void SwapTemplates(int a, int b);
    // The menu for a template row, and its commands, as the popup runs them.
    HMENU BuildMenu(int row) const;
    void RunCommand(UINT command, int row);
    // The rows below the templates (CProfileCoverage), measured again and made as many
    // as they need to be.
    void SyncCoverage();
    CProfileCoverage& Coverage() { return m_coverage; }

private:
    int TemplateIndex(int row) const { return row - AddTemplateRow - 1; }

    CProfile* m_pProfile;
    CProfileCoverage m_coverage;
};

class CProfileDialog : public CPropDialog {
public:
    enum { IDD = IDD_CFG_PROPERTIES };

    explicit CProfileDialog(CProfile* profile, LessonAtStart lesson = NoLesson) : m_pProfile(profile), m_lesson(lesson)
    {
    }

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnOtherCommand(UINT id) override;
    BOOL OnOK() override;
    BOOL InitList() override;

    CProfilePropList* GetProfileList() const { return static_cast<CProfilePropList*>(m_pList.get()); }

private:
    void ReloadIcon();

    CProfile* m_pProfile;
    LessonAtStart m_lesson;
};
