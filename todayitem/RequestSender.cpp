#include "TodayItem.h"

#include "LogWriter.h"
#include "Settings.h"
#include "Strings.h"
#include "WorkerThread.h"
#include "sms.h"

#include <cwchar>

volatile LONG g_nSendState = SEND_NONE;
HANDLE volatile g_hSendThread = nullptr;

namespace {

// What the sending thread needs, copied when it starts: the settings may be reloaded
// meanwhile.
struct SendJob {
    CRequest request;
    WCHAR smsc[32];
};

// The worker only marks the item for painting: the window belongs to the Today screen's
// thread, and the handle is read once, so a window destroyed meanwhile is never taken
// for "every window" (a null InvalidateRect).
void InvalidateItem()
{
    const HWND hwnd = static_cast<HWND>(
        InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&g_hwndItem), nullptr, nullptr));
    if (hwnd)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void SetSendState(LONG state)
{
    InterlockedExchange(&g_nSendState, state);
    InvalidateItem();
}

void FillAddress(SMS_ADDRESS& address, LPCWSTR number)
{
    address.smsatAddressType = SMSAT_INTERNATIONAL;
    CopyWholeChars(address.ptsAddress, SMS_MAX_ADDRESS_LENGTH, number);
}

}  // namespace

bool SendSms(LPCWSTR number, LPCWSTR text, LPCWSTR smsc, bool statusReport)
{
    SMS_HANDLE sms = 0;
    if (FAILED(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &sms, nullptr))) {
        DebugLine(L"SmsOpen Failed");
        return false;
    }

    SMS_ADDRESS destination = {};
    FillAddress(destination, number);
    SMS_ADDRESS centre = {};
    const bool withCentre = smsc && smsc[0];
    if (withCentre)
        FillAddress(centre, smsc);
    TEXT_PROVIDER_SPECIFIC_DATA data = {};
    data.dwMessageOptions = statusReport ? PS_MESSAGE_OPTION_STATUSREPORT : PS_MESSAGE_OPTION_NONE;
    data.psMessageClass = PS_MESSAGE_CLASS1;
    data.psReplaceOption = PSRO_NONE;

    SMS_MESSAGE_ID id = 0;
    const HRESULT hr = SmsSendMessage(sms, withCentre ? &centre : nullptr, &destination, nullptr,
                                      reinterpret_cast<const BYTE*>(text),
                                      static_cast<DWORD>(wcslen(text) * sizeof(WCHAR)),
                                      reinterpret_cast<const BYTE*>(&data), sizeof(data), SMSDE_OPTIMAL,
                                      SMS_OPTION_DELIVERY_NONE, &id);
    SmsClose(sms);
    return SUCCEEDED(hr);
}

DWORD WINAPI SendRequestThread(LPVOID param)
{
    SendJob* job = static_cast<SendJob*>(param);
    SetSendState(SEND_SENDING);
    Sleep(1000);
    const bool ok = SendSms(job->request.Numb, job->request.Text, job->smsc, false);
    delete job;
    if (ok)
        InterlockedExchange(&g_nRequestSent, 1);
    SetSendState(ok ? SEND_SENT : SEND_FAILED);
    Sleep(2000);
    SetSendState(SEND_NONE);
    return EndWorkerThread(g_hSendThread);
}

CAnswerWatch g_AnswerWatch;
volatile LONG g_nRequestSent = 0;
namespace {
int g_nPendingRequest = -1;  // the request being sent, waited for once it went out
CRequest g_PendingRequest = {};
}  // namespace

ULONGLONG SteadySeconds()
{
    return GetTickCount64() / 1000;
}

void TakeSentRequest()
{
    if (InterlockedExchange(&g_nRequestSent, 0) == 1 && g_nPendingRequest >= 0)
        g_AnswerWatch.Sent(g_nPendingRequest, g_PendingRequest, SteadySeconds());
}

bool StartSendRequest(int j)
{
    if (g_hSendThread || j < 0 || j >= g_Settings.Requests.GetCount())
        return false;
    // A new request: the one before is no longer waited for.
    g_AnswerWatch.Clear();
    g_nPendingRequest = j;
    g_PendingRequest = g_Settings.Requests[j];
    SendJob* copy = new SendJob{ g_Settings.Requests[j], {} };
    wcscpy(copy->smsc, g_Settings.SMSC);
    if (!StartWorkerThread(g_hSendThread, SendRequestThread, copy)) {
        delete copy;
        return false;
    }
    return true;
}
