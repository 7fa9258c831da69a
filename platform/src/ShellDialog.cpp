/*
 * Prepares a dialog as its flags ask: lowers the input panel, puts an "ok" button in the caption
 * and sizes the dialog to the screen. SHInitDialog does this once; from then on a window subclass
 * draws the button and follows the stylus. Its DoneButton lives on the heap from AddDoneButton
 * until WM_NCDESTROY, and a window property marks that the dialog has one. A tap ends as a posted
 * IDOK command.
 */
#include "aygshell.h"
#include "ShellPaint.h"
#include "shellscreen.h"

#include <commctrl.h>
#include <windowsx.h>

using namespace shellpaint;

namespace {

const UINT_PTR kDoneSubclass = 0x4F4B;  // 'OK'
// Returned from WM_NCHITTEST, it comes back as wParam of the button-down message, which is how the
// press is recognised.
const LRESULT kHitDone = 0x4F4B;        // hit-test code of the "ok" in the title bar

// The "ok" of one dialog: whether the stylus went down on it and is still over it.
struct DoneButton {
    // Set from the press until the release or the loss of capture; `pressed` can be true only
    // while this is.
    bool tracking = false;
    bool pressed = false;
};

void PaintDone(HWND dialog, const DoneButton& done)
{
    RECT rc, window;
    if (!CeGetDoneButtonRect(dialog, &rc) || !GetWindowRect(dialog, &window))
        return;
    // The rectangle is in screen coordinates, but a window DC starts at the window's top left
    // corner.
    OffsetRect(&rc, -window.left, -window.top);
    HDC dc = GetWindowDC(dialog);
    if (!dc)
        return;
    // A button filling the caption's end: white on blue, blue on white while held.
    const COLORREF fill = done.pressed ? kTextColor : kDoneColor;
    const COLORREF ink = done.pressed ? kDoneColor : kTextColor;
    // The whole area is filled in the text colour first, so that the smaller inner fill leaves a
    // one pixel border.
    Fill(dc, rc, kTextColor);
    const RECT inner = { rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1 };
    Fill(dc, inner, fill);
    // Three fifths of the button's height: 24 pixels give a 14 pixel font.
    UniqueFont font = ShellFont((rc.bottom - rc.top) * 3 / 5);
    DrawCentredText(dc, rc, L"ok", 2, font.Get(), ink);
    ReleaseDC(dialog, dc);
}

bool OverDone(HWND dialog, POINT screen)
{
    RECT rc;
    return CeGetDoneButtonRect(dialog, &rc) && PtInRect(&rc, screen);
}

LRESULT CALLBACK DoneButtonProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    DoneButton& done = *reinterpret_cast<DoneButton*>(data);
    switch (msg) {
    case WM_NCHITTEST: {
        const POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        if (OverDone(dialog, pt))
            return kHitDone;
        break;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (static_cast<LRESULT>(wParam) == kHitDone) {
            // Activate as a tap on the caption would, then follow the stylus until it lifts.
            if (GetActiveWindow() != dialog)
                SetActiveWindow(dialog);
            done.tracking = done.pressed = true;
            // With capture, the following moves and the release arrive as client messages even
            // over the title bar. Returning 0 keeps the default handling from starting a caption
            // drag.
            SetCapture(dialog);
            PaintDone(dialog, done);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (done.tracking) {
            POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            // Mouse moves carry client coordinates, negative over the caption, while OverDone
            // compares in screen coordinates.
            ClientToScreen(dialog, &pt);
            const bool over = OverDone(dialog, pt);
            if (over != done.pressed) {
                done.pressed = over;
                PaintDone(dialog, done);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (done.tracking) {
            // Saved and cleared before ReleaseCapture, so that the WM_CAPTURECHANGED it causes
            // finds no tracking to cancel.
            const bool tapped = done.pressed;
            done.tracking = done.pressed = false;
            ReleaseCapture();
            PaintDone(dialog, done);
            // Posted, as a button's command: the dialog may end on it.
            if (tapped)
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture; if it is another one, the press is dropped
        // without a command.
        if (done.tracking && reinterpret_cast<HWND>(lParam) != dialog) {
            done.tracking = done.pressed = false;
            PaintDone(dialog, done);
        }
        break;
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_SETTEXT: {
        // The window manager draws the caption here, over the "ok": draw it again on top.
        const LRESULT result = DefSubclassProc(dialog, msg, wParam, lParam);
        PaintDone(dialog, done);
        return result;
    }
    case WM_NCDESTROY:
        // The subclass is removed before its data is freed, and `done` is not used after the
        // delete.
        RemoveWindowSubclass(dialog, DoneButtonProc, kDoneSubclass);
        RemovePropW(dialog, DONEBUTTON_PROP);
        delete &done;
        break;
    }
    return DefSubclassProc(dialog, msg, wParam, lParam);
}

void AddDoneButton(HWND dialog)
{
    // A second SHInitDialog on the same dialog must not add another button.
    if (GetPropW(dialog, DONEBUTTON_PROP))
        return;
    const LONG style = GetWindowLongW(dialog, GWL_STYLE);
    // WS_CAPTION is two bits together, so the whole mask is compared; a window with just a border
    // has one of them.
    if ((style & WS_CAPTION) != WS_CAPTION)
        SetWindowLongW(dialog, GWL_STYLE, style | WS_CAPTION);
    auto* done = new DoneButton;
    // On success the subclass owns the DoneButton; on failure it is freed here.
    if (!SetWindowSubclass(dialog, DoneButtonProc, kDoneSubclass, reinterpret_cast<DWORD_PTR>(done))) {
        delete done;
        return;
    }
    SetPropW(dialog, DONEBUTTON_PROP, done);
    // Has the frame recalculated, as a changed caption style does not take effect by itself.
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

extern "C" BOOL SHInitDialog(PSHINITDLGINFO pshidi)
{
    if (!pshidi || !IsWindow(pshidi->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(pshidi->dwMask & SHIDIM_FLAGS))
        return TRUE;
    const HWND dialog = pshidi->hDlg;
    const DWORD flags = pshidi->dwFlags;
    // Done before the sizing, because SHIDIF_SIZEDLG reads the panel's visible area below.
    if (flags & SHIDIF_SIPDOWN) {
        SIPINFO info = { sizeof(info) };
        info.fdwFlags = SIPF_OFF;
        SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
    }
    if (flags & SHIDIF_DONEBUTTON)
        AddDoneButton(dialog);

    const int cx = GetSystemMetrics(SM_CXSCREEN);
    // Stays -1 when no sizing flag is set, and the dialog then keeps its size.
    int bottom = -1;
    // The first matching flag wins: the whole screen, then down to the menu bar, then the area the
    // input panel leaves visible. If that last query fails, the menu bar's top is used.
    if (flags & SHIDIF_FULLSCREENNOMENUBAR) {
        bottom = GetSystemMetrics(SM_CYSCREEN);
    } else if (flags & SHIDIF_SIZEDLGFULLSCREEN) {
        bottom = CeMenuBarRect().top;
    } else if (flags & SHIDIF_SIZEDLG) {
        SIPINFO info = { sizeof(info) };
        bottom = SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) ? info.rcVisibleDesktop.bottom : CeMenuBarRect().top;
    }
    if (bottom > 0)
        SetWindowPos(dialog, nullptr, 0, 0, cx, bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
