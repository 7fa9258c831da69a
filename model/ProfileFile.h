// A profile as a UTF-8 text file a person can read and edit: its definition (caption,
// number, keyword, reset set, log file and line, templates), its display items with the
// screen class their pixel sizes were made for, the requests to its number and example
// SMS with the value marked in each. The format is in the README («Profile files»).
// Reading is all or nothing: a malformed file is refused with its line and what was
// expected there, and the caller's records are not touched.
#pragma once
#include <windows.h>

#include <string>

#include "Profile.h"
#include "RecordArray.h"
#include "Request.h"

// What a profile file holds. Profile carries Capt, Numb, Fltr, Zero, Log, LogTmpl,
// Templates, DisplayItems and Examples (the taught examples, CTaughtExample); its other
// fields keep their defaults.
struct ProfileFileContents {
    CProfile Profile;
    bool HiRes = false;                // the display items' pixel sizes are for a high-resolution screen
    CRecordArray<CRequest> Requests;   // each to Profile.Numb
};

struct ProfileFileError {
    int line = 0;          // from 1; the line after the last when the file ends too early
    std::wstring message;  // what was expected there
};

// The file of profile p with its examples, its display items sized for `hiRes`; of
// `requests`, those to p's number (none when it is empty).
std::string WriteProfileFile(const CProfile& p, bool hiRes, const CRecordArray<CRequest>& requests);

// Reads a whole file (UTF-8, optionally with a byte-order mark) into out, which must be
// freshly constructed. False, with the line and what was expected, for a malformed file.
bool ReadProfileFile(const char* bytes, size_t size, ProfileFileContents& out, ProfileFileError& error);

// Pixel sizes (position, font size) of items made for one screen class, for the other.
void ConvertDisplayItems(CRecordArray<CDisplayItem>& items, bool fromHiRes, bool toHiRes);

// Puts the file's definition into target. A new profile (update false) also takes the
// caption; an updated one keeps its caption (its message folder is named by it), icon,
// SMS, history position and variables' values; the examples are the file's. The log file's path is taken only with
// takeLogPath; without it a new profile has none and an updated one keeps its own. The
// display items are converted to the screen class `hiResScreen`.
void TakeProfileFile(const ProfileFileContents& file, CProfile& target, bool update, bool takeLogPath,
                     bool hiResScreen);

// caption, or with " 2", " 3"... (shortened to fit) the first that `taken` says is free.
template <class Taken>
void UniqueCaption(WCHAR (&caption)[32], Taken taken)
{
    if (!taken(caption))
        return;
    WCHAR base[32];
    wcscpy(base, caption);
    for (int n = 2; n < 1000; ++n) {
        WCHAR suffix[8];
        const int sl = swprintf(suffix, 8, L" %d", n);
        size_t bl = wcslen(base);
        if (bl + static_cast<size_t>(sl) > 31)
            bl = 31 - static_cast<size_t>(sl);
        wmemcpy(caption, base, bl);
        wcscpy(caption + bl, suffix);
        if (!taken(caption))
            return;
    }
}

// The example's mark as the file writes it: the marked text and which occurrence of it
// in the SMS (1 = first); false for a "no value" example or a mark outside the SMS.
bool ExampleMark(const CTaughtExample& e, std::wstring& text, int& occurrence);

