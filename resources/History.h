// Resource ids of a balance's history (the chart and the export), shared by both
// deliverables. Every string id in use is odd.
#pragma once

#define IDD_HISTORY_CHART      5105

#define IDS_CHART              5701
#define IDS_EXPORT_HISTORY     5703
#define IDS_CHART_TITLE        5705
#define IDS_CHART_TOO_FEW      5707
#define IDS_CHART_NO_VARIABLE  5709
#define IDS_STORE_UNREADABLE   5711
#define IDS_EXPORT_DONE_CSV    5713
#define IDS_EXPORT_NO_FOLDER   5715
#define IDS_EXPORT_NOT_WRITTEN 5717
#define IDS_EXPORT_CSV_TITLE   5719
#define IDS_EXPORT_NO_SMS      5721
#define IDS_CHART_TITLE_BAR    5723
