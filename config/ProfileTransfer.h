// Profiles to and from profile files: «Экспорт…» of the profile menu and «Импорт…» of the
// Incoming page's menu. Import shows what the file's templates make of its examples and
// asks before it changes anything; what it changes is in the page's list (and the
// requests), written like every other edit by Apply.
#pragma once
#include <windows.h>

class CProfile;
class CProfileList;

enum ProfileTransferCommand {
    IDM_PROFILE_EXPORT = 121,  // after the list commands (ListRows.h)
    IDM_PROFILE_IMPORT = 122,
};

// Adds «Экспорт…» (for a tapped row) and «Импорт…» to the profile menu.
void AddTransferCommands(HMENU menu, bool row);

// The save dialog in the documents folder, then the file; the outcome in a message box.
void ExportProfileDialog(HWND owner, const CProfile& p);
// Writes p's file: its definition, the display items as the store holds them now (those of
// the list when the store has no profile of its caption), the requests to its number and
// its taught examples. False when the file cannot be written (nothing is left half written).
bool ExportProfile(const CProfile& p, LPCWSTR path);

// The open dialog in the documents folder, then ImportProfile.
void ImportProfileDialog(HWND owner, CProfileList& list);
// Reads the file, shows how its examples read and asks to keep it; a profile of the same
// number is updated or a new one added as the user chooses, the log file taken only with
// consent. True when the list changed.
bool ImportProfile(HWND owner, CProfileList& list, LPCWSTR path);
