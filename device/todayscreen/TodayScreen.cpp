/*
 * Drives the Today window and its items from one message loop. Create builds the window, the
 * wallpaper and the items; Run dispatches messages and calls RunPendingWork after each one.
 * Reloads and options dialogs are only noted when their request arrives and run from there,
 * because an item's code may still be on the stack; a close waits in the same way if it comes at
 * such a moment. Two counters, one for calls into items and one for dispatched item messages, tell
 * when that is so. Item windows are children of the shell, stacked from the top, and m_nSelected
 * is an index into their list, or -1.
 */
#include "TodayScreen.h"

#include "TodayRegistration.h"
#include "Watermark.h"
#include "shelldesktop.h"

#include <algorithm>
#include <cstdio>

namespace {

// Beyond any screen: a height that an item reports is clamped to it before layout.
const DWORD kMaxItemHeight = 4096;
const UINT_PTR kPollTimer = 1;

typedef HRESULT(WINAPI* PFNDLLCANUNLOADNOW)(void);

// An export of an item DLL as the function type it is known to have.
template <class F>
F Export(HMODULE module, LPCSTR name)
{
    // The name may also be an ordinal made with MAKEINTRESOURCEA. A missing export gives null, so
    // callers test the result before they call it.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void Trace(const wchar_t* what, const std::wstring& name)
{
    fwprintf(stderr, L"TodayScreen: %ls %ls\n", what, name.c_str());
    fflush(stderr);
}

// Keep this list equal to the keys that OnKey handles: Run makes no character messages for them
// when they go to the shell.
bool IsShellKey(UINT vk)
{
    return vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_RETURN;
}

}  // namespace

CTodayScreen::~CTodayScreen()
{
    // After a normal close WM_DESTROY has already emptied the list and this call finds nothing to
    // do.
    UnloadItems();
    if (m_hReadyEvent) {
        // Other processes may still hold the event: the shell is no longer ready for them.
        ResetEvent(m_hReadyEvent);
        CloseHandle(m_hReadyEvent);
    }
    if (m_hbmWatermark)
        DeleteObject(m_hbmWatermark);
}

bool CTodayScreen::Create(HINSTANCE instance)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = SHELL_DESKTOP_CLASS;
    if (!RegisterClassW(&wc))
        return false;

    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // The last argument reaches StaticWndProc through WM_NCCREATE. WS_CLIPCHILDREN keeps the
    // wallpaper from being painted over the item windows.
    m_hwnd = CreateWindowExW(0, SHELL_DESKTOP_CLASS, L"Today", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height,
                             nullptr, nullptr, instance, this);
    if (!m_hwnd)
        return false;

    m_inputPanel.Create(instance);
    // The event is manual-reset, so once set it stays signalled for every process that waits on
    // it, until the destructor resets it.
    m_hReadyEvent = CreateEventW(nullptr, TRUE, FALSE, SHELL_API_READY_EVENT);
    if (m_hReadyEvent)
        SetEvent(m_hReadyEvent);

    // The wallpaper is made before the items, so that an item asking for it has a bitmap to copy
    // from.
    UpdateWatermark();
    LoadItems();
    ShowWindow(m_hwnd, SW_SHOW);
    UpdateWindow(m_hwnd);
    SetForegroundWindow(m_hwnd);
    SetFocus(m_hwnd);
    SetTimer(m_hwnd, kPollTimer, kPollMs, nullptr);
    return true;
}

int CTodayScreen::Run()
{
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The shell owns the navigation keys whichever of its items has the focus.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && IsChild(m_hwnd, msg.hwnd))
            msg.hwnd = m_hwnd;
        // Taken after the redirection above, so a key handed to the shell does not count as an
        // item's message. Messages of other windows of this thread do count.
        const bool itemMessage = msg.hwnd && msg.hwnd != m_hwnd;
        // Adds 0 or 1. If the item's handler opens a menu, the count stays up while the menu's own
        // loop runs, so shell messages delivered by that loop see InItemCode() as true.
        m_nItemDispatch += itemMessage;
        // No characters from the keys the shell handles itself: the character of the
        // action key would end a popup menu that the item opens on that very key.
        if (!(msg.message == WM_KEYDOWN && msg.hwnd == m_hwnd && IsShellKey(static_cast<UINT>(msg.wParam))))
            TranslateMessage(&msg);
        DispatchMessageW(&msg);
        m_nItemDispatch -= itemMessage;
        RunPendingWork();
    }
    return static_cast<int>(msg.wParam);
}

void CTodayScreen::RunPendingWork()
{
    // With item code on the stack the work stays noted and is tried again after a later message. A
    // null window means the shell is already destroyed.
    if (InItemCode() || !m_hwnd)
        return;
    // The close goes first: a reload would only load items to destroy them again.
    if (m_bClosePending) {
        DestroyWindow(m_hwnd);
        return;
    }
    if (m_bReloadPending) {
        // Cleared before the load, so a notice that arrives during it causes another reload
        // instead of being lost.
        m_bReloadPending = false;
        Trace(L"reloading items", L"");
        LoadItems();
    }
    while (!m_optionsPending.empty() && m_hwnd) {
        // The name is copied and removed before the dialog runs, because the dialog's message loop
        // can let WM_COPYDATA add further names to this list.
        std::wstring name = m_optionsPending.front();
        m_optionsPending.erase(m_optionsPending.begin());
        RunOptions(name);
    }
}

LRESULT CALLBACK CTodayScreen::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<CTodayScreen*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Stored here because WindowProc already uses m_hwnd for messages that arrive before
        // CreateWindowExW returns. A message that comes before WM_NCCREATE finds no object and
        // gets the default handling.
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CTodayScreen*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->WindowProc(msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CTodayScreen::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const UINT winIniChange = RegisterWindowMessageW(SHELL_WININICHANGE_MESSAGE);
    // The second test matters if the registration failed and gave 0: without it WM_NULL, which is
    // also 0 and is posted below to wake the loop, would match.
    if (msg == winIniChange && winIniChange) {
        // The handheld's WM_WININICHANGE, which desktop Windows will not post.
        if (wParam == TODAY_RELOAD_ITEMS)
            m_bReloadPending = true;
        return 0;
    }

    switch (msg) {
    case WM_SETTINGCHANGE:  // also WM_WININICHANGE
        if (wParam == TODAY_RELOAD_ITEMS)
            m_bReloadPending = true;  // a sent notice may come from inside an item's code
        return 0;
    case WM_TIMER:
        // A tick that falls into a running item call is dropped, so an item is not queried in the
        // middle of its own menu or dialog; the next tick polls again.
        if (wParam == kPollTimer && !InItemCode())
            Poll();
        return 0;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        return 0;
    case TODAYM_GETCOLOR:
        switch (wParam) {
        case TODAYCOLOR_TEXT:
            return kTodayTextColor;
        case TODAYCOLOR_HIGHLIGHT:
            return kTodayHighlightColor;
        case TODAYCOLOR_HIGHLIGHTEDTEXT:
            return kTodayHighlightedTextColor;
        }
        return kTodayTextColor;
    case TODAYM_DRAWWATERMARK:
        return DrawWatermark(reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam));
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!data || data->dwData != TODAYSCREEN_COPYDATA_OPTIONS || !data->lpData || data->cbData > 512)
            return FALSE;
        // The text has no terminator, so its length comes from the byte count: 10 bytes are 5
        // characters.
        std::wstring name(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
        auto it = std::find_if(m_items.begin(), m_items.end(), [&](const std::unique_ptr<CItem>& item) {
            return _wcsicmp(item->name.c_str(), name.c_str()) == 0;
        });
        if (it == m_items.end() || !GetProcAddress((*it)->tli.hinstDLL, MAKEINTRESOURCEA(TODAY_ORDINAL_OPTIONS)))
            return FALSE;
        // The sender waits for this answer: the dialog runs later, from the message loop.
        m_optionsPending.push_back(name);
        // GetMessageW handles a sent message without returning to Run. This empty posted message
        // makes it return, and RunPendingWork then finds the name.
        PostMessageW(m_hwnd, WM_NULL, 0, 0);
        return TRUE;
    }
    case WM_ERASEBKGND:
        // Claims the erasing as done, since WM_PAINT covers the area with wallpaper; erasing it
        // first would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(m_hwnd, &ps);
        PaintBackground(hdc, ps.rcPaint);
        EndPaint(m_hwnd, &ps);
        return 0;
    }
    case WM_SIZE:
        // The bitmap is renewed before Layout, which has the shell and its items painted again
        // from it.
        UpdateWatermark();
        Layout();
        return 0;
    case WM_CLOSE:
        if (InItemCode()) {
            // Closing destroys the items: not while one of them is running a menu or a
            // loop of its own. The menu goes; the close follows once the item returns.
            m_bClosePending = true;
            EndMenu();
            return 0;
        }
        DestroyWindow(m_hwnd);
        return 0;
    case WM_DESTROY:
        KillTimer(m_hwnd, kPollTimer);
        // A parent gets WM_DESTROY while its children still exist, so each item window can be
        // destroyed here before its DLL is released.
        UnloadItems();
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        m_hwnd = nullptr;
        break;
    }
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

// Sends a message to an item and keeps the call counted while it runs. It is a counter and not a
// flag because calls can nest: an item's handler may run a loop that leads back into the shell.
LRESULT CTodayScreen::CallItem(CItem& item, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!item.tli.hwndCustom)
        return 0;
    ++m_nItemCalls;
    LRESULT result = SendMessageW(item.tli.hwndCustom, msg, wParam, lParam);
    --m_nItemCalls;
    return result;
}

void CTodayScreen::LoadItems()
{
    // The selection is remembered by name, as indexes may change with the new list. If that item
    // is gone, nothing is selected afterwards.
    std::wstring selected = m_nSelected >= 0 ? m_items[m_nSelected]->name : std::wstring();
    UnloadItems();

    for (CTodayItemEntry& entry : ReadTodayItems()) {
        auto item = std::make_unique<CItem>();
        item->name = entry.name;
        item->tli = entry.tli;
        HMODULE module = LoadLibraryW(item->tli.szDLLPath);
        if (!module) {
            Trace(L"cannot load", item->tli.szDLLPath);
            continue;
        }
        auto init = Export<PFNCUSTOMINITIALIZEITEM>(module, MAKEINTRESOURCEA(TODAY_ORDINAL_INITIALIZE));
        item->tli.hinstDLL = module;
        HWND window = nullptr;
        if (init) {
            ++m_nItemCalls;
            // The item receives the address of the list item inside the heap-allocated CItem.
            // Moving the unique_ptr into m_items does not change that address.
            window = init(&item->tli, m_hwnd);
            --m_nItemCalls;
        }
        if (!window) {
            Trace(L"no window from", item->name);
            FreeLibrary(module);
            continue;
        }
        item->tli.hwndCustom = window;
        Trace(L"loaded", item->name);
        m_items.push_back(std::move(item));
    }
    Layout();

    for (size_t i = 0; i < m_items.size(); ++i)
        if (!selected.empty() && m_items[i]->name == selected)
            Select(static_cast<int>(i), 0);
}

void CTodayScreen::UnloadItems()
{
    m_nSelected = -1;
    std::vector<std::unique_ptr<CItem>> items;
    // The list is emptied before any window goes, so messages that arrive during the destruction
    // find no half-destroyed items.
    items.swap(m_items);
    for (auto& item : items) {
        // An item may have destroyed its window itself, hence the IsWindow test. The window goes
        // before the DLL is asked, so that it no longer holds anything there.
        if (item->tli.hwndCustom && IsWindow(item->tli.hwndCustom))
            DestroyWindow(item->tli.hwndCustom);
        HMODULE module = item->tli.hinstDLL;
        // Unload only a DLL that says it may go (no objects or threads of it left);
        // any other keeps one reference for the rest of the shell's life.
        auto canUnload = Export<PFNDLLCANUNLOADNOW>(module, "DllCanUnloadNow");
        // Each load adds one reference. A DLL that does not agree to go keeps its first one; after
        // a reload it has two, is found in m_keptModules and gives one back, so references do not
        // pile up.
        if ((canUnload && canUnload() == S_OK) ||
            std::find(m_keptModules.begin(), m_keptModules.end(), module) != m_keptModules.end())
            FreeLibrary(module);
        else
            m_keptModules.push_back(module);
    }
}

void CTodayScreen::Layout()
{
    if (!m_hwnd)
        return;
    RECT rc;
    GetClientRect(m_hwnd, &rc);
    int top = 0;
    for (auto& item : m_items) {
        // The limit is applied while the height is still unsigned; a huge value would otherwise
        // turn negative in the cast. Heights of 20 and 36 put the items at 0 and 20, and a third
        // at 56.
        const int height = static_cast<int>(std::min(item->tli.cyp, kMaxItemHeight));
        item->top = top;
        SetWindowPos(item->tli.hwndCustom, nullptr, 0, top, rc.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
        top += height;
    }
    // Items that moved show another part of the wallpaper: everything is painted anew.
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CTodayScreen::Poll()
{
    bool relayout = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CItem& item = *m_items[i];
        // The item may write a new height into its list item during the query, so the old one is
        // kept for comparison.
        const DWORD cyp = item.tli.cyp;
        if (!CallItem(item, WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&item.tli), 0))
            continue;
        // A new height moves the items below, and Layout then repaints everything. With the same
        // height only this item needs painting.
        if (item.tli.cyp != cyp)
            relayout = true;
        else
            InvalidateRect(item.tli.hwndCustom, nullptr, FALSE);
    }
    if (relayout)
        Layout();
}

void CTodayScreen::OnKey(UINT vk)
{
    CItem* selected = m_nSelected >= 0 ? m_items[m_nSelected].get() : nullptr;
    switch (vk) {
    case VK_UP:
    case VK_DOWN: {
        // The selected item may move within itself first; FALSE leaves the move to us.
        if (selected && CallItem(*selected, WM_TODAYCUSTOM_USERNAVIGATION, vk, 0))
            return;
        const int count = static_cast<int>(m_items.size());
        if (count == 0)
            return;
        int next;
        if (m_nSelected < 0)
            next = vk == VK_DOWN ? 0 : count - 1;
        else
            next = std::max(0, std::min(count - 1, m_nSelected + (vk == VK_DOWN ? 1 : -1)));
        if (next != m_nSelected)
            Select(next, vk);
        return;
    }
    case VK_LEFT:
    case VK_RIGHT:
        // The answer is ignored: Left and Right move only within the selected item.
        if (selected)
            CallItem(*selected, WM_TODAYCUSTOM_USERNAVIGATION, vk, 0);
        return;
    case VK_RETURN:
        if (selected)
            CallItem(*selected, WM_TODAYCUSTOM_ACTION, 0, 0);
        return;
    }
}

void CTodayScreen::Select(int index, UINT vk)
{
    if (m_nSelected >= 0 && m_nSelected < static_cast<int>(m_items.size())) {
        CItem& old = *m_items[m_nSelected];
        // Cleared before the item is told, so the shell has no selection while the item handles
        // the loss.
        m_nSelected = -1;
        CallItem(old, WM_TODAYCUSTOM_LOSTSELECTION, 0, 0);
        InvalidateRect(old.tli.hwndCustom, nullptr, FALSE);
    }
    // An index outside the list just removes the selection.
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    m_nSelected = index;
    CItem& item = *m_items[index];
    // The key tells the item from which side the selection came; 0 means it was restored after a
    // reload.
    CallItem(item, WM_TODAYCUSTOM_RECEIVEDSELECTION, vk, 0);
    InvalidateRect(item.tli.hwndCustom, nullptr, FALSE);
}

void CTodayScreen::RunOptions(const std::wstring& name)
{
    for (auto& entry : m_items) {
        CItem& item = *entry;
        if (_wcsicmp(item.name.c_str(), name.c_str()) != 0)
            continue;
        auto proc = Export<DLGPROC>(item.tli.hinstDLL, MAKEINTRESOURCEA(TODAY_ORDINAL_OPTIONS));
        if (!proc)
            return;
        Trace(L"options of", item.name);
        // The dialog runs its own message loop. While the count is up, timer ticks do not poll and
        // a WM_CLOSE to the shell is only noted.
        ++m_nItemCalls;
        DialogBoxParamW(item.tli.hinstDLL, MAKEINTRESOURCEW(IDD_TODAY_CUSTOM), m_hwnd, proc,
                        reinterpret_cast<LPARAM>(&item.tli));
        --m_nItemCalls;
        // The dialog may have changed what the item shows.
        Poll();
        InvalidateRect(item.tli.hwndCustom, nullptr, FALSE);
        return;
    }
}

LRESULT CTodayScreen::DrawWatermark(const TODAYDRAWWATERMARKINFO* info)
{
    if (!info || !info->hdc || !m_hbmWatermark)
        return FALSE;
    // The item's rectangle is in its own client coordinates; the wallpaper is the shell's.
    POINT origin = { 0, 0 };
    // Moves the item's origin into shell coordinates: for an item placed at 40, its row 5 is
    // copied from row 45 of the wallpaper.
    if (info->hwnd)
        MapWindowPoints(info->hwnd, m_hwnd, &origin, 1);
    HDC source = CreateCompatibleDC(info->hdc);
    HGDIOBJ old = SelectObject(source, m_hbmWatermark);
    const RECT& rc = info->rc;
    BitBlt(info->hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, source, rc.left + origin.x,
           rc.top + origin.y, SRCCOPY);
    // The bitmap must leave this DC: it can be selected into only one at a time, and the next
    // paint needs it again.
    SelectObject(source, old);
    DeleteDC(source);
    return TRUE;
}

void CTodayScreen::UpdateWatermark()
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    // An unchanged size keeps the bitmap. If creating it failed, the handle is null and the next
    // call tries again.
    if (m_hbmWatermark && m_sizeWatermark.cx == client.right && m_sizeWatermark.cy == client.bottom)
        return;
    if (m_hbmWatermark)
        DeleteObject(m_hbmWatermark);
    m_hbmWatermark = CreateWatermarkBitmap(client.right, client.bottom);
    m_sizeWatermark = { client.right, client.bottom };
}

void CTodayScreen::PaintBackground(HDC hdc, const RECT& rc)
{
    if (!m_hbmWatermark)
        return;
    HDC source = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(source, m_hbmWatermark);
    // The bitmap and the shell's client area share one origin, so source and target coordinates
    // are the same.
    BitBlt(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, source, rc.left, rc.top, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}
