// The SMS store and its inbox, as every reader of filed SMS opens them.
#pragma once
#include <mapidefs.h>
#include <mapix.h>

#include <ScopedHandles.h>

// The store whose display name is exactly "SMS" (null when there is none).
ComPtr<IMsgStore> OpenSmsStore(IMAPISession* session);
// Its receive folder (null when it cannot be opened).
ComPtr<IMAPIFolder> OpenSmsInbox(IMsgStore* store);
