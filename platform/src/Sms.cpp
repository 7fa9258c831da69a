/*
 * Sends text messages by dropping one file per message into an outbox directory, whose presence
 * stands for an attached network. SmsOpen hands out a number and keeps it in a set under a lock;
 * SmsSendMessage accepts only numbers in that set, and SmsClose takes them out again. A message is
 * written under a .tmp name and renamed to .sms when complete, so whoever looks for .sms files
 * does not meet half a message.
 */
#include "sms.h"

#include "devicepaths.h"

#include <cwchar>
#include <mutex>
#include <set>
#include <string>

namespace {

std::mutex g_lock;
std::set<SMS_HANDLE> g_open;
// Counts up only, so a closed handle's number is not passed to the next caller and a late use of
// it gets E_HANDLE.
SMS_HANDLE g_nextHandle = 1;
LONG g_nextMessage = 0;

bool NetworkAttached()
{
    const DWORD attributes = GetFileAttributesW(DEVICE_SMS_OUTBOX);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Utf8(const WCHAR* text, size_t chars)
{
    std::string out;
    if (chars == 0)
        return out;
    // The first call measures, the second fills. The explicit length keeps a terminator out of the
    // count, and zero characters return early because the conversion fails on a zero length.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
    out.resize(n > 0 ? n : 0);
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(chars), &out[0], n, nullptr, nullptr);
    return out;
}

// An address as the network reads it: its text up to the terminator or the field's end.
std::string AddressText(const SMS_ADDRESS* address)
{
    if (!address)
        return std::string();
    return Utf8(address->ptsAddress, wcsnlen(address->ptsAddress, SMS_MAX_ADDRESS_LENGTH));
}

}  // namespace

extern "C" HRESULT SmsOpen(LPCWSTR ptsMessageProtocol, DWORD dwMessageModes, SMS_HANDLE* psmshHandle,
                           HANDLE* phMessageAvailableEvent)
{
    if (!psmshHandle || !ptsMessageProtocol || !(dwMessageModes & SMS_MODE_SEND))
        return E_INVALIDARG;
    if (wcscmp(ptsMessageProtocol, SMS_MSGTYPE_TEXT) != 0)
        return SMS_E_INVALIDPROTOCOL;
    if (!NetworkAttached())
        return SMS_E_NOPROVIDER;
    if (phMessageAvailableEvent)
        *phMessageAvailableEvent = nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    *psmshHandle = g_nextHandle++;
    g_open.insert(*psmshHandle);
    return S_OK;
}

extern "C" HRESULT SmsSendMessage(SMS_HANDLE smshHandle, const SMS_ADDRESS* psmsaSMSCAddress,
                                  const SMS_ADDRESS* psmsaDestinationAddress, const SYSTEMTIME*,
                                  const BYTE* pbData, DWORD dwDataSize, const BYTE* pbProviderSpecificData,
                                  DWORD dwProviderSpecificDataSize, SMS_DATA_ENCODING, DWORD,
                                  SMS_MESSAGE_ID* psmsmidMessageID)
{
    {
        // Held for the lookup only, so a slow file write does not block other threads.
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_open.count(smshHandle))
            return E_HANDLE;
    }
    // The data is UTF-16, so an odd byte count is refused; zero bytes make a valid empty message.
    if (!psmsaDestinationAddress || (dwDataSize && !pbData) || dwDataSize % sizeof(WCHAR) != 0
        || (dwProviderSpecificDataSize && !pbProviderSpecificData))
        return E_INVALIDARG;
    if (!NetworkAttached())
        return SMS_E_NOPROVIDER;

    // "to=", "smsc=" lines, then everything after "text=" is the message, in UTF-8.
    std::string file = "to=" + AddressText(psmsaDestinationAddress) + "\nsmsc=" + AddressText(psmsaSMSCAddress)
                     + "\ntext=" + Utf8(reinterpret_cast<const WCHAR*>(pbData), dwDataSize / sizeof(WCHAR));

    const LONG id = InterlockedIncrement(&g_nextMessage);
    // The counter separates threads of one process, the process id separates processes, and the
    // tick count a later process that gets the same id.
    const std::wstring name = std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-"
                            + std::to_wstring(id);
    const std::wstring temp = std::wstring(DEVICE_SMS_OUTBOX) + L"\\" + name + L".tmp";
    const std::wstring final = std::wstring(DEVICE_SMS_OUTBOX) + L"\\" + name + L".sms";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return E_FAIL;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr)
                    && written == file.size();
    CloseHandle(h);
    // Either failure removes the .tmp file, so a failed send leaves nothing for the network to
    // pick up.
    if (!ok || !MoveFileW(temp.c_str(), final.c_str())) {
        DeleteFileW(temp.c_str());
        return E_FAIL;
    }
    if (psmsmidMessageID)
        *psmsmidMessageID = static_cast<SMS_MESSAGE_ID>(id);
    return S_OK;
}

extern "C" HRESULT SmsClose(SMS_HANDLE smshHandle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // erase returns how many entries it removed, so closing a handle twice gives E_HANDLE.
    return g_open.erase(smshHandle) ? S_OK : E_HANDLE;
}
