// The SMS store as tests see it: a logged-on session with the SMS inbox open, and
// folders that a test makes and removes again.
#pragma once
#include <windows.h>
#include <mapix.h>

#include <string>
#include <vector>

struct StoredMessage {
    std::wstring text;
    std::wstring senderAddress;
    std::wstring senderName;
    ULONGLONG time = 0;
    std::vector<BYTE> entryId;
};

class StoreSession {
public:
    StoreSession();
    ~StoreSession();
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    bool Ok() const { return inbox != nullptr; }
    // A subfolder of the inbox, created when missing (release it).
    IMAPIFolder* Folder(const std::wstring& name);
    // Removes a subfolder of the inbox with its messages; true when it existed.
    bool RemoveFolder(const std::wstring& name);
    // A new message in the folder; its entry identifier.
    std::vector<BYTE> Add(IMAPIFolder* folder, const std::wstring& text, const std::wstring& sender,
                          ULONGLONG time, const std::wstring& senderName = L"");
    // The folder's messages, oldest first (or newest first).
    std::vector<StoredMessage> List(IMAPIFolder* folder, bool newestFirst = false);
    HRESULT Delete(IMAPIFolder* folder, const std::vector<BYTE>& entryId);

    IMAPISession* session = nullptr;
    IMsgStore* store = nullptr;
    IMAPIFolder* inbox = nullptr;
    std::vector<BYTE> inboxId;
};

// A folder of the SMS inbox with a name of its own, removed again when the test ends.
class TestFolder {
public:
    explicit TestFolder(StoreSession& s, const wchar_t* tag = L"t");
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::wstring name;
    IMAPIFolder* folder = nullptr;

private:
    StoreSession& m_session;
};

// The messages of the inbox that a test added (by entry identifier) are deleted when
// it ends, whatever happened to the others.
class InboxCleanup {
public:
    explicit InboxCleanup(StoreSession& s) : m_session(s) {}
    ~InboxCleanup();
    void Remember(const std::vector<BYTE>& entryId) { m_ids.push_back(entryId); }
    // Deletes every inbox message whose text starts with the prefix.
    void RememberPrefix(const std::wstring& prefix) { m_prefixes.push_back(prefix); }

private:
    StoreSession& m_session;
    std::vector<std::vector<BYTE>> m_ids;
    std::vector<std::wstring> m_prefixes;
};

// A delivery time: a fixed base plus seconds.
ULONGLONG TestTime(int seconds);
