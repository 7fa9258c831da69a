// Resource ids of Cfg.exe, the configuration program. Every string id in use is odd.
#pragma once

#include "Toolkit.h"

// Dialog templates: the frame, the properties dialogs, the About page. The list pages
// use the toolkit's IDD_PROP_PAGE.
#define IDD_CFG_FRAME          102
#define IDD_CFG_PROPERTIES     103
#define IDD_ABOUT_PAGE         5101

#define IDI_CFG                51021

// About page controls.
#define IDC_ABOUT_ICON         51021
#define IDC_ABOUT_NAME         51016
#define IDC_ABOUT_LINE2        51017
#define IDC_ABOUT_LINE3        51018
#define IDC_ABOUT_LINE4        51019

// Tabs.
#define IDS_TAB_SYSTEM         5505
#define IDS_TAB_ABOUT          5507
#define IDS_TAB_INCOMING       721
#define IDS_TAB_REQUESTS       723

// System page rows and their choices.
#define IDS_SYS_ENABLED        5509
#define IDS_SYS_HEIGHT         647
#define IDS_SYS_SMSC           733
#define IDS_SYS_WAV            717
#define IDS_SYS_VIBRO          715
#define IDS_SYS_TAP            745
#define IDS_SYS_HISTSAVE       759
#define IDS_SYS_HISTSHOW       761
#define IDS_SYS_HISTTOUT       763
#define IDS_SYS_HISTRING       753
#define IDS_SYS_DBG            5541
#define IDS_SYS_NOANSW         791
#define IDS_SYS_ALERTWAV       793
#define IDS_SYS_GLANCE         811
#define IDS_NO                 5511
#define IDS_YES                5513
#define IDS_TAP_MENU_FIRST     747
#define IDS_TAP_GROUP_FIRST    749
#define IDS_RING               755
#define IDS_LAST_TO_FIRST      757

// The lists' popup menus.
#define IDS_MENU_NEW           5543
#define IDS_MENU_DELETE        5545
#define IDS_MENU_UP            741
#define IDS_MENU_DOWN          743
#define IDS_MENU_PROPERTIES    5547

// Profile dialog rows.
#define IDS_PRF_CAPT           737
#define IDS_PHONE_NUMBER       503
#define IDS_KEYWORD            729
#define IDS_PRF_ICON           735
#define IDS_PRF_LOG            509
#define IDS_PRF_LOGTMPL        511
#define IDS_PRF_SMS            673
#define IDS_PRF_ZERO           751
#define IDS_PRF_ADD_TEMPLATE   739
#define IDS_TEMPLATE_COUNT     767

// Template dialog rows, with the row that shows what the template takes from the SMS.
#define IDS_TPL_CAPT           731
#define IDS_TPL_TEXT           513
#define IDS_TPL_RESULT         765
#define IDS_RESULT_NO_SMS      769
#define IDS_RESULT_NO_KEYWORD  771
#define IDS_RESULT_NO_LITERAL  773
#define IDS_RESULT_NO_SCAN     775
#define IDS_RESULT_NO_FIELDS   777
#define IDS_RESULT_FIELD       779
#define IDS_RESULT_OTHER_CASE  785
#define IDS_RESULT_TOO_LONG    787
#define IDS_RESULT_NO_AMOUNT   789
#define IDS_RESULT_NO_AMOUNT_HERE 795

// Request dialog rows.
#define IDS_REQ_CAPT           725
#define IDS_REQ_TEXT           727

// The properties dialogs' titles: what each edits.
#define IDS_TITLE_PROFILE      801
#define IDS_TITLE_TEMPLATE     803
#define IDS_TITLE_REQUEST      805

// Teaching a profile from an SMS: the dialog with the SMS text, the SMS chooser, the
// menu entries, the profile dialog's coverage rows, the template dialog's run row.
#define IDD_CFG_LEARN          104
#define IDC_LEARN_TEXT         51023
#define IDS_LEARN_TITLE        901
#define IDS_LEARN_VALUE        903
#define IDS_LEARN_VAR          905
#define IDS_LEARN_TYPE         907
#define IDS_LEARN_NONE         909
#define IDS_LEARN_RESULT       911
#define IDS_LEARN_TYPE_MONEY   913
#define IDS_LEARN_TYPE_NUMBER  915
#define IDS_LEARN_TYPE_WORD    917
#define IDS_LEARN_HINT         919
#define IDS_LEARN_NO_MARK      921
#define IDS_LEARN_READS        923
#define IDS_LEARN_READS_NOTHING 925
#define IDS_LEARN_WRONG        927
#define IDS_LEARN_UNREAD       929
#define IDS_LEARN_BAD_MARK     931
#define IDS_LEARN_NO_ANCHOR    933
#define IDS_LEARN_CONFLICT     935
#define IDS_LEARN_FULL         937
#define IDS_LEARN_BAD_VAR      939
#define IDS_PICK_TITLE         941
#define IDS_PICK_EMPTY         943
#define IDS_MENU_NEW_FROM_SMS  945
#define IDS_PRF_LEARN          947
#define IDS_PRF_COVERAGE       949
#define IDS_PRF_NO_STORE       951
#define IDS_SMS_UNREAD         953
#define IDS_SMS_WRONG          955
#define IDS_TPL_RUN            959
#define IDS_RUN_NONE_APPLIED   961
#define IDS_RUN_DECIDED_BY     963
#define IDS_LEARN_WILL_READ    965
#define IDS_LEARN_BUILTIN_VAR  967
#define IDS_RESULT_BUILTIN     969
#define IDS_LEARN_CLOSE_FIRST  971
#define IDS_LEARN_PICK_NUMBER  973
#define IDS_LEARN_NOT_NUMBER   975
#define IDS_LEARN_PAST_END     977
// «Отдельный счёт»: the question for an SMS about another card or account of the sender.
#define IDS_ACCOUNT_TITLE      979
#define IDS_ACCOUNT_ASK        981

// About page: the name line, the second line, the notice's nine lines.
#define IDS_ABOUT_NAME         781
#define IDS_ABOUT_LINE2        783
#define IDS_NOTICE_FIRST       5515

// Profile files: the menu entries, the dialogs' titles, what export and import say.
#define IDS_MENU_EXPORT        1001
#define IDS_MENU_IMPORT        1003
#define IDS_EXPORT_TITLE       1005
#define IDS_IMPORT_TITLE       1007
#define IDS_EXPORT_DONE        1009
#define IDS_EXPORT_FAILED      1011
#define IDS_IMPORT_UNREADABLE  1013
#define IDS_IMPORT_MALFORMED   1015
// The reasons a profile file is refused: IDS_PROFILE_FILE_REASON + ProfileFileReason.
#define IDS_PROFILE_FILE_REASON 6000
#define IDS_IMPORT_EXAMPLES    1017
#define IDS_IMPORT_NO_EXAMPLES 1019
#define IDS_IMPORT_MORE_FAILED 1021
#define IDS_EXAMPLE_LINE       1023
#define IDS_EXAMPLE_UNREAD     1025
#define IDS_EXAMPLE_WRONG      1027
#define IDS_EXAMPLE_WRONG_NONE 1029
#define IDS_EXAMPLE_BAD_MARK   1031
#define IDS_IMPORT_KEEP        1033
#define IDS_IMPORT_UPDATE      1035
#define IDS_IMPORT_LOG         1037

// Apply that could not be done: what the user is told.
#define IDS_APPLY_TITLE        1201
#define IDS_APPLY_BUSY         1203
#define IDS_APPLY_UNREAD       1205
#define IDS_APPLY_FAILED       1207
