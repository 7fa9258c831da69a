// The Today item: its window, its state and the operations its parts share.
#pragma once
#include <windows.h>

#include "AnswerWatch.h"
#include "Lifecycle.h"
#include "Profile.h"
#include "Request.h"
#include "Settings.h"
#include "TodayRegistration.h"
#include "todaycmn.h"

#include <ScopedHandles.h>


extern HWND g_hwndItem;
extern UniqueBitmap g_hbmBadges;  // the send-state badge strip, while the window exists
extern bool g_bSelected;          // the item holds the Today screen's selection
extern int g_nAutoHeight;         // height the last paint needed

// Interaction state.
extern int g_nHitItem;            // 1-based display item under the last button-down, 0 = none
extern POINTS g_ptGrab;           // stylus minus the hit item's position
extern bool g_bUnpinned;          // display items may be dragged
// Menus and dialogs of the item's own that are open now. Their message loops may run
// the Today screen's polls; a poll meanwhile reports no change, so nothing reloads the
// lists a chosen command is about to act on.
extern int g_nModalDepth;
struct ModalScope {
    ModalScope() { ++g_nModalDepth; }
    ~ModalScope() { --g_nModalDepth; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Request sending: 0 no badge, 1 sending, 2 sent, 3 failed.
enum SendState { SEND_NONE = 0, SEND_SENDING = 1, SEND_SENT = 2, SEND_FAILED = 3 };
extern volatile LONG g_nSendState;
extern HANDLE volatile g_hSendThread;
// The badge frame after the send-state ones: a request's answer did not come.
#define BADGE_NO_ANSWER 4

// The request last sent and its answer (RequestSender.cpp). g_nRequestSent is set by the
// sending thread when the request went out; the window's poll takes it.
extern CAnswerWatch g_AnswerWatch;
extern volatile LONG g_nRequestSent;
// Seconds of a clock that never goes back, for the answer's time.
ULONGLONG SteadySeconds();
// Starts waiting for the answer of a request that went out since the last call.
void TakeSentRequest();

// What the item paints, for the window's text (TodayPaint.cpp): one line per display
// item, its text, a tab and its states.
extern WCHAR g_szShown[2048];
// Whether the item shows anything that changes with the clock alone.
bool ShowsAge();
extern bool g_bAlertLight;  // the notification light was switched on by an alert
// Alerts for every display item whose value has just crossed into critical.
void AlertCrossings();

// The window and its refresh protocol (TodayWindow.cpp); the library load is in
// Lifecycle.h.
bool RegisterTodayItemClass();
void UnregisterTodayItemClass();
extern "C" HWND InitializeCustomItem(TODAYLISTITEM* ptli, HWND hwndParent);
LRESULT CALLBACK TodayWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL OnQueryRefreshCache(TODAYLISTITEM* item);

// Reads the SMS at the profile's history position; the newest is taken as the shown
// values only when it was read and is not older than them (CProfile::AcceptNewest).
void ReadShownMessage(CProfile& profile = g_Profile);

// Painting (TodayPaint.cpp).
void PaintTodayItem(HDC hdc);
// A display string's value compared with the critical value: a balance below it.
bool IsCriticalValue(float value, float critical);
// What a display item of a profile shows now, and how: judged alike in both views.
struct ItemLook {
    WCHAR text[260];  // the expanded display string, or the SMS text for an empty one
    COLORREF colour;  // its own, the theme's, the critical or the stale colour
    bool stale;
    bool critical;
};
void JudgeDisplayItem(const CProfile& profile, const CDisplayItem& item, ItemLook& look);
UniqueFont CreateItemFont(const CDisplayItem& item, const LOGFONTW& base);
COLORREF ShellColour(UINT which);
// A sent request's answer is overdue.
bool NoAnswerShown();
// The unread mark right of a text's box.
void DrawUnreadMark(HDC dc, const RECT& text);
// The window's text: emptied at the start of a paint, then a line per painted line: the
// caption and a tab when one is given, the text, a tab and the states.
void ClearPublishedText();
void PublishLine(LPCWSTR caption, LPCWSTR text, const ItemLook& look, bool unread, bool noAnswer);

// The glance view (GlanceView.cpp): with the setting «Все профили сразу» on, a line per
// profile (its caption and its first display item) until a tap on a line opens that
// profile; «Все профили» in the icon's menu comes back.
extern bool g_bProfileOpened;  // a profile opened from the glance view is shown
inline bool GlanceShown() { return g_Settings.Glance != 0 && !g_bProfileOpened; }
// Paints the lines and sets g_nAutoHeight; the profiles are read once and kept until
// forgotten.
void PaintGlance(HDC dc, const RECT& client, const LOGFONTW& base);
// A line shows something that changes with the clock alone.
bool GlanceShowsAge();
// The profile number of the line under y as last painted; -1 for none.
int GlanceProfileAt(int y);
// The kept profiles are all read again at the next paint.
void ForgetGlanceProfiles();
// Shows profile n alone, as the one-profile view does; and back to every profile.
void OpenProfileFromGlance(int n);
void ReturnToGlance();

// Stylus, keys and menus (TodayInteraction.cpp).
LRESULT OnButtonDown(LPARAM lParam);
LRESULT OnMouseMove(LPARAM lParam);
LRESULT OnButtonUp();
LRESULT OnCaptureChanged();
LRESULT OnUserNavigation(WPARAM key);
LRESULT OnAction();
void NextGroup();
void ShowContextMenu(int x, int y, bool onIcon);
HMENU BuildContextMenu(bool onIcon);
void RunMenuCommand(UINT id);
// Starts the configuration program, with args (or none) on its command line.
void LaunchConfig(LPCWSTR args);

// Menu command ids.
enum MenuCommand {
    IDM_SETTINGS = 101,
    IDM_PIN = 102,
    IDM_FIX_HEIGHT = 103,
    IDM_DISABLE = 104,
    IDM_CLEAR_LOG = 105,
    IDM_NEW_ITEM = 106,
    IDM_DELETE_ITEM = 107,
    IDM_ITEM_PROPERTIES = 108,
    IDM_RESEND = 109,
    IDM_LEARN = 110,
    IDM_CHART = 111,
    IDM_EXPORT_HISTORY = 112,
    IDM_ALL_PROFILES = 113,
    IDM_REQUEST_FIRST = 600,
};

// Request sending (RequestSender.cpp).
bool SendSms(LPCWSTR number, LPCWSTR text, LPCWSTR smsc, bool statusReport);
DWORD WINAPI SendRequestThread(LPVOID request);
// Starts sending request j unless a send is running or j is out of range.
bool StartSendRequest(int j);
