// The device's Today screen: the shell's full-screen desktop window that hosts the
// Today items, polls them, lays them out, paints the wallpaper behind them and moves
// the selection between them. The shell also keeps the input panel's window.
#pragma once
#include <windows.h>

#include "InputPanelWindow.h"
#include "TodayItems.h"
#include "todaycmn.h"

#include <memory>
#include <string>
#include <vector>

// WM_COPYDATA that another process sends to ask for an item's options dialog; the data
// is the item's registration name (UTF-16, without terminator).
#define TODAYSCREEN_COPYDATA_OPTIONS 0x4F505453  // 'OPTS'

// The theme's colours that the shell answers to TODAYM_GETCOLOR: dark text on the pale
// wallpaper, white text on the blue selection.
const COLORREF kTodayTextColor = RGB(0, 0, 0);
const COLORREF kTodayHighlightColor = RGB(10, 36, 106);
const COLORREF kTodayHighlightedTextColor = RGB(255, 255, 255);

class CTodayScreen {
public:
    static const UINT kPollMs = 500;

    CTodayScreen() = default;
    ~CTodayScreen();
    CTodayScreen(const CTodayScreen&) = delete;
    CTodayScreen& operator=(const CTodayScreen&) = delete;

    bool Create(HINSTANCE instance);
    HWND Window() const { return m_hwnd; }

    // The message loop: keys always reach the shell, and work that destroys item windows
    // or runs an item's dialog waits until no item code is on the stack.
    int Run();

private:
    struct CItem {
        std::wstring name;
        TODAYLISTITEM tli;
        int top = 0;
    };

    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

    void LoadItems();
    void UnloadItems();
    void Layout();
    void Poll();
    void OnKey(UINT vk);
    void Select(int index, UINT vk);
    void RunOptions(const std::wstring& name);
    LRESULT DrawWatermark(const TODAYDRAWWATERMARKINFO* info);
    void UpdateWatermark();
    void PaintBackground(HDC hdc, const RECT& rc);
    void RunPendingWork();
    LRESULT CallItem(CItem& item, UINT msg, WPARAM wParam, LPARAM lParam);
    bool InItemCode() const { return m_nItemCalls > 0 || m_nItemDispatch > 0; }

    HWND m_hwnd = nullptr;
    CInputPanelWindow m_inputPanel;  // the device's keyboard, over every program's windows
    HANDLE m_hReadyEvent = nullptr;
    HBITMAP m_hbmWatermark = nullptr;
    SIZE m_sizeWatermark = {};
    std::vector<std::unique_ptr<CItem>> m_items;  // the list items' addresses stay put
    std::vector<HMODULE> m_keptModules;           // DLLs that refused to be unloaded
    int m_nSelected = -1;
    int m_nItemCalls = 0;     // calls into an item's code that are in progress
    int m_nItemDispatch = 0;  // the loop is dispatching a message of an item's window
    bool m_bReloadPending = false;
    bool m_bClosePending = false;
    std::vector<std::wstring> m_optionsPending;
};
