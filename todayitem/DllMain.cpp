// The library's process-wide objects and its entry point. Kept out of the static
// libraries: every program that links those defines its own g_Settings.
#include "Lifecycle.h"
#include "Screen.h"

// Constructed in this order when the library is loaded: the profile, the settings
// (which open the two named events and load the registry), the screen flag.
CProfile g_Profile;
CSettings g_Settings(CSettings::ProcessWide);
static const bool s_hiResReady = (InitHiRes(), true);

// The load reads the registry and the message store and starts COM here, under the
// loader lock, which desktop Windows advises against: the Today screen and the messaging
// service expect the item's state to be ready when the library is, and both load it on a
// thread that holds no other lock.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        OnLibraryAttach(instance);
    else if (reason == DLL_PROCESS_DETACH)
        OnLibraryDetach();
    return TRUE;
}
