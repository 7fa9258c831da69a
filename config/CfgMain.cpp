// Cfg.exe: the configuration program.
#include "ConfigFrame.h"
#include "Screen.h"
#include "Settings.h"
#include "Strings.h"

// Constructed before WinMain: the settings, the two events, the global values stored.
CSettings g_Settings(CSettings::ProcessWide);

namespace {
const bool g_hiResReady = (InitHiRes(), true);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int)
{
    (void)g_hiResReady;
    g_hInstance = instance;
    SelectResourceModule();
    // "-learn N": «Из СМС…» for profile N (the Today item's entry for an SMS not read).
    RunConfigProgram(ParseLearnArgument(commandLine));
    return 0;
}
