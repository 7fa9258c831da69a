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

    // False when the key cannot be opened (the tree is then empty).
    bool Read(HKEY root, const std::wstring& path);
    // Creates the key when missing, writes every value and subkey, then deletes the values
    // and subkeys the tree does not hold: at no moment is the key or a subkey the tree
    // holds missing.
    bool WriteOver(HKEY root, const std::wstring& path) const;
};
