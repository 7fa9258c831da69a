// The messaging subsystem's SMS rule client interface: an in-process COM object that
// sees every incoming SMS before the user does and may file it elsewhere.
#pragma once
#include <windows.h>
#include <mapidefs.h>

// Rule clients are listed as values (named by their class identifier, REG_DWORD 1)
// of this HKEY_LOCAL_MACHINE key.
#define SMS_RULES_KEY L"Software\\Microsoft\\Inbox\\Svc\\SMS\\Rules"

typedef enum _MRCHANDLED {
    MRC_NOT_HANDLED = 0,           // leave the message where it is, ask the next client
    MRC_HANDLED_CONTINUE = 1,      // dealt with; the next client still sees it
    MRC_HANDLED_DONTCONTINUE = 2,  // dealt with; no further client sees it
} MRCHANDLED;

typedef enum _MRCACCESS {
    MRC_ACCESS_NONE = 0,
    MRC_ACCESS_READ = 1,
    MRC_ACCESS_WRITE = 2,  // the client moves or deletes messages
} MRCACCESS;

// {8E3C1F52-6A0D-4B7E-9C21-5D4F7A0B9E13}
DEFINE_GUID(IID_IMailRuleClient, 0x8e3c1f52, 0x6a0d, 0x4b7e, 0x9c, 0x21, 0x5d, 0x4f, 0x7a, 0x0b, 0x9e, 0x13);

#undef INTERFACE
#define INTERFACE IMailRuleClient
DECLARE_INTERFACE_(IMailRuleClient, IUnknown)
{
    // Called once after creation; the client answers the access it needs.
    STDMETHOD(Initialize)(THIS_ IMsgStore* pMsgStore, MRCACCESS* pmaDesired) PURE;
    // Called for every incoming SMS, with the message and the folder it was put into.
    STDMETHOD(ProcessMessage)(THIS_ IMsgStore* pMsgStore, ULONG cbMsg, LPENTRYID lpMsg,
                              ULONG cbDestFolder, LPENTRYID lpDestFolder, ULONG* pulEventType,
                              MRCHANDLED* pHandled) PURE;
};
#undef INTERFACE
typedef IMailRuleClient* LPMAILRULECLIENT;
