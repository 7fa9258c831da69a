// The message store on disk: paths, entry identifiers, message files, the arrival
// counter. Internal to the platform's MAPI.
#pragma once
#include <windows.h>
#include <mapidefs.h>

#include <string>
#include <vector>

namespace store {

// Longest folder name (characters): a folder's directory name is its name in hex, and
// every path of the store stays within MAX_PATH.
const size_t kMaxFolderName = 31;
const size_t kMaxFolderDepth = 3;
// A message file is never larger than this (bytes); larger files count as corrupt.
const DWORD kMaxMessageFile = 16 * 1024 * 1024;

enum class Kind : BYTE { Store = 1, Folder = 2, Message = 3 };

// Where an entry identifier points: a store folder name, folder directories below the
// store's root folder, and for a message its file name.
struct Ref {
    Kind kind = Kind::Store;
    std::wstring store;                 // "SMS"
    std::vector<std::wstring> folders;  // directory names, root folder = none
    std::wstring message;               // "M<time>-<seq>.msg"

    Ref Parent() const;                 // the folder of a message, the parent of a folder
    std::wstring Relative() const;      // store\folders...\message
    std::wstring FullPath() const;
};

struct StoreInfo {
    const wchar_t* dir;
    const wchar_t* defaultName;
};
// The stores of the device, in table order.
const std::vector<StoreInfo>& Stores();
std::wstring StoreDisplayName(const StoreInfo& info);
bool IsStore(const std::wstring& dir);

std::wstring RootPath();
std::wstring StorePath(const std::wstring& store);
// Makes the store's own directories (store, root folder's receive folder, staging).
bool EnsureStore(const std::wstring& store);

// Folder name <-> directory name ("F" and the UTF-16 units in upper-case hex).
bool FolderDirName(LPCWSTR name, std::wstring& dir);
std::wstring FolderName(const std::wstring& dir);
const wchar_t* ReceiveFolderName();

// Entry identifiers: allocated with MAPIAllocateBuffer (or More when parent is given).
HRESULT MakeEntryId(const Ref& ref, ULONG* pcb, LPENTRYID* ppEntryId, LPVOID parent = nullptr);
// False for anything that is not exactly one of ours; never touches the disk.
bool ParseEntryId(ULONG cb, const ENTRYID* entryId, Ref& ref);

// A message's name: its sort key (delivery time, then arrival number).
std::wstring MessageName(ULONGLONG deliveryTime, ULONGLONG arrival);
bool ParseMessageName(const std::wstring& name, ULONGLONG* deliveryTime, ULONGLONG* arrival);
// The next arrival number of the store, shared by every process.
bool NextArrival(const std::wstring& store, ULONGLONG* arrival);

// A property as the store keeps it.
struct Prop {
    ULONG tag = 0;                // with its stored type: PT_UNICODE, PT_SYSTIME, PT_LONG, PT_BINARY
    std::wstring text;            // PT_UNICODE (any content)
    std::vector<BYTE> bytes;      // PT_BINARY
    ULONGLONG number = 0;         // PT_SYSTIME, PT_LONG
};
typedef std::vector<Prop> PropList;

const Prop* FindProp(const PropList& props, ULONG tag);
// Takes a caller's value (PT_STRING8 becomes PT_UNICODE); false for unsupported types.
bool PropFromValue(const SPropValue& value, Prop& prop);
// Fills a caller's value for the wanted tag (type PT_UNSPECIFIED, PT_UNICODE or
// PT_STRING8 for texts); a missing or unconvertible property becomes PT_ERROR.
void ValueFromProp(ULONG wantedTag, const Prop* prop, SPropValue& value, LPVOID parent);

// Writes the message whole under the store's staging directory (invisible to every
// folder); `name` is its final name.
HRESULT StageMessage(const Ref& folder, const PropList& props, std::wstring& name);
// One rename from the staging directory into the folder. MAPI_E_NOT_FOUND when the
// name is not staged (any more).
HRESULT CommitMessage(const Ref& folder, const std::wstring& name);
// Stage and commit: the message appears in the folder whole or not at all.
HRESULT WriteMessage(const Ref& folder, const PropList& props, std::wstring& name);
HRESULT ReadMessageFile(const Ref& message, PropList& props);

// The messages of a folder, sorted by name (delivery time, then arrival).
HRESULT ListMessages(const Ref& folder, std::vector<std::wstring>& names);
bool FolderExists(const Ref& folder);

}  // namespace store
