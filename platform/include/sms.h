// The handheld's SMS interface, as far as sending text messages goes.
#pragma once
#include <windows.h>

#define SMS_MSGTYPE_TEXT L"Microsoft Text SMS Protocol"

#define SMS_MODE_RECEIVE 1
#define SMS_MODE_SEND    2

#define SMS_MAX_ADDRESS_LENGTH 256

// A plain number, not a kernel handle: it is given back with SmsClose, not CloseHandle.
typedef DWORD SMS_HANDLE;
typedef DWORD SMS_MESSAGE_ID;

enum SMS_ADDRESS_TYPE { SMSAT_UNKNOWN = 0, SMSAT_INTERNATIONAL, SMSAT_NATIONAL, SMSAT_NETWORKSPECIFIC,
                        SMSAT_SUBSCRIBER, SMSAT_ALPHANUMERIC, SMSAT_ABBREVIATED };

typedef struct sms_address_tag {
    SMS_ADDRESS_TYPE smsatAddressType;
    // Counts WCHARs, so a terminated address has at most 255 characters.
    WCHAR ptsAddress[SMS_MAX_ADDRESS_LENGTH];
} SMS_ADDRESS, *LPSMS_ADDRESS;

// The encoding decides how much fits one SMS of 140 bytes: 160 characters in 7-bit GSM (140 * 8 /
// 7), but 70 in UCS-2 (140 / 2).
enum SMS_DATA_ENCODING { SMSDE_OPTIMAL = 0, SMSDE_GSM, SMSDE_UCS2 };

#define SMS_OPTION_DELIVERY_NONE 0

#define PS_MESSAGE_OPTION_NONE         0
#define PS_MESSAGE_OPTION_STATUSREPORT 2

enum PROVIDER_SPECIFIC_MESSAGE_CLASS { PS_MESSAGE_CLASS0 = 0, PS_MESSAGE_CLASS1, PS_MESSAGE_CLASS2,
                                       PS_MESSAGE_CLASS3 };
enum PROVIDER_SPECIFIC_REPLACE_OPTION { PSRO_NONE = 0, PSRO_REPLACE_TYPE1 };

// Zeroing this structure selects PS_MESSAGE_CLASS0, which phones commonly show at once without
// storing, so set psMessageClass explicitly for an ordinary message.
typedef struct text_provider_specific_data_tag {
    DWORD dwMessageOptions;
    PROVIDER_SPECIFIC_MESSAGE_CLASS psMessageClass;
    PROVIDER_SPECIFIC_REPLACE_OPTION psReplaceOption;
    DWORD dwHeaderDataSize;
    BYTE pbHeaderData[140];
    BOOL fMessageContainsEMSHeaders;
    DWORD dwProtocolID;
} TEXT_PROVIDER_SPECIFIC_DATA;

// Results beyond the usual HRESULTs.
#define SMS_E_INVALIDPROTOCOL ((HRESULT)0x82000101L)
// The top bit is set in both codes, so FAILED() catches them like any other error.
#define SMS_E_NOPROVIDER      ((HRESULT)0x82000102L)

extern "C" {
HRESULT SmsOpen(LPCWSTR ptsMessageProtocol, DWORD dwMessageModes, SMS_HANDLE* psmshHandle,
                HANDLE* phMessageAvailableEvent);
// Sizes are in bytes, not characters: five WCHARs of text make dwDataSize 10. The provider data is
// a TEXT_PROVIDER_SPECIFIC_DATA passed as bytes with its sizeof.
HRESULT SmsSendMessage(SMS_HANDLE smshHandle, const SMS_ADDRESS* psmsaSMSCAddress,
                       const SMS_ADDRESS* psmsaDestinationAddress, const SYSTEMTIME* pstValidityPeriod,
                       const BYTE* pbData, DWORD dwDataSize, const BYTE* pbProviderSpecificData,
                       DWORD dwProviderSpecificDataSize, SMS_DATA_ENCODING smsdeDataEncoding, DWORD dwOptions,
                       SMS_MESSAGE_ID* psmsmidMessageID);
HRESULT SmsClose(SMS_HANDLE smshHandle);
}
