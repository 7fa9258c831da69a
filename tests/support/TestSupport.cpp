/*
 * Helper code that lets a test start processes, runs a named role inside a child copy of the
 * executable, and reads, writes and restores registry keys. Role constructors fill one
 * process-wide map; RunChild builds a command line naming a role, and the new process looks that
 * name up in its own map. The registry setters go through SetRaw and the value getters through
 * GetRaw, so opening and closing of keys is handled there. RegistrySnapshot keeps its copy under a
 * separate key of the current user until its destructor puts the tree back.
 */
#include "TestSupport.h"

#include <map>
#include <string>

namespace {

// A function-local static is built on the first call, so ChildRole objects constructed during
// static initialisation of other source files find the map ready whatever the link order.
std::map<std::string, ChildRoleFn>& Roles()
{
    static std::map<std::string, ChildRoleFn> roles;
    return roles;
}

std::wstring Widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

const wchar_t kBackupRoot[] = L"Software\\SaldovikTestBackup";

}  // namespace

ChildRole::ChildRole(const char* name, ChildRoleFn fn)
{
    Roles()[name] = fn;
}

int RunChildRole(int argc, char** argv)
{
    // 100 means no role was named, 101 that the name is not registered.
    if (argc < 1)
        return 100;
    auto it = Roles().find(argv[0]);
    return it == Roles().end() ? 101 : it->second(argc - 1, argv + 1);
}

int RunProgram(std::wstring commandLine, DWORD timeoutMs)
{
    STARTUPINFOW si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line buffer, so it gets the by-value copy and not
    // a constant string.
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    // Stays -1 after a timeout: the 1 given to TerminateProcess is never read back.
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

int RunChild(const std::string& role, const std::vector<std::string>& args, DWORD timeoutMs)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring cmd = L"\"" + std::wstring(self) + L"\" --child " + Widen(role);
    for (const std::string& a : args)
        cmd += L" \"" + Widen(a) + L"\"";
    return RunProgram(cmd, timeoutMs);
}

RegistrySnapshot::RegistrySnapshot(HKEY root, const wchar_t* path) : m_root(root), m_path(path)
{
    static int counter = 0;
    // A registry path despite the member's name. Process id and counter make it unique: process
    // 4120 uses 4120_1, then 4120_2.
    m_file = std::wstring(kBackupRoot) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
             std::to_wstring(++counter);
    HKEY source;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &source) == ERROR_SUCCESS) {
        m_existed = true;
        HKEY backup;
        RegCreateKeyExW(HKEY_CURRENT_USER, m_file.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &backup, nullptr);
        RegCopyTreeW(source, nullptr, backup);
        RegCloseKey(backup);
        RegCloseKey(source);
    }
}

RegistrySnapshot::~RegistrySnapshot()
{
    // The tree goes first because RegCopyTreeW only adds and overwrites; values created by the
    // test would otherwise survive the restore.
    RegDeleteTreeW(m_root, m_path.c_str());
    if (m_existed) {
        HKEY backup, target;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, m_file.c_str(), 0, KEY_READ, &backup) == ERROR_SUCCESS) {
            if (RegCreateKeyExW(m_root, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                                nullptr) == ERROR_SUCCESS) {
                RegCopyTreeW(backup, nullptr, target);
                RegCloseKey(target);
            }
            RegCloseKey(backup);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, m_file.c_str());
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, kBackupRoot);  // only when no other backup is left
}

bool KeyExists(HKEY root, const std::wstring& path)
{
    HKEY key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void SetRaw(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD cb)
{
    HKEY key;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), cb);
        RegCloseKey(key);
    }
}

void SetString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value)
{
    // The byte count includes the terminating zero, as REG_SZ expects: "abc" is stored as 4
    // characters, 8 bytes.
    SetRaw(root, path, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void SetDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD value)
{
    SetRaw(root, path, name, REG_DWORD, &value, sizeof(value));
}

std::vector<BYTE> GetRaw(HKEY root, const std::wstring& path, const wchar_t* name, DWORD* type)
{
    std::vector<BYTE> data;
    HKEY key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return data;
    DWORD cb = 0, t = 0;
    // The first query asks for the size alone, the second fetches the bytes, and the last resize
    // trims to what was delivered.
    if (RegQueryValueExW(key, name, nullptr, &t, nullptr, &cb) == ERROR_SUCCESS) {
        data.resize(cb);
        RegQueryValueExW(key, name, nullptr, &t, data.data(), &cb);
        data.resize(cb);
        if (type)
            *type = t;
    }
    RegCloseKey(key);
    return data;
}

DWORD GetDword(HKEY root, const std::wstring& path, const wchar_t* name)
{
    std::vector<BYTE> data = GetRaw(root, path, name);
    // Returned when the value is missing or not exactly four bytes long, so a comparison with an
    // expected number fails visibly.
    DWORD value = 0xDEADBEEF;
    if (data.size() == sizeof(value))
        memcpy(&value, data.data(), sizeof(value));
    return value;
}

std::wstring GetString(HKEY root, const std::wstring& path, const wchar_t* name)
{
    std::vector<BYTE> data = GetRaw(root, path, name);
    std::wstring s(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    // Drops the stored terminator, so the result compares equal to a plain literal.
    while (!s.empty() && s.back() == 0)
        s.pop_back();
    return s;
}

std::wstring Fixture(const wchar_t* name)
{
    return std::wstring(FIXTURES_DIR) + L"/" + name;
}
