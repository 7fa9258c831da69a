/*
 * Checks how dialog windows are tied to their C++ objects and how the property hosts lay out their
 * lists. The first tests create windows from a plain template and count the messages that reach a
 * CountingDialog. The PropHosts tests use the toolkit fixture's dialog, directly or as parent of a
 * CPropPage, and compare the list's rectangle with its host at both resolutions and with the input
 * panel on and off. The last one runs a modal dialog and taps its soft keys and title-bar button
 * through the screen.
 */
#include "ToolkitFixture.h"

#include "Screen.h"
#include "Strings.h"
#include "ShellTestWindows.h"
#include "aygshell.h"
#include "shellscreen.h"

#include <commctrl.h>

// RECT has no equality of its own and EXPECT_EQ needs one. It stands at global scope, beside RECT,
// so that argument-dependent lookup finds it from inside the gtest templates.
static bool operator==(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

namespace {

// Counts what reaches the object.
class CountingDialog : public CDialogBase {
public:
    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override
    {
        // Counted before forwarding, so a call is recorded whatever the base class returns.
        ++inits;
        return CDialogBase::OnInitDialog(hwnd, wParam, lParam);
    }
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        ++messages;
        return CDialogBase::WindowProc(hwnd, msg, wParam, lParam);
    }
    int inits = 0;
    int messages = 0;
};

// The colour chooser's template created with `param` as its initialisation parameter.
HWND CreateWithInitParam(LPARAM param)
{
    // A null module means the running executable, so the template has to be linked into the test
    // program.
    HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_CHOOSE_COLOR), RT_DIALOG);
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, res)));
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), tmpl, nullptr, SharedDialogProc, param);
}

TEST(DialogBase, ACreationBlockBindsTheObjectAnythingElseLeavesTheWindowUnbound)
{
    g_hInstance = GetModuleHandleW(nullptr);
    CountingDialog object;
    // The pointer is a real object and only the leading number is wrong, so a binding made without
    // checking that number would show up in the message count.
    DLGINIT wrong = { 27182818, &object };
    for (LPARAM param : { LPARAM(0), reinterpret_cast<LPARAM>(&wrong) }) {
        HWND hwnd = CreateWithInitParam(param);
        ASSERT_NE(hwnd, nullptr);
        // A window with no object must survive a command as well as its creation messages.
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0);
        DestroyWindow(hwnd);
    }
    EXPECT_EQ(object.messages, 0);

    HWND hwnd = CreateModeless(&object, g_hInstance, IDD_CHOOSE_COLOR, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(object.inits, 1);
    EXPECT_EQ(object.GetHwnd(), hwnd);
    // Binding is visible from both sides: the object knows its window, and the window's user data
    // holds the object's address.
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&object));
    // More than one message shows that the object goes on receiving them, beyond the one that
    // initialises the dialog.
    EXPECT_GT(object.messages, 1);
    DestroyWindow(hwnd);
}

TEST(DialogBase, DoModalReturnsWhatEndedTheDialog)
{
    g_hInstance = GetModuleHandleW(nullptr);
    for (int command : { IDOK, IDCANCEL }) {
        CountingDialog object;
        // The callback captures the command by value and posts it, so the dialog closes from its
        // own loop with exactly that code as DoModal's result.
        WhenDialogShows(L"Choose Color", [command](HWND dlg) { PostMessageW(dlg, WM_COMMAND, command, 0); });
        EXPECT_EQ(DoModal(&object, g_hInstance, IDD_CHOOSE_COLOR, nullptr), command);
    }
    CountingDialog object;
    // Creation fails before any window exists, hence -1, which neither IDOK nor IDCANCEL can be
    // mistaken for, and no OnInitDialog call.
    EXPECT_EQ(DoModal(&object, g_hInstance, 4242, nullptr), -1) << "no such template";
    EXPECT_EQ(object.inits, 0);
}

using PropHosts = ToolkitTest;

// The one column is as wide as the list's client area (the vertical scroll bar left
// out), so nothing can scroll sideways.
void ExpectColumnFillsTheList(HWND list)
{
    RECT inner;
    GetClientRect(list, &inner);
    // A client rectangle starts at 0, so its right edge is also its width.
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), inner.right);
    EXPECT_FALSE(GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);
}

TEST_F(PropHosts, DrawItemForAnythingButAListViewIsNotTheirs)
{
    Open(AllRows());
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    EXPECT_EQ(dialog->WindowProc(dialog->GetHwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 0);
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    // A height of 5 is planted to prove that a refused request leaves the structure untouched,
    // besides returning 0.
    mis.itemHeight = 5;
    EXPECT_EQ(dialog->WindowProc(dialog->GetHwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), 0);
    EXPECT_EQ(mis.itemHeight, 5u);

    // The smallest page that works: InitList creates the list the page will own, then AttachList
    // ties it to the window.
    class Page : public CPropPage {
    public:
        BOOL InitList() override
        {
            m_pList.reset(new CPropList);
            return AttachList();
        }
    } page;
    HWND hwnd = CreateModeless(&page, g_hInstance, CPropPage::IDD, dialog->GetHwnd());
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(page.WindowProc(hwnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 0);
    DestroyWindow(hwnd);
}

TEST_F(PropHosts, PageListFillsThePageLeavingRoomForTheScrollBar)
{
    Open({});
    for (bool hiRes : { false, true }) {
        // Set before the page is created, so that creation and layout both see the same
        // resolution.
        g_bHiRes = hiRes;
        class Page : public CPropPage {
        public:
            BOOL InitList() override
            {
                m_pList.reset(new CPropList);
                return AttachList();
            }
        } page;
        HWND hwnd = CreateModeless(&page, g_hInstance, CPropPage::IDD, dialog->GetHwnd());
        ASSERT_NE(hwnd, nullptr);
        MoveWindow(hwnd, 0, 0, 200, 150, TRUE);
        RECT client;
        GetClientRect(hwnd, &client);
        RECT rc;
        GetWindowRect(page.GetList()->GetHwnd(), &rc);
        // A RECT is two consecutive POINTs, so mapping 2 points converts both corners from screen
        // to page coordinates.
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(rc.left, 0);
        EXPECT_EQ(rc.top, 0);
        EXPECT_EQ(rc.right, client.right);
        // The list spans the page's full width but ends 2 pixels above its bottom, at either
        // resolution.
        EXPECT_EQ(rc.bottom, client.bottom - 2);
        ExpectColumnFillsTheList(page.GetList()->GetHwnd());
        DestroyWindow(hwnd);
    }
}

// The list's rectangle in its dialog's client coordinates.
RECT ListRect(HWND dialog, HWND list)
{
    RECT rc;
    GetWindowRect(list, &rc);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

void SetInputPanel(bool on)
{
    SIPINFO si = {};
    si.cbSize = sizeof(si);
    si.fdwFlags = on ? SIPF_ON : SIPF_OFF;
    SHSipInfo(SPI_SETSIPINFO, 0, &si, 0);
    // Lets windows handle the messages the panel change has caused before the caller measures
    // them.
    Pump(0);
}

TEST_F(PropHosts, PropertiesDialogListFollowsTheInputPanel)
{
    // The panel's state belongs to the system, not to the dialog, so the test sets its own
    // starting point.
    SetInputPanel(false);
    for (bool hiRes : { false, true }) {
        g_bHiRes = hiRes;
        Open(AllRows());
        HWND hwnd = dialog->GetHwnd();
        RECT client;
        GetClientRect(hwnd, &client);
        // With the panel hidden the list keeps a 3-pixel margin on each side of the client area.
        EXPECT_EQ(ListRect(hwnd, ListHwnd()), (RECT{ 3, 3, client.right - 3, client.bottom - 3 }));
        ExpectColumnFillsTheList(ListHwnd());

        SetInputPanel(true);
        SIPINFO si = {};
        si.cbSize = sizeof(si);
        ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &si, 0));
        // The panel reduces the visible desktop, and the expected list is that area's width and
        // height less the same 3-pixel margins.
        const int w = si.rcVisibleDesktop.right - si.rcVisibleDesktop.left;
        const int h = si.rcVisibleDesktop.bottom - si.rcVisibleDesktop.top;
        EXPECT_EQ(ListRect(hwnd, ListHwnd()), (RECT{ 3, 3, w - 3, h - 3 }));
        EXPECT_LT(h, client.bottom) << "the list got shorter";

        SetInputPanel(false);
        EXPECT_EQ(ListRect(hwnd, ListHwnd()), (RECT{ 3, 3, client.right - 3, client.bottom - 3 }));
        // Called by hand so that the next pass opens a new dialog under the other resolution;
        // gtest calls it once more after the body.
        TearDown();
    }
}

TEST_F(PropHosts, SoftKeysAndTheTitleBarOk)
{
    // Taps on the screen, as the user makes them, on the dialog the shell set up.
    const struct {
        const wchar_t* key;  // soft key text; null: the title-bar ok
        INT_PTR result;
    } cases[] = { { L"Отмена", IDCANCEL }, { nullptr, IDOK } };
    for (const auto& c : cases) {
        // Built here and run with DoModal instead of the fixture's Open, because the result code
        // that ends the dialog is part of the check.
        TestPropDialog props(AllRows());
        bool applyKeptItOpen = false;
        WhenDialogShows(L"Свойства", [&](HWND dlg) {
            HWND bar = SHFindMenuBar(dlg);
            ASSERT_NE(bar, nullptr);
            RECT rc;
            GetWindowRect(FindWindowExW(bar, nullptr, SOFTKEY_CLASS, L"Применить"), &rc);
            // Apply is tapped first in both cases and must leave the dialog open; only the second
            // tap may end it.
            Tap(Centre(rc));
            Pump(0);
            applyKeptItOpen = IsWindow(dlg) && IsWindowVisible(dlg);
            if (c.key)
                GetWindowRect(FindWindowExW(bar, nullptr, SOFTKEY_CLASS, c.key), &rc);
            else
                CeGetDoneButtonRect(dlg, &rc);
            Tap(Centre(rc));
        });
        EXPECT_EQ(DoModal(&props, g_hInstance, IDD_TEST_DIALOG, nullptr), c.result);
        EXPECT_TRUE(applyKeptItOpen);
        EXPECT_EQ(props.commands.front(), IDM_APPLY);
    }
}

}  // namespace
