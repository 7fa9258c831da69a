// Resource ids of the property-list toolkit, shared by every deliverable that links it.
// Every string id in use is odd.
#pragma once

// Strings the toolkit loads itself.
#define IDS_APPLY              5501
#define IDS_CANCEL             5503
#define IDS_FONT_BOLD          5535
#define IDS_FONT_ITALIC        5537
#define IDS_FONT_SMOOTH        5539
#define IDS_FONT_BOLD_SHORT    5555
#define IDS_FONT_ITALIC_SHORT  5557
#define IDS_FONT_SMOOTH_SHORT  5559

// Dialog templates: a tab page with a property list, the colour and font choosers.
#define IDD_PROP_PAGE          5102
#define IDD_CHOOSE_COLOR       5103
#define IDD_CHOOSE_FONT        5104

// The soft-key bar of a properties dialog: "Применить" and "Отмена".
#define IDR_PROP_MENUBAR       51020
#define IDM_APPLY              60000

// Controls.
#define IDC_PROP_LIST          51001
#define IDC_FONT_SPIN          51003
#define IDC_FONT_FACE          51005
#define IDC_FONT_ITALIC        51007
#define IDC_FONT_SMOOTH        51009
#define IDC_FONT_BOLD          51011
#define IDC_FONT_SIZE          51013
#define IDC_COLOR_RED          51002
#define IDC_COLOR_GREEN        51004
#define IDC_COLOR_BLUE         51006
#define IDC_COLOR_TEXT         51008
#define IDC_COLOR_RED_SWATCH   51010
#define IDC_COLOR_GREEN_SWATCH 51012
#define IDC_COLOR_BLUE_SWATCH  51014
#define IDC_COLOR_SAMPLE       51015

