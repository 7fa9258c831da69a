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

// Why a file was refused. The numbers are stable: a program that shows the reason in its
// own language keeps a text for each, with %1... standing for ProfileFileError::args.
enum ProfileFileReason {
    PFR_OUT_OF_MEMORY,
    PFR_NOT_UTF8,
    PFR_EMPTY,
    PFR_NO_HEADER,
    PFR_VERSION,            // %4 the version given
    PFR_CUT_SHORT,
    PFR_EXPECTED_KEY,
    PFR_TOO_MANY_VALUES,    // %1 key
    PFR_BAD_U_ESCAPE,
    PFR_NUL_ESCAPE,
    PFR_UNKNOWN_ESCAPE,     // %1 the character after the backslash
    PFR_UNCLOSED_QUOTE,
    PFR_NO_SPACE_AFTER_QUOTE,
    PFR_NEEDS_TEXT,         // %1 key: one quoted text
    PFR_NEEDS_COUNT,        // %1 key
    PFR_NEEDS_VALUE,        // %1 key
    PFR_NEEDS_NOTHING,      // %1 key
    PFR_NEEDS_NOTHING_BLOCK,  // %1 key: its fields follow on lines of their own
    PFR_NEEDS_SCREEN,       // %1 key: normal or high
    PFR_NEEDS_VARIABLE,     // %1 key: letter and type
    PFR_NEEDS_QUOTES,       // %1 key
    PFR_TOO_LONG,           // %1 key, %2 its length, %3 the most
    PFR_NUMBER,             // %1 key, %2 lowest, %3 highest, %4 the text given
    PFR_OCCURRENCE,         // as PFR_NUMBER, for the occurrence of «value»
    PFR_YES_NO,             // %1 key, %2 the text given
    PFR_COLOUR,             // %1 key, %2 the text given
    PFR_FLOAT,              // %1 key, %2 the text given
    PFR_EXAMPLE_LACKS,      // %1 the example's line, %2 the key it lacks
    PFR_VALUE_NOT_IN_SMS,   // %1 the marked text, %2 its line
    PFR_VALUE_NOT_N_TIMES,  // %1 the marked text, %2 its line, %3 how many times
    PFR_BLOCKS_MISSING,     // %1 block key, %2 blocks found, %3 declared, %4 the line declaring them
    PFR_SECTION_ORDER,      // %1 key
    PFR_REQUESTS_NEED_NUMBER,
    PFR_GIVEN_TWICE,        // %1 key
    PFR_SCREEN,             // %1 the text given
    PFR_UNKNOWN_HEADER_KEY,  // %1 key
    PFR_AFTER_END,
    PFR_TOO_MANY_BLOCKS,    // %1 block key, %2 declared, %3 the line declaring them
    PFR_BLOCK_FIRST,        // %1 block key, %2 key
    PFR_TWICE_IN_BLOCK,     // %1 key, %2 block key
    PFR_UNKNOWN_TEMPLATE_KEY,  // %1 key
    PFR_UNKNOWN_ITEM_KEY,   // %1 key, %2 the keys an item has
    PFR_UNKNOWN_REQUEST_KEY,  // %1 key
    PFR_VARIABLE,           // %1 the text given
    PFR_VALUE_FORM,
    PFR_VALUE_EMPTY,
    PFR_UNKNOWN_EXAMPLE_KEY,  // %1 key
    PFR_COUNT
};

struct ProfileFileError {
    int line = 0;          // from 1; the line after the last when the file ends too early
    ProfileFileReason reason = PFR_OUT_OF_MEMORY;
    std::wstring args[4];  // what the reason names: keys bare (no quotes), texts from the file as given
    std::wstring message;  // the reason in English, what was expected there
};

// pattern with %1...%4 replaced by args (%% by %); the arguments are not read again.
std::wstring FillReason(const wchar_t* pattern, const std::wstring (&args)[4]);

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

