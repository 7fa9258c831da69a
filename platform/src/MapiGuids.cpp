// The interface identifiers of MAPI and of the rule client, defined once here.
#include <windows.h>
#include <mapidefs.h>

#include <initguid.h>

#define USES_IID_IMAPISession
#define USES_IID_IMAPITable
#define USES_IID_IMAPIProp
#define USES_IID_IMAPIContainer
#define USES_IID_IMAPIFolder
#define USES_IID_IMsgStore
#define USES_IID_IMessage
#include <mapiguid.h>

#include "mailrule.h"
