#include "ConfigFixture.h"

#include "IncomingPage.h"
#include "Profile.h"
#include "ProfileFile.h"
#include "ProfileTransfer.h"
#include "Cfg.h"
#include "ShellTestWindows.h"

#include <deque>
#include <fstream>
#include <sstream>

namespace {

// The message boxes an import or export puts up, answered in turn: each records its text
// and taps the button given.
struct Answer {
    int button;  // IDYES, IDNO, IDCANCEL, IDOK
};
std::deque<Answer> g_answers;
std::vector<std::wstring> g_asked;

void AnswerNext(HWND box)
{
    g_asked.push_back(TextOf(GetDlgItem(box, 0xFFFF)));
    const int button = g_answers.empty() ? IDCANCEL : g_answers.front().button;
    if (!g_answers.empty())
        g_answers.pop_front();
    if (!g_answers.empty())
        WhenDialogShows(TextOf(box), AnswerNext);
    PostMessageW(box, WM_COMMAND, button, 0);
}

void Answering(const wchar_t* caption, std::initializer_list<int> buttons)
{
    g_answers.clear();
    g_asked.clear();
    for (int b : buttons)
        g_answers.push_back({ b });
    WhenDialogShows(caption, AnswerNext);
}

std::string Utf8(const std::wstring& w)
{
    std::string out(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr)), 0);
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
    out.pop_back();
    return out;
}

std::wstring Wide(const std::string& s)
{
    std::wstring out(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0)), 0);
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &out[0], static_cast<int>(out.size()));
    out.pop_back();
    return out;
}

const char kBalanceFile[] =
    "saldovik-profile 1\n"
    "caption \"Баланс\"\nnumber \"000100\"\nkeyword \"Баланс\"\nreset \"\"\n"
    "log-file \"\\\\balance_log.txt\"\nlog-line \"%D %T %b руб.\"\nscreen high\n"
    "templates 1\ntemplate\n  caption \"Оператор\"\n  keyword \"Баланс\"\n  parse \"Баланс: %bm руб.\"\n"
    "items 1\nitem\n  text \"%b руб.\"\n  size 30\n  x 48\n  y 2\n"
    "requests 1\nrequest\n  caption \"Баланс\"\n  text \"*100#\"\n"
    "examples 2\n"
    "example\n  sms \"Баланс: 237.50 руб.\"\n  value \"237.50\"\n  variable bm\n"
    "example\n  sms \"Остаток: 12.00 руб.\"\n  value \"12.00\"\n  variable bm\n"
    "end\n";

class ProfileTransfer : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"saldovik-transfer-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    void Open()
    {
        parent = CreateRecordingWindow(received, 240, 320);
        hwnd = CreateModeless(&page, g_hInstance, CIncomingPage::IDD, parent);
        ASSERT_NE(hwnd, nullptr);
        SetWindowPos(hwnd, nullptr, 0, 0, 240, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    void TearDown() override
    {
        if (parent)
            DestroyWindow(parent);
        for (const std::wstring& f : files)
            DeleteFileW(f.c_str());
        RemoveDirectoryW(folder.c_str());
        ConfigTest::TearDown();
    }
    std::wstring File(const std::wstring& name, const std::string& text)
    {
        const std::wstring path = folder + L"\\" + name;
        std::ofstream(path.c_str(), std::ios::binary) << text;
        files.push_back(path);
        return path;
    }
    std::string Read(const std::wstring& path)
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    CProfileList& List() { return *page.GetProfileList(); }

    CIncomingPage page;
    Received received;
    HWND parent = nullptr;
    HWND hwnd = nullptr;
    std::wstring folder;
    std::vector<std::wstring> files;
};

TEST_F(ProfileTransfer, TheMenusOfferExportForARowAndImportAlways)
{
    StoreProfile(0, L"Связь");
    Open();
    EXPECT_EQ(MenuTexts(List().BuildMenu(-1)), (std::vector<std::wstring>{ L"Новый", L"Новый из СМС…", L"Импорт…" }));
    EXPECT_EQ(MenuTexts(List().BuildMenu(0)),
              (std::vector<std::wstring>{ L"-", L"Новый", L"Новый из СМС…", L"Удалить", L"Свойства", L"Экспорт…", L"Импорт…",
                  L"График…", L"Экспорт истории…" }));
}

TEST_F(ProfileTransfer, ImportAddsTheProfileItsRequestAndAskedForTheLogPath)
{
    StoreRequest(0, L"Баланс", L"000100", L"*100#");
    g_Settings.LoadRequests();
    Open();
    const std::wstring path = File(L"balance.profile", kBalanceFile);
    const struct {
        const char* name;
        int logAnswer;
        const wchar_t* log;
        const wchar_t* caption;
    } cases[] = {
        { "log refused", IDNO, L"", L"Баланс" },
        { "log allowed, caption taken", IDYES, L"\\balance_log.txt", L"Баланс 2" },
    };
    for (const auto& c : cases) {
        // Two profiles of the same number would be offered an update: remove the number.
        if (List().GetCount() > 0)
            List().GetProfile(0)->Numb[0] = 0;
        const int before = List().GetCount();
        Answering(L"Импорт", { IDYES, c.logAnswer });
        EXPECT_TRUE(ImportProfile(hwnd, List(), path.c_str())) << c.name;
        ASSERT_EQ(g_asked.size(), 2u) << c.name;
        EXPECT_NE(g_asked[0].find(L"примеров 2, прочитано 1"), std::wstring::npos) << Utf8(g_asked[0]);
        EXPECT_NE(g_asked[0].find(L"Пример 2 «Остаток: 12.00 руб.»: ничего не прочитано"), std::wstring::npos)
            << Utf8(g_asked[0]);
        EXPECT_NE(g_asked[1].find(L"\\balance_log.txt"), std::wstring::npos) << Utf8(g_asked[1]);
        ASSERT_EQ(List().GetCount(), before + 1) << c.name;
        const CProfile& p = *List().GetProfile(before);
        EXPECT_STREQ(p.Capt, c.caption) << c.name;
        EXPECT_STREQ(p.Log, c.log) << c.name;
        EXPECT_STREQ(p.Fltr, L"Баланс");
        ASSERT_EQ(p.Templates.GetCount(), 1);
        EXPECT_STREQ(p.Templates[0].Text, L"Баланс: %bm руб.");
        ASSERT_EQ(p.DisplayItems.GetCount(), 1);
        EXPECT_EQ(p.DisplayItems[0].Pos.x, 24) << "made for a high-resolution screen, halved here";
        EXPECT_EQ(p.DisplayItems[0].Fnt.bSize, 15);
        EXPECT_EQ(g_Settings.Requests.GetCount(), 1) << "the same request is not added twice";
    }
    // Apply writes what the import put into the list.
    ASSERT_TRUE(ApplyProfiles(page));
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(1), L"Capt"), L"Баланс 2");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(1) + L"\\TI0", L"Capt"), L"%b руб.");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(1) + L"\\Ex1", L"Text"), L"Остаток: 12.00 руб.")
        << "the file's examples kept as the profile's taught examples";
}

TEST_F(ProfileTransfer, AFailingExampleCanBeDroppedAndAMalformedFileChangesNothing)
{
    Open();
    const std::wstring path = File(L"balance.profile", kBalanceFile);
    Answering(L"Импорт", { IDNO });
    EXPECT_FALSE(ImportProfile(hwnd, List(), path.c_str()));
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_NE(g_asked[0].find(L"ничего не прочитано"), std::wstring::npos);
    EXPECT_EQ(List().GetCount(), 0);
    EXPECT_EQ(g_Settings.Requests.GetCount(), 0);

    std::string cut = kBalanceFile;
    cut.resize(cut.find("requests"));
    const std::wstring malformed = File(L"cut.profile", cut);
    Answering(L"Импорт", { IDOK });
    EXPECT_FALSE(ImportProfile(hwnd, List(), malformed.c_str()));
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_NE(g_asked[0].find(L"строка 20: файл кончается раньше строки «end»"), std::wstring::npos) << Utf8(g_asked[0]);
    EXPECT_EQ(List().GetCount(), 0);
}

// Latin letters of a message outside «...», where it quotes the file or names its keys.
std::wstring LatinOutsideQuotes(const std::wstring& text)
{
    std::wstring latin;
    int depth = 0;
    for (wchar_t c : text) {
        depth += c == L'«' ? 1 : c == L'»' ? -1 : 0;
        if (depth == 0 && ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')))
            latin += c;
    }
    return latin;
}

TEST_F(ProfileTransfer, AWrongFileIsRefusedInRussianWithItsLine)
{
    const std::string head = "saldovik-profile 1\ncaption \"Банк\"\nnumber \"900\"\n";
    const struct {
        const char* name;
        std::string text;
        int line;
        const wchar_t* says;
    } cases[] = {
        { "shopping list", "Молоко 2 л\nХлеб\n", 1, L"первой строкой ожидается «saldovik-profile 1»" },
        { "reg file", "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n", 1,
          L"первой строкой ожидается «saldovik-profile 1»" },
        { "picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1, L"не в кодировке «UTF-8»" },
        { "empty", "", 1, L"файл пуст" },
        { "cut short", head + "templates 0\n", 5, L"файл кончается раньше строки «end»" },
        { "newer version", "saldovik-profile 2\n", 1, L"только версию 1 файла группы, а в файле «2»" },
        { "unknown key", head + "colour \"red\"\n", 4, L"неизвестный ключ «colour»" },
        { "not a key", head + "Caption \"Банк\"\n", 4, L"в начале строки ожидается ключ" },
        { "number out of range", head + "templates 0\nitems 1\nitem\n  size 9000\n", 7,
          L"«size»: ожидается целое число от " },
        { "too long", head + "keyword \"" + std::string(300, 'x') + "\"\n", 4, L"«keyword»: длина текста 300 знаков" },
        { "a line of any length", head + "screen " + std::string(100000, 'w') + "\n", 4,
          L"«screen»: ожидается «normal» или «high», а не «wwww" },
        { "value not in the SMS",
          head + "templates 0\nitems 0\nrequests 0\nexamples 1\nexample\n sms \"Баланс 5\"\n value \"7\"\n"
                 " variable bm\nend\n",
          12, L"«7» нет в СМС примера (строка 10)" },
    };
    Open();
    for (const auto& c : cases) {
        const std::wstring path = File(L"wrong.profile", c.text);
        Answering(L"Импорт", { IDOK });
        EXPECT_FALSE(ImportProfile(hwnd, List(), path.c_str())) << c.name;
        ASSERT_EQ(g_asked.size(), 1u) << c.name;
        const std::wstring& box = g_asked[0];
        const std::wstring at = L"строка " + std::to_wstring(c.line) + L": ";
        const size_t reason = box.find(at);
        ASSERT_NE(reason, std::wstring::npos) << c.name << ": " << Utf8(box);
        EXPECT_NE(box.find(c.says, reason), std::wstring::npos) << c.name << ": " << Utf8(box);
        EXPECT_EQ(LatinOutsideQuotes(box.substr(reason)), L"") << c.name << ": " << Utf8(box);
        EXPECT_LT(box.size(), 400u) << c.name;  // what it quotes of the file is cut
    }
    EXPECT_EQ(List().GetCount(), 0);
}

TEST(ProfileFileReasons, EachHasARussianText)
{
    const std::wstring args[4] = { L"ключ", L"2", L"3", L"текст" };
    for (int r = 0; r < PFR_COUNT; ++r) {
        const std::wstring text = FillReason(LoadStr(IDS_PROFILE_FILE_REASON + r), args);
        EXPECT_NE(text.find_first_of(L"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), std::wstring::npos) << r << ": " << Utf8(text);
        EXPECT_EQ(text.find(L'%'), std::wstring::npos) << r << ": " << Utf8(text);
        EXPECT_EQ(LatinOutsideQuotes(text), L"") << r << ": " << Utf8(text);
    }
}

TEST_F(ProfileTransfer, TheSameNumberIsUpdatedOnlyWhenTheUserSaysSo)
{
    StoreProfile(0, L"Мой оператор", L"000100", L"старое");
    SetString(HKEY_CURRENT_USER, ProfileKey(0), L"SMS", L"Баланс: 5.00 руб.");
    SetString(HKEY_CURRENT_USER, ProfileKey(0), L"Log", L"\\mine.txt");
    SetDword(HKEY_CURRENT_USER, ProfileKey(0), L"SMS_N", 2);
    SetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Var0", L"WV", L"5.00");
    {
        HKEY var;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (ProfileKey(0) + L"\\Var0").c_str(), 0, KEY_SET_VALUE, &var), 0);
        RegSetValueExW(var, L"Ch", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"bm"), 4);
        RegCloseKey(var);
    }
    Open();
    ASSERT_EQ(List().GetCount(), 1);
    const std::wstring path = File(L"balance.profile", kBalanceFile);
    struct {
        int answer;
        int rows;
        bool changed;
    } cases[] = {
        { IDCANCEL, 1, false },
        { IDNO, 2, false },
        { IDYES, 1, true },
    };
    for (const auto& c : cases) {
        Answering(L"Импорт", { IDYES, c.answer, IDNO });
        EXPECT_EQ(ImportProfile(hwnd, List(), path.c_str()), c.answer != IDCANCEL);
        ASSERT_GE(g_asked.size(), 2u);
        EXPECT_NE(g_asked[1].find(L"«Мой оператор»"), std::wstring::npos) << Utf8(g_asked[1]);
        EXPECT_EQ(List().GetCount(), c.rows) << c.answer;
        const CProfile& p = *List().GetProfile(0);
        EXPECT_STREQ(p.Capt, L"Мой оператор") << "the caption names the history's folder";
        EXPECT_STREQ(p.Fltr, c.changed ? L"Баланс" : L"старое") << c.answer;
        EXPECT_EQ(p.Templates.GetCount(), c.changed ? 1 : 0) << c.answer;
        EXPECT_STREQ(p.SMS, L"Баланс: 5.00 руб.");
        EXPECT_EQ(p.SMS_N, 2);
        EXPECT_STREQ(p.Log, L"\\mine.txt") << "the log path refused keeps the profile's own";
        if (c.rows == 2) {
            EXPECT_STREQ(List().GetProfile(1)->Capt, L"Баланс");
        }
        if (c.answer == IDNO)
            List().RemoveProfile(1);  // the next case updates, and would be asked about two
    }
    ASSERT_TRUE(ApplyProfiles(page));
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\TI0", L"Capt"), L"%b руб.")
        << "the display item of the update is stored";
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0), L"SMS"), L"Баланс: 5.00 руб.");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Var0", L"WV"), L"5.00");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Tpl0", L"Text"), L"Баланс: %bm руб.");
}

TEST_F(ProfileTransfer, ExportWritesTheStoresDisplayItemsAndImportGivesTheProfileBack)
{
    StoreProfile(0, L"Баланс", L"000100", L"Баланс");
    SetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Tpl0", L"Text", L"Баланс: %bm р.");
    SetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\TI0", L"Capt", L"%b руб.");
    StoreRequest(0, L"Баланс", L"000100", L"*100#");
    StoreRequest(1, L"Другой", L"900", L"?");
    g_Settings.LoadRequests();
    Open();
    // The Today item changes its item after this program loaded it.
    SetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\TI0", L"Capt", L"Остаток %b");
    const std::wstring path = folder + L"\\export.profile";
    files.push_back(path);
    ASSERT_TRUE(ExportProfile(*List().GetProfile(0), path.c_str()));
    const std::wstring text = Wide(Read(path));
    EXPECT_NE(text.find(L"  text \"Остаток %b\"\n"), std::wstring::npos) << Utf8(text);
    EXPECT_NE(text.find(L"requests 1\nrequest\n  caption \"Баланс\"\n  text \"*100#\"\n"), std::wstring::npos);
    EXPECT_EQ(text.find(L"Другой"), std::wstring::npos) << "a request to another number";
    EXPECT_NE(text.find(L"screen normal\n"), std::wstring::npos);
    EXPECT_EQ(GetFileAttributesW((path + L".part").c_str()), INVALID_FILE_ATTRIBUTES);

    // Deleted, then imported back: the same definition.
    List().RemoveProfile(0);
    Answering(L"Импорт", { IDYES });
    ASSERT_TRUE(ImportProfile(hwnd, List(), path.c_str()));
    EXPECT_NE(g_asked[0].find(L"примеров СМС в файле нет"), std::wstring::npos) << Utf8(g_asked[0]);
    ASSERT_EQ(List().GetCount(), 1);
    const CProfile& p = *List().GetProfile(0);
    EXPECT_STREQ(p.Capt, L"Баланс");
    EXPECT_STREQ(p.Fltr, L"Баланс");
    ASSERT_EQ(p.Templates.GetCount(), 1);
    EXPECT_STREQ(p.Templates[0].Text, L"Баланс: %bm р.");
    ASSERT_EQ(p.DisplayItems.GetCount(), 1);
    EXPECT_STREQ(p.DisplayItems[0].Capt, L"Остаток %b");
    EXPECT_EQ(g_Settings.Requests.GetCount(), 2);

    // A file with examples updates it; exported again, its examples (now the profile's) go along.
    const std::wstring withExamples = File(L"balance.profile", kBalanceFile);
    Answering(L"Импорт", { IDYES, IDYES, IDNO });
    ASSERT_TRUE(ImportProfile(hwnd, List(), withExamples.c_str()));
    ASSERT_TRUE(ExportProfile(*List().GetProfile(0), path.c_str()));
    EXPECT_NE(Wide(Read(path)).find(L"examples 2\nexample\n  sms \"Баланс: 237.50 руб.\"\n  value \"237.50\"\n"),
              std::wstring::npos);
}

}  // namespace
