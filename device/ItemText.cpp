// Prints, in UTF-8, the lines the Today item shows for a profile: each display item's
// expanded display string (the SMS text for an empty one), or the SMS text when the
// profile has none. The profile is read as the item reads it: its stored history
// position in its message folder.
//
//   ItemText.exe [N]    profile N; without N the chosen group (0 when none is chosen)
#include "Profile.h"
#include "Settings.h"
#include "Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <string>

CSettings g_Settings(CSettings::ProcessWide);

namespace {

void PrintLine(const WCHAR* text)
{
    WriteUtf8(STD_OUTPUT_HANDLE, std::wstring(text) + L"\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int n = argc > 1 ? _wtoi(argv[1]) : (g_Settings.Group >= 0 ? g_Settings.Group : 0);
    CProfile profile;
    if (!profile.Load(n)) {
        fprintf(stderr, "ItemText: no profile %d\n", n);
        return 1;
    }
    profile.ReadMessage();
    if (profile.DisplayItems.GetCount() == 0) {
        PrintLine(profile.SMS);
        return 0;
    }
    for (int i = 0; i < profile.DisplayItems.GetCount(); ++i) {
        WCHAR line[260];
        if (profile.DisplayItems[i].Capt[0])
            profile.FormatDisplayString(profile.DisplayItems[i].Capt, line);
        else
            lstrcpynW(line, profile.SMS, 260);
        PrintLine(line);
    }
    return 0;
}
