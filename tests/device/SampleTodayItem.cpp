// A Today item used only by the Today screen's tests (see SampleTodayItem.h).
#include "SampleTodayItem.h"

#include "shelldesktop.h"
#include "todaycmn.h"

#include <string>

namespace {

const wchar_t kClass[] = L"SampleTodayItem";
HINSTANCE g_hInstance;
// Set while RunOwnLoop pumps messages, so that WM_DESTROY can tell a destruction that happens
// inside that loop.
bool g_bInOwnLoop = false;

// State of one item window, allocated in InitializeCustomItem and freed by the window in
// WM_NCDESTROY. The registry key is the link to the tests: settings are read from it and
// everything observed is written to it.
struct CSampleItem {
    std::wstring key;
    bool selected = false;
};

// Creates the key if it is missing. Returns null on failure; otherwise the caller has to close it.
HKEY OpenKey(const std::wstring& key)
{
    HKEY hkey = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hkey, nullptr);
    return hkey;
}

// A value that is missing or not a DWORD gives the fallback, so a test sets only what it wants to
// differ.
DWORD Get(const std::wstring& key, const wchar_t* name, DWORD fallback)
{
    DWORD value = fallback, cb = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &cb) != ERROR_SUCCESS)
        return fallback;
    return value;
}

void Set(const std::wstring& key, const wchar_t* name, DWORD value)
{
    if (HKEY hkey = OpenKey(key)) {
        RegSetValueExW(hkey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(hkey);
    }
}

void SetText(const std::wstring& key, const wchar_t* name, const std::wstring& text)
{
    if (HKEY hkey = OpenKey(key)) {
        // The size is in bytes and includes the terminating NUL.
        RegSetValueExW(hkey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(hkey);
    }
}

std::wstring GetText(const std::wstring& key, const wchar_t* name)
{
    wchar_t text[512] = L"";
    DWORD cb = sizeof(text);
    RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &cb);
    return text;
}

// A missing counter reads as 0, so the first event makes it 1.
void Count(const std::wstring& key, const wchar_t* name)
{
    Set(key, name, Get(key, name, 0) + 1);
}

std::wstring ItemKey(const wchar_t* name)
{
    return std::wstring(SAMPLE_ITEM_KEY) + L"\\" + name;
}

// Draws into a bitmap and copies it to the window in one go, then records where and how it
// painted. The Paints counter is raised after all the other values, so a new count means that they
// are already written.
void Paint(HWND hwnd, CSampleItem& item)
{
    HWND parent = GetParent(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc, parentRc;
    GetClientRect(hwnd, &rc);
    GetClientRect(parent, &parentRc);
    HDC memory = CreateCompatibleDC(hdc);
    // The window is created with no size, and a bitmap needs at least one pixel each way.
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, rc.right > 0 ? rc.right : 1, rc.bottom > 0 ? rc.bottom : 1);
    HGDIOBJ old = SelectObject(memory, bitmap);

    const COLORREF text = static_cast<COLORREF>(SendMessageW(parent, TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
    const COLORREF highlight = static_cast<COLORREF>(SendMessageW(parent, TODAYM_GETCOLOR, TODAYCOLOR_HIGHLIGHT, 0));
    if (item.selected) {
        HBRUSH brush = CreateSolidBrush(highlight);
        FillRect(memory, &rc, brush);
        DeleteObject(brush);
    } else {
        // The parent draws its background into the item's bitmap.
        TODAYDRAWWATERMARKINFO info = { memory, rc, hwnd };
        SendMessageW(parent, TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
        // Two pixels read before the block is drawn. Both lie left of x = 8, where the block
        // starts, so they show pure background.
        Set(item.key, L"Watermark00", GetPixel(memory, 0, 0));
        Set(item.key, L"Watermark35", GetPixel(memory, 3, 5));
    }
    // A block of the item's own colour, with the wallpaper or highlight around it.
    RECT block = { 8, 4, rc.right / 2, rc.bottom - 4 };
    HBRUSH brush = CreateSolidBrush(Get(item.key, L"Color", RGB(200, 40, 40)));
    FillRect(memory, &block, brush);
    DeleteObject(brush);
    BitBlt(hdc, 0, 0, rc.right, rc.bottom, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(hwnd, &ps);

    // The item's corner in the parent's coordinates, which gives the place the parent has put it
    // at.
    POINT origin = { 0, 0 };
    MapWindowPoints(hwnd, parent, &origin, 1);
    Set(item.key, L"Top", origin.y);
    Set(item.key, L"Height", rc.bottom);
    Set(item.key, L"ParentWidth", parentRc.right);
    Set(item.key, L"ParentHeight", parentRc.bottom);
    Set(item.key, L"TextColor", text);
    Set(item.key, L"HighlightColor", highlight);
    Set(item.key, L"LastPaintSelected", item.selected);
    Count(item.key, L"Paints");
}

// Stands in for an item that opens a menu or dialog: it pumps messages itself.
void RunOwnLoop(HWND hwnd, CSampleItem& item)
{
    CePostWinIniChange(GetParent(hwnd), 0xF2, 0);
    g_bInOwnLoop = true;
    const DWORD start = GetTickCount();
    // Runs for about a second. The unsigned difference stays right even when the tick count wraps
    // round.
    while (GetTickCount() - start < 1000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    g_bInOwnLoop = false;
    Count(item.key, L"LoopEnded");
}

// Stands in for tap-and-hold recognition: how long the button stays down after a press.
DWORD MeasureHold()
{
    const DWORD start = GetTickCount();
    // The high bit means that the button is down now. Looks every 20 ms and gives up after 5
    // seconds, so a button that is never released cannot block the item for good.
    while ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) && GetTickCount() - start < 5000)
        Sleep(20);
    return GetTickCount() - start;
}

void ShowMenu(HWND hwnd, CSampleItem& item)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 11, L"Один");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 12, L"Два");
    AppendMenuW(menu, MF_STRING, 13, L"Три");
    HMENU more = CreatePopupMenu();
    AppendMenuW(more, MF_STRING, 14, L"Четыре");
    AppendMenuW(more, MF_STRING, 15, L"Пять");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"Ещё");
    POINT pt = { 10, 10 };
    ClientToScreen(hwnd, &pt);
    // Written before the call below, which returns only when the menu has closed; a test can wait
    // for this value and then work the menu.
    Set(item.key, L"MenuShown", 1);
    // With TPM_RETURNCMD the chosen id comes back as the result, and 0 when the menu is dismissed
    // without a choice.
    const int choice = TrackPopupMenuEx(menu, TPM_RETURNCMD, pt.x, pt.y, hwnd, nullptr);
    // Destroys the submenu along with it.
    DestroyMenu(menu);
    Set(item.key, L"MenuChoice", choice);
}

LRESULT CALLBACK ItemProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The item arrives as the creation parameter and is stored with the window at its first
    // chance. Messages that come without a stored item get default handling.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* item = reinterpret_cast<CSampleItem*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!item)
        return DefWindowProcW(hwnd, msg, wParam, lParam);

    switch (msg) {
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
        auto* tli = reinterpret_cast<TODAYLISTITEM*>(wParam);
        if (!tli) {
            Count(item->key, L"NullPolls");
            return FALSE;
        }
        Count(item->key, L"Polls");
        SetText(item->key, L"PollName", tli->szName);
        // The height is read anew at each poll, so a test can change it while the item runs. After
        // a change from 20 to 40 one poll stores 40 and answers TRUE; the next finds them equal
        // and answers FALSE.
        const DWORD cyp = Get(item->key, L"Cyp", 20);
        if (tli->cyp == cyp)
            return FALSE;
        tli->cyp = cyp;
        return TRUE;
    }
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
        // Only the flag changes; nothing is invalidated here, so the new state shows at the next
        // paint.
        item->selected = true;
        Count(item->key, L"Received");
        return TRUE;
    case WM_TODAYCUSTOM_LOSTSELECTION:
        item->selected = false;
        Count(item->key, L"Lost");
        return TRUE;
    case WM_TODAYCUSTOM_USERNAVIGATION:
        // Keys are appended in order, as decimal codes: up and then down leaves "38,40,".
        SetText(item->key, L"Navigation", GetText(item->key, L"Navigation") + std::to_wstring(wParam) + L",");
        // For up and down the answer follows the KeepUpDown setting, FALSE when it is absent;
        // other keys get TRUE.
        return (wParam == VK_UP || wParam == VK_DOWN) ? Get(item->key, L"KeepUpDown", 0) != 0 : TRUE;
    case WM_TODAYCUSTOM_ACTION:
        Count(item->key, L"Actions");
        if (Get(item->key, L"ReloadOnAction", 0))
            RunOwnLoop(hwnd, *item);
        if (Get(item->key, L"MenuOnAction", 0))
            ShowMenu(hwnd, *item);
        return 0;
    case WM_LBUTTONDOWN:
        Count(item->key, L"Taps");
        Set(item->key, L"TapX", LOWORD(lParam));
        Set(item->key, L"TapY", HIWORD(lParam));
        // The handler does not return until the button is up or the limit is reached, so HeldMs is
        // written after the tap's count and position.
        Set(item->key, L"HeldMs", MeasureHold());
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done: Paint covers the whole client area itself.
        return 1;
    case WM_PAINT:
        Paint(hwnd, *item);
        return 0;
    case WM_DESTROY:
        Count(item->key, L"Destroyed");
        if (g_bInOwnLoop)
            Count(item->key, L"DestroyedInLoop");
        return 0;
    case WM_NCDESTROY:
        // The last message a window gets. The pointer is cleared before the item is freed, so
        // nothing can find it through the window afterwards.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete item;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

// Returns null without an item description. Otherwise it records the start under the item's own
// key, sets the height to ask for and creates the window, which takes over the new CSampleItem.
extern "C" HWND InitializeCustomItem(TODAYLISTITEM* ptli, HWND hwndParent)
{
    if (!ptli)
        return nullptr;
    auto* item = new CSampleItem;
    item->key = ItemKey(ptli->szName);
    Count(item->key, L"Init");
    SetText(item->key, L"InitName", ptli->szName);
    wchar_t parentClass[64] = L"";
    GetClassNameW(hwndParent, parentClass, 64);
    SetText(item->key, L"ParentClass", parentClass);
    ptli->cyp = Get(item->key, L"Cyp", 20);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = ItemProc;
    wc.hInstance = g_hInstance;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);  // already there for the second item of this DLL
    // Created with no size; the height asked for goes back in cyp.
    HWND hwnd = CreateWindowW(kClass, ptli->szName, WS_CHILD | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                              hwndParent, nullptr, g_hInstance, item);
    if (!hwnd)
        delete item;
    return hwnd;
}

extern "C" INT_PTR CALLBACK CustomItemOptionsDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* tli = reinterpret_cast<TODAYLISTITEM*>(lParam);
        std::wstring key = ItemKey(tli ? tli->szName : L"?");
        // The key string lives as long as the dialog: made here, kept in its DWLP_USER slot and
        // freed when OK or Cancel closes it.
        SetWindowLongPtrW(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(new std::wstring(key)));
        // The name first: a test that sees the count reads the name next.
        SetText(key, L"OptionsItem", tli ? tli->szName : L"");
        Count(key, L"OptionsInit");
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            auto* key = reinterpret_cast<std::wstring*>(GetWindowLongPtrW(dlg, DWLP_USER));
            // Counted before the string is freed, as it names the key to write to.
            Count(*key, L"OptionsClosed");
            delete key;
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow(void)
{
    return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // Kept for registering the window class and creating the items, which need this DLL's own
    // instance.
    if (reason == DLL_PROCESS_ATTACH)
        g_hInstance = instance;
    return TRUE;
}
