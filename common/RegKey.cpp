/*
 * Wraps registry access in a scoped key and sends writes through a gate that counts them and can
 * refuse them. Creating a key, setting a value and deleting each ask AllowStoreWrite first; its
 * refusals and the registry's own errors add to one failure count. Reads go through a local
 * buffer, so a field changes only when its value was accepted. ReadFields and WriteFields walk a
 * table and pick the CRegKey method by the field's kind. The counters are shared by the whole
 * process.
 */
#include "RegKey.h"

#include <atomic>
#include <cstring>
#include <cwchar>

namespace {

std::atomic<long> g_nStoreWrites(0);
std::atomic<long> g_nStoreWriteLimit(-1);
std::atomic<long> g_nStoreWriteFailures(0);
std::atomic<int> g_nFailingTreeReads(0);

// A status of a write: a failure is counted.
LONG Counted(LONG status)
{
    if (status != ERROR_SUCCESS)
        ++g_nStoreWriteFailures;
    return status;
}

// A deletion of what is not there has not failed.
LONG CountedDeletion(LONG status)
{
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        ++g_nStoreWriteFailures;
    return status;
}

}  // namespace

bool AllowStoreWrite()
{
    // With a limit of 2, two writes pass and the third is refused. A refusal adds to the failures
    // but not to the writes, so StoreWriteCount stays at 2.
    const long limit = g_nStoreWriteLimit.load();
    if (limit >= 0 && g_nStoreWrites.load() >= limit) {
        ++g_nStoreWriteFailures;
        return false;
    }
    ++g_nStoreWrites;
    return true;
}

long StoreWriteFailures()
{
    return g_nStoreWriteFailures.load();
}

void FailStoreTreeReads(int count)
{
    g_nFailingTreeReads = count;
}

bool AllowStoreTreeRead()
{
    int left = g_nFailingTreeReads.load();
    // A failed exchange reloads `left`, so threads reading at the same time each use up a
    // different one of the planned failures, and the count never drops below zero here.
    while (left > 0)
        if (g_nFailingTreeReads.compare_exchange_weak(left, left - 1))
            return false;
    return true;
}

void StopStoreWritesAfter(long count)
{
    g_nStoreWrites = 0;
    g_nStoreWriteLimit = count;
}

long StoreWriteCount()
{
    return g_nStoreWrites.load();
}

LONG WriteStoreValue(HKEY key, LPCWSTR name, DWORD type, const void* data, DWORD cb)
{
    // The gate has already counted its refusal; passing it through Counted as well would count it
    // twice.
    if (!AllowStoreWrite())
        return ERROR_WRITE_FAULT;
    return Counted(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), cb));
}

LONG DeleteStoreTree(HKEY root, LPCWSTR path)
{
    // A missing key adds no failure, yet the caller still receives ERROR_FILE_NOT_FOUND.
    return AllowStoreWrite() ? CountedDeletion(RegDeleteTreeW(root, path)) : ERROR_WRITE_FAULT;
}

LONG DeleteStoreValue(HKEY key, LPCWSTR name)
{
    return AllowStoreWrite() ? CountedDeletion(RegDeleteValueW(key, name)) : ERROR_WRITE_FAULT;
}

LONG CRegKey::Open(HKEY root, LPCWSTR path, REGSAM access)
{
    // The old key goes first, so after a failed open the object holds none.
    Close();
    HKEY key = nullptr;
    const LONG status = RegOpenKeyExW(root, path, 0, access, &key);
    if (status == ERROR_SUCCESS)
        m_key.Reset(key);
    return status;
}

LONG CRegKey::Create(HKEY root, LPCWSTR path)
{
    Close();
    // Opening a key that already exists uses up one write here too.
    if (!AllowStoreWrite())
        return ERROR_WRITE_FAULT;
    HKEY key = nullptr;
    const LONG status = Counted(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                                nullptr, &key, nullptr));
    if (status == ERROR_SUCCESS)
        m_key.Reset(key);
    return status;
}

void CRegKey::Close()
{
    m_key.Reset();
}

bool CRegKey::ReadText(LPCWSTR name, WCHAR* text, size_t cch) const
{
    // Read into a scratch copy: the stored bytes may be anything (no terminator, an odd
    // count, a number), and the field must only ever receive a terminated text.
    WCHAR buf[kMaxTextField];
    if (!m_key.Get() || cch == 0 || cch > kMaxTextField)
        return false;
    DWORD cb = static_cast<DWORD>(cch * sizeof(WCHAR));
    if (RegQueryValueExW(m_key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb) != ERROR_SUCCESS)
        return false;
    size_t chars = cb / sizeof(WCHAR);
    size_t len = wcsnlen(buf, chars);
    // For a capacity of 4, eight bytes holding "abc" and its terminator pass with length 3, while
    // "abcd" without one is refused. A longer value has already failed in the query with
    // ERROR_MORE_DATA.
    if (len == chars && chars == cch)
        return false;  // fills the whole field with no room for the terminator: too long
    memcpy(text, buf, len * sizeof(WCHAR));
    text[len] = 0;
    return true;
}

bool CRegKey::ReadDword(LPCWSTR name, void* value) const
{
    if (!m_key.Get())
        return false;
    BYTE buf[4];
    DWORD cb = sizeof(buf);
    // A shorter value is read without an error, so its size has to be checked; a longer one fails
    // the query itself.
    if (RegQueryValueExW(m_key.Get(), name, nullptr, nullptr, buf, &cb) != ERROR_SUCCESS || cb != sizeof(buf))
        return false;
    memcpy(value, buf, sizeof(buf));
    return true;
}

bool CRegKey::ReadBytes(LPCWSTR name, void* data, DWORD cb) const
{
    // The desktop registry may have stored a terminator behind a character pair; the
    // leading bytes are the value.
    BYTE buf[64] = {};
    DWORD got = sizeof(buf);
    if (!m_key.Get() || cb > sizeof(buf)
        || RegQueryValueExW(m_key.Get(), name, nullptr, nullptr, buf, &got) != ERROR_SUCCESS)
        return false;
    memcpy(data, buf, cb);
    return true;
}

LONG CRegKey::WriteText(LPCWSTR name, LPCWSTR text) const
{
    return WriteRaw(name, REG_SZ, text, static_cast<DWORD>((wcslen(text) + 1) * sizeof(WCHAR)));
}

LONG CRegKey::WriteDword(LPCWSTR name, DWORD value) const
{
    return WriteRaw(name, REG_DWORD, &value, sizeof(value));
}

LONG CRegKey::WriteRaw(LPCWSTR name, DWORD type, const void* data, DWORD cb) const
{
    // A closed key is refused before the gate, so it counts neither as a write nor as a failure.
    if (!m_key.Get())
        return ERROR_INVALID_HANDLE;
    return WriteStoreValue(m_key.Get(), name, type, data, cb);
}

void ReadFields(const CRegKey& key, const RegField* fields, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // The kind alone decides how `data` is cast, so it must match the memory behind it.
        // Results are dropped: defaults have to be in the fields before the call.
        const RegField& f = fields[i];
        switch (f.kind) {
        case FieldKind::Text:   key.ReadText(f.name, static_cast<WCHAR*>(f.data), f.cch); break;
        case FieldKind::Dword:  key.ReadDword(f.name, f.data); break;
        case FieldKind::Chars2: key.ReadBytes(f.name, f.data, 2 * sizeof(WCHAR)); break;
        }
    }
}

void WriteFields(const CRegKey& key, const RegField* fields, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const RegField& f = fields[i];
        switch (f.kind) {
        case FieldKind::Text:   key.WriteText(f.name, static_cast<const WCHAR*>(f.data)); break;
        case FieldKind::Dword:  key.WriteRaw(f.name, REG_DWORD, f.data, 4); break;
        case FieldKind::Chars2: {
            // The registry adds a terminator to a REG_SZ whose next character is zero; a
            // non-zero one behind the pair keeps the value at exactly its four bytes.
            const WCHAR* pair = static_cast<const WCHAR*>(f.data);
            const WCHAR chars[3] = { pair[0], pair[1], 0xFFFF };
            key.WriteRaw(f.name, REG_SZ, chars, 2 * sizeof(WCHAR));
            break;
        }
        }
    }
}
