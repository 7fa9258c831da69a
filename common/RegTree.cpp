#include "RegTree.h"

#include "RegKey.h"

#include <algorithm>

namespace {

bool ReadKey(HKEY key, RegTree& tree)
{
    DWORD subkeys = 0, values = 0, maxSubkey = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &values, &maxName, &maxData,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return false;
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
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, sub.name.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS)
            continue;  // deleted meanwhile
        const bool read = ReadKey(child, sub);
        RegCloseKey(child);
        if (!read)
            return false;
        tree.subkeys.push_back(std::move(sub));
    }
    (void)subkeys;
    (void)values;
    return true;
}

bool WriteKey(HKEY key, const RegTree& tree)
{
    bool ok = true;
    for (const RegTree::Value& v : tree.values)
        ok &= RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()))
              == ERROR_SUCCESS;
    for (const RegTree& sub : tree.subkeys) {
        HKEY child = nullptr;
        if (RegCreateKeyExW(key, sub.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &child, nullptr)
            != ERROR_SUCCESS) {
            ok = false;
            continue;
        }
        ok &= WriteKey(child, sub);
        RegCloseKey(child);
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
        if (std::none_of(tree.values.begin(), tree.values.end(),
                         [&](const RegTree::Value& v) { return _wcsicmp(v.name.c_str(), n.c_str()) == 0; }))
            extra.push_back(n);
    }
    for (const std::wstring& n : extra)
        RegDeleteValueW(key, n.c_str());
    extra.clear();
    for (DWORD i = 0;; ++i) {
        DWORD cch = static_cast<DWORD>(buffer.size());
        if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring n(name, cch);
        if (std::none_of(tree.subkeys.begin(), tree.subkeys.end(),
                         [&](const RegTree& s) { return _wcsicmp(s.name.c_str(), n.c_str()) == 0; }))
            extra.push_back(n);
    }
    for (const std::wstring& n : extra)
        RegDeleteTreeW(key, n.c_str());
    return ok;
}

}  // namespace

bool RegTree::Read(HKEY root, const std::wstring& path)
{
    values.clear();
    subkeys.clear();
    CRegKey key;
    if (key.Open(root, path.c_str()) != ERROR_SUCCESS)
        return false;
    if (!ReadKey(key.Get(), *this)) {
        values.clear();
        subkeys.clear();
        return false;
    }
    return true;
}

bool RegTree::WriteOver(HKEY root, const std::wstring& path) const
{
    CRegKey key;
    if (key.Create(root, path.c_str()) != ERROR_SUCCESS)
        return false;
    return WriteKey(key.Get(), *this);
}
