/*
 * Draws an on-screen keyboard with Russian letters and turns taps on it into keyboard input for
 * whatever window has the focus. A single key table, laid out on a grid, serves drawing, hit
 * testing and sending, so a key's index means the same in all three. Create makes the window
 * hidden and then takes over the system's input panel state, and later setting changes move, show
 * or hide it. A press marks a key and captures the mouse; the key is sent only if the stylus is
 * lifted over that same key.
 */
#include "InputPanelWindow.h"

#include "aygshell.h"
#include "shellscreen.h"

#include <vector>

namespace {

const COLORREF kPanelColor = RGB(0xC8, 0xD0, 0xDC);
const COLORREF kKeyColor = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kKeyPressedColor = RGB(0x5A, 0x78, 0xA8);
const COLORREF kKeyEdgeColor = RGB(0x80, 0x88, 0x98);
const COLORREF kLabelColor = RGB(0x10, 0x18, 0x28);

// Four rows on a grid of 12 units across; a key types a character or presses a key.
struct PanelKey {
    // Zero for a key that has a vk; SendUnit looks at vk first and uses ch only when vk is zero.
    wchar_t ch;
    WORD vk;
    const wchar_t* label;  // null: the character itself
    int row, unit, units;  // the row, the first unit and the width in units
};

const int kColumns = 12, kRows = 4;

const std::vector<PanelKey>& Keys()
{
    // Built on the first call and unchanged afterwards, so an index kept in m_pressed between
    // messages stays valid.
    static const std::vector<PanelKey> keys = [] {
        std::vector<PanelKey> all;
        static const wchar_t* const rows[] = { L"йцукенгшщзхъ", L"фывапролджэ", L"ячсмитьбю" };
        for (int row = 0; row < 3; ++row) {
            // The shorter rows sit half a key in, as on a typewriter.
            const int first = row == 0 ? 0 : 1;
            for (int i = 0; rows[row][i]; ++i)
                all.push_back({ rows[row][i], 0, nullptr, row, first + i, 1 });
        }
        // The nine letters of this row take units 1 to 9, which leaves 10 and 11 for this
        // double-width key.
        all.push_back({ 0, VK_BACK, L"←", 2, 10, 2 });
        all.push_back({ L',', 0, nullptr, 3, 1, 1 });
        all.push_back({ L' ', 0, nullptr, 3, 2, 6 });
        all.push_back({ L'.', 0, nullptr, 3, 8, 1 });
        all.push_back({ 0, VK_RETURN, L"Ввод", 3, 9, 3 });
        return all;
    }();
    return keys;
}

RECT KeyRect(const PanelKey& key, const RECT& client)
{
    const int width = client.right - client.left, height = client.bottom - client.top;
    const int gap = width > 320 ? 2 : 1;
    // Multiplying before dividing makes neighbouring cells share an edge and the last one end at
    // the client edge. At width 250, unit 1 runs from 20 to 41 and unit 11 from 229 to 250, before
    // the gap is taken off.
    RECT rc = { client.left + key.unit * width / kColumns, client.top + key.row * height / kRows,
                client.left + (key.unit + key.units) * width / kColumns, client.top + (key.row + 1) * height / kRows };
    InflateRect(&rc, -gap, -gap);
    return rc;
}

void SendUnit(WORD vk, wchar_t ch)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    if (vk) {
        input[0].ki.wVk = input[1].ki.wVk = vk;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    } else {
        // Sent as a character rather than a key, so the result does not depend on the active
        // keyboard layout.
        input[0].ki.wScan = input[1].ki.wScan = ch;
        input[0].ki.dwFlags = KEYEVENTF_UNICODE;
        input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    }
    // Press and release go in one call, so no other input can fall between them.
    SendInput(2, input, sizeof(INPUT));
}

}  // namespace

CInputPanelWindow::~CInputPanelWindow()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

bool CInputPanelWindow::Create(HINSTANCE instance)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = INPUTPANEL_CLASS;
    // A class left registered by an earlier call is accepted, so Create can run again in the same
    // process.
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    const RECT rc = CeSipRect();
    // Never activated: the focus stays in the program being typed into.
    m_hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, INPUTPANEL_CLASS, L"", WS_POPUP,
                             rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, instance, this);
    if (!m_hwnd)
        return false;
    // A negative height asks for a character height without internal leading. A panel 80 pixels
    // high has rows of 20, which gives a font of 11.
    m_font.Reset(CreateFontW(-((rc.bottom - rc.top) / kRows * 11 / 20), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH, L"Tahoma"));
    // The panel may already be on, and no setting change would arrive to say so.
    Follow();
    return true;
}

int CInputPanelWindow::KeyAt(POINT pt, const RECT& client)
{
    const std::vector<PanelKey>& keys = Keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        RECT rc = KeyRect(keys[i], client);
        // Where the gap is 1, this reaches one pixel into the neighbouring cells; there the key
        // earlier in the table wins.
        InflateRect(&rc, 2, 2);  // the gaps belong to the nearest key
        if (PtInRect(&rc, pt))
            return static_cast<int>(i);
    }
    return -1;
}

LRESULT CALLBACK CInputPanelWindow::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<CInputPanelWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Messages arrive before CreateWindowExW returns, and WindowProc needs the handle for
        // them.
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CInputPanelWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->WindowProc(msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CInputPanelWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETSIPINFO)
            Follow();
        return 0;
    case WM_MOUSEACTIVATE:
        // The tap is still delivered as a button message; only the activation is refused.
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT client;
        GetClientRect(m_hwnd, &client);
        // The signed casts matter because captured coordinates can be negative, left of or above
        // the panel.
        m_pressed = KeyAt({ static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) }, client);
        SetCapture(m_hwnd);
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONUP: {
        // Without the capture the press was cancelled or never began here, so the release types
        // nothing.
        if (GetCapture() != m_hwnd)
            return 0;
        RECT client;
        GetClientRect(m_hwnd, &client);
        const int key = KeyAt({ static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) }, client);
        // Copied and cleared first, because ReleaseCapture sends WM_CAPTURECHANGED at once, and
        // that handler resets m_pressed too.
        const int pressed = m_pressed;
        m_pressed = -1;
        ReleaseCapture();
        InvalidateRect(m_hwnd, nullptr, FALSE);
        if (key >= 0 && key == pressed)
            Press(key);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (m_pressed >= 0) {
            m_pressed = -1;
            InvalidateRect(m_hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only add flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hwnd, &ps);
        Paint(dc);
        EndPaint(m_hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        // Keeps the destructor from destroying a window that is already gone.
        m_hwnd = nullptr;
        break;
    }
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

void CInputPanelWindow::Follow()
{
    SIPINFO info = { sizeof(info) };
    if (!SHSipInfo(SPI_GETSIPINFO, 0, &info, 0))
        return;
    if (info.fdwFlags & SIPF_ON) {
        const RECT& rc = info.rcSipRect;
        SetWindowPos(m_hwnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
    } else {
        ShowWindow(m_hwnd, SW_HIDE);
    }
}

void CInputPanelWindow::Paint(HDC dc)
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    UniqueBrush panel(CreateSolidBrush(kPanelColor));
    FillRect(dc, &client, panel.Get());
    UniqueBrush key(CreateSolidBrush(kKeyColor)), pressed(CreateSolidBrush(kKeyPressedColor));
    UniquePen edge(CreatePen(PS_SOLID, 1, kKeyEdgeColor));
    SelectedObject selectedPen(dc, edge.Get());
    SelectedObject selectedFont(dc, m_font.Get());
    SetBkMode(dc, TRANSPARENT);
    const std::vector<PanelKey>& keys = Keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const PanelKey& panelKey = keys[i];
        const bool down = static_cast<int>(i) == m_pressed;
        RECT rc = KeyRect(panelKey, client);
        SelectedObject selectedBrush(dc, down ? pressed.Get() : key.Get());
        RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, 5, 5);
        SetTextColor(dc, down ? kKeyColor : kLabelColor);
        // A lone character has no terminating null, so its length is given as 1; labels are
        // null-terminated and pass -1.
        DrawTextW(dc, panelKey.label ? panelKey.label : &panelKey.ch, panelKey.label ? -1 : 1, &rc,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void CInputPanelWindow::Press(int index)
{
    const std::vector<PanelKey>& keys = Keys();
    if (index >= 0 && index < static_cast<int>(keys.size()))
        SendUnit(keys[index].vk, keys[index].ch);
}
