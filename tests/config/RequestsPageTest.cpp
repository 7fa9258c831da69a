/*
 * Drives the page that edits the list of requests, through real windows, simulated taps and
 * typing, and checks the result in g_Settings and in the registry. A test stores its requests
 * first, then calls Open, which loads them and builds the page under a recording parent window.
 * List commands are run directly on the list by row, while the properties dialog is handled by a
 * callback set up before the command or tap that opens it. One test runs the page inside the whole
 * configuration frame instead.
 */
#include "ConfigFixture.h"

#include "RequestsPage.h"
#include "ShellTestWindows.h"

namespace {

class RequestsPage : public ConfigTest {
protected:
    // Kept apart from SetUp because LoadRequests has to run after the test has stored its
    // requests; the page then starts from that list.
    void Open()
    {
        g_Settings.LoadRequests();
        parent = CreateRecordingWindow(received, 240, 320);
        hwnd = CreateModeless(&page, g_hInstance, CRequestsPage::IDD, parent);
        ASSERT_NE(hwnd, nullptr);
        SetWindowPos(hwnd, nullptr, 0, 0, 240, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    void TearDown() override
    {
        // parent stays null when a test never got through Open. The windows go here, while page
        // and received still exist, since members are destroyed only after TearDown.
        if (parent)
            DestroyWindow(parent);
        ConfigTest::TearDown();
    }
    CRequestList& List() { return *page.GetRequestList(); }
    // Joins the captions in list order, so with one-letter captions a whole order compares as one
    // string.
    std::wstring Names()
    {
        std::wstring names;
        for (int k = 0; k < g_Settings.Requests.GetCount(); ++k)
            names += g_Settings.Requests[k].Capt;
        return names;
    }

    CRequestsPage page;
    Received received;
    HWND parent = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(RequestsPage, MenusOfferWhatTheTappedRowAllows)
{
    StoreRequest(0, L"A", L"1", L"a");
    StoreRequest(1, L"B", L"2", L"b");
    Open();
    const struct {
        int keep;  // requests left
        int row;
        std::vector<std::wstring> menu;
    } cases[] = {
        { 2, 0, { L"Вниз", L"-", L"Новый", L"Удалить", L"Свойства" } },
        { 2, 1, { L"Вверх", L"-", L"Новый", L"Удалить", L"Свойства" } },
        { 2, -1, { L"Новый" } },
        { 1, 0, { L"Новый", L"Удалить", L"Свойства" } },
        { 0, -1, { L"Новый" } },
    };
    // The loop can only remove requests, from the end, so the cases must come with keep falling:
    // 2, 2, 2, 1, 0. Row -1 stands for a tap outside the rows, and a single request gets neither
    // move item.
    for (const auto& c : cases) {
        while (g_Settings.Requests.GetCount() > c.keep)
            List().RunCommand(IDM_LIST_DELETE, g_Settings.Requests.GetCount() - 1);
        EXPECT_EQ(List().GetCount(), c.keep);
        EXPECT_EQ(MenuTexts(List().BuildMenu(c.row)), c.menu) << c.keep << " " << c.row;
    }
}

TEST_F(RequestsPage, ANewRequestIsAddedOnlyByOk)
{
    Open();
    const struct {
        bool applyFirst;
        const wchar_t* close;  // soft key, or null for the title-bar ok
        int count;
    } cases[] = { { false, L"Отмена", 0 }, { true, L"Отмена", 0 }, { false, nullptr, 1 } };
    // The count carries over from case to case, so the confirmed one comes last: both cancelled
    // dialogs must leave 0, even after Apply, and ok then makes it 1.
    for (const auto& c : cases) {
        WhenDialogShows(L"Свойства запроса", [&](HWND dlg) {
            HWND list = GetDlgItem(dlg, IDC_PROP_LIST);
            TapListRow(list, 0);
            TypeText(L"Баланс");
            TapListRow(list, 2);
            TypeText(L"*100#");
            if (c.applyFirst)
                TapKey(dlg, L"Применить");
            TapKey(dlg, c.close);
        });
        List().RunCommand(IDM_LIST_NEW, -1);
        EXPECT_EQ(g_Settings.Requests.GetCount(), c.count);
        EXPECT_EQ(List().GetCount(), c.count);
    }
    EXPECT_STREQ(g_Settings.Requests[0].Text, L"*100#");
}

using RequestsPageInFrame = ConfigTest;

TEST_F(RequestsPageInFrame, PropertiesKeepWhatWasAppliedBeforeCancel)
{
    StoreRequest(0, L"Баланс", L"000100", L"*100#");
    RunFrame([](HWND hwnd, CConfigFrame& frame) {
    TapTab(hwnd, PAGE_REQUESTS);
    WhenDialogShows(L"Свойства запроса", [](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_PROP_LIST);
        TapListRow(list, 1);
        // The editor opens holding 000100; without emptying it the typed number would be mixed
        // with the old one.
        SendMessageW(GetFocus(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        TypeText(L"000200");
        TapKey(dlg, L"Применить");
        // This edit comes after Apply, so Cancel must drop the "!" and yet keep the number 000200.
        TapListRow(list, 2);
        TypeText(L"!");
        TapKey(dlg, L"Отмена");
    });
    // A tap on the row opens its properties.
    PostTapOnRow(static_cast<CRequestsPage*>(frame.GetPage(PAGE_REQUESTS))->GetList()->GetHwnd(), 0);
    TapKey(hwnd, L"Отмена");
    });
    EXPECT_STREQ(g_Settings.Requests[0].Numb, L"000200");
    EXPECT_STREQ(g_Settings.Requests[0].Text, L"*100#");
}

TEST_F(RequestsPage, TheTextTakesAtMost31Characters)
{
    StoreRequest(0, L"Баланс", L"000100", L"");
    Open();
    WhenDialogShows(L"Свойства запроса", [](HWND dlg) {
        TapListRow(GetDlgItem(dlg, IDC_PROP_LIST), 2);
        // Nine characters more than fit: the first 31 stay and the rest are refused.
        TypeText(std::wstring(40, L'я'));
        TapKey(dlg, nullptr);
    });
    List().RunCommand(IDM_LIST_PROPERTIES, 0);
    EXPECT_EQ(std::wstring(g_Settings.Requests[0].Text), std::wstring(31, L'я'));
}

TEST_F(RequestsPage, MovedRequestsAreStoredInListOrder)
{
    StoreRequest(0, L"A", L"1", L"a");
    StoreRequest(1, L"B", L"2", L"b");
    StoreRequest(2, L"C", L"3", L"c");
    StoreRequest(3, L"D", L"4", L"d");
    Open();
    // ABCD becomes ACBD when row 2 moves up, CABD when row 0 moves down, and CAB once row 3 is
    // deleted.
    List().RunCommand(IDM_LIST_UP, 2);
    List().RunCommand(IDM_LIST_DOWN, 0);
    List().RunCommand(IDM_LIST_DELETE, 3);
    EXPECT_EQ(Names(), L"CAB");
    g_Settings.SaveRequests();
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, RequestKey(0), L"Capt"), L"C");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, RequestKey(1), L"Capt"), L"A");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, RequestKey(2), L"Numb"), L"2");
    // With three requests left, a remaining key 3 would still describe the deleted D.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, RequestKey(3)));
}

}  // namespace
