// One parse profile (key SMS<n>) with the SMS currently shown for it.
#pragma once
#include <windows.h>

#include "Image.h"
#include "RecordArray.h"

// The history position that asks for the newest SMS of a profile's folder.
#define HIST_NEWEST 30000

#define NO_DATA_TEXT L"Нет данных"

struct TemplateExplanation;

// A display item's font: stored as one REG_DWORD whose lowest byte is the size.
struct FontStyle {
    BYTE bSize;
    BYTE bBold;
    BYTE bItalic;
    BYTE bSmooth;
};

struct CParseTemplate {
    WCHAR Capt[32];   // the template's name, copied to the profile's Tmpl when it matches
    WCHAR Numb[32];   // keyword the SMS text must contain; empty applies to every SMS
    WCHAR Text[260];  // the parse string
};

struct CDisplayItem {
    WCHAR Capt[100];  // the display string
    WCHAR FntN[32];   // font face
    FontStyle Fnt;
    COLORREF Clr;
    COLORREF CrClr;   // colour when the value is critical
    float CrV;        // critical value; 0.0 = none
    int ThClr;        // nonzero: the Today theme's text colour instead of Clr
    POINTS Pos;       // x in the low half, y in the high half
    SHORT Width;      // size as last painted
    SHORT Height;
    int Stale;        // hours after which the values are drawn in StClr; 0 = never
    COLORREF StClr;
    int Alert;        // nonzero: alert once each time the value crosses into critical
    int CrSide;       // where the last reading was: CRITICAL_SIDE_*

    // The defaults, with sizes chosen for the screen (g_bHiRes).
    void SetDefaults();
};

// The side of the critical value a display item's last reading was on.
enum CriticalSide { CRITICAL_SIDE_NONE = 0, CRITICAL_SIDE_SAFE = 1, CRITICAL_SIDE_CRITICAL = 2 };

// One reading of a display item with an alert: true when the device should alert.
// side is the stored side, updated; no reading (an empty value) leaves it.
bool CrossingAlert(int& side, bool hasReading, bool critical);

struct CVariable {
    WCHAR Ch[2];   // the letter and the type character, stored without terminator
    WCHAR WV[48];  // the value as scanned
    WCHAR PV[48];  // the value after the SMS read before; empty when none
};

class CProfile;

// Whether an SMS belongs to the profile: its keyword in the text, or its number the sender;
// for a profile of one account of its number (Both), each of the two that is set.
bool ProfileTakes(const CProfile& profile, LPCWSTR text, LPCWSTR from);

// The first of the stored profiles 0 .. groups - 1 an SMS belongs to (ProfileTakes), loaded
// into `profile`; -1 when none. A profile whose key is missing (deleted meanwhile) is
// passed over.
int FindMatchingProfile(int groups, LPCWSTR text, LPCWSTR from, CProfile& profile);

// The values stored for profile n were read from an SMS that has left its folder (taught
// apart for its account): the next SMS the Today item reads there replaces them, whenever
// it was sent. False when the profile is not stored.
bool ForgetValuesSms(int n);

// An SMS the user taught the profile with: the text as it came (its first 259
// characters), the characters marked as the value and the variable they go to, or
// Start < 0 for an SMS that must read nothing. Kept so that later teaching is checked
// against every earlier example and the coverage can tell a changed reading.
struct CTaughtExample {
    WCHAR Text[260];
    int Start;     // -1: the SMS holds no value
    int Length;
    WCHAR Var[2];  // letter and type, stored without terminator
};

class CProfile {
public:
    CProfile();
    ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // The registry: the profile's key and its lists (Profile.cpp).
    // n >= 0 picks the profile; n < 0 keeps Index.
    bool Load(int n);
    void Save(int n);
    // The parts each program writes are chosen in ProfileStore.h.
    void LoadTemplates();
    void SaveTemplates();
    // Deletes the Tpl keys past the templates, past gaps too.
    void TrimTemplates();
    void LoadDisplayItems();
    void SaveDisplayItems();
    void LoadVariables();
    void SaveVariables();
    // The taught examples (Ex<k>); the configuration program owns and writes them.
    void LoadExamples();
    void SaveExamples();

    // The parse engine on this profile (MessageProcessing.cpp).
    // Applies every parse template whose keyword occurs in SMS to the variables. With
    // explain, explain[t] (t < capacity) tells what template t made of the SMS. Returns
    // what the profile read from it (SmsReadingState, judged against the taught examples),
    // also kept in LastReading.
    int ParseMessage(TemplateExplanation* explain = nullptr, int capacity = 0);
    // Derives the variables from the parse strings and saves them.
    void RebuildVariables();
    // Display strings and the profile's log line (ProfileDisplay.cpp).
    // Expands a display string into out (at most 259 characters); returns the value of
    // its first numeric escape, 0.0 when it has none.
    float FormatDisplayString(LPCWSTR display, WCHAR (&out)[260]) const;
    // The same against the clock now (UTC FILETIME), telling whether the value was read.
    float FormatDisplayString(LPCWSTR display, WCHAR (&out)[260], unsigned long long now,
                              struct DisplayReading& reading) const;
    // Takes the newest SMS just read (its reading, SmsReadingState) as the shown values, or
    // keeps those of the SMS read before when the new one was not read (Unread), holds no
    // value or was sent before them: an SMS the network delivered late never replaces
    // newer values. Returns true when the values are the new SMS's.
    bool AcceptNewest(int reading);
    // Appends LogTmpl, expanded, as one line without time stamp to the file Log; nothing
    // unless both are set. True when the line was written.
    bool WriteMessageLog() const;
    // Reads the SMS at history position SMS_N of the profile's folder and parses it against
    // the taught examples as stored (Examples is loaded anew).
    // Defined with the rule client (ruleclient/ReadMessage.cpp), the one part of the profile
    // that needs the message store: programs that only edit profiles link without it.
    bool ReadMessage();

    WCHAR Capt[32];
    WCHAR Numb[32];
    WCHAR Fltr[32];
    // Nonzero: a profile of one account of its number, keyed by the account (Fltr). It
    // takes an SMS only from its number and naming its keyword; stored as "Both", 0 when
    // missing (either suffices, as for every other profile).
    int Both;
    WCHAR Icon[260];
    WCHAR Tmpl[32];
    WCHAR SMS[260];
    WCHAR Sender[32];
    WCHAR Log[260];
    WCHAR LogTmpl[260];
    WCHAR Zero[32];
    FILETIME Time;
    FILETIME Sent;      // when the shown SMS was sent, as far as the store knows
    FILETIME ValTime;   // delivery and sent time of the SMS the values were last read from
    FILETIME ValSent;
    bool Unread;        // the newest SMS was not read (the values are of an older one)
    int LastReading;    // what the last parse read (SmsReadingState)
    int Index;
    DWORD Id;           // which profile this is, whatever its number (0: none given yet)
    int SMS_N;
    int SmsCount;
    CRecordArray<CParseTemplate> Templates;
    CImage IconImage;
    CRecordArray<CDisplayItem> DisplayItems;
    CRecordArray<CVariable> Variables;
    CRecordArray<CTaughtExample> Examples;

private:
    void KeyPath(WCHAR (&path)[MAX_PATH]) const;
};
