/*
 * Stores each incoming SMS as one numbered file and lets a reader list, decode and wait for those
 * files. SpoolIncomingSms draws a number, writes the entry in a side folder, renames it into place
 * and signals an event. ListSpool orders entries by the number in their names, and
 * WaitSpoolDrained polls that list until it is empty. An entry is the magic, sender and text with
 * a length before each, then the received and sent times, so PutText and TakeText must agree on
 * the layout.
 */
#include "SmsSpool.h"

#include "filecounter.h"

#include <algorithm>
#include <cwchar>

namespace {

const char kMagic[4] = { 'H', 'S', 'P', '1' };
const DWORD kMaxChars = 1 << 20;  // per text; a larger entry counts as damaged

void PutText(std::string& out, const std::wstring& s)
{
    DWORD n = static_cast<DWORD>(s.size());
    out.append(reinterpret_cast<const char*>(&n), 4);
    out.append(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(wchar_t));
}

// Needs pos <= data.size(), since the subtraction is unsigned. On success pos stands just after
// the text, ready for the next field.
bool TakeText(const std::string& data, size_t& pos, std::wstring& s)
{
    DWORD n = 0;
    if (data.size() - pos < 4)
        return false;
    memcpy(&n, data.data() + pos, 4);
    pos += 4;
    // Dividing the bytes left, rather than multiplying n, keeps a huge length from overflowing the
    // check.
    if (n > kMaxChars || n > (data.size() - pos) / sizeof(wchar_t))
        return false;
    s.assign(n, L'\0');
    if (n)
        memcpy(&s[0], data.data() + pos, n * sizeof(wchar_t));
    pos += n * sizeof(wchar_t);
    return true;
}

// "<16 hex digits>" followed by ".sms" or "~<token>.taken" / ".retry".
bool ParseEntryNumber(const wchar_t* name, ULONGLONG* number)
{
    // 16 digits and ".sms" make 20 characters, so ".counter" is passed over here.
    if (wcslen(name) < 20)
        return false;
    ULONGLONG v = 0;
    for (int i = 0; i < 16; ++i) {
        wchar_t c = name[i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F')))
            return false;
        // 16 digits of 4 bits fill the 64-bit number exactly: "000000000000001F.sms" gives 31.
        // Only capitals pass, as %016llX writes them.
        v = (v << 4) | static_cast<ULONGLONG>(c <= L'9' ? c - L'0' : c - L'A' + 10);
    }
    *number = v;
    return name[16] == L'.' || name[16] == L'~';
}

}  // namespace

BOOL SpoolIncomingSms(const std::wstring& sender, const std::wstring& text, const FILETIME* sent)
{
    if (sender.size() > kMaxChars || text.size() > kMaxChars)
        return FALSE;
    CreateDirectoryW(L"C:\\Handheld", nullptr);
    CreateDirectoryW(SMS_SPOOL_DIR, nullptr);
    CreateDirectoryW(SMS_SPOOL_DIR L"\\.incoming", nullptr);
    ULONGLONG number = 0;
    if (!NextFileCounter(SMS_SPOOL_DIR L"\\.counter", &number))
        return FALSE;

    std::string data(kMagic, 4);
    PutText(data, sender);
    PutText(data, text);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    data.append(reinterpret_cast<const char*>(&now), sizeof(now));
    data.append(reinterpret_cast<const char*>(sent ? sent : &now), sizeof(now));

    WCHAR part[MAX_PATH], entry[MAX_PATH];
    // Both names carry the same number. The part file lies in a subfolder that ListSpool does not
    // enter, so an entry being written is not listed.
    swprintf(part, MAX_PATH, SMS_SPOOL_DIR L"\\.incoming\\%016llX.part", number);
    swprintf(entry, MAX_PATH, SMS_SPOOL_DIR L"\\%016llX.sms", number);
    HANDLE file = CreateFileW(part, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD put = 0;
    bool ok = WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &put, nullptr) && put == data.size();
    CloseHandle(file);
    // The rename is the acceptance: the service never sees half an entry.
    if (!ok || !MoveFileExW(part, entry, 0)) {
        DeleteFileW(part);
        return FALSE;
    }
    // The entry is already accepted here, so a missing event does not change the result.
    if (HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, SMS_SPOOL_WAKE_EVENT)) {
        SetEvent(wake);
        CloseHandle(wake);
    }
    return TRUE;
}

std::vector<SpoolEntry> ListSpool()
{
    std::vector<SpoolEntry> entries;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(SMS_SPOOL_DIR L"\\*", &fd);
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    do {
        ULONGLONG number = 0;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ParseEntryNumber(fd.cFileName, &number))
            entries.push_back({ number, fd.cFileName });
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    // Names sharing a number are ordered by file name, which keeps the result the same from call
    // to call.
    std::sort(entries.begin(), entries.end(), [](const SpoolEntry& a, const SpoolEntry& b) {
        return a.number != b.number ? a.number < b.number : a.file < b.file;
    });
    return entries;
}

bool ReadSpooledSms(const std::wstring& path, SpooledSms& sms)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    std::string data;
    // The bound leaves room for the magic, both times and two texts of kMaxChars, and is checked
    // before memory is taken for the file.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= 24 + 2 * (4 + 2 * static_cast<LONGLONG>(kMaxChars));
    if (ok) {
        data.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = !data.empty() && ReadFile(file, &data[0], static_cast<DWORD>(data.size()), &got, nullptr)
             && got == data.size();
    }
    CloseHandle(file);
    size_t pos = 4;
    if (!ok || data.size() < 4 || memcmp(data.data(), kMagic, 4) != 0 || !TakeText(data, pos, sms.sender)
        || !TakeText(data, pos, sms.text))
        return false;
    // An entry of an older service has no sent time: it was sent when received.
    const size_t rest = data.size() - pos;
    if (rest != sizeof(FILETIME) && rest != 2 * sizeof(FILETIME))
        return false;
    memcpy(&sms.received, data.data() + pos, sizeof(FILETIME));
    // With 8 bytes left the offset is 0 and sent repeats received; with 16 it is 8, the second
    // time.
    memcpy(&sms.sent, data.data() + pos + (rest - sizeof(FILETIME)), sizeof(FILETIME));
    return true;
}

BOOL WaitSpoolDrained(DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        // The list is looked at before the clock, so a time-out of 0 still checks once.
        if (ListSpool().empty())
            return TRUE;
        if (GetTickCount64() >= deadline)
            return FALSE;
        Sleep(50);
    }
}
