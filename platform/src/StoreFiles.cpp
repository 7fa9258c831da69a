/*
 * Keeps messages as files in directories, one tree per store, and turns locations into MAPI entry
 * identifiers and back. A Ref names a store, folder or message; MakeEntryId packs its relative
 * path into bytes, and ParseEntryId checks such bytes before they become a path again. To write,
 * StageMessage serialises the properties into the store's staging directory and CommitMessage
 * renames the file into its folder; ReadMessageFile parses the same layout back. File names carry
 * delivery time and arrival number in fixed-width hex, so ListMessages gets the order by sorting
 * names without opening a file.
 */
#include "StoreFiles.h"

#include <mapix.h>

#include "filecounter.h"

#include <algorithm>
#include <cstring>

namespace store {

namespace {

// Layout on the device's C: drive (see platform/README.md).
const wchar_t kRoot[] = L"C:\\Handheld\\MessageStore";
const wchar_t kStageDir[] = L".stage";
const wchar_t kArrivalFile[] = L".arrival";
// Display names may be renamed per device under this key (value = store directory).
const wchar_t kStoreNamesKey[] = L"Software\\HandheldPlatform\\MessageStores";

// Marks an entry identifier; kFileMagic does the same for a message file. A change to either
// layout has to be made in its writer and its reader together.
const BYTE kMagic[4] = { 'H', 'S', 'E', '1' };
const size_t kHeader = 12;             // flags, magic, kind, three zero bytes
const size_t kMaxRelativeChars = 200;  // store, folders and message name
const char kFileMagic[4] = { 'H', 'S', 'M', '1' };

// Lower case is refused on purpose: with one spelling per value, a folder or message has a single
// valid name, and plain string comparison is enough.
bool IsUpperHex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'); }

bool IsFolderDir(const std::wstring& s)
{
    // The shortest valid name is five characters, "F" and one UTF-16 unit of four digits; the
    // longest is 1 + 31 * 4 = 125.
    if (s.size() < 5 || s[0] != L'F' || (s.size() - 1) % 4 != 0 || (s.size() - 1) / 4 > kMaxFolderName)
        return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!IsUpperHex(s[i]))
            return false;
    return true;
}

void AppendHex(std::wstring& s, ULONGLONG v, int digits)
{
    static const wchar_t hex[] = L"0123456789ABCDEF";
    // Highest digit first, padded with zeros: 0x41 with four digits gives "0041". The fixed width
    // is what lets names be cut apart by position and sorted as text.
    for (int i = digits - 1; i >= 0; --i)
        s += hex[(v >> (i * 4)) & 0xF];
}

// The caller must have checked that s holds pos + digits characters. More than 16 digits would
// push the top ones out of the result, and *v is left alone on failure.
bool ParseHex(const std::wstring& s, size_t pos, size_t digits, ULONGLONG* v)
{
    ULONGLONG r = 0;
    for (size_t i = 0; i < digits; ++i) {
        wchar_t c = s[pos + i];
        if (!IsUpperHex(c))
            return false;
        r = (r << 4) | static_cast<ULONGLONG>(c <= L'9' ? c - L'0' : c - L'A' + 10);
    }
    *v = r;
    return true;
}

// Always gives at least one part, so parts[0] is valid even for an empty string. Empty parts are
// kept: "SMS\" gives "SMS" and "", and the empty one is then refused as a folder.
std::vector<std::wstring> Split(const std::wstring& s)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t end = s.find(L'\\', start);
        parts.push_back(s.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            return parts;
        start = end + 1;
    }
}

HANDLE OpenForRead(const std::wstring& path)
{
    // Readers share delete and rename: a mover or trimmer is never held up by them.
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void PutU32(std::string& out, DWORD v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// Walks a message file's bytes. It only refers to the string, which must outlive it. pos never
// passes the end, so the subtraction in Take cannot wrap; a Take that fails moves nothing.
struct Reader {
    const std::string& data;
    size_t pos = 0;
    bool Take(void* dst, size_t n)
    {
        if (n > data.size() - pos)
            return false;
        memcpy(dst, data.data() + pos, n);
        pos += n;
        return true;
    }
    bool U32(DWORD* v) { return Take(v, 4); }
};

}  // namespace

// A message gives its folder and a folder the one above it. A store or a root folder gives itself,
// so a loop that climbs must stop when folders is empty.
Ref Ref::Parent() const
{
    Ref r = *this;
    if (kind == Kind::Message) {
        r.kind = Kind::Folder;
        r.message.clear();
    } else if (kind == Kind::Folder && !folders.empty()) {
        r.folders.pop_back();
    }
    return r;
}

std::wstring Ref::Relative() const
{
    std::wstring s = store;
    for (const std::wstring& f : folders)
        s += L"\\" + f;
    if (kind == Kind::Message)
        s += L"\\" + message;
    return s;
}

std::wstring Ref::FullPath() const { return RootPath() + L"\\" + Relative(); }

const std::vector<StoreInfo>& Stores()
{
    // Built once on first use and kept for the life of the module, so the returned reference and
    // the pointers in it stay valid.
    static const std::vector<StoreInfo> stores = {
        { L"ActiveSync", L"ActiveSync" },
        { L"SMS", L"SMS" },
    };
    return stores;
}

std::wstring StoreDisplayName(const StoreInfo& info)
{
    WCHAR name[64] = {};
    // Room for one character is held back because registry text may come without a terminator. At
    // most 126 bytes arrive, so the zero goes to index 63 at the latest. A longer value makes the
    // query fail and the default name stays.
    DWORD cb = sizeof(name) - sizeof(WCHAR), type = 0;
    HKEY key;
    std::wstring result = info.defaultName;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kStoreNamesKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        if (RegQueryValueExW(key, info.dir, nullptr, &type, reinterpret_cast<BYTE*>(name), &cb) == ERROR_SUCCESS
            && type == REG_SZ) {
            name[cb / sizeof(WCHAR)] = 0;
            result = name;
        }
        RegCloseKey(key);
    }
    return result;
}

bool IsStore(const std::wstring& dir)
{
    for (const StoreInfo& s : Stores())
        if (dir == s.dir)
            return true;
    return false;
}

std::wstring RootPath() { return kRoot; }

std::wstring StorePath(const std::wstring& name) { return RootPath() + L"\\" + name; }

const wchar_t* ReceiveFolderName() { return L"Inbox"; }

bool EnsureStore(const std::wstring& name)
{
    // Checked before anything is created, so an unknown name leaves no directory behind.
    if (!IsStore(name))
        return false;
    // Parents come first, since CreateDirectoryW makes one level at a time. Its result is not
    // looked at because it also fails when the directory is already there; the attribute test at
    // the end decides.
    CreateDirectoryW(L"C:\\Handheld", nullptr);
    CreateDirectoryW(RootPath().c_str(), nullptr);
    CreateDirectoryW(StorePath(name).c_str(), nullptr);
    CreateDirectoryW((StorePath(name) + L"\\" + kStageDir).c_str(), nullptr);
    std::wstring inbox;
    FolderDirName(ReceiveFolderName(), inbox);
    CreateDirectoryW((StorePath(name) + L"\\" + inbox).c_str(), nullptr);
    DWORD attrs = GetFileAttributesW((StorePath(name) + L"\\" + inbox).c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderDirName(LPCWSTR name, std::wstring& dir)
{
    if (!name)
        return false;
    size_t len = wcslen(name);
    if (len == 0 || len > kMaxFolderName)
        return false;
    dir = L"F";
    // Hex keeps characters that a file name may not hold, such as a backslash or a colon, out of
    // the path. "Inbox" becomes "F0049006E0062006F0078".
    for (size_t i = 0; i < len; ++i)
        AppendHex(dir, static_cast<WORD>(name[i]), 4);
    return true;
}

std::wstring FolderName(const std::wstring& dir)
{
    std::wstring name;
    // Starts behind the leading "F" and takes four digits per character. A bad digit empties the
    // whole result, so no half-decoded name gets out.
    for (size_t i = 1; i + 4 <= dir.size(); i += 4) {
        ULONGLONG v = 0;
        if (!ParseHex(dir, i, 4, &v))
            return std::wstring();
        name += static_cast<wchar_t>(v);
    }
    return name;
}

HRESULT MakeEntryId(const Ref& ref, ULONG* pcb, LPENTRYID* ppEntryId, LPVOID parent)
{
    std::wstring rel = ref.kind == Kind::Store ? ref.store : ref.Relative();
    // The path is stored without a terminator and its length follows from the total: the store
    // "SMS" takes 12 + 3 * 2 = 18 bytes.
    ULONG cb = static_cast<ULONG>(kHeader + rel.size() * sizeof(wchar_t));
    LPVOID mem = nullptr;
    // With a parent, the block is chained to it and freed along with it; without one, the caller
    // frees it with MAPIFreeBuffer.
    SCODE sc = parent ? MAPIAllocateMore(cb, parent, &mem) : MAPIAllocateBuffer(cb, &mem);
    if (FAILED(sc))
        return sc;
    BYTE* p = static_cast<BYTE*>(mem);
    memset(p, 0, kHeader);
    memcpy(p + 4, kMagic, 4);
    p[8] = static_cast<BYTE>(ref.kind);
    memcpy(p + kHeader, rel.data(), rel.size() * sizeof(wchar_t));
    *pcb = cb;
    *ppEntryId = static_cast<LPENTRYID>(mem);
    return S_OK;
}

bool ParseEntryId(ULONG cb, const ENTRYID* entryId, Ref& ref)
{
    // The size must leave at least one character after the header and at most 200, so 14 to 412
    // bytes, and an even number of them for UTF-16.
    if (!entryId || cb <= kHeader || cb > kHeader + kMaxRelativeChars * sizeof(wchar_t)
        || (cb - kHeader) % sizeof(wchar_t) != 0)
        return false;
    const BYTE* p = reinterpret_cast<const BYTE*>(entryId);
    // The flag and filler bytes must be zero, as MakeEntryId writes them, so one location cannot
    // be given by several different identifiers.
    if (p[0] || p[1] || p[2] || p[3] || memcmp(p + 4, kMagic, 4) != 0 || p[9] || p[10] || p[11])
        return false;
    if (p[8] < static_cast<BYTE>(Kind::Store) || p[8] > static_cast<BYTE>(Kind::Message))
        return false;
    std::wstring rel((cb - kHeader) / sizeof(wchar_t), L'\0');
    memcpy(&rel[0], p + kHeader, cb - kHeader);
    std::vector<std::wstring> parts = Split(rel);
    Ref r;
    r.kind = static_cast<Kind>(p[8]);
    r.store = parts[0];
    if (!IsStore(r.store))
        return false;
    size_t folderEnd = parts.size();
    if (r.kind == Kind::Store) {
        if (parts.size() != 1)
            return false;
    } else if (r.kind == Kind::Message) {
        // The last part must be a message name; what lies between it and the store is checked as
        // folders below.
        if (parts.size() < 2 || !ParseMessageName(parts.back(), nullptr, nullptr))
            return false;
        r.message = parts.back();
        folderEnd = parts.size() - 1;
    }
    // Each middle part has to be "F" and hex digits, so "..", an empty part or the staging
    // directory cannot get into a path. A folder without such parts is the store's root folder.
    for (size_t i = 1; i < folderEnd; ++i) {
        if (!IsFolderDir(parts[i]))
            return false;
        r.folders.push_back(parts[i]);
    }
    if (r.folders.size() > kMaxFolderDepth)
        return false;
    // Assigned only after the last check, so a refused identifier leaves the caller's ref as it
    // was.
    ref = r;
    return true;
}

std::wstring MessageName(ULONGLONG deliveryTime, ULONGLONG arrival)
{
    // Time stands before arrival, so names sort by time and messages of the same time by arrival.
    // Time 1 and arrival 2 give "M0000000000000001-0000000000000002.msg".
    std::wstring s = L"M";
    AppendHex(s, deliveryTime, 16);
    s += L'-';
    AppendHex(s, arrival, 16);
    s += L".msg";
    return s;
}

bool ParseMessageName(const std::wstring& name, ULONGLONG* deliveryTime, ULONGLONG* arrival)
{
    ULONGLONG t = 0, a = 0;
    // The length is 1 + 16 + 1 + 16 + 4 = 38. It is tested first because the fixed positions after
    // it rely on it.
    if (name.size() != 38 || name[0] != L'M' || name[17] != L'-' || name.compare(34, 4, L".msg") != 0
        || !ParseHex(name, 1, 16, &t) || !ParseHex(name, 18, 16, &a))
        return false;
    if (deliveryTime)
        *deliveryTime = t;
    if (arrival)
        *arrival = a;
    return true;
}

bool NextArrival(const std::wstring& storeName, ULONGLONG* arrival)
{
    return NextFileCounter((StorePath(storeName) + L"\\" + kArrivalFile).c_str(), arrival) != FALSE;
}

// Compares the property id and ignores the type, so a text is found whether it is asked for as
// PT_UNICODE or PT_STRING8. Callers must look at the type of the result before using its value.
// The pointer is good only while the list is unchanged.
const Prop* FindProp(const PropList& props, ULONG tag)
{
    for (const Prop& p : props)
        if (PROP_ID(p.tag) == PROP_ID(tag))
            return &p;
    return nullptr;
}

bool PropFromValue(const SPropValue& value, Prop& prop)
{
    prop = Prop();
    switch (PROP_TYPE(value.ulPropTag)) {
    case PT_UNICODE:
        prop.tag = value.ulPropTag;
        prop.text = value.Value.lpszW ? value.Value.lpszW : L"";
        return true;
    case PT_STRING8: {
        prop.tag = CHANGE_PROP_TYPE(value.ulPropTag, PT_UNICODE);
        const char* a = value.Value.lpszA ? value.Value.lpszA : "";
        // The length -1 makes the count include the terminator, which the last resize drops again:
        // "Hi" gives 3, then a text of 2.
        int n = MultiByteToWideChar(CP_ACP, 0, a, -1, nullptr, 0);
        if (n <= 0)
            return false;
        prop.text.resize(n);
        MultiByteToWideChar(CP_ACP, 0, a, -1, &prop.text[0], n);
        prop.text.resize(n - 1);
        return true;
    }
    case PT_SYSTIME:
        prop.tag = value.ulPropTag;
        prop.number = (static_cast<ULONGLONG>(value.Value.ft.dwHighDateTime) << 32) | value.Value.ft.dwLowDateTime;
        return true;
    case PT_LONG:
        prop.tag = value.ulPropTag;
        // Goes through DWORD so that the sign is not spread over the upper half: -1 is kept as
        // 0xFFFFFFFF, and ValueFromProp turns it back into -1.
        prop.number = static_cast<DWORD>(value.Value.l);
        return true;
    case PT_BINARY:
        prop.tag = value.ulPropTag;
        // A null pointer is accepted only with a count of zero, which gives an empty value.
        if (value.Value.bin.cb && !value.Value.bin.lpb)
            return false;
        prop.bytes.assign(value.Value.bin.lpb, value.Value.bin.lpb + value.Value.bin.cb);
        return true;
    }
    return false;
}

void ValueFromProp(ULONG wantedTag, const Prop* prop, SPropValue& value, LPVOID parent)
{
    memset(&value, 0, sizeof(value));
    ULONG wantedType = PROP_TYPE(wantedTag);
    // Keeps the wanted id and changes the type to PT_ERROR, so the caller can tell which property
    // failed and why.
    auto error = [&](SCODE sc) {
        value.ulPropTag = PROP_TAG(PT_ERROR, PROP_ID(wantedTag));
        value.Value.err = sc;
    };
    if (!prop)
        return error(MAPI_E_NOT_FOUND);
    ULONG type = PROP_TYPE(prop->tag);
    // An unspecified type takes the stored one, so texts come back as PT_UNICODE.
    if (wantedType == PT_UNSPECIFIED)
        wantedType = type;
    value.ulPropTag = PROP_TAG(wantedType, PROP_ID(wantedTag));
    if (type == PT_UNICODE && wantedType == PT_UNICODE) {
        LPVOID mem = nullptr;
        // Chained to parent, so the text is freed together with the block that holds the values.
        // The size counts the terminator, and characters after an embedded zero are copied too.
        if (FAILED(MAPIAllocateMore(static_cast<ULONG>((prop->text.size() + 1) * sizeof(wchar_t)), parent, &mem)))
            return error(MAPI_E_NOT_ENOUGH_MEMORY);
        memcpy(mem, prop->text.c_str(), (prop->text.size() + 1) * sizeof(wchar_t));
        value.Value.lpszW = static_cast<LPWSTR>(mem);
    } else if (type == PT_UNICODE && wantedType == PT_STRING8) {
        int n = WideCharToMultiByte(CP_ACP, 0, prop->text.c_str(), static_cast<int>(prop->text.size()) + 1,
                                    nullptr, 0, nullptr, nullptr);
        LPVOID mem = nullptr;
        if (n <= 0 || FAILED(MAPIAllocateMore(static_cast<ULONG>(n), parent, &mem)))
            return error(MAPI_E_NOT_ENOUGH_MEMORY);
        WideCharToMultiByte(CP_ACP, 0, prop->text.c_str(), static_cast<int>(prop->text.size()) + 1,
                            static_cast<LPSTR>(mem), n, nullptr, nullptr);
        value.Value.lpszA = static_cast<LPSTR>(mem);
    } else if (type == PT_SYSTIME && wantedType == PT_SYSTIME) {
        value.Value.ft.dwLowDateTime = static_cast<DWORD>(prop->number);
        value.Value.ft.dwHighDateTime = static_cast<DWORD>(prop->number >> 32);
    } else if (type == PT_LONG && wantedType == PT_LONG) {
        value.Value.l = static_cast<LONG>(prop->number);
    } else if (type == PT_BINARY && wantedType == PT_BINARY) {
        LPVOID mem = nullptr;
        // One byte more than needed, so an empty value still asks for a real block; cb below
        // reports the true size.
        if (FAILED(MAPIAllocateMore(static_cast<ULONG>(prop->bytes.size() + 1), parent, &mem)))
            return error(MAPI_E_NOT_ENOUGH_MEMORY);
        if (!prop->bytes.empty())
            memcpy(mem, prop->bytes.data(), prop->bytes.size());
        value.Value.bin.cb = static_cast<ULONG>(prop->bytes.size());
        value.Value.bin.lpb = static_cast<LPBYTE>(mem);
    } else {
        error(MAPI_E_BAD_CHARWIDTH);
    }
}

HRESULT StageMessage(const Ref& folder, const PropList& props, std::wstring& name)
{
    if (!FolderExists(folder))
        return MAPI_E_NOT_FOUND;
    const Prop* time = FindProp(props, PR_MESSAGE_DELIVERY_TIME);
    ULONGLONG delivery = 0;
    if (time && PROP_TYPE(time->tag) == PT_SYSTIME) {
        delivery = time->number;
    } else {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        delivery = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    }
    ULONGLONG arrival = 0;
    // Taken before the file is written, so a later failure uses the number up and leaves a gap.
    // Only the order of the numbers matters, not that they are complete.
    if (!NextArrival(folder.store, &arrival))
        return MAPI_E_CALL_FAILED;
    name = MessageName(delivery, arrival);

    std::string data(kFileMagic, 4);
    PropList all = props;
    // Writes the time used in the name into the file as well, so a reader finds it among the
    // properties.
    if (!time || PROP_TYPE(time->tag) != PT_SYSTIME) {
        Prop t;
        t.tag = PR_MESSAGE_DELIVERY_TIME;
        t.number = delivery;
        all.push_back(t);
    }
    // After the magic comes the count, then for each property its tag and value. Texts and
    // binaries start with a length, in characters for texts and bytes for binaries; numbers take 8
    // bytes. "Hi" needs 4 + 4 + 4 = 12 bytes, and a message with nothing but its time 4 + 4 + 4 +
    // 8 = 20.
    PutU32(data, static_cast<DWORD>(all.size()));
    for (const Prop& p : all) {
        PutU32(data, p.tag);
        switch (PROP_TYPE(p.tag)) {
        case PT_UNICODE:
            PutU32(data, static_cast<DWORD>(p.text.size()));
            data.append(reinterpret_cast<const char*>(p.text.data()), p.text.size() * sizeof(wchar_t));
            break;
        case PT_BINARY:
            PutU32(data, static_cast<DWORD>(p.bytes.size()));
            data.append(reinterpret_cast<const char*>(p.bytes.data()), p.bytes.size());
            break;
        // Meant for PT_SYSTIME and PT_LONG. ReadMessageFile refuses a file with any other type
        // here, so props should hold what PropFromValue produces.
        default:
            data.append(reinterpret_cast<const char*>(&p.number), 8);
            break;
        }
    }
    // Tested before the disk is touched, because ReadMessageFile would count a larger file as
    // corrupt.
    if (data.size() > kMaxMessageFile)
        return MAPI_E_NOT_ENOUGH_MEMORY;

    std::wstring stage = StorePath(folder.store) + L"\\" + kStageDir + L"\\" + name;
    // The final staged name appears only after the whole file is written, so CommitMessage cannot
    // move a partial one.
    std::wstring part = stage + L".part";
    HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return MAPI_E_CALL_FAILED;
    DWORD put = 0;
    bool ok = WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &put, nullptr) && put == data.size();
    CloseHandle(file);
    if (!ok || !MoveFileExW(part.c_str(), stage.c_str(), 0)) {
        DeleteFileW(part.c_str());
        return MAPI_E_CALL_FAILED;
    }
    return S_OK;
}

HRESULT CommitMessage(const Ref& folder, const std::wstring& name)
{
    // The name goes straight into two paths; this form has no room for a backslash or "..".
    if (!ParseMessageName(name, nullptr, nullptr))
        return MAPI_E_INVALID_PARAMETER;
    std::wstring stage = StorePath(folder.store) + L"\\" + kStageDir + L"\\" + name;
    Ref target = folder;
    target.kind = Kind::Message;
    target.message = name;
    // Without flags an existing target is not replaced, and the move is not turned into a copy.
    if (MoveFileExW(stage.c_str(), target.FullPath().c_str(), 0))
        return S_OK;
    DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND ? MAPI_E_NOT_FOUND : MAPI_E_CALL_FAILED;
}

HRESULT WriteMessage(const Ref& folder, const PropList& props, std::wstring& name)
{
    HRESULT hr = StageMessage(folder, props, name);
    if (FAILED(hr))
        return hr;
    hr = CommitMessage(folder, name);
    // A message that could not be moved would stay in staging, as the caller is told that writing
    // failed.
    if (FAILED(hr))
        DeleteFileW((StorePath(folder.store) + L"\\" + kStageDir + L"\\" + name).c_str());
    return hr;
}

HRESULT ReadMessageFile(const Ref& message, PropList& props)
{
    HANDLE file = OpenForRead(message.FullPath());
    if (file == INVALID_HANDLE_VALUE)
        return MAPI_E_NOT_FOUND;
    LARGE_INTEGER size = {};
    std::string data;
    // The size is limited before memory is reserved for it. An empty file passes here and fails on
    // its missing magic below.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxMessageFile;
    if (ok) {
        data.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = data.empty() || (ReadFile(file, &data[0], static_cast<DWORD>(data.size()), &got, nullptr)
                              && got == data.size());
    }
    CloseHandle(file);
    if (!ok)
        return MAPI_E_CORRUPT_DATA;

    Reader r{ data };
    char magic[4];
    DWORD count = 0;
    if (!r.Take(magic, 4) || memcmp(magic, kFileMagic, 4) != 0 || !r.U32(&count) || count > 1024)
        return MAPI_E_CORRUPT_DATA;
    PropList list;
    for (DWORD i = 0; i < count; ++i) {
        Prop p;
        DWORD n = 0;
        if (!r.U32(&p.tag))
            return MAPI_E_CORRUPT_DATA;
        switch (PROP_TYPE(p.tag)) {
        case PT_UNICODE:
            // Dividing the bytes left, rather than multiplying n, avoids overflow: with a 32-bit
            // size, 0x80000000 * 2 would wrap to 0 and pass. The test also comes before the
            // resize, so a damaged length cannot ask for huge memory.
            if (!r.U32(&n) || n > (data.size() - r.pos) / sizeof(wchar_t))
                return MAPI_E_CORRUPT_DATA;
            p.text.resize(n);
            if (n && !r.Take(&p.text[0], n * sizeof(wchar_t)))
                return MAPI_E_CORRUPT_DATA;
            break;
        case PT_BINARY:
            if (!r.U32(&n) || n > data.size() - r.pos)
                return MAPI_E_CORRUPT_DATA;
            p.bytes.resize(n);
            if (n && !r.Take(p.bytes.data(), n))
                return MAPI_E_CORRUPT_DATA;
            break;
        case PT_SYSTIME:
        case PT_LONG:
            if (!r.Take(&p.number, 8))
                return MAPI_E_CORRUPT_DATA;
            break;
        default:
            return MAPI_E_CORRUPT_DATA;
        }
        list.push_back(p);
    }
    // The caller's list changes only once the whole file has been read; on an error it keeps its
    // old content.
    props.swap(list);
    return S_OK;
}

HRESULT ListMessages(const Ref& folder, std::vector<std::wstring>& names)
{
    names.clear();
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder.FullPath() + L"\\M*.msg").c_str(), &fd);
    // The search also fails when nothing matches, so an existing folder without messages gives an
    // empty list and success.
    if (find == INVALID_HANDLE_VALUE)
        return FolderExists(folder) ? S_OK : MAPI_E_NOT_FOUND;
    do {
        // The pattern is only a rough filter; the name check drops files that match it but do not
        // have the exact form.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ParseMessageName(fd.cFileName, nullptr, nullptr))
            names.push_back(fd.cFileName);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    // A listing taken while others rename may meet a name twice; each message counts once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return S_OK;
}

bool FolderExists(const Ref& folder)
{
    // A message is asked about through its folder, so the message file itself need not exist.
    DWORD attrs = GetFileAttributesW((folder.kind == Kind::Message ? folder.Parent() : folder).FullPath().c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace store
