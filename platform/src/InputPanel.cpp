#include "aygshell.h"
#include "ScopedHandles.h"
#include "shellscreen.h"

#include <algorithm>
#include <vector>

namespace {

// The state outlives the process that changed it (the device's control tool ends at
// once) and ends with the session, as the panel does.
DWORD ReadFlags()
{
    UniqueHKey key;
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, INPUTPANEL_STATE_KEY, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return SIPF_OFF;
    key.Reset(raw);
    DWORD flags = 0, cb = sizeof(flags), type = 0;
    if (RegQueryValueExW(key.Get(), L"Flags", nullptr, &type, reinterpret_cast<BYTE*>(&flags), &cb) != ERROR_SUCCESS ||
        type != REG_DWORD || cb != sizeof(flags))
        return SIPF_OFF;
    return flags & SIPF_ON;
}

bool WriteFlags(DWORD flags)
{
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\HandheldPlatform", 0, nullptr, 0, KEY_WRITE, nullptr, &raw,
                        nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(raw);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, INPUTPANEL_STATE_KEY, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                        &raw, nullptr) != ERROR_SUCCESS)
        return false;
    UniqueHKey key(raw);
    return RegSetValueExW(key.Get(), L"Flags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flags), sizeof(flags)) ==
           ERROR_SUCCESS;
}

// Sent, not posted: the message may carry a text, which is never posted across processes.
// A program that does not answer within a second is passed over, with all its windows.
BOOL CALLBACK NotifyWindow(HWND hwnd, LPARAM param)
{
    auto& silent = *reinterpret_cast<std::vector<DWORD>*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (std::find(silent.begin(), silent.end(), process) != silent.end())
        return TRUE;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, 1000, &result)
        && GetLastError() == ERROR_TIMEOUT)
        silent.push_back(process);
    return TRUE;
}

void FillInfo(SIPINFO& info, DWORD flags)
{
    const RECT sip = CeSipRect();
    const RECT bar = CeMenuBarRect();
    info.fdwFlags = flags | SIPF_DOCKED;
    info.rcSipRect = sip;
    info.rcVisibleDesktop = { 0, CeTitleBarHeight(), bar.right, (flags & SIPF_ON) ? sip.top : bar.top };
}

}  // namespace

extern "C" BOOL SHSipInfo(UINT uiAction, UINT, PVOID pvParam, UINT)
{
    SIPINFO* info = static_cast<SIPINFO*>(pvParam);
    if ((uiAction != SPI_GETSIPINFO && uiAction != SPI_SETSIPINFO) || !info || info->cbSize < sizeof(SIPINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (uiAction == SPI_GETSIPINFO) {
        FillInfo(*info, ReadFlags());
        return TRUE;
    }
    // Two processes may switch the panel at once: each reads and writes the state whole.
    // The announcement follows outside the lock, so a window that answers it by asking
    // for the state is never kept waiting.
    const DWORD wanted = info->fdwFlags & SIPF_ON;
    bool changed = false, ok = true;
    {
        UniqueHandle lock(CreateMutexW(nullptr, FALSE, L"HandheldPlatformInputPanel"));
        if (lock)
            WaitForSingleObject(lock.Get(), 5000);
        if (ReadFlags() != wanted)
            ok = changed = WriteFlags(wanted);
        if (lock)
            ReleaseMutex(lock.Get());
    }
    if (changed) {
        std::vector<DWORD> silent;
        EnumWindows(NotifyWindow, reinterpret_cast<LPARAM>(&silent));
    }
    return ok;
}
