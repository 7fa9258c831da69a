/*
 * Checks sending a balance request by SMS, the badge that shows its progress and the notice given
 * when no answer comes. An Outbox object creates the folder that sent messages land in as text
 * files; without it sending fails, which the failure tests rely on. StartSendRequest works on a
 * thread of its own, so a test calls BadgeStates to run the window's messages until that thread
 * has ended. The poll after a sent request then starts g_AnswerWatch, which later polls, painting
 * and the menu depend on.
 */
#include "TodayItemFixture.h"

#include "LogWriter.h"
#include "devicepaths.h"
#include "kfuncs.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The device's SMS network outbox, attached for a test and removed with what it got.
class Outbox {
public:
    Outbox()
    {
        // CreateDirectoryW makes one level at a time, so parents come first; a folder that already
        // exists just makes the call fail, which is ignored.
        CreateDirectoryW(L"C:\\Handheld", nullptr);
        CreateDirectoryW(L"C:\\Handheld\\Network", nullptr);
        CreateDirectoryW(DEVICE_SMS_OUTBOX, nullptr);
    }
    ~Outbox()
    {
        // RemoveDirectoryW refuses a folder that is not empty, so the files go first and then the
        // folders from the innermost out.
        for (const std::wstring& f : Files())
            DeleteFileW(f.c_str());
        RemoveDirectoryW(DEVICE_SMS_OUTBOX);
        RemoveDirectoryW(L"C:\\Handheld\\Network");
        RemoveDirectoryW(L"C:\\Handheld");  // only when nothing else of the device is there
    }
    // Returns full paths in the order the file system gives them, which need not be the order of
    // sending. A missing folder or one without .sms files gives an empty list.
    static std::vector<std::wstring> Files()
    {
        std::vector<std::wstring> files;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((std::wstring(DEVICE_SMS_OUTBOX) + L"\\*.sms").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                files.push_back(std::wstring(DEVICE_SMS_OUTBOX) + L"\\" + fd.cFileName);
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        return files;
    }
    static std::string Read(const std::wstring& path)
    {
        std::string s;
        HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        char buf[1024];
        DWORD got = 0;
        // The loop ends on a failed read or at 0 bytes, the end of the file. A file that can't be
        // opened gives an empty string, so the comparison in the test fails.
        while (f != INVALID_HANDLE_VALUE && ReadFile(f, buf, sizeof(buf), &got, nullptr) && got)
            s.append(buf, got);
        if (f != INVALID_HANDLE_VALUE)
            CloseHandle(f);
        return s;
    }
};

using RequestSender = TodayItemTest;

TEST_F(RequestSender, SendsTheWholeTextWithOrWithoutServiceCentre)
{
    Outbox outbox;
    const std::wstring text(31, L'7');
    ASSERT_TRUE(SendSms(L"000100", text.c_str(), L"", false));
    ASSERT_TRUE(SendSms(L"+79001234567", L"*100#", L"+79168999100", false));
    std::vector<std::wstring> files = Outbox::Files();
    ASSERT_EQ(files.size(), 2u);
    std::vector<std::string> sent = { Outbox::Read(files[0]), Outbox::Read(files[1]) };
    // The order of the files is not fixed, so the contents are sorted: "+" is 0x2B and "0" is
    // 0x30, which puts "to=+7900..." before "to=0001...".
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent[0], "to=+79001234567\nsmsc=+79168999100\ntext=*100#");
    EXPECT_EQ(sent[1], "to=000100\nsmsc=\ntext=" + std::string(31, '7'));
}

TEST_F(RequestSender, NoNetworkFailsAndLogsInDebugMode)
{
    WCHAR cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    // The log is deleted first, so that its existence after the failed send proves that it was
    // written by it.
    DeleteFileW(DEBUG_LOG_FILE);
    g_Settings.Dbg = 1;
    EXPECT_FALSE(SendSms(L"000100", L"*100#", L"", false));
    g_Settings.Dbg = 0;
    EXPECT_NE(GetFileAttributesW(DEBUG_LOG_FILE), INVALID_FILE_ATTRIBUTES) << "\"SmsOpen Failed\" logged";
    DeleteFileW(DEBUG_LOG_FILE);
}

// Runs the window's messages until the sender thread has ended, noting each badge state.
std::vector<LONG> BadgeStates()
{
    std::vector<LONG> seen;
    LONG last = -1;
    // The limit of 10 seconds keeps a stuck thread from hanging the test; the unsigned difference
    // stays right when the tick count wraps.
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        // The handle is read before the state, so the round that finds the thread gone still notes
        // the state once more before returning.
        const bool running = g_hSendThread != nullptr;
        const LONG now = g_nSendState;
        // A state is noted only when it changes, and SEND_NONE before the first other state is
        // dropped: none, sending, sent, none gives sending, sent, none.
        if (now != last && !(seen.empty() && now == SEND_NONE))
            seen.push_back(now);
        last = now;
        if (!running || GetTickCount() - start > 10000)
            return seen;
        Sleep(5);
    }
}

TEST_F(RequestSender, BadgeGoesSendingFailedNoneWithoutProvider)
{
    g_Settings.Requests.Append(CRequest{ L"Баланс", L"000100", L"*100#" });
    ASSERT_TRUE(StartSendRequest(0));
    // The first request still holds g_hSendThread, as no window message has been run since it
    // started.
    EXPECT_FALSE(StartSendRequest(0)) << "one request at a time";
    EXPECT_EQ(BadgeStates(), (std::vector<LONG>{ SEND_SENDING, SEND_FAILED, SEND_NONE }));
    EXPECT_EQ(g_hSendThread, nullptr);
    g_Settings.Requests.Empty();
}

TEST_F(RequestSender, SecondPickWhileSendingIsIgnored)
{
    Outbox outbox;
    g_Settings.Requests.Append(CRequest{ L"Баланс", L"000100", L"*100#" });
    g_Settings.Requests.Append(CRequest{ L"Другой", L"000200", L"*200#" });
    // The first pick starts sending, the second comes while it runs, and the third has an index
    // past the two requests. Only the first may leave a file.
    RunMenuCommand(IDM_REQUEST_FIRST + 0);
    RunMenuCommand(IDM_REQUEST_FIRST + 1);
    RunMenuCommand(IDM_REQUEST_FIRST + 7);
    EXPECT_EQ(BadgeStates(), (std::vector<LONG>{ SEND_SENDING, SEND_SENT, SEND_NONE }));
    ASSERT_EQ(Outbox::Files().size(), 1u);
    EXPECT_EQ(Outbox::Read(Outbox::Files()[0]), "to=000100\nsmsc=\ntext=*100#");
    EXPECT_FALSE(StartSendRequest(2)) << "no such request";
    g_Settings.Requests.Empty();
}

// The menu's entries by their command ids, with their texts.
std::wstring MenuText(HMENU menu, UINT id)
{
    // GetMenuStringW finds nothing for an id that is not in the menu, so the result is an empty
    // string; the test below uses that to show that the line is gone.
    WCHAR text[128] = L"";
    GetMenuStringW(menu, id, text, _countof(text), MF_BYCOMMAND);
    return text;
}

// Paints the item into a bitmap of its own, then asks the window for its text and looks for the
// no-answer mark in it.
bool ShowsNoAnswer()
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 240, 60);
    HGDIOBJ old = SelectObject(mem, bmp);
    PaintTodayItem(mem);
    // The bitmap has to be deselected before it is deleted, since GDI does not delete one that is
    // still selected into a DC.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    WCHAR text[512] = L"";
    SendMessageW(g_hwndItem, WM_GETTEXT, _countof(text), reinterpret_cast<LPARAM>(text));
    return wcsstr(text, L"no-answer") != nullptr;
}

TEST_F(RequestSender, NoAnswerIsSaidAfterTheTimeUntilTheAnswerOrTheNextRequest)
{
    Outbox outbox;
    g_Settings.Requests.Append(CRequest{ L"Баланс", L"000100", L"*100#" });
    g_Settings.NoAnsw = 1;
    // Profiles without a caption: nothing of the SMS store is touched.
    CProfile answers;
    wcscpy(answers.Numb, L"000100");
    answers.Save(0);
    CProfile other;
    wcscpy(other.Numb, L"900");
    other.Save(1);

    // The request goes out; the poll after it starts waiting for its answer.
    RunMenuCommand(IDM_REQUEST_FIRST + 0);
    // Waits until the sender thread has ended, so that the poll below finds the request already
    // sent.
    BadgeStates();
    Poll();
    // Taken after the poll that started the watch, so now + 61 is at least 61 seconds past its
    // start and beyond the one minute allowed.
    const ULONGLONG now = SteadySeconds();
    EXPECT_FALSE(g_AnswerWatch.Overdue(now, 1));
    EXPECT_TRUE(g_AnswerWatch.Overdue(now + 61, 1)) << "due a minute after";
    EXPECT_FALSE(g_AnswerWatch.Overdue(now + 61, 0)) << "0 minutes: never said";

    // An SMS of another number is no answer; the profile of the request's number is.
    for (DWORD n : { 1u, 0u }) {
        SetEventData(g_Settings.m_hNewMsgEvent, n);
        EventModify(g_Settings.m_hNewMsgEvent, EVENT_SET);
        Poll();
        // Profile 1 comes first because profile 0 ends the watch: after 1 the request must still
        // be overdue, after 0 no longer.
        EXPECT_EQ(g_AnswerWatch.Overdue(now + 61, 1), n == 1) << "after an SMS of profile " << n;
    }

    // Overdue: the item says so, in its text and its menu, whose line sends it again.
    g_AnswerWatch.Sent(0, g_Settings.Requests[0], SteadySeconds() - 61);
    EXPECT_TRUE(ShowsNoAnswer());
    HMENU menu = BuildContextMenu(true);
    EXPECT_EQ(MenuText(menu, IDM_RESEND), L"Нет ответа на \"Баланс\" — повторить");
    DestroyMenu(menu);
    // The first request left a file in the outbox too, so the resend is checked as one more than
    // before.
    const size_t before = Outbox::Files().size();
    RunMenuCommand(IDM_RESEND);
    // Checked before BadgeStates runs, so the notice has to go as soon as the line is picked, not
    // when sending ends.
    EXPECT_FALSE(ShowsNoAnswer()) << "the next request ends it";
    BadgeStates();
    EXPECT_EQ(Outbox::Files().size(), before + 1);
    menu = BuildContextMenu(true);
    EXPECT_EQ(MenuText(menu, IDM_RESEND), L"");
    DestroyMenu(menu);

    // No poll follows the resend, so its sent mark is cleared by hand along with the watch and the
    // settings; the globals would otherwise carry them into the next test.
    InterlockedExchange(&g_nRequestSent, 0);
    g_AnswerWatch.Clear();
    g_Settings.NoAnsw = 3;
    g_Settings.Requests.Empty();
}

}  // namespace
