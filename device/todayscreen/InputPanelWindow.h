// The device's input panel: a keyboard across the bottom of the screen, just above the
// soft-key bar, shown while the platform's input panel state says so (SHSipInfo). A tap
// on one of its keys types into whatever has the focus, as a hardware key would.
#pragma once
#include <windows.h>

#include "ScopedHandles.h"

class CInputPanelWindow {
public:
    CInputPanelWindow() = default;
    ~CInputPanelWindow();
    CInputPanelWindow(const CInputPanelWindow&) = delete;
    CInputPanelWindow& operator=(const CInputPanelWindow&) = delete;

    bool Create(HINSTANCE instance);
    HWND Window() const { return m_hwnd; }

    // The panel's key at a point of its client area: its index, or -1.
    static int KeyAt(POINT pt, const RECT& client);

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    void Follow();  // shows or hides the window as the state says
    void Paint(HDC dc);
    void Press(int key);

    HWND m_hwnd = nullptr;
    UniqueFont m_font;
    int m_pressed = -1;
};
