// A registry key owned for the length of a scope, and the field tables through which
// every record of the system is read and written.
#pragma once
#include <windows.h>

#include <ScopedHandles.h>
#include <array>
#include <cstddef>

class CRegKey {
public:
    static const size_t kMaxTextField = 512;  // characters; the widest record field is 260

    CRegKey() = default;
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;

    LONG Open(HKEY root, LPCWSTR path, REGSAM access = KEY_READ);
    // RegCreateKeyExW: creates the key or opens the existing one, for reading and writing.
    LONG Create(HKEY root, LPCWSTR path);
    void Close();
    HKEY Get() const { return m_key.Get(); }

    // A text of at most cch - 1 characters; the field is always terminated. A longer
    // value is not taken and the field keeps what it held.
    bool ReadText(LPCWSTR name, WCHAR* text, size_t cch) const;
    // Exactly four bytes, whatever the value's type.
    bool ReadDword(LPCWSTR name, void* value) const;
    // The first cb bytes of a value of at most 64 bytes; a shorter value leaves zeros
    // behind it.
    bool ReadBytes(LPCWSTR name, void* data, DWORD cb) const;

    // REG_SZ of (characters + 1) x 2 bytes.
    LONG WriteText(LPCWSTR name, LPCWSTR text) const;
    LONG WriteDword(LPCWSTR name, DWORD value) const;
    LONG WriteRaw(LPCWSTR name, DWORD type, const void* data, DWORD cb) const;

private:
    UniqueHKey m_key;
};

// Every write to the settings store passes one gate: a test stops the store's writes after
// the k-th, as if the writing program were killed there, and checks what the next start
// finds. Without a limit every write goes through.
bool AllowStoreWrite();
// Writes after the first `count` fail from now on; count < 0 lifts the limit.
void StopStoreWritesAfter(long count);
// Writes let through since the limit was last set.
long StoreWriteCount();
// Writes that failed (refused by the gate or by the registry) since the process started.
long StoreWriteFailures();
// The next `count` reads of a whole key (RegTree) fail, as a key changing under the reading.
void FailStoreTreeReads(int count);
bool AllowStoreTreeRead();
// A value written through the gate.
LONG WriteStoreValue(HKEY key, LPCWSTR name, DWORD type, const void* data, DWORD cb);
// Deletions through the gate: a key with its subkeys, one value.
LONG DeleteStoreTree(HKEY root, LPCWSTR path);
LONG DeleteStoreValue(HKEY key, LPCWSTR name);

// One field of a record: its registry value name and where it lives in memory.
enum class FieldKind {
    Text,   // fixed-capacity UTF-16 text, REG_SZ
    Dword,  // any 32-bit word (number, colour, packed pair, float bits), REG_DWORD
    Chars2  // exactly two UTF-16 characters without terminator, REG_SZ of 4 bytes
};

struct RegField {
    LPCWSTR name;
    void* data;
    size_t cch;  // capacity in characters, for texts
    FieldKind kind;
};

template <size_t N>
RegField TextField(LPCWSTR name, WCHAR (&text)[N]) { return { name, text, N, FieldKind::Text }; }

template <class T>
RegField DwordField(LPCWSTR name, T& value)
{
    static_assert(sizeof(T) == 4, "a REG_DWORD field holds four bytes");
    return { name, &value, 0, FieldKind::Dword };
}

inline RegField Chars2Field(LPCWSTR name, WCHAR (&chars)[2]) { return { name, chars, 2, FieldKind::Chars2 }; }

// Reads or writes the fields in table order; a failed value leaves its field as it was
// and does not stop the others.
void ReadFields(const CRegKey& key, const RegField* fields, size_t count);
void WriteFields(const CRegKey& key, const RegField* fields, size_t count);

template <size_t N>
void ReadFields(const CRegKey& key, const RegField (&fields)[N]) { ReadFields(key, fields, N); }
template <size_t N>
void WriteFields(const CRegKey& key, const RegField (&fields)[N]) { WriteFields(key, fields, N); }
template <size_t N>
void ReadFields(const CRegKey& key, const std::array<RegField, N>& fields) { ReadFields(key, fields.data(), N); }
template <size_t N>
void WriteFields(const CRegKey& key, const std::array<RegField, N>& fields) { WriteFields(key, fields.data(), N); }
