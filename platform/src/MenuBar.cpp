/*
 * Creates and runs a popup bar of soft keys with an optional input panel button, and posts the
 * chosen commands to a target window. SHCreateMenuBar reads a button table into a MenuBar, creates
 * the bar window, then its children; after that the window procedures do the work. The bar's
 * GWLP_USERDATA holds the MenuBar, and a key window's holds its SoftKey inside that MenuBar, so
 * the struct must outlive the children. SHFindMenuBar finds a bar through the property naming its
 * target, which is also how a new bar replaces an old one.
 */
#include "aygshell.h"
#include "ShellPaint.h"
#include "shellscreen.h"

#include <commctrl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using namespace shellpaint;

namespace {

// The window a bar sends its commands to, kept on the bar so that SHFindMenuBar (and the
// device's tools, from another process) find it.
const wchar_t kTargetProp[] = L"HandheldMenuBarFor";
// Length of one button record in WORDs. ReadBarResource takes word 1 (command), 2 (state bits), 4
// (string id) and 6 (submenu position) and skips the others.
const size_t kWordsPerButton = 7;

struct SoftKey {
    WORD command = 0;
    // Position of a popup inside the bar's menu; NOMENU makes the key post its own command
    // instead.
    WORD submenu = NOMENU;
    bool enabled = true;
    bool pressed = false;
    std::wstring text;
};

struct MenuBar {
    // Receives the commands. It may be a child window: the bar's owner is then its top-level
    // ancestor, not this window.
    HWND target = nullptr;
    COLORREF background = kBarColor;
    UniqueMenu menu;
    UniqueFont font;
    std::vector<SoftKey> keys;  // never resized once the bar has windows: they point into it
    bool sipButton = true;
    // Kept here because the panel button's window has no SoftKey of its own.
    bool sipPressed = false;
    bool ownedByWindow = false;  // from a successful creation on, the window deletes it
};

// Null before WM_NCCREATE has stored the pointer and again after WM_NCDESTROY has cleared it, so
// callers check the result.
MenuBar* BarOf(HWND bar) { return reinterpret_cast<MenuBar*>(GetWindowLongPtrW(bar, GWLP_USERDATA)); }

// The resource as the header describes it; false when any part of it is missing or
// reaches beyond the resource.
bool ReadBarResource(HINSTANCE module, UINT id, MenuBar& bar)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(RT_RCDATA));
    if (!found)
        return false;
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const WORD* words = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    const size_t count = size / sizeof(WORD);
    // The two header words, menu id and button count, must be there before they are read.
    if (!words || count < 2)
        return false;
    const WORD menuId = words[0], buttons = words[1];
    // Checks that all the records lie inside the resource before one is read. With 16 words, (16 -
    // 2) / 7 = 2, so a button count of 3 is refused.
    if ((count - 2) / kWordsPerButton < buttons)
        return false;
    // A menu id of zero means the bar has no menu; a key that then names a submenu fails the whole
    // read below.
    if (menuId != 0) {
        bar.menu.Reset(LoadMenuW(module, MAKEINTRESOURCEW(menuId)));
        if (!bar.menu)
            return false;
    }
    for (WORD i = 0; i < buttons; ++i) {
        // Records follow the two header words: button 0 starts at word 2, button 1 at word 9.
        const WORD* button = words + 2 + i * kWordsPerButton;
        SoftKey key;
        key.command = button[1];
        key.enabled = (button[2] & TBSTATE_ENABLED) != 0;
        key.submenu = button[6];
        // Checked once here, so that Tap can open the submenu without testing for it.
        if (key.submenu != NOMENU && (!bar.menu || !GetSubMenu(bar.menu.Get(), key.submenu)))
            return false;
        // Hidden buttons are dropped only after their submenu was checked, and so take no share of
        // the bar's width.
        if (button[2] & TBSTATE_HIDDEN)
            continue;
        const WCHAR* text = nullptr;
        // With a buffer size of 0, LoadStringW stores a pointer to the string inside the resource
        // and returns its length. That text need not end in a null, so it is copied by length.
        const int length = LoadStringW(module, button[4], reinterpret_cast<LPWSTR>(&text), 0);
        if (length > 0 && text)
            key.text.assign(text, length);
        bar.keys.push_back(std::move(key));
    }
    return true;
}

// Carries out a finished tap or a BM_CLICK. A plain key posts its own command; a key with a
// submenu runs the popup to its end and posts the chosen item.
void Tap(MenuBar& bar, SoftKey& key, HWND window)
{
    // A dialog that a modal one has disabled takes no commands, from its keys neither.
    if (!key.enabled || !IsWindowEnabled(bar.target))
        return;
    WORD command = key.command;
    if (key.submenu != NOMENU) {
        RECT rc;
        GetWindowRect(window, &rc);
        const bool right = (rc.left + rc.right) / 2 > GetSystemMetrics(SM_CXSCREEN) / 2;
        // The popup opens upwards from the key's top, aligned to the key's outer side. On a 480
        // pixel screen a key from 288 to 480 has its centre at 384, past 240, so the menu's right
        // edge sits at 480; a key from 0 to 192 gets a left-aligned menu at 0. TPM_RETURNCMD hands
        // the choice back here instead of sending it to the target.
        command = static_cast<WORD>(TrackPopupMenuEx(GetSubMenu(bar.menu.Get(), key.submenu),
                                                     TPM_RETURNCMD | TPM_BOTTOMALIGN |
                                                         (right ? TPM_RIGHTALIGN : TPM_LEFTALIGN),
                                                     right ? rc.right : rc.left, rc.top, bar.target, nullptr));
        // Zero means the menu was closed without a choice, so nothing is posted.
        if (!command)
            return;
    }
    // Posted: the owner may well destroy the bar while handling it.
    PostMessageW(bar.target, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void ToggleInputPanel()
{
    // Reads the current state first, so that the other fields go back as they came; fdwFlags is
    // replaced by the single on or off flag. If the read fails nothing is changed.
    SIPINFO info = { sizeof(info) };
    if (!SHSipInfo(SPI_GETSIPINFO, 0, &info, 0))
        return;
    info.fdwFlags = (info.fdwFlags & SIPF_ON) ? SIPF_OFF : SIPF_ON;
    SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
}

bool InputPanelShown()
{
    SIPINFO info = { sizeof(info) };
    // A failed query counts as not shown.
    return SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) && (info.fdwFlags & SIPF_ON);
}

// Each button ends in a line of the edge colour, except the one at the bar's right end.
void PaintSeparator(HWND window, HDC dc, RECT& rc)
{
    RECT screen;
    GetWindowRect(window, &screen);
    // A window that reaches the screen's right edge has no neighbour to be divided from, and keeps
    // its full rectangle.
    if (screen.right >= GetSystemMetrics(SM_CXSCREEN))
        return;
    RECT line = rc;
    line.left = rc.right - (HiRes() ? 2 : 1);
    Fill(dc, line, kBarEdge);
    // Takes the line out of the caller's rectangle, so that the background filled next does not
    // cover it. The painters must therefore call this before they fill.
    rc.right = line.left;
}

void PaintKey(HWND window, HDC dc, const MenuBar& bar, const SoftKey& key)
{
    RECT rc;
    GetClientRect(window, &rc);
    PaintSeparator(window, dc, rc);
    Fill(dc, rc, key.pressed ? kPressedColor : bar.background);
    DrawCentredText(dc, rc, key.text.c_str(), static_cast<int>(key.text.size()), bar.font.Get(),
                    key.enabled ? kTextColor : kDisabledTextColor);
}

// A small keyboard: its outline, two rows of keys and the space bar.
void PaintSipButton(HWND window, HDC dc, const MenuBar& bar)
{
    RECT rc;
    GetClientRect(window, &rc);
    PaintSeparator(window, dc, rc);
    // Also drawn pressed while the panel is up, so the button shows the panel's state as well as
    // the stylus.
    Fill(dc, rc, (bar.sipPressed || InputPanelShown()) ? kPressedColor : bar.background);
    // The picture is laid out on a grid of 11 by 7 units: 44 by 28 pixels on a high resolution
    // screen, 22 by 14 otherwise.
    const int unit = HiRes() ? 4 : 2;
    const int width = 11 * unit, height = 7 * unit;
    const int left = (rc.right - width) / 2, top = (rc.bottom - height) / 2;
    const RECT outline = { left, top, left + width, top + height };
    UniqueBrush white(CreateSolidBrush(kTextColor));
    FrameRect(dc, &outline, white.Get());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            // Keys are one unit square with one unit between them: columns start at units 2, 4, 6
            // and 8, rows at units 1 and 3.
            const RECT keyRect = { left + (2 + 2 * column) * unit, top + (1 + 2 * row) * unit,
                                   left + (3 + 2 * column) * unit, top + (2 + 2 * row) * unit };
            FillRect(dc, &keyRect, white.Get());
        }
    // Five units wide with three left on either side, which centres it in the 11.
    const RECT space = { left + 3 * unit, top + 5 * unit, left + 8 * unit, top + 6 * unit };
    FillRect(dc, &space, white.Get());
}

// Shared by the soft keys and the input panel button: a tap is a press and a release on
// the same button; neither takes the focus or activates the bar.
template <class OnTap>
LRESULT TrackTap(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, bool& pressed, OnTap onTap)
{
    switch (msg) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        pressed = true;
        // Capture keeps the moves and the release coming here when the stylus slides off the
        // button.
        SetCapture(window);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == window) {
            RECT rc;
            GetClientRect(window, &rc);
            // The coordinates are signed: under capture a point left of or above the window is
            // negative, so 0xFFFB must read as -5 and not 65531.
            const POINT pt = { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
            const bool inside = PtInRect(&rc, pt) != FALSE;
            if (inside != pressed) {
                pressed = inside;
                InvalidateRect(window, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window) {
            // The result is saved and the state cleared before ReleaseCapture, which sends
            // WM_CAPTURECHANGED back to this window at once. onTap comes last because it may run a
            // menu's message loop; the button's state is not touched after it.
            const bool tapped = pressed;
            pressed = false;
            ReleaseCapture();
            InvalidateRect(window, nullptr, FALSE);
            if (tapped)
                onTap();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture was lost in mid-press, so the press is dropped and no tap follows.
        if (pressed) {
            pressed = false;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case BM_CLICK:  // what a tap does, for keyboards and tests
        onTap();
        return 0;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // The paint code fills the whole client area, so erasing first would only add flicker.
        return 1;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

LRESULT CALLBACK SoftKeyProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MenuBar* bar = BarOf(GetParent(window));
    SoftKey* key = reinterpret_cast<SoftKey*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The messages sent while CreateWindowExW runs arrive before CreateKeys has stored the
    // SoftKey; they get default handling.
    if (!bar || !key)
        return DefWindowProcW(window, msg, wParam, lParam);
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PaintKey(window, dc, *bar, *key);
        EndPaint(window, &ps);
        return 0;
    }
    return TrackTap(window, msg, wParam, lParam, key->pressed, [&] { Tap(*bar, *key, window); });
}

LRESULT CALLBACK SipButtonProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MenuBar* bar = BarOf(GetParent(window));
    if (!bar)
        return DefWindowProcW(window, msg, wParam, lParam);
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PaintSipButton(window, dc, *bar);
        EndPaint(window, &ps);
        return 0;
    }
    return TrackTap(window, msg, wParam, lParam, bar->sipPressed, ToggleInputPanel);
}

// A window coming back to the front (after the Today screen, say) brings its bar with it:
// the window manager raises the owner alone, which would leave the bar under what had
// covered it. The subclass's id is the bar.
LRESULT CALLBACK OwnerActivateProc(HWND owner, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
        HWND bar = reinterpret_cast<HWND>(id);
        // The bar may be hidden, as after SHCMBF_HIDDEN, and must not be raised then.
        // SWP_NOACTIVATE leaves the activation with the owner.
        if (IsWindow(bar) && IsWindowVisible(bar))
            SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(owner, OwnerActivateProc, id);
    }
    return DefSubclassProc(owner, msg, wParam, lParam);
}

LRESULT CALLBACK BarProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Stored this early so that the later creation messages already find the MenuBar.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    MenuBar* bar = BarOf(window);
    switch (msg) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT rc;
        GetClientRect(window, &rc);
        Fill(dc, rc, bar ? bar->background : kBarColor);
        // The edge line is as thick as the offset at which CreateKeys places the children, so they
        // begin right below it.
        rc.bottom = HiRes() ? 2 : 1;
        Fill(dc, rc, kBarEdge);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SETTINGCHANGE:
        // The panel button's look depends on whether the panel is shown, so a change of the
        // panel's state repaints it.
        if (wParam == SPI_SETSIPINFO)
            if (HWND sip = FindWindowExW(window, nullptr, SIPBUTTON_CLASS, nullptr))
                InvalidateRect(sip, nullptr, FALSE);
        return 0;
    case WM_NCDESTROY:
        // By WM_NCDESTROY the child windows are already gone, so no key still points into the
        // MenuBar when it is deleted. The owner's subclass goes too, as its id is this window's
        // handle.
        if (HWND owner = GetWindow(window, GW_OWNER))
            RemoveWindowSubclass(owner, OwnerActivateProc, reinterpret_cast<UINT_PTR>(window));
        RemovePropW(window, kTargetProp);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // The flag is still false if creation fails half way. SHCreateMenuBar's unique_ptr then
        // frees the struct, and deleting it here as well would free it twice.
        if (bar && bar->ownedByWindow)
            delete bar;
        break;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

bool RegisterClasses()
{
    return RegisterOwnClass(MENUBAR_CLASS, BarProc) && RegisterOwnClass(SOFTKEY_CLASS, SoftKeyProc) &&
           RegisterOwnClass(SIPBUTTON_CLASS, SipButtonProc);
}

// The keys share the bar's width in order, the input panel button between the first half
// of them and the rest, below the bar's top edge.
void CreateKeys(HWND window, MenuBar& bar)
{
    RECT rc;
    GetClientRect(window, &rc);
    const int edge = HiRes() ? 2 : 1;
    const int sipWidth = bar.sipButton ? (HiRes() ? 96 : 48) : 0;
    const int keys = static_cast<int>(bar.keys.size());
    // On a 240 pixel bar with the 48 pixel button, two keys get (240 - 48) / 2 = 96 each. The test
    // for zero keys avoids a division by zero.
    const int keyWidth = keys > 0 ? (rc.right - sipWidth) / keys : 0;
    // Rounded up: of three keys, two stand left of the panel button and one right of it.
    const int leftKeys = (keys + 1) / 2;
    const HINSTANCE module = OwnModule();
    int x = 0;
    // Runs one step past the last key, so that a bar without keys still gets its panel button.
    for (int i = 0; i <= keys; ++i) {
        if (i == leftKeys && bar.sipButton) {
            CreateWindowExW(0, SIPBUTTON_CLASS, L"", WS_CHILD | WS_VISIBLE, x, edge, sipWidth, rc.bottom - edge,
                            window, nullptr, module, nullptr);
            x += sipWidth;
        }
        if (i == keys)
            break;
        SoftKey& key = bar.keys[i];
        // The last key takes what the division left over: five keys in 192 pixels are 38 wide, and
        // the last one, starting at 200 of 240, is 40.
        const int width = i == keys - 1 ? rc.right - x : keyWidth;
        HWND child = CreateWindowExW(0, SOFTKEY_CLASS, key.text.c_str(),
                                     WS_CHILD | WS_VISIBLE | (key.enabled ? 0 : WS_DISABLED), x, edge, width,
                                     rc.bottom - edge, window,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(key.command)), module, nullptr);
        if (child)
            SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&key));
        x += width;
    }
}

}  // namespace

extern "C" BOOL SHCreateMenuBar(SHMENUBARINFO* pmbi)
{
    // Two sizes are accepted: the full structure, and a shorter one that ends just before clrBk.
    if (!pmbi || (pmbi->cbSize != sizeof(SHMENUBARINFO) && pmbi->cbSize != offsetof(SHMENUBARINFO, clrBk))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared first, so that the failures below leave no stale handle with the caller.
    pmbi->hwndMB = nullptr;
    if (!IsWindow(pmbi->hwndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::unique_ptr<MenuBar> owned(new MenuBar);
    MenuBar* bar = owned.get();
    bar->target = pmbi->hwndParent;
    bar->sipButton = !(pmbi->dwFlags & SHCMBF_HIDESIPBUTTON);
    // clrBk is read only from the full structure; in the shorter one it would lie past the
    // caller's memory.
    if ((pmbi->dwFlags & SHCMBF_COLORBK) && pmbi->cbSize == sizeof(SHMENUBARINFO))
        bar->background = pmbi->clrBk;
    // An empty bar needs no resource. This step comes before the old bar is destroyed, so a bad
    // resource leaves that bar in place.
    if (!(pmbi->dwFlags & SHCMBF_EMPTYBAR) && !ReadBarResource(pmbi->hInstRes, pmbi->nToolBarId, *bar)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    bar->font = ShellFont(HiRes() ? 24 : 12);
    if (!RegisterClasses())
        return FALSE;
    // One bar per window: a new one takes the place of the old.
    if (HWND old = SHFindMenuBar(pmbi->hwndParent))
        DestroyWindow(old);
    // Owned by the dialog: above it, and destroyed with it.
    const RECT rc = CeMenuBarRect();
    // A popup's owner is a top-level window, so the root ancestor is used when hwndParent is a
    // child.
    HWND owner = GetAncestor(pmbi->hwndParent, GA_ROOT);
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, MENUBAR_CLASS, L"",
                                  WS_POPUP | WS_CLIPCHILDREN, rc.left, rc.top, rc.right - rc.left,
                                  rc.bottom - rc.top, owner, nullptr, OwnModule(), bar);
    if (!window)
        return FALSE;
    // Ownership passes to the window only now that it exists; from here BarProc deletes the
    // struct, and `bar` stays valid as long as the window does.
    owned.release()->ownedByWindow = true;
    SetPropW(window, kTargetProp, pmbi->hwndParent);
    if (owner)
        SetWindowSubclass(owner, OwnerActivateProc, reinterpret_cast<UINT_PTR>(window), 0);
    CreateKeys(window, *bar);
    // Shown after the keys are made, so the bar appears complete and without taking activation.
    if (!(pmbi->dwFlags & SHCMBF_HIDDEN))
        ShowWindow(window, SW_SHOWNOACTIVATE);
    pmbi->hwndMB = window;
    return TRUE;
}

extern "C" HWND SHFindMenuBar(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    // Each search continues after the last bar found, since several windows may have bars at the
    // same time. The property decides which one belongs to hwnd.
    for (HWND bar = nullptr; (bar = FindWindowExW(nullptr, bar, MENUBAR_CLASS, nullptr)) != nullptr;)
        if (GetPropW(bar, kTargetProp) == hwnd)
            return bar;
    return nullptr;
}
