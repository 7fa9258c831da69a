/*
 * Drives a property dialog by window messages and records what it reports. Open turns row specs
 * into a live dialog, TapRow and Type send it input, and WindowProc logs changed rows and commands
 * for the test to check. Open has to come before the helpers that reach the list, since they
 * dereference the dialog.
 */
#include "ToolkitFixture.h"

#include "Screen.h"
#include "Strings.h"

#include <commctrl.h>

namespace {

LPCWSTR const kChoices[2] = { L"Нет", L"Да" };
const int kChoiceData[2] = { 0, 1 };

}  // namespace

BOOL TestPropDialog::InitList()
{
    m_pList.reset(new CPropList);
    if (!AttachList())
        return FALSE;
    for (const RowSpec& row : m_rows) {
        // Only choice rows get the two-entry tables; their extra pointer is not passed on.
        if (row.type == PIT_CHOICE)
            m_pList->AddProperty(row.label, row.value, row.cchMax, row.type, kChoices, kChoiceData, 2, nullptr,
                                 row.flags);
        else
            m_pList->AddProperty(row.label, row.value, row.cchMax, row.type, nullptr, nullptr, 0, row.extra,
                                 row.flags);
    }
    return TRUE;
}

LRESULT TestPropDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PL_ITEMCHANGED)
        changedRows.push_back(static_cast<int>(wParam));
    // A zero lParam means a menu or accelerator command; notifications from controls carry their
    // window handle there.
    if (msg == WM_COMMAND && lParam == 0)
        commands.push_back(LOWORD(wParam));
    return CPropDialog::WindowProc(hwnd, msg, wParam, lParam);
}

void ToolkitTest::SetUp()
{
    g_hInstance = GetModuleHandleW(nullptr);
    SelectResourceModule();
    g_bHiRes = false;
}

void ToolkitTest::TearDown()
{
    // The test may already have closed the window, so the handle is checked before use.
    if (dialog && dialog->GetHwnd() && IsWindow(dialog->GetHwnd()))
        DestroyWindow(dialog->GetHwnd());
    // The object is freed only after this, so messages handled here still find a live dialog.
    Pump(0);
    dialog.reset();
    g_bHiRes = false;
}

std::vector<RowSpec> ToolkitTest::AllRows(DWORD flags)
{
    // Text limits leave room for the terminator: 31 of 32, 259 of 260. The rows point into record,
    // which must outlive the dialog.
    return {
        { IDS_T_TEXT, record.text, 31, PIT_TEXT, flags },
        { IDS_T_FLOAT, &record.f, 10, PIT_FLOAT, flags },
        { IDS_T_INT, &record.i, 3, PIT_INT, flags },
        { IDS_T_UINT, &record.u, 10, PIT_UINT, flags },
        { IDS_T_HEX, &record.hex, 10, PIT_HEX, flags },
        { IDS_T_CHOICE, &record.choice, 0, PIT_CHOICE, flags },
        { IDS_T_FILE, record.file, 259, PIT_FILE, flags },
        { IDS_T_COLOR, &record.clr, 0, PIT_COLOR, flags },
        { IDS_T_FONT, record.face, 31, PIT_FONT, flags, &record.style },
        { IDS_T_ACTION, nullptr, 0, PIT_ACTION, flags },
    };
}

void ToolkitTest::Open(std::vector<RowSpec> rows)
{
    dialog.reset(new TestPropDialog(std::move(rows)));
    HWND hwnd = CreateModeless(dialog.get(), g_hInstance, IDD_TEST_DIALOG, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    Pump(0);
    ASSERT_NE(dialog->GetList(), nullptr);
}

RECT ToolkitTest::RowRect(int row)
{
    RECT rc = {};
    // The message reads left as the part wanted, then overwrites it.
    rc.left = LVIR_BOUNDS;
    SendMessageW(ListHwnd(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
    return rc;
}

void ToolkitTest::TapRow(int row)
{
    const RECT rc = RowRect(row);
    // A row from 40 to 70 is tapped at y 50.
    const LPARAM at = MAKELPARAM(rc.left + 20, rc.top + (rc.bottom - rc.top) / 3);
    SendMessageW(ListHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(ListHwnd(), WM_LBUTTONUP, 0, at);
    Pump(0);
}

void ToolkitTest::Type(const std::wstring& text)
{
    // Taken once, so all characters go to this window even if focus moves.
    HWND focus = GetFocus();
    for (wchar_t c : text)
        SendMessageW(focus, WM_CHAR, c, 1);
}

std::wstring ToolkitTest::EditorText()
{
    // The placeholder tells a missing editor from an empty one.
    HWND editor = List().GetEditorHwnd();
    return editor ? TextOf(editor) : L"<no editor>";
}
