// A registry key's values and subkeys read whole, and written back over a key (the same or
// another) so that it ends holding exactly them. Lets a key be moved to another place with
// every value in it, those no program of ours knows included.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct RegTree {
    struct Value {
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };
    std::wstring name;  // of a subkey; empty for the tree's own key
    std::vector<Value> values;
    std::vector<RegTree> subkeys;

    // ERROR_SUCCESS, the status of opening the key (ERROR_FILE_NOT_FOUND: there is none),
    // or ERROR_READ_FAULT when it changed under the reading; the tree is empty unless read
    // whole. The subkey `skip` is left out.
    LONG Read(HKEY root, const std::wstring& path, LPCWSTR skip = nullptr);
    // Creates the key when missing, writes every value and subkey, then deletes the values
    // and subkeys the tree does not hold (but the subkey `keep`): at no moment is the key
    // or a subkey the tree holds missing. False when a write failed.
    bool WriteOver(HKEY root, const std::wstring& path, LPCWSTR keep = nullptr) const;
};
