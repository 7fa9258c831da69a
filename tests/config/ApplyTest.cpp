// Cfg beside the Today item and the rule client: what they store while the program is
// open survives its Apply, profiles move with everything kept in them, no SMS meets a
// half-written set, and no path reaches a record that was removed.
#include "ConfigFixture.h"

#include "IncomingPage.h"
#include "LearnDialog.h"
#include "LockHolder.h"
#include "ModalDriver.h"
#include "RegKey.h"
#include "Profile.h"
#include "ProfileStore.h"
#include "ShellTestWindows.h"
#include "aygshell.h"
#include "kfuncs.h"
#include "shellscreen.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

const std::wstring kRoot = SETTINGS_ROOT_KEY;

// Puts a known set of profiles into the registry before a test opens the program, and reaches the
// list that the open program edits.
class Apply : public ConfigTest {
protected:
    // Two profiles as the item and the rule client left them: a template with variable b,
    // a display item, a value, the last SMS.
    void StoreTwoProfiles()
    {
        const wchar_t* capt[2] = { L"Связь", L"Банк" };
        const wchar_t* fltr[2] = { L"Баланс", L"Карта" };
        for (int n = 0; n < 2; ++n) {
            StoreProfile(n, capt[n], L"", fltr[n]);
            SetString(HKEY_CURRENT_USER, ProfileKey(n) + L"\\Tpl0", L"Text", std::wstring(fltr[n]) + L": %bm");
            SetString(HKEY_CURRENT_USER, ProfileKey(n) + L"\\TI0", L"Capt", std::wstring(capt[n]) + L" %b");
            // The value is the profile's number plus one, so after a move it tells which profile
            // the record came from.
            SetString(HKEY_CURRENT_USER, ProfileKey(n) + L"\\Var0", L"WV", std::to_wstring(n + 1));
            const wchar_t ch[2] = { L'b', L'm' };
            // Two characters, four bytes, with no terminator, which is why the value is stored
            // raw.
            SetRaw(HKEY_CURRENT_USER, ProfileKey(n) + L"\\Var0", L"Ch", REG_SZ, ch, sizeof(ch));
            SetString(HKEY_CURRENT_USER, ProfileKey(n), L"SMS", std::wstring(fltr[n]) + L": 1");
        }
        // The count goes in before Load, so that the settings in memory know of both profiles.
        SetDword(HKEY_CURRENT_USER, kRoot, L"Groups", 2);
        g_Settings.Load();
    }

    static CProfileList& Profiles(CConfigFrame& frame)
    {
        // The cast holds only for PAGE_INCOMING, which is the page that owns the profile list.
        return *static_cast<CIncomingPage*>(frame.GetPage(PAGE_INCOMING))->GetProfileList();
    }
};

TEST_F(Apply, WhatTheItemStoredWhileTheProgramWasOpenSurvivesOk)
{
    StoreTwoProfiles();
    // The item starts enabled, so that the case that switches it off has a state to change.
    RegisterTodayItem(TODAY_ITEM_NAME, SALDOVIK_DLL_PATH, 1, 2, 1);
    g_Settings.Load();
    const std::wstring p0 = ProfileKey(0);
    // What the item (and a later version of it) writes, and what must be found after OK.
    const struct {
        const char* what;
        // All the writes are made in one run of the program and all the checks follow after it has
        // closed. The cases must therefore touch different values, or a later one would hide the
        // loss of an earlier one.
        std::function<void()> write;
        std::function<void()> check;
    } cases[] = {
        { "a display item added with «Новый»",
          [&] { SetString(HKEY_CURRENT_USER, p0 + L"\\TI1", L"Capt", L"новый %b"); },
          [&] { EXPECT_EQ(GetString(HKEY_CURRENT_USER, p0 + L"\\TI1", L"Capt"), L"новый %b"); } },
        { "the height fixed",
          [&] { SetDword(HKEY_CURRENT_USER, kRoot, L"HEIGHT", 55); },
          [&] { EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kRoot, L"HEIGHT"), 55u); } },
        { "the group switched",
          [&] { SetDword(HKEY_CURRENT_USER, kRoot, L"Group", 1); },
          [&] { EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kRoot, L"Group"), 1u); } },
        { "a new balance stored",
          [&] {
              SetString(HKEY_CURRENT_USER, p0 + L"\\Var0", L"WV", L"123.45");
              SetString(HKEY_CURRENT_USER, p0, L"SMS", L"Баланс: 123.45");
              SetString(HKEY_CURRENT_USER, p0, L"Tmpl", L"баланс");
              SetDword(HKEY_CURRENT_USER, p0, L"SMS_N", 2);
          },
          [&] {
              EXPECT_EQ(GetString(HKEY_CURRENT_USER, p0 + L"\\Var0", L"WV"), L"123.45");
              EXPECT_EQ(GetString(HKEY_CURRENT_USER, p0, L"SMS"), L"Баланс: 123.45");
              EXPECT_EQ(GetString(HKEY_CURRENT_USER, p0, L"Tmpl"), L"баланс");
              EXPECT_EQ(GetDword(HKEY_CURRENT_USER, p0, L"SMS_N"), 2u);
          } },
        { "the item switched off from its menu",
          [&] { RegisterTodayItem(TODAY_ITEM_NAME, SALDOVIK_DLL_PATH, 1, 2, 0); },
          [&] { EXPECT_FALSE(IsTodayItemEnabled(TODAY_ITEM_NAME)); } },
        { "values of a later version",
          [&] {
              SetString(HKEY_CURRENT_USER, p0, L"Later", L"x");
              SetDword(HKEY_CURRENT_USER, p0 + L"\\TI0", L"Later", 5);
          },
          [&] {
              EXPECT_EQ(GetString(HKEY_CURRENT_USER, p0, L"Later"), L"x");
              EXPECT_EQ(GetDword(HKEY_CURRENT_USER, p0 + L"\\TI0", L"Later"), 5u);
          } },
    };
    INT_PTR result = RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        TapTab(hwnd, PAGE_REQUESTS);
        TapKey(hwnd, L"Применить");  // an Apply before: what it wrote is no copy to restore
        for (const auto& c : cases)
            c.write();
        // The program's own edit goes in all the same.
        wcscpy(Profiles(frame).GetProfile(0)->Capt, L"Связь!");
        // With no caption, TapKey presses ok, which applies and closes; hence the IDOK below.
        TapKey(hwnd, nullptr);
    });
    EXPECT_EQ(result, IDOK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, p0, L"Capt"), L"Связь!");
    // The edit renamed the profile and nothing else, so its display item keeps the old word.
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, p0 + L"\\TI0", L"Capt"), L"Связь %b");
}

TEST_F(Apply, AProfileMovedUpTakesEverythingStoredInItAndTheShownNumberFollows)
{
    StoreTwoProfiles();
    // Things beyond the common set: a second display item, a value this program does not know, and
    // profile 1 as the shown one. All three have to follow the profile to number 0.
    SetString(HKEY_CURRENT_USER, ProfileKey(1) + L"\\TI1", L"Capt", L"второй");
    SetString(HKEY_CURRENT_USER, ProfileKey(1), L"Later", L"банк");
    SetDword(HKEY_CURRENT_USER, kRoot, L"Group", 1);
    g_Settings.Load();
    // 99 is no profile here, so it remains, and fails the check, if the event is no longer
    // signalled.
    DWORD pendingMessage = 99;
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        TapTab(hwnd, PAGE_INCOMING);
        // The move is made in the open program and not yet stored, so until ok the registry still
        // has this profile as number 1.
        Profiles(frame).RunCommand(IDM_LIST_UP, 1);
        // Meanwhile the item adds a display item to the profile it shows (as number 1),
        // and the rule client files an SMS of it.
        SetString(HKEY_CURRENT_USER, ProfileKey(1) + L"\\TI2", L"Capt", L"третий");
        // The number is attached before the event is set, so whoever wakes on the event finds it
        // there.
        SetEventData(g_Settings.m_hNewMsgEvent, 1);
        SetEvent(g_Settings.m_hNewMsgEvent);
        TapKey(hwnd, nullptr);
        // A wait of zero just asks whether the SMS is still pending after the Apply, and under
        // which number.
        if (WaitForSingleObject(g_Settings.m_hNewMsgEvent, 0) == WAIT_OBJECT_0)
            pendingMessage = GetEventData(g_Settings.m_hNewMsgEvent);
    });
    const struct {
        int n;
        const wchar_t* capt;
        std::vector<std::wstring> items;
        const wchar_t* value;
        const wchar_t* sms;
        const wchar_t* later;
    } expected[] = {
        { 0, L"Банк", { L"Банк %b", L"второй", L"третий" }, L"2", L"Карта: 1", L"банк" },
        { 1, L"Связь", { L"Связь %b" }, L"1", L"Баланс: 1", L"" },
    };
    for (const auto& e : expected) {
        const std::wstring key = ProfileKey(e.n);
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, key, L"Capt"), e.capt);
        std::vector<std::wstring> items;
        // Display items are numbered from 0 without gaps, so the first missing key ends the list.
        // A gap left by the move would show as missing items.
        for (int k = 0; KeyExists(HKEY_CURRENT_USER, key + L"\\TI" + std::to_wstring(k)); ++k)
            items.push_back(GetString(HKEY_CURRENT_USER, key + L"\\TI" + std::to_wstring(k), L"Capt"));
        EXPECT_EQ(items, e.items) << e.n;
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, key + L"\\Var0", L"WV"), e.value) << e.n;
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, key, L"SMS"), e.sms) << e.n;
        // For the profile now second, Later must be empty: the value moved with its owner and no
        // copy stayed under the old number.
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, key, L"Later"), e.later) << e.n;
    }
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kRoot, L"Group"), 0u) << "the shown profile is shown still";
    EXPECT_EQ(pendingMessage, 0u) << "the SMS not yet shown names the profile's new number";
}

TEST_F(Apply, DeletingTheShownLastProfileLeavesNothingOfItToComeBack)
{
    StoreTwoProfiles();
    SetDword(HKEY_CURRENT_USER, kRoot, L"Group", 1);
    g_Settings.Load();
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        TapTab(hwnd, PAGE_INCOMING);
        Profiles(frame).RunCommand(IDM_LIST_DELETE, 1);
        TapKey(hwnd, nullptr);
    });
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ProfileKey(1)));
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kRoot, L"Groups"), 1u);
    // This is -1 stored as a DWORD.
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kRoot, L"Group"), 0xFFFFFFFFu) << "no profile is named that is gone";

    // The item still holding it in memory writes nothing of it back.
    CProfile held;
    // Imitates the copy the item has in memory, which still names the deleted number 1. Saving it
    // must fail and must not create the key anew.
    held.Index = 1;
    wcscpy(held.SMS, L"Карта: 5");
    EXPECT_FALSE(SaveShownProfile(held));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ProfileKey(1)));
    // Takes in what the Apply left, so the frame below opens as it would at a next start.
    g_Settings.Load();
    int rows = -1;
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        rows = Profiles(frame).GetCount();
        TapKey(hwnd, L"Отмена");
    });
    EXPECT_EQ(rows, 1) << "the next start shows the profiles that are left";
}

TEST_F(Apply, NoSmsFiledWhileProfilesAreRewrittenAgainAndAgainIsLeftUnfiled)
{
    const wchar_t* capt[3] = { L"Связь", L"Банк", L"Вода" };
    const wchar_t* fltr[3] = { L"alpha", L"beta", L"gamma" };
    for (int n = 0; n < 3; ++n)
        StoreProfile(n, capt[n], L"", fltr[n]);
    SetDword(HKEY_CURRENT_USER, kRoot, L"Groups", 3);
    g_Settings.Load();

    // Shared with the client thread, which reads stop and counts while the program runs here.
    std::atomic<bool> stop(false);
    std::atomic<int> filed(0), unfiled(0), misfiled(0);
    // Matched as the rule client does, under the lock it shares with the program.
    std::thread client([&] {
        while (!stop) {
            for (int i = 0; i < 3; ++i) {
                // The lock is taken anew for one SMS at a time and let go at the end of the loop
                // body, so an Apply can come in between. The settings are read inside it, so that
                // the profile count and the profiles belong to the same stored set.
                const CProfilesLock lock(StoreParty::RuleClient);
                CSettings stored;
                CProfile profile;
                const std::wstring text = std::wstring(L"SMS ") + fltr[i] + L" 12";
                // The returned number depends on the order at that moment, so it cannot be
                // compared with i. The caption tells whether the right profile was found.
                const int n = FindMatchingProfile(stored.Groups, text.c_str(), L"+7900", profile);
                if (n < 0)
                    ++unfiled;
                else if (wcscmp(profile.Capt, capt[i]) != 0)
                    ++misfiled;
                // Counts all attempts, the failed ones too. It shows that the thread really ran,
                // without which two zeros would prove nothing.
                ++filed;
            }
        }
    });
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        TapTab(hwnd, PAGE_INCOMING);
        for (int round = 0; round < 12; ++round) {
            // Even rounds move row 1 up and odd rounds move it down, so the order differs at each
            // Apply: Связь, Банк, Вода becomes Банк, Связь, Вода, then Банк, Вода, Связь. There
            // are thus moved profiles to rewrite every time.
            Profiles(frame).RunCommand(round % 2 ? IDM_LIST_DOWN : IDM_LIST_UP, 1);
            TapKey(hwnd, L"Применить");
        }
        TapKey(hwnd, nullptr);
    });
    // The client is stopped after the program has closed, so it was matching throughout all the
    // rewrites.
    stop = true;
    client.join();
    EXPECT_GT(filed.load(), 0);
    EXPECT_EQ(unfiled.load(), 0);
    EXPECT_EQ(misfiled.load(), 0);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kRoot, L"Groups"), 3u);
}

// An Apply that cannot be done writes nothing, says why, and leaves the program open with
// the user's edits: the lock held past the wait (the user may wait on), a moved profile
// whose key cannot be read.
TEST_F(Apply, AnApplyThatCannotBeDoneSaysSoAndWritesNothing)
{
    const struct {
        const char* what;
        bool hold;
        int failingReads;
        int answer;  // to the question whether to wait on; 0: nothing asked
        const wchar_t* said;
        bool written;
    } cases[] = {
        { "held, the user gives up", true, 0, IDNO, L"Подождать ещё?", false },
        { "held, the user waits on", true, 0, IDYES, L"Подождать ещё?", true },
        { "a moved profile not read", false, 100, 0, L"Группа «Банк!» не прочитана", false },
    };
    // A short wait brings the question up soon. The loop below uses EXPECT and not ASSERT, so the
    // old wait is put back even when a check fails.
    LockWaits().config = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored anew for each case, because the case that waits on changes the order and a name.
        StoreTwoProfiles();
        std::unique_ptr<LockHolder> holder(c.hold ? new LockHolder : nullptr);
        std::wstring said;
        const INT_PTR result = RunFrame([&](HWND hwnd, CConfigFrame& frame) {
            TapTab(hwnd, PAGE_INCOMING);
            Profiles(frame).RunCommand(IDM_LIST_UP, 1);
            // After the move, row 0 is the former second profile. The new name is still unsaved,
            // and it is the one the message about the unread profile must show.
            wcscpy(Profiles(frame).GetProfile(0)->Capt, L"Банк!");
            // Set once the frame is open, so that reads made while opening are not hit and the
            // failure falls into the Apply.
            FailStoreTreeReads(c.failingReads);
            // Arranged before the tap, since the box comes up while the tap is being handled.
            WhenDialogShows(L"Настройки не сохранены", [&](HWND box) {
                // 0xFFFF is the id of the text in a message box. It is read before the answer,
                // which closes the box.
                said = TextOf(GetDlgItem(box, 0xFFFF));
                // The lock is let go before the answer is posted, so that the renewed wait can get
                // it. Cases that answer yes must have a holder.
                if (c.answer == IDYES)
                    holder->Release();
                // Where nothing is asked, answer is 0 and the box is closed with its OK.
                PostMessageW(box, WM_COMMAND, c.answer ? c.answer : IDOK, 0);
            });
            TapKey(hwnd, nullptr);
            FailStoreTreeReads(0);
            // A frame still visible was not applied. It is left with «Отмена», which gives the
            // IDCANCEL expected below.
            if (IsWindowVisible(hwnd))
                TapKey(hwnd, L"Отмена");
        });
        // Frees the lock if the user gave up, before the next case begins.
        holder.reset();
        EXPECT_NE(said.find(c.said), std::wstring::npos);
        EXPECT_EQ(result, c.written ? IDOK : IDCANCEL) << "ok closes the program only once applied";
        // Unless written, both the old order and the old name must be found, so neither half of
        // the edit got through.
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0), L"Capt"), c.written ? L"Банк!" : L"Связь");
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(1), L"Capt"), c.written ? L"Связь" : L"Банк");
    }
    LockWaits().config = 5000;
}

// Display items this program gives a stored profile are written at Apply: a lesson that
// gives a profile without any its value item (an import's update is checked with imports).
TEST_F(Apply, ALessonOnAStoredProfileKeepsTheItemItGives)
{
    StoreProfile(0, L"Банк", L"", L"Dostupno");
    g_Settings.Load();
    bool taught = false;
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        const wchar_t sms[] = L"Dostupno sredstv: 52 200,65 RUB";
        CLearnDialog dialog(Profiles(frame).GetProfile(0), sms);
        HWND learn = CreateModeless(&dialog, g_hInstance, CLearnDialog::IDD, nullptr);
        ASSERT_NE(learn, nullptr);
        // The number begins at offset 18, so this is 19, between the 5 and the 2. Start and end
        // are equal: the lesson gets a bare caret inside the number and has to find its extent
        // itself.
        const int at = static_cast<int>(wcsstr(sms, L"52 200") - sms) + 1;
        dialog.Select(at, at);
        taught = dialog.Teach(true);
        // The window is destroyed while its dialog object still exists, and before ok is pressed,
        // so that the Apply stores what the lesson gave.
        DestroyWindow(learn);
        TapKey(hwnd, nullptr);
    });
    ASSERT_TRUE(taught);
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\TI0", L"Capt"), L"%C %b RUB")
        << "the name and the currency the SMS shows";
    EXPECT_FALSE(GetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Tpl0", L"Text").empty());
}

TEST_F(Apply, ANegativeStoredPageOpensTheFirstPage)
{
    // Read as a signed number, the first is -1 and the second the lowest int. The 4 is not
    // negative but must lead to the first page as well.
    for (DWORD stored : { 0xFFFFFFFFu, 0x80000000u, 4u }) {
        SetDword(HKEY_CURRENT_USER, kRoot, L"Page", stored);
        g_Settings.Load();
        int current = -1;
        bool shown = false;
        RunFrame([&](HWND hwnd, CConfigFrame& frame) {
            current = frame.GetCurrentPage();
            // The page number alone is not enough: a page window must exist and be visible.
            shown = frame.GetShownPage() && IsWindowVisible(frame.GetShownPage());
            TapKey(hwnd, nullptr);
        });
        EXPECT_EQ(current, PAGE_SYSTEM) << stored;
        EXPECT_TRUE(shown) << stored;
        // ok stores the page that was really shown, so the bad number does not survive.
        EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kRoot, L"Page"), static_cast<DWORD>(PAGE_SYSTEM)) << stored;
    }
}

// Runs a second start of the program and waits for it to end.
DWORD RunSecondStart()
{
    // Quoted, as the path may contain spaces.
    std::wstring command = std::wstring(L"\"") + CFG_EXE + L"\"";
    STARTUPINFOW si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. A start that fails returns a code no caller takes for success.
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0xFFFFFFFF;
    const DWORD start = GetTickCount();
    // Looks without waiting and pumps in between. The second start deals with windows of this
    // thread, which could not answer messages during one long wait. The unsigned difference stays
    // right when the tick count wraps round.
    while (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT && GetTickCount() - start < 30000)
        Pump(20);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    // Still running after 30 seconds: it is ended by force, and the caller gets STILL_ACTIVE and
    // not 0, so its check fails.
    if (code == STILL_ACTIVE)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Lets this thread handle what the second start left in its queue before the caller looks at
    // the windows.
    Pump(50);
    return code;
}

TEST_F(Apply, ASecondStartWithAProfileDialogOpenBringsTheDialogNotTheFrame)
{
    StoreTwoProfiles();
    // Set inside the dialog callback. If the dialog never came up, or an ASSERT left the callback
    // early, the checks in it were skipped and this reports it.
    bool checked = false;
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        TapTab(hwnd, PAGE_INCOMING);
        WhenDialogShows(L"Свойства группы", [&](HWND dlg) {
            // The Today screen came up in between.
            SetForegroundWindow(shell);
            EXPECT_EQ(RunSecondStart(), 0u);
            EXPECT_EQ(GetForegroundWindow(), dlg) << "the dialog in front, not the frame";
            EXPECT_FALSE(IsWindowEnabled(hwnd)) << "the frame cannot be used behind it";
            EXPECT_EQ(GetWindow(dlg, GW_OWNER), hwnd);
            // The frame's own «Отмена», pressed behind the dialog, reaches nothing: the
            // dialog is not cancelled, and no row (no «Удалить» of the profile being
            // edited) can be held.
            HWND frameKey = FindWindowExW(SHFindMenuBar(hwnd), nullptr, SOFTKEY_CLASS, L"Отмена");
            ASSERT_NE(frameKey, nullptr);
            // Sent straight to the frame's key, past the question of which window is in front, so
            // a press gets there even though the dialog covers it.
            SendMessageW(frameKey, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            SendMessageW(frameKey, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
            Pump(50);
            EXPECT_TRUE(IsWindowVisible(dlg));
            EXPECT_TRUE(IsWindowVisible(hwnd));
            EXPECT_EQ(Profiles(frame).GetCount(), 2);
            checked = true;
            // A tap where the soft key is acts on the window in front: the dialog.
            TapKey(hwnd, L"Отмена");
            Pump(50);
            EXPECT_FALSE(IsWindowVisible(dlg)) << "ended";
        });
        // The tap on the second row opens the profile's dialog, during which the callback above
        // runs. The lines below look at the frame once the dialog has ended.
        PostTapOnRow(Profiles(frame).GetHwnd(), 1);
        EXPECT_TRUE(IsWindowEnabled(hwnd));
        EXPECT_EQ(GetActiveWindow(), hwnd) << "the frame is active again after the dialog";
        TapKey(hwnd, L"Отмена");
    });
    EXPECT_TRUE(checked);
}

}  // namespace

namespace {

using TodayOptions = ConfigTest;

// The Today screen's options entry of the item (ordinal 241 of the library, template 500):
// it closes at once and starts the program found beside the library.
TEST_F(TodayOptions, TheItemsOptionsEntryStartsTheConfigurationProgram)
{
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"saldovik-options\\";
    // The result is not looked at, as the folder may be left from an earlier run. The copies below
    // overwrite old files and do report failure.
    CreateDirectoryW(dir.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(CFG_EXE, (dir + L"Cfg.exe").c_str(), FALSE));
    // Program and library get a folder of their own, so that a program found anywhere else has a
    // different path and fails the check below.
    ASSERT_TRUE(CopyFileW(SALDOVIK_DLL_BUILT, (dir + L"Saldovik.dll").c_str(), FALSE));
    HMODULE dll = LoadLibraryW((dir + L"Saldovik.dll").c_str());
    ASSERT_NE(dll, nullptr);
    auto options = reinterpret_cast<DLGPROC>(reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(241))));
    ASSERT_NE(options, nullptr);
    ASSERT_NE(FindResourceW(dll, MAKEINTRESOURCEW(500), RT_DIALOG), nullptr);

    // The call returns when the dialog ends. Nobody answers it here, so the procedure has to end
    // it itself.
    EXPECT_EQ(DialogBoxParamW(dll, MAKEINTRESOURCEW(500), shell, options, 0), IDCANCEL);
    HWND frame = nullptr;
    for (DWORD start = GetTickCount(); !frame && GetTickCount() - start < 30000;) {
        Pump(50);
        frame = FindWindowW(CFG_WINDOW_CLASS, nullptr);
        // A window that exists but is not yet visible counts as not found, so the loop goes on
        // until the program has really come up or 30 seconds are over.
        if (frame && !IsWindowVisible(frame))
            frame = nullptr;
    }
    ASSERT_NE(frame, nullptr) << "the program came up";
    DWORD pid = 0;
    GetWindowThreadProcessId(frame, &pid);
    // The test process may have frames of the same class, so the window must be shown to belong to
    // another process.
    EXPECT_NE(pid, GetCurrentProcessId());
    // One right is for asking the image path, the other for waiting. The handle is opened while
    // the program runs, so its end can still be seen through it.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    ASSERT_NE(process, nullptr);
    WCHAR image[MAX_PATH] = L"";
    DWORD cch = MAX_PATH;
    QueryFullProcessImageNameW(process, 0, image, &cch);
    // Compared without regard to case, as Windows paths are. If the query fails, image stays empty
    // and the check fails.
    EXPECT_EQ(_wcsicmp(image, (dir + L"Cfg.exe").c_str()), 0) << "the program beside the library";
    PostMessageW(frame, WM_COMMAND, IDCANCEL, 0);
    // The program must have ended before its file can be deleted, and the library must be freed
    // before the same is done with it.
    EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
    CloseHandle(process);
    FreeLibrary(dll);
    DeleteFileW((dir + L"Cfg.exe").c_str());
    DeleteFileW((dir + L"Saldovik.dll").c_str());
    // Removes just an empty folder, so both copies have to be gone first.
    RemoveDirectoryW(dir.c_str());
}

}  // namespace
