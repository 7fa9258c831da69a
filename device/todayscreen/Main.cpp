// TodayScreen.exe: the device's Today screen.
//   TodayScreen.exe                 runs the shell (a second start only brings it forward)
//   TodayScreen.exe /options NAME   asks the running shell for item NAME's options dialog
//   TodayScreen.exe /close          asks the running shell to close its items and end
// Exit codes of the requests: 0 done, 1 refused (no such item or no options), 2 no shell.
#include "TodayScreen.h"
#include "shelldesktop.h"

#include <shellapi.h>

namespace {

int SendToShell(int argc, LPWSTR* argv)
{
    HWND shell = FindWindowW(SHELL_DESKTOP_CLASS, nullptr);
    if (argc >= 2 && _wcsicmp(argv[1], L"/close") == 0) {
        if (!shell)
            return 2;
        DWORD pid = 0;
        GetWindowThreadProcessId(shell, &pid);
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        PostMessageW(shell, WM_CLOSE, 0, 0);
        // The items save their state while their windows are destroyed: wait for that.
        DWORD wait = process ? WaitForSingleObject(process, 15000) : WAIT_FAILED;
        if (process)
            CloseHandle(process);
        return wait == WAIT_OBJECT_0 ? 0 : 1;
    }
    if (argc >= 3 && _wcsicmp(argv[1], L"/options") == 0) {
        if (!shell)
            return 2;
        COPYDATASTRUCT data = { TODAYSCREEN_COPYDATA_OPTIONS, static_cast<DWORD>(wcslen(argv[2]) * sizeof(WCHAR)),
                                argv[2] };
        DWORD_PTR accepted = FALSE;
        SendMessageTimeoutW(shell, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000,
                            &accepted);
        return accepted ? 0 : 1;
    }
    return -1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int request = argv ? SendToShell(argc, argv) : -1;
    if (argv)
        LocalFree(argv);
    if (request >= 0)
        return request;

    if (HWND running = FindWindowW(SHELL_DESKTOP_CLASS, nullptr)) {
        SetForegroundWindow(running);
        return 0;
    }
    CTodayScreen screen;
    if (!screen.Create(instance))
        return 3;
    return screen.Run();
}
