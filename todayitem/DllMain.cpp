// The library's process-wide objects and its entry point. Kept out of the static
// libraries: every program that links those defines its own g_Settings.
#include "Lifecycle.h"
#include "Screen.h"

// Constructed in this order when the library is loaded: the profile, the settings
// (which open the two named events and load the registry), the screen flag.
CProfile g_Profile;
CSettings g_Settings;
static const bool s_hiResReady = (InitHiRes(), true);

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        OnLibraryAttach(instance);
    else if (reason == DLL_PROCESS_DETACH)
        OnLibraryDetach();
    return TRUE;
}
