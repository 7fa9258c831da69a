// Prints, in UTF-8, the SMS store's inbox and its folders (the profile folders): each
// with its number of messages and, newest first, their senders and texts.
//
//   StoreList.exe [FOLDER]    only the inbox ("inbox") or the folder of that name
#include "StoreSession.h"
#include "Utf8.h"

#include <objbase.h>

#include <string>

namespace {

void Print(const std::wstring& line)
{
    WriteUtf8(STD_OUTPUT_HANDLE, line + L"\n");
}

void PrintFolder(StoreSession& store, const std::wstring& name, IMAPIFolder* folder)
{
    const std::vector<StoredMessage> messages = store.List(folder, true);
    Print(name + L": " + std::to_wstring(messages.size()));
    for (const StoredMessage& m : messages)
        Print(L"  " + m.senderName + L"\t" + m.text);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring only = argc > 1 ? argv[1] : L"";
    int rc = 0;
    {
        StoreSession store;
        if (!store.Ok()) {
            Print(L"the SMS store cannot be opened");
            rc = 1;
        } else {
            if (only.empty() || only == L"inbox")
                PrintFolder(store, L"inbox", store.inbox);
            for (const std::wstring& name : store.FolderNames()) {
                if (!only.empty() && only != name)
                    continue;
                IMAPIFolder* folder = store.Folder(name);
                PrintFolder(store, name, folder);
                if (folder)
                    folder->Release();
            }
        }
    }
    CoUninitialize();
    return rc;
}
