// The device side of the message store, beyond MAPI: the messaging service files an
// incoming message in two steps so that it can tell after a crash whether the message
// already reached its folder. See platform/README.md for the layout on disk.
#pragma once
#include <windows.h>
#include <mapidefs.h>

#define MSGSTORE_TOKEN_CHARS 64

// A text property with its length: MAPI's PT_UNICODE values end at their first NUL, an
// SMS may hold NULs and is kept whole.
struct MsgStoreText {
    ULONG ulPropTag;  // PT_UNICODE
    LPCWSTR text;
    ULONG cch;        // characters, without a terminator
};

// Writes a new message for `folder` whole into the store's staging area, where no
// folder shows it; `token` receives its name (which it keeps in the folder). `texts`
// add or replace text properties with their whole length.
HRESULT MsgStoreStageMessage(LPMAPIFOLDER folder, ULONG cValues, LPSPropValue values,
                             WCHAR (&token)[MSGSTORE_TOKEN_CHARS], ULONG cTexts = 0,
                             const MsgStoreText* texts = nullptr);
// Puts a staged message into its folder with one rename. MAPI_E_NOT_FOUND when the token
// is no longer staged: it was committed before.
HRESULT MsgStoreCommitMessage(LPMAPIFOLDER folder, LPCWSTR token);
// The entry identifier the message of `token` has in `folder` (MAPIFreeBuffer it).
HRESULT MsgStoreMessageEntryId(LPMAPIFOLDER folder, LPCWSTR token, ULONG* pcb, LPENTRYID* ppEntryId);
