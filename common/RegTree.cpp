/*
 * Copies a registry key with its subkeys into memory and writes such a copy over a key. Read
 * empties the tree, then ReadKey fills it, recursing into subkeys; a failed enumeration at any
 * depth discards the whole result. WriteOver creates the target, and WriteKey stores the tree's
 * content before deleting what the tree lacks, carrying on after failures and reporting them at
 * the end. Its writes and deletions pass the gate in RegKey.
 */
#include "RegTree.h"

#include "RegKey.h"

#include <algorithm>

namespace {

bool ReadKey(HKEY key, RegTree& tree, LPCWSTR skip)
{
    DWORD subkeys = 0, values = 0, maxSubkey = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &values, &maxName, &maxData,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // One name buffer serves values and subkeys. The reported lengths leave out the terminator, so
    // room is added for it, which also keeps both buffers non-empty for a key without entries.
    std::vector<WCHAR> name(std::max<DWORD>(maxName, maxSubkey) + 2);
    std::vector<BYTE> data(maxData + 2);
    for (DWORD i = 0;; ++i) {
        DWORD cchName = static_cast<DWORD>(name.size());
        DWORD cbData = static_cast<DWORD>(data.size());
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, i, name.data(), &cchName, nullptr, &type, data.data(), &cbData);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            return false;  // grew meanwhile: read again rather than keep a part
        tree.values.push_back({ std::wstring(name.data(), cchName), type,
                                std::vector<BYTE>(data.begin(), data.begin() + cbData) });
    }
    for (DWORD i = 0;; ++i) {
        DWORD cchName = static_cast<DWORD>(name.size());
        const LONG status = RegEnumKeyExW(key, i, name.data(), &cchName, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            return false;
        RegTree sub;
        sub.name.assign(name.data(), cchName);
        if (skip && _wcsicmp(sub.name.c_str(), skip) == 0)
            continue;
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, sub.name.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS)
            continue;  // deleted meanwhile
        // The null limits `skip` to the first level: a deeper subkey of that name is read.
        const bool read = ReadKey(child, sub, nullptr);
        RegCloseKey(child);
        if (!read)
            return false;
        tree.subkeys.push_back(std::move(sub));
    }
    (void)subkeys;
    (void)values;
    return true;
}

bool WriteKey(HKEY key, const RegTree& tree, LPCWSTR keep)
{
    bool ok = true;
    // `ok &=` still evaluates its right side after a failure, so one refused value does not keep
    // the others from being written.
    for (const RegTree::Value& v : tree.values)
        ok &= WriteStoreValue(key, v.name.c_str(), v.type, v.data.data(), static_cast<DWORD>(v.data.size()))
              == ERROR_SUCCESS;
    for (const RegTree& sub : tree.subkeys) {
        CRegKey child;
        if (child.Create(key, sub.name.c_str()) != ERROR_SUCCESS) {
            ok = false;
            continue;
        }
        ok &= WriteKey(child.Get(), sub, nullptr);
    }
    // What the tree does not hold goes last, collected first: deleting while enumerating
    // would skip entries.
    std::vector<std::wstring> extra;
    std::vector<WCHAR> buffer(16384);  // the longest name a key may hold
    WCHAR* name = buffer.data();
    for (DWORD i = 0;; ++i) {
        DWORD cch = static_cast<DWORD>(buffer.size());
        if (RegEnumValueW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring n(name, cch);
        // Registry names ignore case, so a stored "NAME" counts as the tree's "Name" and is not
        // deleted.
        if (std::none_of(tree.values.begin(), tree.values.end(),
                         [&](const RegTree::Value& v) { return _wcsicmp(v.name.c_str(), n.c_str()) == 0; }))
            extra.push_back(n);
    }
    for (const std::wstring& n : extra)
        ok &= DeleteStoreValue(key, n.c_str()) == ERROR_SUCCESS;
    extra.clear();
    for (DWORD i = 0;; ++i) {
        DWORD cch = static_cast<DWORD>(buffer.size());
        if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring n(name, cch);
        // With A and B in the tree, D as `keep` and A to D in the key, only C is collected.
        if ((!keep || _wcsicmp(n.c_str(), keep) != 0)
            && std::none_of(tree.subkeys.begin(), tree.subkeys.end(),
                            [&](const RegTree& s) { return _wcsicmp(s.name.c_str(), n.c_str()) == 0; }))
            extra.push_back(n);
    }
    for (const std::wstring& n : extra)
        ok &= DeleteStoreTree(key, n.c_str()) == ERROR_SUCCESS;
    return ok;
}

}  // namespace

LONG RegTree::Read(HKEY root, const std::wstring& path, LPCWSTR skip)
{
    values.clear();
    subkeys.clear();
    // Asked once per Read, not per subkey, so one planned failure spoils one whole read.
    if (!AllowStoreTreeRead())
        return ERROR_READ_FAULT;
    CRegKey key;
    const LONG opened = key.Open(root, path.c_str());
    if (opened != ERROR_SUCCESS)
        return opened;
    if (!ReadKey(key.Get(), *this, skip)) {
        values.clear();
        subkeys.clear();
        return ERROR_READ_FAULT;
    }
    return ERROR_SUCCESS;
}

// Check the status of Read before calling this: a failed Read leaves an empty tree, and writing
// that deletes the target's values and its subkeys except `keep`.
bool RegTree::WriteOver(HKEY root, const std::wstring& path, LPCWSTR keep) const
{
    CRegKey key;
    if (key.Create(root, path.c_str()) != ERROR_SUCCESS)
        return false;
    return WriteKey(key.Get(), *this, keep);
}
