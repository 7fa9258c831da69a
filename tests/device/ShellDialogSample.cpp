// ShellDialogSample.exe: a full-screen dialog with the title-bar ok, two soft keys, a text
// field and a list that follows the input panel, for the device's shell check. It records
// under HKCU\Software\SaldovikTest\ShellDialog:
//   Commands    every command received, "60000,1," and so on
//   Text        the text field's content, whenever it changes and when a command comes
//   SipChanges  how many WM_SETTINGCHANGE SPI_SETSIPINFO arrived
//   ListBottom  the list's bottom edge on the screen after the last layout
// Exit code: the dialog's result (1 ok, 2 cancel).
// ShellDialogSample.exe /open runs the platform's file dialog instead and records the name
// of the file chosen as Opened (exit 0; 1 when none was).
#include <windows.h>

#include <string>

#include "aygshell.h"
#include "filedialog.h"

namespace {

const wchar_t kRecordKey[] = L"Software\\SaldovikTest\\ShellDialog";
const int kEdit = 1001, kList = 1002;

void RecordDword(const wchar_t* name, DWORD value)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr))
        return;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

void RecordText(const wchar_t* name, const std::wstring& text)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr))
        return;
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::wstring g_commands;
DWORD g_sipChanges = 0;

// The layout rule of the system's properties dialogs: the visible desktop while the panel
// is shown, the client area otherwise, 3 pixels of margin.
void Relayout(HWND dialog)
{
    SIPINFO info = { sizeof(info) };
    RECT client;
    GetClientRect(dialog, &client);
    int width = client.right, height = client.bottom;
    if (SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) && (info.fdwFlags & SIPF_ON)) {
        width = info.rcVisibleDesktop.right - info.rcVisibleDesktop.left;
        height = info.rcVisibleDesktop.bottom - info.rcVisibleDesktop.top;
    }
    RECT edit;
    GetWindowRect(GetDlgItem(dialog, kEdit), &edit);
    const int editHeight = edit.bottom - edit.top;
    MoveWindow(GetDlgItem(dialog, kEdit), 3, 3, width - 6, editHeight, TRUE);
    const int listTop = 3 + editHeight + 3;
    MoveWindow(GetDlgItem(dialog, kList), 3, listTop, width - 6, height - 3 - listTop, TRUE);
    RECT list;
    GetWindowRect(GetDlgItem(dialog, kList), &list);
    RecordDword(L"ListBottom", static_cast<DWORD>(list.bottom));
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        for (const wchar_t* row : { L"Баланс", L"Время", L"Лимит", L"Порог" })
            SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        SHINITDLGINFO init = { SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN };
        SHInitDialog(&init);
        SHMENUBARINFO bar = { sizeof(bar), dialog, 0, 51020, GetModuleHandleW(nullptr) };
        if (!SHCreateMenuBar(&bar))
            RecordText(L"Error", L"no soft-key bar");
        Relayout(dialog);
        return TRUE;
    }
    case WM_SIZE:
        Relayout(dialog);
        return TRUE;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETSIPINFO) {
            RecordDword(L"SipChanges", ++g_sipChanges);
            Relayout(dialog);
        }
        return TRUE;
    case WM_COMMAND: {
        const WORD command = LOWORD(wParam);
        if (command == kEdit && HIWORD(wParam) == EN_CHANGE) {
            wchar_t text[256] = {};
            GetDlgItemTextW(dialog, kEdit, text, 256);
            RecordText(L"Text", text);
            return TRUE;
        }
        if (command != IDOK && command != IDCANCEL && command != 60000)
            return FALSE;
        wchar_t text[256] = {};
        GetDlgItemTextW(dialog, kEdit, text, 256);
        RecordText(L"Text", text);
        g_commands += std::to_wstring(command) + L",";
        RecordText(L"Commands", g_commands);
        if (command != 60000)
            EndDialog(dialog, command);
        return TRUE;
    }
    }
    return FALSE;
}

int OpenFile()
{
    wchar_t file[MAX_PATH] = L"";
    OPENFILENAMEW ofn = { sizeof(ofn) };
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFilter = L"Программы\0*.exe\0Все файлы\0*.*\0";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn))
        return 1;
    RecordText(L"Opened", file + ofn.nFileOffset);
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kRecordKey);
    if (commandLine && wcsstr(commandLine, L"/open"))
        return OpenFile();
    return static_cast<int>(DialogBoxParamW(instance, MAKEINTRESOURCEW(100), nullptr, DialogProc, 0));
}
