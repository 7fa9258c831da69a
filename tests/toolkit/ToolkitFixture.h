// Real property lists under Wine for the toolkit's tests: a record with a field of every
// type, a properties dialog showing it, and the stylus and keyboard as a user drives them.
#pragma once
#include <gtest/gtest.h>

#include "PropHosts.h"
#include "Profile.h"
#include "ModalDriver.h"
#include "ShellTestWindows.h"

#include <functional>
#include <string>
#include <vector>

#define IDD_TEST_DIALOG 103

// Label ids of the test rows (ToolkitTest.rc).
enum { IDS_T_TEXT = 701, IDS_T_FLOAT = 703, IDS_T_INT = 705, IDS_T_UINT = 707, IDS_T_HEX = 709,
       IDS_T_CHOICE = 711, IDS_T_FILE = 713, IDS_T_COLOR = 715, IDS_T_FONT = 717, IDS_T_ACTION = 719 };

struct TestRecord {
    WCHAR text[32] = L"alpha";
    float f = 0.5f;
    int i = 7;
    DWORD u = 255;
    DWORD hex = 255;
    int choice = 1;
    WCHAR file[260] = L"C:\\icon.gif";
    COLORREF clr = RGB(255, 128, 0);
    WCHAR face[32] = L"Tahoma";
    FontStyle style = { 12, 1, 0, 1 };
};

struct RowSpec {
    UINT label;
    void* value;
    WORD cchMax;
    BYTE type;
    DWORD flags;
    void* extra = nullptr;  // the FontStyle of a font row
};

// A properties dialog whose rows are given by the test; it records WM_PL_ITEMCHANGED.
class TestPropDialog : public CPropDialog {
public:
    explicit TestPropDialog(std::vector<RowSpec> rows) : m_rows(std::move(rows)) {}
    BOOL InitList() override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    std::vector<int> changedRows;
    std::vector<WORD> commands;

private:
    std::vector<RowSpec> m_rows;
};

class ToolkitTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows of every type over `record`, in type order (text first).
    std::vector<RowSpec> AllRows(DWORD flags = 0);
    // Shows a modeless properties dialog with these rows, active and focused.
    void Open(std::vector<RowSpec> rows);
    CPropList& List() { return *dialog->GetList(); }
    HWND ListHwnd() { return dialog->GetList()->GetHwnd(); }
    RECT RowRect(int row);
    // A stylus tap on a row of the list (in its value line).
    void TapRow(int row);
    // Keys typed into the focused window, one WM_CHAR each.
    void Type(const std::wstring& text);
    std::wstring EditorText();

    TestRecord record;
    std::unique_ptr<TestPropDialog> dialog;
};

