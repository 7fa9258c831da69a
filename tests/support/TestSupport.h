// Helpers shared by the test executables.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Child roles: a test executable started with "--child ROLE ARGS..." runs the role
// registered under ROLE and exits with its result.
typedef int (*ChildRoleFn)(int argc, char** argv);
struct ChildRole {
    ChildRole(const char* name, ChildRoleFn fn);
};
int RunChildRole(int argc, char** argv);
// Runs this executable as a child with the role and arguments; returns its exit code,
// or -1 when it could not be started or did not end within the timeout.
int RunChild(const std::string& role, const std::vector<std::string>& args, DWORD timeoutMs = 30000);
// Runs a command line; returns the program's exit code, or -1 when it could not be
// started or did not end within the timeout (it is then ended).
int RunProgram(std::wstring commandLine, DWORD timeoutMs = 30000);

// Saves a registry key's whole tree on construction and puts it back (or removes it
// when it did not exist) on destruction, so a test leaves the registry as it found it.
class RegistrySnapshot {
public:
    RegistrySnapshot(HKEY root, const wchar_t* path);
    ~RegistrySnapshot();
    RegistrySnapshot(const RegistrySnapshot&) = delete;
    RegistrySnapshot& operator=(const RegistrySnapshot&) = delete;

private:
    HKEY m_root;
    std::wstring m_path;
    std::wstring m_file;
    bool m_existed = false;
};

// Registry shortcuts for assertions and set-up.
bool KeyExists(HKEY root, const std::wstring& path);
void SetString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value);
void SetRaw(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD cb);
void SetDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD value);
// The stored bytes of a value; empty when it is missing. `type` receives its type.
std::vector<BYTE> GetRaw(HKEY root, const std::wstring& path, const wchar_t* name, DWORD* type = nullptr);
DWORD GetDword(HKEY root, const std::wstring& path, const wchar_t* name);
std::wstring GetString(HKEY root, const std::wstring& path, const wchar_t* name);

// A fixture file's Windows path.
std::wstring Fixture(const wchar_t* name);
