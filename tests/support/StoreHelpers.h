// The SMS store in tests: folders that a test makes and removes again, and its messages
// cleaned up.
#pragma once
#include "StoreSession.h"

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
