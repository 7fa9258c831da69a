// The configuration program's frame: the four pages under their tabs, the soft keys
// "Применить" and "Отмена" and the title-bar ok; everything edited is written by ApplyAll.
#pragma once
#include "Cfg.h"
#include "TabFrame.h"

#define CFG_WINDOW_CLASS L"SaldovikCfg"

class CConfigFrame : public CTabFrame {
public:
    enum { IDD = IDD_CFG_FRAME };

    explicit CConfigFrame(int currentPage) : CTabFrame(CFG_WINDOW_CLASS, currentPage) {}

    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    BOOL OnOK() override;
    BOOL OnOtherCommand(UINT id) override;

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Writes profiles, requests, the page shown and the global settings, registers the
    // Today item and tells it to reload.
    // True when everything was written; otherwise the user was told why not.
    bool ApplyAll();
    // «Из СМС…» for the profile stored as n on its newest SMS: the Incoming page, the
    // profile's dialog, the teaching dialog over it. With another dialog open, that one comes
    // to the front with a word on what to close first. A program started for the lesson
    // applies its «ok» and ends with it.
    void LearnProfile(int n);
    void SetStartLearning(int n) { m_nLearnAtStart = n; }

private:
    // What the last Apply (or the start) stored of the values the Today item changes too.
    int m_nAppliedHeight = -1;
    int m_nAppliedEnabled = 0;
    int m_nLearnAtStart = -1;
    bool m_bRefusing = false;
};

// Asks the running program to teach profile wParam from its newest SMS (the command line
// `-learn N`, given to a second start).
UINT LearnMessage();
// The profile number of a command line's "-learn N"; -1 when it has none.
int ParseLearnArgument(LPCWSTR commandLine);

// The frame's window class, which a second start of the program looks for.
bool RegisterFrameClass(HINSTANCE instance);

// The labels of the System page's choices, loaded once at start-up.
enum ChoiceText { CHOICE_NO, CHOICE_YES, CHOICE_TAP_MENU, CHOICE_TAP_GROUP, CHOICE_RING, CHOICE_LAST_TO_FIRST };
extern LPCWSTR g_pszChoices[6];
void LoadChoiceTexts();

// The whole program after start-up: a running instance brought to the front (false),
// or the frame with its pages run until it closes (true).
// learnProfile >= 0: «Из СМС…» for that profile as soon as the frame is up.
bool RunConfigProgram(int learnProfile = -1);
