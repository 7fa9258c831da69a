/*
 * Drawing and window class helpers shared by the menu bar and the dialog code.
 */
#include "ShellPaint.h"

namespace shellpaint {

// Callers double their pixel sizes when this is true, as with edges of 2 instead of 1.
bool HiRes() { return GetSystemMetrics(SM_CXSCREEN) > 320; }

UniqueFont ShellFont(int pixelHeight)
{
    // A negative height asks for the height of the characters, without the internal leading.
    return UniqueFont(CreateFontW(-pixelHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                                  L"Tahoma"));
}

void DrawCentredText(HDC dc, const RECT& rc, LPCWSTR text, int length, HFONT font, COLORREF color)
{
    SelectedObject selected(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    RECT box = rc;
    DrawTextW(dc, text, length, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Colour and mode are put back, so the caller's DC is left as it was.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void Fill(HDC dc, const RECT& rc, COLORREF color)
{
    const COLORREF old = SetBkColor(dc, color);
    // An opaque text call with no text fills the rectangle in the background colour, without
    // creating a brush.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

HINSTANCE OwnModule()
{
    HMODULE module = nullptr;
    // Looks the module up by an address inside it, so the answer is right in a DLL too; the
    // unchanged reference count means nothing has to be freed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

bool RegisterOwnClass(LPCWSTR name, WNDPROC proc, UINT style)
{
    const HINSTANCE module = OwnModule();
    WNDCLASSEXW existing = { sizeof(existing) };
    if (GetClassInfoExW(module, name, &existing)) {
        // A class with the same procedure is reused, so repeated calls are harmless. One with
        // another procedure is replaced; if its windows still exist it cannot be unregistered, and
        // the registration below then fails.
        if (existing.lpfnWndProc == proc)
            return true;
        UnregisterClassW(name, module);
    }
    WNDCLASSEXW wc = { sizeof(wc) };
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace shellpaint
