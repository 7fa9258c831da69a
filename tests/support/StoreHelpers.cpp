/*
 * Gives tests folders and inbox messages that are removed again by destructors, so a test that
 * fails half-way cleans up too. Both classes keep a reference to the StoreSession, which has to
 * outlive them.
 */
#include "StoreHelpers.h"

#include <cwchar>

ULONGLONG TestTime(int seconds)
{
    // 1 March 2026 00:00 UTC in file-time units.
    return 134168832000000000ULL + static_cast<ULONGLONG>(seconds) * 10000000ULL;
}

TestFolder::TestFolder(StoreSession& s, const wchar_t* tag) : m_session(s)
{
    static int counter = 0;
    WCHAR buf[32];
    // Process id and counter keep names apart between runs and within one.
    swprintf(buf, 32, L"%ls%lu_%d", tag, GetCurrentProcessId(), ++counter);
    name = buf;
    // Removes a folder left by an earlier run with the same process id, so the test starts with an
    // empty one.
    m_session.RemoveFolder(name);
    folder = m_session.Folder(name);
}

TestFolder::~TestFolder()
{
    if (folder)
        folder->Release();
    m_session.RemoveFolder(name);
}

InboxCleanup::~InboxCleanup()
{
    for (const std::vector<BYTE>& id : m_ids)
        m_session.Delete(m_session.inbox, id);
    if (m_prefixes.empty())
        return;
    for (const StoredMessage& m : m_session.List(m_session.inbox))
        for (const std::wstring& p : m_prefixes)
            if (m.text.compare(0, p.size(), p) == 0)
                m_session.Delete(m_session.inbox, m.entryId);
}
