/*
 * Runs the messaging service as a separate process and checks what becomes of SMS put into its
 * spool: a rule client files them into profile folders, trims those folders and signals an event,
 * and what no profile takes stays in the inbox. The test and the service meet only in shared
 * state: the registry, the spool folder, the message store and a named event. The fixture
 * therefore sets up the settings, installs the library and registers the client before a test
 * starts the service. Tests wait until the spool is drained, or stop the service, before they
 * judge the folders and the inbox.
 */
#include <gtest/gtest.h>

#include "Profile.h"
#include "RuleClient.h"
#include "Settings.h"
#include "SmsSpool.h"
#include "StoreHelpers.h"
#include "TestSupport.h"
#include "kfuncs.h"
#include "msgstore.h"

#include <map>
#include <set>
#include <string>
#include <thread>

CSettings g_Settings(CSettings::ProcessWide);

namespace {

const std::wstring kRoot = SETTINGS_ROOT_KEY;
const wchar_t kInstallDir[] = L"C:\\Program Files\\Zarnik\\Saldovik";
const wchar_t kContacts[] = L"Software\\HandheldPlatform\\Contacts";
const int kHistSave = 5;

// Cuts each character down to one char, so it holds for ASCII names only. The reader child turns
// its arguments back with CP_ACP.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Whether some message file under the store's folder holds these characters, byte for byte.
bool StoreFileHolds(const std::wstring& dir, const std::wstring& text)
{
    // The search is for the raw UTF-16 bytes, so a NUL or an unpaired surrogate inside the text
    // counts like any other character.
    const std::string wanted(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = dir + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A continue in this loop jumps to its condition: a hit in a subfolder ends the
            // search, and otherwise the next entry is fetched.
            found = StoreFileHolds(path, text);
            continue;
        }
        // A file that cannot be opened with this sharing, for instance one still open for writing,
        // is passed over and does not end the search.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        std::string data(GetFileSize(h, nullptr), '\0');
        DWORD got = 0;
        if (!data.empty() && ReadFile(h, &data[0], static_cast<DWORD>(data.size()), &got, nullptr))
            found = data.find(wanted) != std::string::npos;
        CloseHandle(h);
    } while (!found && FindNextFileW(find, &fd));
    FindClose(find);
    return found;
}

// Saldovik.dll where the registration points, for the length of a test; what was there
// before is put back.
class InstalledLibrary {
public:
    InstalledLibrary()
    {
        m_target = std::wstring(kInstallDir) + L"\\Saldovik.dll";
        m_backup = m_target + L".before-test";
        // Only folders made here are remembered, the innermost first, because RemoveDirectoryW
        // takes empty folders only and the inner one has to go before its parent.
        for (const wchar_t* dir : { L"C:\\Program Files\\Zarnik", kInstallDir })
            if (CreateDirectoryW(dir, nullptr))
                m_madeDirs.insert(m_madeDirs.begin(), dir);
        // A library already installed is moved aside before the copy; m_existed tells the
        // destructor whether there is one to bring back.
        m_existed = MoveFileExW(m_target.c_str(), m_backup.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        ok = CopyFileW(SALDOVIK_DLL_FILE, m_target.c_str(), FALSE) != 0;
    }
    ~InstalledLibrary()
    {
        // The test's copy goes first: the move below has no replace flag and would fail with a
        // file still in its place.
        DeleteFileW(m_target.c_str());
        if (m_existed)
            MoveFileExW(m_backup.c_str(), m_target.c_str(), 0);
        for (const std::wstring& d : m_madeDirs)
            RemoveDirectoryW(d.c_str());
    }
    bool ok = false;

private:
    std::wstring m_target, m_backup;
    std::vector<std::wstring> m_madeDirs;
    bool m_existed = false;
};

// The device's messaging service, started for a test and stopped at its end.
class Service {
public:
    Service() { Start(); }
    ~Service() { Stop(); }
    // CreateProcessW may write into its command line, hence the writable string. If the launch
    // fails, m_process stays null and Running() is false.
    void Start()
    {
        std::wstring cmd = L"\"" + std::wstring(MESSAGING_SERVICE_FILE) + L"\" run";
        STARTUPINFOW si = { sizeof(si) };
        PROCESS_INFORMATION pi = {};
        if (CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            m_process = pi.hProcess;
        }
    }
    // Stops after the message in hand; the exit code of the service.
    DWORD Stop()
    {
        // A second call finds no process and returns 0, so a test can call Stop() to check the
        // exit code and the destructor then has nothing left to do.
        if (!m_process)
            return 0;
        // The request is made by a second run of the same program, which Command waits for. The
        // service process itself is awaited below.
        Command(L"stop 60000");
        DWORD code = 99;
        // A service that has not ended after another minute is terminated, with a code other than
        // the 0 the tests expect.
        if (WaitForSingleObject(m_process, 60000) != WAIT_OBJECT_0)
            TerminateProcess(m_process, 98);
        GetExitCodeProcess(m_process, &code);
        CloseHandle(m_process);
        m_process = nullptr;
        return code;
    }
    // A wait of zero length only polls: WAIT_TIMEOUT means that the process has not ended.
    bool Running() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }
    // Runs the service program with other arguments and returns its exit code after waiting up to
    // two minutes. 97 stands for a program that could not be launched, so that it differs from the
    // 0 the tests compare with.
    static DWORD Command(const std::wstring& args)
    {
        std::wstring cmd = L"\"" + std::wstring(MESSAGING_SERVICE_FILE) + L"\" " + args;
        STARTUPINFOW si = { sizeof(si) };
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return 97;
        DWORD code = 96;
        WaitForSingleObject(pi.hProcess, 120000);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return code;
    }

private:
    HANDLE m_process = nullptr;
};

// Reads the newest message of each profile folder over and over, as the Today item
// does, until told to stop; fails when it ever sees a folder holding more than HistSave.
int ReaderRole(int argc, char** argv)
{
    // argv[0] names the stop event and the rest are profile folders. Codes 10 and 11 mean that the
    // role could not begin, apart from the verdicts at the end.
    if (argc < 2)
        return 10;
    HANDLE stop = OpenEventA(SYNCHRONIZE, FALSE, argv[0]);
    if (!stop)
        return 11;
    int reads = 0, over = 0;
    while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
        for (int i = 1; i < argc; ++i) {
            CProfile p;
            MultiByteToWideChar(CP_ACP, 0, argv[i], -1, p.Capt, 32);
            p.SMS_N = HIST_NEWEST;
            reads += p.ReadMessage() ? 1 : 0;
            // Checked after every read, not just at the end, so a folder that is over the limit
            // only for a moment while it is being trimmed can be caught too.
            over += p.SmsCount > kHistSave ? 1 : 0;
        }
    }
    CloseHandle(stop);
    // Seeing too many messages outweighs everything else. Without that, 0 needs at least one
    // successful read, since a reader that read nothing has proved nothing.
    return over ? 2 : reads ? 0 : 3;
}
ChildRole readerRole("folder-reader", ReaderRole);

class DeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Ok());
        ASSERT_TRUE(library.ok);
        // The event resets itself when waited for, so this takes away a signal left over from
        // earlier; otherwise a test could mistake it for its own.
        WaitForSingleObject(newSms, 0);
        // The settings start empty. The snapshot in root was taken when the fixture was
        // constructed, before this.
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
        SetDword(HKEY_CURRENT_USER, kRoot, L"Groups", 3);
        SetDword(HKEY_CURRENT_USER, kRoot, L"HistSave", kHistSave);
        SetDword(HKEY_CURRENT_USER, kRoot, L"Vibro", 0);
        SetString(HKEY_CURRENT_USER, kRoot, L"WAV", L"");
        // Profiles 0 and 2 are matched by a word in the text, profile 1 by the sender's number, so
        // a burst goes through both ways of matching.
        Profile(0, a.name, L"", L"KWA");
        Profile(1, b.name, L"+70000000002", L"");
        Profile(2, c.name, L"", L"KWC");
        // Gives profile 1's number a contact name, which the tests expect as the sender name in
        // place of the number.
        SetString(HKEY_CURRENT_USER, kContacts, L"+70000000002", L"Оператор Б");
        for (const wchar_t* prefix : { L"KWA #", L"B #", L"KWC #", L"none #" })
            cleanup.RememberPrefix(prefix);
        // Last, because it loads the library from the install folder, where the library member has
        // put it by now.
        Register();
    }
    void TearDown() override
    {
        WaitForSingleObject(newSms, 0);
        CloseHandle(newSms);
    }

    // One profile's settings lie in a subkey numbered from 0: n = 1 writes to SMS1 under the root
    // key.
    void Profile(int n, const std::wstring& capt, const std::wstring& numb, const std::wstring& fltr)
    {
        std::wstring key = kRoot + L"\\SMS" + std::to_wstring(n);
        SetString(HKEY_CURRENT_USER, key, L"Capt", capt);
        SetString(HKEY_CURRENT_USER, key, L"Numb", numb);
        SetString(HKEY_CURRENT_USER, key, L"Fltr", fltr);
    }

    // Registers the rule client through the installed library's own export, found by
    // its ordinal, as the Today item does when its window is created.
    void Register()
    {
        HMODULE dll = LoadLibraryW(L"C:\\Program Files\\Zarnik\\Saldovik\\Saldovik.dll");
        ASSERT_TRUE(dll);
        const struct {
            WORD ordinal;
            const char* name;
        } exports[] = { { 242, "DllCanUnloadNow" },
                        { 243, "DllGetClassObject" },
                        { 244, "DllRegisterServer" },
                        { 245, "DllUnregisterServer" } };
        // Each export is looked up by number and by name, and both must give the same address: a
        // caller that knows only the ordinal would otherwise reach a different function.
        for (const auto& e : exports) {
            FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal));
            EXPECT_TRUE(byOrdinal) << e.name;
            EXPECT_EQ(byOrdinal, GetProcAddress(dll, e.name)) << e.name;
        }
        typedef HRESULT(STDAPICALLTYPE * Fn)();
        Fn registerServer = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(244))));
        ASSERT_TRUE(registerServer);
        EXPECT_EQ(registerServer(), S_OK);
        // What registration leaves is in the registry, so the library need not stay loaded in this
        // process.
        FreeLibrary(dll);
    }

    // Lists what a folder holds now; the folder reference is released here and the caller gets
    // plain copies.
    std::vector<StoredMessage> Folder(const std::wstring& name)
    {
        IMAPIFolder* f = s.Folder(name);
        std::vector<StoredMessage> list = s.List(f);
        f->Release();
        return list;
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The snapshots are taken before anything else is touched and go last, and the
    // cleanup and test folders, which use the session s, go before it.
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    RegistrySnapshot classKey{ HKEY_CLASSES_ROOT, RULE_CLIENT_CLASS_KEY };
    RegistrySnapshot rules{ HKEY_LOCAL_MACHINE, SMS_RULES_KEY };
    RegistrySnapshot eventData{ HKEY_CURRENT_USER, L"Software\\HandheldPlatform\\EventData" };
    RegistrySnapshot contacts{ HKEY_CURRENT_USER, kContacts };
    InstalledLibrary library;
    StoreSession s;
    InboxCleanup cleanup{ s };
    TestFolder a{ s, L"A" }, b{ s, L"B" }, c{ s, L"C" };
    // Auto-reset and not signalled at first: one successful wait uses the signal up.
    HANDLE newSms = CreateEventW(nullptr, FALSE, FALSE, NEW_SMS_EVENT);
};

TEST_F(DeviceTest, ABurstForThreeProfilesIsFiledTrimmedAndSignalledWhileAReaderReads)
{
    Service service;
    ASSERT_TRUE(service.Running());
    // The process id keeps the name from clashing with another run. The event is manual-reset, so
    // it stays set until the child looks at it.
    std::string stopName = "DeviceTestReaderStop" + std::to_string(GetCurrentProcessId());
    HANDLE stopReader = CreateEventA(nullptr, TRUE, FALSE, stopName.c_str());
    int reader = -1;
    // RunChild returns only when the child has ended, so it gets a thread of its own. The result
    // in reader is looked at after the join and not before.
    std::thread readerThread(
        [&] { reader = RunChild("folder-reader", { stopName, Narrow(a.name), Narrow(b.name), Narrow(c.name) }, 600000); });

    // Every fourth message belongs to no profile; the last one too, so the last signal
    // comes from the message before it (profile 2).
    std::map<int, std::vector<std::wstring>> sent;
    // Fifty messages of each kind. Number 198 is of kind 2 and goes to profile 2; number 199 is of
    // kind 3 and belongs to nobody.
    for (int i = 0; i < 200; ++i) {
        int kind = i % 4;
        std::wstring n = std::to_wstring(i);
        std::wstring text = kind == 0 ? L"KWA #" + n : kind == 1 ? L"B #" + n : kind == 2 ? L"KWC #" + n : L"none #" + n;
        std::wstring sender = kind == 1 ? L"+70000000002" : L"+7999000" + n;
        ASSERT_TRUE(SpoolIncomingSms(sender, text));
        sent[kind].push_back(text);
    }
    // The reader is stopped only once the spool is empty, so it has been reading through all the
    // filing and trimming.
    EXPECT_TRUE(WaitSpoolDrained(300000));
    SetEvent(stopReader);
    readerThread.join();
    CloseHandle(stopReader);
    EXPECT_EQ(reader, 0) << "2: a folder held more than HistSave; 3: nothing was read";

    const std::wstring folders[] = { a.name, b.name, c.name };
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<StoredMessage> list = Folder(folders[kind]);
        std::vector<std::wstring> texts;
        for (const StoredMessage& m : list)
            texts.push_back(m.text);
        // The last five of the fifty sent: for kind 0 these are KWA #180, #184, #188, #192 and
        // #196. Comparing whole lists checks the order as well.
        std::vector<std::wstring> newest(sent[kind].end() - kHistSave, sent[kind].end());
        EXPECT_EQ(texts, newest) << "profile " << kind << ": the newest HistSave, oldest first";
        for (const StoredMessage& m : list)
            EXPECT_EQ(m.senderName, kind == 1 ? L"Оператор Б" : m.senderAddress) << "a contact's name, else the number";
    }
    // A multiset, because a set would hide a message that was left in the inbox twice.
    std::multiset<std::wstring> inbox;
    for (const StoredMessage& m : s.List(s.inbox))
        inbox.insert(m.text);
    for (const std::wstring& t : sent[3])
        EXPECT_EQ(inbox.count(t), 1u) << "unhandled, left in the inbox once";
    for (int kind = 0; kind < 3; ++kind)
        for (const std::wstring& t : sent[kind])
            EXPECT_EQ(inbox.count(t), 0u) << "filed, not left behind";

    // However many signals were raised, an auto-reset event holds one, so a single wait is enough.
    // The number read afterwards is the one set last.
    EXPECT_EQ(WaitForSingleObject(newSms, 0), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(newSms), 2u) << "the last signal carries the last profile's number";
    EXPECT_EQ(service.Stop(), 0u);
}

TEST_F(DeviceTest, TheNetworksSentTimeIsStoredWithTheSms)
{
    // Sent an hour before it arrives; the other one carries no time of its own.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER hourAgo = { { now.dwLowDateTime, now.dwHighDateTime } };
    // One hour in FILETIME units of 100 ns: 3600 s times 10,000,000.
    hourAgo.QuadPart -= 36000000000ULL;
    const FILETIME sent = { hourAgo.LowPart, hourAgo.HighPart };
    {
        // The service has stopped by the end of this block, so the folder no longer changes while
        // it is read below.
        Service service;
        ASSERT_TRUE(service.Running());
        ASSERT_TRUE(SpoolIncomingSms(L"+7999", L"KWA late", &sent));
        ASSERT_TRUE(SpoolIncomingSms(L"+7999", L"KWA on time"));
        ASSERT_TRUE(WaitSpoolDrained(60000));
        EXPECT_EQ(service.Stop(), 0u);
    }
    CProfile p;
    wcscpy(p.Capt, a.name.c_str());
    const auto ticks = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // Newest by sent time first: the late one is the older of the two.
    p.SMS_N = 1;
    ASSERT_TRUE(p.ReadMessage());
    EXPECT_STREQ(p.SMS, L"KWA late");
    EXPECT_EQ(ticks(p.Sent), hourAgo.QuadPart);
    EXPECT_GT(ticks(p.Time), hourAgo.QuadPart) << "%D and %T: when it was received";
    p.SMS_N = 0;
    ASSERT_TRUE(p.ReadMessage());
    EXPECT_STREQ(p.SMS, L"KWA on time");
    EXPECT_EQ(ticks(p.Sent), ticks(p.Time)) << "without the network's time: when the spool accepted it";
}

TEST_F(DeviceTest, StoppingAndRestartingTheServiceLosesNothing)
{
    // With -1 nothing is trimmed. The limit of five from SetUp would drop messages, and the counts
    // below could not add up.
    SetDword(HKEY_CURRENT_USER, kRoot, L"HistSave", static_cast<DWORD>(-1));
    std::vector<std::wstring> sent;
    // The service is stopped as soon as it has filed something, so that the rest waits in
    // the spool. On a loaded machine it may file a whole batch before this thread looks
    // again: then another batch is spooled and the stop tried again.
    size_t leftAfterStop = 0;
    for (int round = 0; round < 5 && leftAfterStop == 0; ++round) {
        for (int i = 0; i < 150; ++i) {
            // Numbered by the count so far, so a second batch goes on at #150 and every text stays
            // unique.
            sent.push_back(L"KWA #" + std::to_wstring(sent.size()));
            ASSERT_TRUE(SpoolIncomingSms(L"+7999", sent.back()));
        }
        // Counted while no service is running: the one from the round before was destroyed at the
        // end of that round. Any growth after this comes from the service started next.
        const size_t filedBefore = Folder(a.name).size();
        Service first;
        // Looks every 50 ms, for up to 30 seconds, until the folder has grown.
        for (int i = 0; i < 600 && Folder(a.name).size() == filedBefore; ++i)
            Sleep(50);
        EXPECT_EQ(first.Stop(), 0u);
        leftAfterStop = ListSpool().size();
    }
    ASSERT_GT(leftAfterStop, 0u) << "never stopped between messages in five batches";
    // Nothing lost and nothing doubled by the stop: a message counted in both places or in neither
    // would spoil the sum.
    EXPECT_EQ(Folder(a.name).size() + leftAfterStop, sent.size()) << "each message filed or still spooled";
    Service second;
    EXPECT_TRUE(WaitSpoolDrained(120000));
    std::vector<std::wstring> filed;
    for (const StoredMessage& m : Folder(a.name))
        filed.push_back(m.text);
    EXPECT_EQ(filed, sent) << "every message once, in arrival order";
}

TEST_F(DeviceTest, AnInterruptedFilingIsFinishedAfterARestart)
{
    // What a crash leaves: one message staged but not yet in the inbox, one already in
    // the inbox whose rule clients were interrupted once before (not offered again).
    CreateDirectoryW(L"C:\\Handheld", nullptr);
    CreateDirectoryW(SMS_SPOOL_DIR, nullptr);
    WCHAR staged[MSGSTORE_TOKEN_CHARS], retried[MSGSTORE_TOKEN_CHARS];
    SPropValue v[2] = {};
    v[0].ulPropTag = PR_SUBJECT_W;
    v[0].Value.lpszW = const_cast<LPWSTR>(L"KWA #staged");
    v[1].ulPropTag = PR_SENDER_EMAIL_ADDRESS_W;
    v[1].Value.lpszW = const_cast<LPWSTR>(L"+7999");
    ASSERT_EQ(MsgStoreStageMessage(s.inbox, 2, v, staged), S_OK);
    // The same property array serves for the second message; only the subject changes, and the
    // sender stays. This one is also committed, which puts it into the inbox.
    v[0].Value.lpszW = const_cast<LPWSTR>(L"KWA #retried");
    ASSERT_EQ(MsgStoreStageMessage(s.inbox, 2, v, retried), S_OK);
    ASSERT_EQ(MsgStoreCommitMessage(s.inbox, retried), S_OK);
    for (const auto& e : { std::make_pair(staged, L"taken"), std::make_pair(retried, L"retry") }) {
        WCHAR path[MAX_PATH];
        // The entries are empty files whose names carry everything: sixteen hex digits, the
        // message's store token and, as the extension, how far it had got.
        swprintf(path, MAX_PATH, SMS_SPOOL_DIR L"\\%016llX~%ls.%ls", 0ULL, e.first, e.second);
        HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // Opened without sharing, so it has to be closed before the service can open it.
        CloseHandle(h);
    }
    Service service;
    EXPECT_TRUE(WaitSpoolDrained(60000));
    std::vector<std::wstring> filed;
    for (const StoredMessage& m : Folder(a.name))
        filed.push_back(m.text);
    // Only the staged message reaches the profile folder. The other one matches the same profile
    // by its text, yet is not filed.
    EXPECT_EQ(filed, std::vector<std::wstring>{ L"KWA #staged" });
    int inInbox = 0;
    for (const StoredMessage& m : s.List(s.inbox))
        inInbox += m.text == L"KWA #retried";
    EXPECT_EQ(inInbox, 1) << "in the inbox, where the interrupted run left it";
}

TEST_F(DeviceTest, ADamagedEntryIsKeptAsideAndStrangeTextsPassWhole)
{
    CreateDirectoryW(L"C:\\Handheld", nullptr);
    CreateDirectoryW(SMS_SPOOL_DIR, nullptr);
    const wchar_t damaged[] = SMS_SPOOL_DIR L"\\0000000000000000.sms";
    const wchar_t keptAside[] = SMS_SPOOL_DIR L"\\damaged\\0000000000000000.sms";
    // Written straight into the spool folder, past SpoolIncomingSms, and before the service
    // starts, so that it is waiting next to a good message.
    HANDLE h = CreateFileW(damaged, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, "HSP1\xFF\xFF\xFF\x7F", 8, &put, nullptr);  // a text longer than the file
    CloseHandle(h);
    std::wstring text = L"KWA #";
    // Half a surrogate pair on its own, and another after the long run: conversion to another
    // encoding and back could replace them, so their survival shows that the text is kept as it
    // came.
    text += static_cast<wchar_t>(0xDFFF);
    text += std::wstring(5000, L'ё');
    text += static_cast<wchar_t>(0xD800);
    text += L'\0';  // kept whole: what follows a NUL is part of the message too
    text += L"после нуля";
    ASSERT_TRUE(SpoolIncomingSms(std::wstring(300, L'+'), text));
    Service service;
    EXPECT_TRUE(WaitSpoolDrained(60000));
    EXPECT_NE(GetFileAttributesW(keptAside), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(keptAside);
    RemoveDirectoryW(SMS_SPOOL_DIR L"\\damaged");
    std::vector<StoredMessage> filed = Folder(a.name);
    // Exactly one message is filed: the bad entry neither turns into a message nor keeps the good
    // one behind it from being handled.
    ASSERT_EQ(filed.size(), 1u);
    // Through MAPI a text ends at its NUL; the store holds all of it.
    EXPECT_EQ(filed[0].text, text.substr(0, text.find(L'\0')));
    EXPECT_TRUE(StoreFileHolds(L"C:\\Handheld\\MessageStore", text));
    EXPECT_EQ(filed[0].senderAddress, std::wstring(300, L'+'));
}

TEST_F(DeviceTest, WithoutARegisteredRuleClientMessagesStayInTheInbox)
{
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, SMS_RULES_KEY, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    // Takes away just the rule client's entry, before the service is started; the profiles and the
    // contact stay as SetUp made them.
    RegDeleteValueW(key, RULE_CLIENT_CLSID_TEXT);
    RegCloseKey(key);
    Service service;
    // The quotes keep the text with its space one argument. The number fits profile 1 and the text
    // profile 0, so with a rule client the message would not be left in the inbox.
    EXPECT_EQ(Service::Command(L"inject +70000000002 \"KWA #plain\""), 0u);
    EXPECT_EQ(Service::Command(L"wait 60000"), 0u);
    bool found = false;
    for (const StoredMessage& m : s.List(s.inbox))
        if (m.text == L"KWA #plain") {
            found = true;
            // The contact's name is there although no rule client ran, so it does not depend on
            // one.
            EXPECT_EQ(m.senderName, L"Оператор Б");
            EXPECT_EQ(m.senderAddress, L"+70000000002");
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(Folder(a.name).empty());
    // Without a rule client nothing is filed and nobody signals the event.
    EXPECT_NE(WaitForSingleObject(newSms, 0), WAIT_OBJECT_0);
}

}  // namespace
