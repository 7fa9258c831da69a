// Prints, in UTF-8, what the Today item would show for a profile of the store.
//
//   ItemText.exe N      the lines profile N would show, read from the store as the item
//                       reads it (each display item's expanded display string, the SMS
//                       text for an empty one, or the SMS text when it has none)
// What the item's window paints is DevInput's "shown".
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
    if (argc != 2) {
        fprintf(stderr, "ItemText: usage: ItemText N\n");
        return 2;
    }
    const int n = _wtoi(argv[1]);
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
