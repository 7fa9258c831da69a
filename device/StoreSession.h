// The SMS store as the device's tools and the tests see it: a logged-on session with the
// SMS inbox open, its folders and their messages.
#pragma once
#include <windows.h>
#include <mapix.h>

#include <string>
#include <vector>

struct StoredMessage {
    std::wstring text;
    std::wstring senderAddress;
    std::wstring senderName;
    ULONGLONG time = 0;
    std::vector<BYTE> entryId;
};

class StoreSession {
public:
    StoreSession();
    ~StoreSession();
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    bool Ok() const { return inbox != nullptr; }
    // A subfolder of the inbox, created when missing (release it).
    IMAPIFolder* Folder(const std::wstring& name);
    // Removes a subfolder of the inbox with its messages; true when it existed.
    bool RemoveFolder(const std::wstring& name);
    // A new message in the folder, delivered at time (and sent at sent, when not 0); its
    // entry identifier.
    std::vector<BYTE> Add(IMAPIFolder* folder, const std::wstring& text, const std::wstring& sender,
                          ULONGLONG time, const std::wstring& senderName = L"", ULONGLONG sent = 0);
    // The folder's messages, oldest first (or newest first).
    std::vector<StoredMessage> List(IMAPIFolder* folder, bool newestFirst = false);
    HRESULT Delete(IMAPIFolder* folder, const std::vector<BYTE>& entryId);
    // The names of the inbox's subfolders.
    std::vector<std::wstring> FolderNames();

    IMAPISession* session = nullptr;
    IMsgStore* store = nullptr;
    IMAPIFolder* inbox = nullptr;
    std::vector<BYTE> inboxId;
};
