// The device's messaging service: takes incoming SMS from the spool, files each into the
// SMS store's inbox and offers it to the registered rule clients, one at a time.
//
//   MessagingService.exe [run]             runs the service until told to stop
//   MessagingService.exe inject NUMBER TEXT  accepts an SMS into the spool
//   MessagingService.exe inject --sent-ago MIN NUMBER TEXT   ... sent MIN minutes ago
//   MessagingService.exe wait [MS]         exit 0 once the spool is drained, 1 on time-out
//   MessagingService.exe stop [MS]         stops the service after its current message
#include "SmsSpool.h"
#include "mailrule.h"
#include "msgstore.h"

#include <mapix.h>
#include <mapiutil.h>
#include <objbase.h>
#include <shellapi.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kInstanceMutex[] = L"HandheldMessagingService";
const wchar_t kStopEvent[] = L"HandheldMessagingServiceStop";
// The device's contacts: value name = number, data = the contact's name.
const wchar_t kContactsKey[] = L"Software\\HandheldPlatform\\Contacts";
const wchar_t kSmsMessageClass[] = L"IPM.SMStext";

struct ClsidLess {
    bool operator()(const CLSID& a, const CLSID& b) const { return memcmp(&a, &b, sizeof(CLSID)) < 0; }
};

// The contact's name for a number, else the number itself.
std::wstring SenderName(const std::wstring& number)
{
    std::wstring name = number;
    HKEY key;
    if (number.empty() || RegOpenKeyExW(HKEY_CURRENT_USER, kContactsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return name;
    DWORD type = 0, cb = 0;
    if (RegQueryValueExW(key, number.c_str(), nullptr, &type, nullptr, &cb) == ERROR_SUCCESS && type == REG_SZ
        && cb >= sizeof(wchar_t) && cb <= 4096) {
        std::vector<wchar_t> buf(cb / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key, number.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &cb)
            == ERROR_SUCCESS) {
            std::wstring contact(buf.data(), wcsnlen(buf.data(), buf.size()));
            if (!contact.empty())
                name = contact;
        }
    }
    RegCloseKey(key);
    return name;
}

class CMessagingService {
public:
    bool Open();
    void Close();
    void Run(HANDLE stop);

private:
    bool Handle(const SpoolEntry& entry);
    bool Accept(const SpoolEntry& entry);
    bool Resume(const SpoolEntry& entry);
    void OfferToRuleClients(const std::wstring& token);
    void UpdateRuleClients();

    IMAPISession* m_session = nullptr;
    IMsgStore* m_store = nullptr;
    IMAPIFolder* m_inbox = nullptr;
    ULONG m_cbInbox = 0;
    LPENTRYID m_inboxId = nullptr;
    std::map<CLSID, IMailRuleClient*, ClsidLess> m_clients;
};

bool CMessagingService::Open()
{
    if (MAPILogonEx(0, nullptr, nullptr, 0, &m_session) != S_OK)
        return false;
    IMAPITable* stores = nullptr;
    if (FAILED(m_session->GetMsgStoresTable(0, &stores)))
        return false;
    // The SMS store is found by its display name, as every MAPI client finds it.
    SizedSPropTagArray(2, columns) = { 2, { PR_DISPLAY_NAME_W, PR_ENTRYID } };
    stores->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
    for (;;) {
        LPSRowSet rows = nullptr;
        if (FAILED(stores->QueryRows(1, 0, &rows)) || !rows || rows->cRows == 0) {
            FreeProws(rows);
            break;
        }
        const SPropValue* v = rows->aRow[0].lpProps;
        if (PROP_TYPE(v[0].ulPropTag) == PT_UNICODE && wcscmp(v[0].Value.lpszW, L"SMS") == 0
            && PROP_TYPE(v[1].ulPropTag) == PT_BINARY)
            m_session->OpenMsgStore(0, v[1].Value.bin.cb, reinterpret_cast<LPENTRYID>(v[1].Value.bin.lpb), nullptr,
                                    MAPI_BEST_ACCESS, &m_store);
        FreeProws(rows);
        if (m_store)
            break;
    }
    stores->Release();
    if (!m_store || FAILED(m_store->GetReceiveFolder(nullptr, MAPI_UNICODE, &m_cbInbox, &m_inboxId, nullptr)))
        return false;
    ULONG type = 0;
    IUnknown* unknown = nullptr;
    if (FAILED(m_store->OpenEntry(m_cbInbox, m_inboxId, nullptr, MAPI_MODIFY, &type, &unknown)))
        return false;
    HRESULT hr = unknown->QueryInterface(IID_IMAPIFolder, reinterpret_cast<void**>(&m_inbox));
    unknown->Release();
    return SUCCEEDED(hr);
}

void CMessagingService::Close()
{
    for (auto& c : m_clients)
        c.second->Release();
    m_clients.clear();
    CoFreeUnusedLibraries();
    if (m_inbox)
        m_inbox->Release();
    MAPIFreeBuffer(m_inboxId);
    if (m_store)
        m_store->Release();
    if (m_session) {
        m_session->Logoff(0, 0, 0);
        m_session->Release();
    }
    m_inbox = nullptr;
    m_inboxId = nullptr;
    m_store = nullptr;
    m_session = nullptr;
}

// The rule clients follow the rules key: a client registered meanwhile is created, one
// no longer registered is let go (the Today item registers while its window lives).
void CMessagingService::UpdateRuleClients()
{
    std::map<CLSID, bool, ClsidLess> wanted;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SMS_RULES_KEY, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            WCHAR name[64];
            DWORD cch = 64, type = 0, value = 0, cb = sizeof(value);
            LONG rc = RegEnumValueW(key, i, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb);
            if (rc == ERROR_NO_MORE_ITEMS)
                break;
            CLSID clsid;
            if (rc == ERROR_SUCCESS && type == REG_DWORD && cb == sizeof(value) && value
                && SUCCEEDED(CLSIDFromString(name, &clsid)))
                wanted[clsid] = true;
        }
        RegCloseKey(key);
    }
    bool released = false;
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        it->second->Release();
        it = m_clients.erase(it);
        released = true;
    }
    if (released)
        CoFreeUnusedLibraries();
    for (const auto& w : wanted) {
        if (m_clients.count(w.first))
            continue;
        IMailRuleClient* client = nullptr;
        if (FAILED(CoCreateInstance(w.first, nullptr, CLSCTX_INPROC_SERVER, IID_IMailRuleClient,
                                    reinterpret_cast<void**>(&client)))
            || !client)
            continue;  // not installed (yet): tried again with the next message
        MRCACCESS access = MRC_ACCESS_NONE;
        if (FAILED(client->Initialize(m_store, &access))) {
            client->Release();
            continue;
        }
        m_clients[w.first] = client;
    }
}

void CMessagingService::OfferToRuleClients(const std::wstring& token)
{
    UpdateRuleClients();
    ULONG cbMsg = 0;
    LPENTRYID msgId = nullptr;
    if (FAILED(MsgStoreMessageEntryId(m_inbox, token.c_str(), &cbMsg, &msgId)))
        return;
    for (const auto& c : m_clients) {
        ULONG eventType = 0;
        MRCHANDLED handled = MRC_NOT_HANDLED;
        HRESULT hr = c.second->ProcessMessage(m_store, cbMsg, msgId, m_cbInbox, m_inboxId, &eventType, &handled);
        // A failing client leaves the message where it is, for the next one and the user.
        if (SUCCEEDED(hr) && handled == MRC_HANDLED_DONTCONTINUE)
            break;
    }
    MAPIFreeBuffer(msgId);
}

// A new entry: staged in the store, the entry renamed to name the staged message, then
// the message put into the inbox and offered. A crash at any point leaves either the
// entry as it was or an entry that says which message it became.
bool CMessagingService::Accept(const SpoolEntry& entry)
{
    const std::wstring path = std::wstring(SMS_SPOOL_DIR) + L"\\" + entry.file;
    SpooledSms sms;
    if (!ReadSpooledSms(path, sms)) {
        // Damaged entries are kept aside, never dropped.
        CreateDirectoryW(SMS_SPOOL_DIR L"\\damaged", nullptr);
        std::wstring aside = std::wstring(SMS_SPOOL_DIR) + L"\\damaged\\" + entry.file;
        return MoveFileExW(path.c_str(), aside.c_str(), 0)
               || MoveFileExW(path.c_str(), (aside + L"." + std::to_wstring(GetTickCount64())).c_str(), 0);
    }
    std::wstring name = SenderName(sms.sender);
    SPropValue props[4] = {};
    props[0].ulPropTag = PR_SENDER_NAME_W;
    props[0].Value.lpszW = const_cast<LPWSTR>(name.c_str());
    props[1].ulPropTag = PR_MESSAGE_DELIVERY_TIME;
    props[1].Value.ft = sms.received;
    props[2].ulPropTag = PR_MESSAGE_CLASS_W;
    props[2].Value.lpszW = const_cast<LPWSTR>(kSmsMessageClass);
    props[3].ulPropTag = PR_CLIENT_SUBMIT_TIME;
    props[3].Value.ft = sms.sent;
    // The text and the number go with their lengths: a NUL inside is kept.
    const MsgStoreText texts[2] = {
        { PR_SUBJECT_W, sms.text.data(), static_cast<ULONG>(sms.text.size()) },
        { PR_SENDER_EMAIL_ADDRESS_W, sms.sender.data(), static_cast<ULONG>(sms.sender.size()) },
    };
    WCHAR token[MSGSTORE_TOKEN_CHARS];
    if (FAILED(MsgStoreStageMessage(m_inbox, 4, props, token, 2, texts)))
        return false;
    WCHAR taken[MAX_PATH];
    swprintf(taken, MAX_PATH, SMS_SPOOL_DIR L"\\%016llX~%ls.taken", entry.number, token);
    if (!MoveFileExW(path.c_str(), taken, 0))
        return false;
    if (FAILED(MsgStoreCommitMessage(m_inbox, token)))
        return false;  // resumed from the .taken entry
    OfferToRuleClients(token);
    DeleteFileW(taken);
    return true;
}

// An entry the service was working on when it ended: the message is put into the inbox
// if it had not got there, and offered once more, unless that was tried already (a rule
// client that brings the service down must not do so forever).
bool CMessagingService::Resume(const SpoolEntry& entry)
{
    const std::wstring path = std::wstring(SMS_SPOOL_DIR) + L"\\" + entry.file;
    size_t tilde = entry.file.find(L'~');
    size_t dot = entry.file.rfind(L'.');
    if (tilde == std::wstring::npos || dot == std::wstring::npos || dot <= tilde)
        return DeleteFileW(path.c_str()) != 0;  // not ours: names no message
    std::wstring token = entry.file.substr(tilde + 1, dot - tilde - 1);
    bool retried = entry.file.compare(dot, std::wstring::npos, L".retry") == 0;
    HRESULT commit = MsgStoreCommitMessage(m_inbox, token.c_str());
    if (FAILED(commit) && commit != MAPI_E_NOT_FOUND)
        return false;  // the store is not usable now; tried again later
    if (!retried) {
        std::wstring retry = path.substr(0, path.size() - (entry.file.size() - dot)) + L".retry";
        if (MoveFileExW(path.c_str(), retry.c_str(), 0)) {
            ULONG cb = 0, type = 0;
            LPENTRYID id = nullptr;
            IUnknown* message = nullptr;
            // Offered only while it is still in the inbox: a client may have filed it.
            if (SUCCEEDED(MsgStoreMessageEntryId(m_inbox, token.c_str(), &cb, &id))
                && SUCCEEDED(m_store->OpenEntry(cb, id, nullptr, 0, &type, &message))) {
                message->Release();
                OfferToRuleClients(token);
            }
            MAPIFreeBuffer(id);
            return DeleteFileW(retry.c_str()) != 0;
        }
    }
    return DeleteFileW(path.c_str()) != 0;
}

bool CMessagingService::Handle(const SpoolEntry& entry)
{
    if (entry.file.size() > 4 && entry.file.compare(entry.file.size() - 4, 4, L".sms") == 0)
        return Accept(entry);
    return Resume(entry);
}

void CMessagingService::Run(HANDLE stop)
{
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, SMS_SPOOL_WAKE_EVENT);
    HANDLE handles[2] = { stop, wake };
    for (;;) {
        if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0)
            break;
        std::vector<SpoolEntry> entries = ListSpool();
        if (entries.empty()) {
            // Woken by an injection; the time-out also catches entries put in by hand.
            if (WaitForMultipleObjects(wake ? 2 : 1, handles, FALSE, 500) == WAIT_OBJECT_0)
                break;
            continue;
        }
        // One message at a time, oldest first; stopping only between messages.
        if (!Handle(entries.front()))
            WaitForSingleObject(stop, 1000);
    }
    if (wake)
        CloseHandle(wake);
}

int RunService()
{
    HANDLE instance = CreateMutexW(nullptr, FALSE, kInstanceMutex);
    if (!instance || WaitForSingleObject(instance, 0) != WAIT_OBJECT_0)
        return 2;  // one service per device
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kStopEvent);
    ResetEvent(stop);
    // The registered library path has no drive: it resolves on the device's C:.
    SetCurrentDirectoryW(L"C:\\");
    CreateDirectoryW(L"C:\\Handheld", nullptr);
    CreateDirectoryW(SMS_SPOOL_DIR, nullptr);
    // Rule clients are apartment objects created on this thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int rc = 0;
    {
        CMessagingService service;
        if (service.Open())
            service.Run(stop);
        else
            rc = 3;
        service.Close();
    }
    CoUninitialize();
    CloseHandle(stop);
    ReleaseMutex(instance);
    CloseHandle(instance);
    return rc;
}

int StopService(DWORD timeoutMs)
{
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kStopEvent);
    if (!stop)
        return 1;
    SetEvent(stop);
    int rc = 0;
    HANDLE instance = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
    if (instance) {
        DWORD w = WaitForSingleObject(instance, timeoutMs);
        if (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED)
            ReleaseMutex(instance);
        else
            rc = 1;
        CloseHandle(instance);
    }
    CloseHandle(stop);
    return rc;
}

}  // namespace

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring command = argc > 1 ? argv[1] : L"run";
    DWORD timeout = argc > 2 ? static_cast<DWORD>(wcstoul(argv[2], nullptr, 10)) : 30000;
    int rc;
    if (command == L"run")
        rc = RunService();
    else if (command == L"inject" && argc == 4)
        rc = SpoolIncomingSms(argv[2], argv[3]) ? 0 : 1;
    else if (command == L"inject" && argc == 6 && std::wstring(argv[2]) == L"--sent-ago") {
        // Sent that many minutes before it arrives, as a late network delivers it.
        FILETIME sent;
        GetSystemTimeAsFileTime(&sent);
        ULARGE_INTEGER t = { { sent.dwLowDateTime, sent.dwHighDateTime } };
        t.QuadPart -= static_cast<ULONGLONG>(_wtoi(argv[3])) * 600000000ULL;
        sent.dwLowDateTime = t.LowPart;
        sent.dwHighDateTime = t.HighPart;
        rc = SpoolIncomingSms(argv[4], argv[5], &sent) ? 0 : 1;
    }
    else if (command == L"wait")
        rc = WaitSpoolDrained(timeout) ? 0 : 1;
    else if (command == L"stop")
        rc = StopService(timeout);
    else
        rc = 64;
    LocalFree(argv);
    return rc;
}
