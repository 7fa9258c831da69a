/*
 * Checks a message store through its MAPI interfaces, and the recorded state of the device's LEDs.
 * The store tests share a fixture whose session opens folders, adds messages and lists them back,
 * so assertions mostly rest on what a later listing returns. Entry identifiers come from adding or
 * listing a message and go back in to open, move or delete it. One test runs the child roles
 * defined here as separate processes; its named event must exist before the movers start, because
 * they open it and do not create it.
 */
#include <gtest/gtest.h>

#include <mapix.h>
#include <mapiutil.h>

#include "StoreHelpers.h"
#include "TestSupport.h"
#include "msgstore.h"
#include "nled.h"

#include <algorithm>
#include <set>
#include <string>
#include <thread>

namespace {

const wchar_t kStoreNames[] = L"Software\\HandheldPlatform\\MessageStores";

std::vector<std::wstring> Texts(const std::vector<StoredMessage>& list)
{
    std::vector<std::wstring> t;
    for (const StoredMessage& m : list)
        t.push_back(m.text);
    return t;
}

// Joins the first cut bytes of base and tail as raw UTF-16 bytes without a terminator: cut 12 and
// tail "SMS" give 12 + 3 * 2 = 18 bytes. A nonzero kind overwrites byte 8, so the kept prefix must
// then have at least 9 bytes.
std::vector<BYTE> IdOf(const std::vector<BYTE>& base, size_t cut, const std::wstring& tail, BYTE kind = 0)
{
    std::vector<BYTE> id(base.begin(), base.begin() + std::min(cut, base.size()));
    if (kind)
        id[8] = kind;
    const BYTE* t = reinterpret_cast<const BYTE*>(tail.data());
    id.insert(id.end(), t, t + tail.size() * sizeof(wchar_t));
    return id;
}

// Reports only the result code: an object that does open is released at once. An empty id goes in
// as a null pointer with length 0.
HRESULT Open(StoreSession& s, const std::vector<BYTE>& id)
{
    ULONG type = 0;
    IUnknown* unk = nullptr;
    HRESULT hr = s.store->OpenEntry(static_cast<ULONG>(id.size()), id.empty() ? nullptr : (LPENTRYID)id.data(),
                                    nullptr, 0, &type, &unk);
    if (unk)
        unk->Release();
    return hr;
}

// MESSAGE_MOVE turns the copy into a move. The one list entry points into id's own buffer, so id
// has to live until the call returns.
HRESULT Move(IMAPIFolder* from, IMAPIFolder* to, const std::vector<BYTE>& id)
{
    SBinary bin = { static_cast<ULONG>(id.size()), const_cast<BYTE*>(id.data()) };
    ENTRYLIST list = { 1, &bin };
    return from->CopyMessages(&list, nullptr, to, 0, nullptr, MESSAGE_MOVE);
}

class MessageStore : public testing::Test {
protected:
    StoreSession s;
};

TEST_F(MessageStore, ListsTheSmsStoreAmongOthersAndNamesCanBeChanged)
{
    RegistrySnapshot names(HKEY_CURRENT_USER, kStoreNames);
    // Takes a fresh table on each call, so the second call can see the name written in between.
    // Names are copied out before FreeProws releases the row memory.
    auto storeNames = [&] {
        std::vector<std::wstring> result;
        IMAPITable* t = nullptr;
        EXPECT_EQ(s.session->GetMsgStoresTable(0, &t), S_OK);
        SizedSPropTagArray(1, cols) = { 1, { PR_DISPLAY_NAME_W } };
        t->SetColumns(reinterpret_cast<LPSPropTagArray>(&cols), 0);
        LPSRowSet rows = nullptr;
        EXPECT_EQ(t->QueryRows(10, 0, &rows), S_OK);
        for (ULONG i = 0; i < rows->cRows; ++i)
            result.push_back(rows->aRow[i].lpProps[0].Value.lpszW);
        FreeProws(rows);
        t->Release();
        return result;
    };
    ASSERT_TRUE(s.Ok());
    EXPECT_EQ(storeNames(), (std::vector<std::wstring>{ L"ActiveSync", L"SMS" }));
    SetString(HKEY_CURRENT_USER, kStoreNames, L"SMS", L"sms");
    EXPECT_EQ(storeNames(), (std::vector<std::wstring>{ L"ActiveSync", L"sms" }));
}

TEST_F(MessageStore, KeepsAnyTextWholeAndExact)
{
    TestFolder f(s);
    ASSERT_TRUE(f.folder);
    // Neither surrogate has its partner beside it, so this is not valid UTF-16, and a store that
    // converted text with replacement characters would change it.
    std::wstring lone = L"a";
    lone += static_cast<wchar_t>(0xD800);
    lone += L"b";
    lone += static_cast<wchar_t>(0xDC00);
    std::wstring huge(100000, L'Ж');
    const std::wstring texts[] = { L"", L"Баланс 12.50 р.", lone, huge };
    for (int i = 0; i < 4; ++i)
        ASSERT_FALSE(s.Add(f.folder, texts[i], L"+7916" + std::to_wstring(i), TestTime(i), lone).empty());
    std::vector<StoredMessage> list = s.List(f.folder);
    ASSERT_EQ(list.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].text, texts[i]) << i;
        EXPECT_EQ(list[i].senderAddress, L"+7916" + std::to_wstring(i));
        EXPECT_EQ(list[i].senderName, lone);
        EXPECT_EQ(list[i].time, TestTime(i));
    }
}

TEST_F(MessageStore, OrdersByDeliveryTimeThenArrival)
{
    TestFolder f(s);
    // Arrival order: b1 (t5), a1 (t1), b2 (t5), a2 (t1), c (t9), b3 (t5).
    const std::pair<const wchar_t*, int> added[] = { { L"b1", 5 }, { L"a1", 1 }, { L"b2", 5 },
                                                     { L"a2", 1 }, { L"c", 9 },  { L"b3", 5 } };
    for (const auto& a : added)
        s.Add(f.folder, a.first, L"1", TestTime(a.second));
    std::vector<std::wstring> oldest = Texts(s.List(f.folder, false));
    // Equal times keep arrival order: a1 and a2 share time 1, b1, b2 and b3 share time 5, and c at
    // 9 comes last.
    EXPECT_EQ(oldest, (std::vector<std::wstring>{ L"a1", L"a2", L"b1", L"b2", L"b3", L"c" }));
    // Ties are reversed too: newest first must give c, b3, b2, b1, a2, a1, not merely falling
    // times.
    std::vector<std::wstring> newest = Texts(s.List(f.folder, true));
    std::reverse(newest.begin(), newest.end());
    EXPECT_EQ(newest, oldest) << "newest first is exactly the reverse";
}

TEST_F(MessageStore, FoldersAreNamedExactlyAndStayInsideTheStore)
{
    // A path that climbs, characters Windows forbids in file names, a reserved device name, two
    // names that differ only in case, and a name of 31 characters, one below the length refused
    // further down.
    const std::wstring names[] = { L"..\\..\\x", L"a/b:c*?\"<>|", L"CON", L"Beeline", L"beeline",
                                   std::wstring(31, L'Щ') };
    std::vector<std::unique_ptr<TestFolder>> made;
    // The folders are filled in one pass and checked in a second. Each message carries its
    // folder's name, so two names that shared a folder would show up as two messages in it.
    for (const std::wstring& n : names) {
        IMAPIFolder* f = s.Folder(n);
        ASSERT_TRUE(f) << "folder " << std::string(n.begin(), n.end());
        s.Add(f, n, L"1", TestTime(0));
        f->Release();
    }
    for (const std::wstring& n : names) {
        IMAPIFolder* f = s.Folder(n);
        EXPECT_EQ(Texts(s.List(f)), std::vector<std::wstring>{ n }) << "one folder per exact name";
        f->Release();
        EXPECT_TRUE(s.RemoveFolder(n));
    }
    EXPECT_EQ(GetFileAttributesW(L"C:\\Handheld\\x"), INVALID_FILE_ATTRIBUTES);

    // Stays null through the three refusals below: 32 characters is one too many, an empty name is
    // invalid, and an existing name collides when OPEN_IF_EXISTS is not given.
    IMAPIFolder* f = nullptr;
    EXPECT_EQ(s.inbox->CreateFolder(0, const_cast<LPWSTR>(std::wstring(32, L'a').c_str()), nullptr, nullptr,
                                    MAPI_UNICODE | OPEN_IF_EXISTS, &f),
              MAPI_E_INVALID_PARAMETER);
    EXPECT_EQ(s.inbox->CreateFolder(0, const_cast<LPWSTR>(L""), nullptr, nullptr, MAPI_UNICODE, &f),
              MAPI_E_INVALID_PARAMETER);
    TestFolder t(s);
    EXPECT_EQ(s.inbox->CreateFolder(0, const_cast<LPWSTR>(t.name.c_str()), nullptr, nullptr, MAPI_UNICODE, &f),
              MAPI_E_COLLISION);
    EXPECT_EQ(f, nullptr);
}

TEST_F(MessageStore, MoveIsOneRenameAndHappensOnce)
{
    TestFolder a(s), b(s), c(s);
    std::vector<BYTE> id = s.Add(a.folder, L"moving", L"1", TestTime(0));
    ASSERT_EQ(Move(a.folder, b.folder, id), S_OK);
    EXPECT_TRUE(s.List(a.folder).empty());
    ASSERT_EQ(Texts(s.List(b.folder)), std::vector<std::wstring>{ L"moving" });
    // The identifier from before the move still stands for the message in a, where nothing is
    // left, so repeating the move fails and puts no second copy in c.
    EXPECT_TRUE(FAILED(Move(a.folder, c.folder, id))) << "already gone from the source";
    // The message exists, but in b, while the move is asked of c: the folder called must be the
    // one that holds the message.
    EXPECT_TRUE(FAILED(Move(c.folder, a.folder, s.List(b.folder)[0].entryId))) << "not a message of that folder";
    EXPECT_TRUE(s.List(c.folder).empty());
    EXPECT_EQ(s.List(b.folder).size(), 1u);
    EXPECT_EQ(s.List(b.folder)[0].time, TestTime(0)) << "a move keeps the delivery time";
}

TEST_F(MessageStore, BadEntryIdentifiersAreRefused)
{
    TestFolder f(s);
    std::vector<BYTE> good = s.Add(f.folder, L"x", L"1", TestTime(0));
    // The cuts at byte 12 below need an identifier longer than that, or their iterators would run
    // past its end.
    ASSERT_GT(good.size(), 12u);
    std::vector<BYTE> wrongMagic = good;
    wrongMagic[5] ^= 0xFF;
    std::vector<BYTE> odd(good.begin(), good.begin() + (good.size() - 1));
    std::vector<BYTE> flags = good;
    flags[0] = 1;
    std::vector<BYTE> garbage(200, 0xFF);
    // The identifiers made by IdOf carry kind 2 with a folder path, 3 with a message path, and 9
    // as a kind that is not accepted. Their texts climb with "..", name another store or a drive,
    // use a forward slash or lower-case hex digits, lack one digit, or run to 5000 characters.
    const std::vector<BYTE> bad[] = {
        {},
        std::vector<BYTE>(good.begin(), good.begin() + 12),
        wrongMagic,
        odd,
        flags,
        garbage,
        IdOf(good, 12, L"SMS\\..\\..\\Windows\\win.ini", 3),
        IdOf(good, 12, L"SMS\\F0049006E0062006F0078\\..\\M0000000000000000-0000000000000001.msg", 3),
        IdOf(good, 12, L"ActiveSync\\F0049006E0062006F0078", 2),  // another store
        IdOf(good, 12, L"C:\\Windows", 2),
        IdOf(good, 12, L"SMS/F0049006E0062006F0078", 2),
        IdOf(good, 12, L"SMS\\f0049006e0062006f0078", 2),
        IdOf(good, 12, L"SMS\\F0049006E0062006F0078\\M0000000000000000-000000000000000.msg", 3),
        IdOf(good, 12, L"SMS", 9),
        IdOf(good, 12, std::wstring(5000, L'A'), 2),
    };
    for (size_t i = 0; i < sizeof(bad) / sizeof(bad[0]); ++i) {
        if (bad[i].empty())
            continue;  // no identifier opens the root folder
        EXPECT_TRUE(FAILED(Open(s, bad[i]))) << "id " << i;
        EXPECT_TRUE(FAILED(s.Delete(f.folder, bad[i]))) << "id " << i;
        EXPECT_TRUE(FAILED(Move(f.folder, s.inbox, bad[i]))) << "id " << i;
    }
    // This identifier passes the format checks and fails only at the lookup, so the exact code is
    // checked here, where the loop above asks just for failure.
    EXPECT_EQ(Open(s, IdOf(good, 12, L"SMS\\F0049006E0062006F0078\\M0000000000000000-0000000000000001.msg", 3)),
              MAPI_E_NOT_FOUND)
        << "well formed, no such message";
    // The good identifier still opens and its message is still listed, so the refused deletes and
    // moves left it alone.
    EXPECT_EQ(Open(s, good), S_OK);
    EXPECT_EQ(s.List(f.folder).size(), 1u);
}

TEST_F(MessageStore, AStagedMessageIsInvisibleUntilCommitted)
{
    TestFolder f(s);
    SPropValue v = {};
    v.ulPropTag = PR_SUBJECT_W;
    v.Value.lpszW = const_cast<LPWSTR>(L"staged");
    WCHAR token[MSGSTORE_TOKEN_CHARS];
    ASSERT_EQ(MsgStoreStageMessage(f.folder, 1, &v, token), S_OK);
    EXPECT_TRUE(s.List(f.folder).empty());
    EXPECT_EQ(MsgStoreCommitMessage(f.folder, token), S_OK);
    EXPECT_EQ(MsgStoreCommitMessage(f.folder, token), MAPI_E_NOT_FOUND) << "committed once";
    ASSERT_EQ(Texts(s.List(f.folder)), std::vector<std::wstring>{ L"staged" });
    ULONG cb = 0;
    LPENTRYID id = nullptr;
    // The token stays usable after the commit and yields the same identifier as the listing. The
    // block is MAPI memory, so MAPIFreeBuffer releases it.
    ASSERT_EQ(MsgStoreMessageEntryId(f.folder, token, &cb, &id), S_OK);
    EXPECT_EQ(std::vector<BYTE>((BYTE*)id, (BYTE*)id + cb), s.List(f.folder)[0].entryId);
    MAPIFreeBuffer(id);
    EXPECT_EQ(MsgStoreCommitMessage(f.folder, L"..\\x"), MAPI_E_INVALID_PARAMETER);
}

TEST_F(MessageStore, AMessageThatGoesAfterTheTableIsTakenFailsOnlyItsOwnFetch)
{
    TestFolder f(s);
    for (int i = 0; i < 3; ++i)
        s.Add(f.folder, L"m" + std::to_wstring(i), L"1", TestTime(i));
    IMAPITable* t = nullptr;
    ASSERT_EQ(f.folder->GetContentsTable(0, &t), S_OK);
    SizedSPropTagArray(1, cols) = { 1, { PR_SUBJECT_W } };
    t->SetColumns(reinterpret_cast<LPSPropTagArray>(&cols), 0);
    ULONG count = 0;
    t->GetRowCount(0, &count);
    EXPECT_EQ(count, 3u);
    // Deletes the middle message, m1, while the open table still counts a row for it.
    s.Delete(f.folder, s.List(f.folder)[1].entryId);
    std::vector<HRESULT> results;
    std::vector<std::wstring> seen;
    // Fetching one row at a time gives m0, a failure for m1, then m2. The failed fetch has to step
    // past its row, or the third would fail as well. The fourth runs past the end and may succeed
    // with no rows, hence the check of cRows.
    for (int i = 0; i < 4; ++i) {
        LPSRowSet rows = nullptr;
        HRESULT hr = t->QueryRows(1, 0, &rows);
        results.push_back(hr);
        if (SUCCEEDED(hr)) {
            if (rows->cRows)
                seen.push_back(rows->aRow[0].lpProps[0].Value.lpszW);
            FreeProws(rows);
        }
    }
    t->Release();
    EXPECT_EQ(seen, (std::vector<std::wstring>{ L"m0", L"m2" }));
    EXPECT_EQ(results[0], S_OK);
    EXPECT_TRUE(FAILED(results[1]));
    EXPECT_EQ(results[2], S_OK);
}

// Child roles for the cross-process test: a writer and two movers on one folder.
int WriterRole(int argc, char** argv)
{
    if (argc < 2)
        return 10;
    StoreSession s;
    std::wstring from(argv[0], argv[0] + strlen(argv[0]));
    IMAPIFolder* f = s.Folder(from);
    int n = atoi(argv[1]);
    // Times repeat every seven messages, so w0, w7 and w14 share a delivery time and must still be
    // stored as separate messages.
    for (int i = 0; i < n; ++i)
        if (s.Add(f, L"w" + std::to_wstring(i), L"1", TestTime(i % 7)).empty())
            return 11;
    f->Release();
    return 0;
}

int MoverRole(int argc, char** argv)
{
    if (argc < 3)
        return 10;
    StoreSession s;
    IMAPIFolder* from = s.Folder(std::wstring(argv[0], argv[0] + strlen(argv[0])));
    IMAPIFolder* to = s.Folder(std::wstring(argv[1], argv[1] + strlen(argv[1])));
    HANDLE done = OpenEventA(SYNCHRONIZE, FALSE, argv[2]);
    if (!from || !to || !done)
        return 12;
    for (;;) {
        // The event is read before the listing. The other way round, the writer could add its last
        // message and finish between an empty listing and the check, and the mover would leave
        // with that message still in the folder.
        bool writerDone = WaitForSingleObject(done, 0) == WAIT_OBJECT_0;
        std::vector<StoredMessage> list = s.List(from);
        if (list.empty() && writerDone)
            break;
        for (const StoredMessage& m : list)
            Move(from, to, m.entryId);  // the other mover may win: then this one fails
    }
    CloseHandle(done);
    from->Release();
    to->Release();
    return 0;
}

ChildRole writerRole("store-writer", WriterRole);
ChildRole moverRole("store-mover", MoverRole);

TEST_F(MessageStore, ProcessesWritingAndMovingAtOnceNeitherLoseNorDuplicate)
{
    TestFolder a(s, L"a"), b(s, L"b"), c(s, L"c");
    const int kMessages = 60;
    std::string eventName = "StoreTestWriterDone" + std::to_string(GetCurrentProcessId());
    // Manual reset, so once set it stays set for both movers; an auto-reset event would satisfy a
    // single wait. The process id in the name keeps parallel runs apart.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    std::string an(a.name.begin(), a.name.end()), bn(b.name.begin(), b.name.end()), cn(c.name.begin(), c.name.end());
    int moverB = -1, moverC = -1;
    // Each mover is run from its own thread, so both can work while this thread runs the writer.
    std::thread t1([&] { moverB = RunChild("store-mover", { an, bn, eventName }, 120000); });
    std::thread t2([&] { moverC = RunChild("store-mover", { an, cn, eventName }, 120000); });
    int writer = RunChild("store-writer", { an, std::to_string(kMessages) }, 120000);
    // Set whatever the writer returned, because a mover leaves its loop only after seeing this
    // event.
    SetEvent(done);
    t1.join();
    t2.join();
    CloseHandle(done);
    EXPECT_EQ(writer, 0);
    EXPECT_EQ(moverB, 0);
    EXPECT_EQ(moverC, 0);

    std::vector<std::wstring> all = Texts(s.List(b.folder));
    std::vector<std::wstring> inC = Texts(s.List(c.folder));
    all.insert(all.end(), inC.begin(), inC.end());
    std::vector<std::wstring> inA = Texts(s.List(a.folder));
    all.insert(all.end(), inA.begin(), inA.end());
    // A total of 60 with exactly one of each text from w0 to w59 rules out loss and duplicates.
    // The total alone would miss one message lost and another doubled.
    std::multiset<std::wstring> counted(all.begin(), all.end());
    EXPECT_TRUE(inA.empty());
    EXPECT_EQ(all.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i)
        EXPECT_EQ(counted.count(L"w" + std::to_wstring(i)), 1u) << "message " << i;
}

TEST(NLed, RecordsTheVibratorStateAndCountsSwitchesOn)
{
    RegistrySnapshot state(HKEY_CURRENT_USER, NLED_STATE_KEY);
    auto set = [](UINT led, INT onOff) {
        NLED_SETTINGS_INFO info = {};
        info.LedNum = led;
        info.OffOnBlink = onOff;
        return NLedSetDevice(NLED_SETTINGS_INFO_ID, &info);
    };
    // The counter may already hold earlier switches, so the test measures from its present value;
    // 0xDEADBEEF is taken as none so far.
    DWORD before = GetDword(HKEY_CURRENT_USER, NLED_STATE_KEY, L"Led1Switches");
    if (before == 0xDEADBEEF)
        before = 0;
    // Switching off first gives a known start. The sequence off, on, on, off then has one change
    // from off to on, so the counter grows by 1.
    EXPECT_TRUE(set(1, 0));
    EXPECT_TRUE(set(1, 1));
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, NLED_STATE_KEY, L"Led1"), 1u);
    EXPECT_TRUE(set(1, 1));
    EXPECT_TRUE(set(1, 0));
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, NLED_STATE_KEY, L"Led1"), 0u);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, NLED_STATE_KEY, L"Led1Switches"), before + 1) << "on while on is no switch";
    EXPECT_FALSE(set(2, 1)) << "the device has LEDs 0 and 1";
    EXPECT_FALSE(NLedSetDevice(NLED_COUNT_INFO_ID, nullptr));
    NLED_COUNT_INFO count = {};
    EXPECT_TRUE(NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &count));
    EXPECT_EQ(count.cLeds, 2u);
}

}  // namespace
