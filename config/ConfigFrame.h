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

    // Writes profiles, requests, the page shown and the global settings, registers the
    // Today item and tells it to reload.
    void ApplyAll();

private:
    // What the last Apply (or the start) stored of the values the Today item changes too.
    int m_nAppliedHeight = -1;
    int m_nAppliedEnabled = 0;
};

// The frame's window class, which a second start of the program looks for.
bool RegisterFrameClass(HINSTANCE instance);

// The labels of the System page's choices, loaded once at start-up.
enum ChoiceText { CHOICE_NO, CHOICE_YES, CHOICE_TAP_MENU, CHOICE_TAP_GROUP, CHOICE_RING, CHOICE_LAST_TO_FIRST };
extern LPCWSTR g_pszChoices[6];
void LoadChoiceTexts();

// The whole program after start-up: a running instance brought to the front (false),
// or the frame with its pages run until it closes (true).
bool RunConfigProgram();
