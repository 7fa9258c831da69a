// Resource ids of Saldovik.dll. Every string id in use is odd.
#pragma once

#include "Toolkit.h"

#define IDS_ITEM_TEMPLATE      511
#define IDS_ITEM_CRIT_COLOUR   513
#define IDS_ITEM_CRIT_VALUE    515
#define IDS_ITEM_COLOUR        517
#define IDS_ITEM_THEME_COLOUR  521
#define IDS_PIN_ITEMS          523
#define IDS_FIX_HEIGHT         525
#define IDS_SEND_REQUEST       527
#define IDS_NO                 5511
#define IDS_YES                5513
#define IDS_FONT               5533
#define IDS_NEW_ITEM           5543
#define IDS_DELETE_ITEM        5545
#define IDS_ITEM_PROPERTIES    5547
#define IDS_SETTINGS           5561
#define IDS_DISABLE_ITEM       5563
#define IDS_CLEAR_LOG          5565
#define IDS_ITEM_STALE         531
#define IDS_ITEM_STALE_COLOUR  533
#define IDS_ITEM_ALERT         535
#define IDS_LEARN              5567
#define IDS_NO_ANSWER          5569
#define IDS_ALL_PROFILES       5581
// The display-item dialog's title.
#define IDS_ITEM_TITLE         537

// Badge strips (GIF): 30 x 10 and, for high-resolution screens, 48 x 16.
#define IDR_BADGES             103
#define IDR_BADGES_HIRES       104
// The options dialog the Today screen opens for the item.
#define IDD_OPTIONS            500

// The display-item properties dialog (a property-list dialog of the toolkit).
#define IDD_DISPLAY_ITEM       102
