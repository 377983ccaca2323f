// Ids of the test program's dialog templates and their controls.
#pragma once

#define IDD_FRAME 100      // frame contents: a tab control and a button
#define IDD_PAGE_EDITS 101 // page: three edits, a combo box, Apply and Cancel
#define IDD_PAGE_PLAIN 102 // page: one edit
#define IDD_MODAL 103      // modal dialog: an edit, OK and Cancel
#define IDD_CONTROLS 104   // frame contents: one of each simple control
#define IDD_BOUND 105      // frame contents: controls bound to a visit record, a list
#define IDD_BROKEN 107     // frame contents: a control of a class no one registered
#define IDD_MODAL_LIST 108 // modal dialog: a list view that takes its texts from its owner
#define IDS_PRIORITIES 106 // items of a combo box as "text:datum" lines
#define IDR_TRAY 200       // tray icon id: its tip string (100 characters) and its menu
#define IDS_SHORT_TIP 203  // a tip of a few characters
#define IDI_TEST1 201
#define IDI_TEST2 202
#define IDR_KEYS 300       // accelerators: Ctrl+K gives IDM_KEYED
#define IDM_OPEN 32774
#define IDM_QUIT 32775
#define IDM_KEYED 40001

#define IDC_TABS 1001
#define IDC_CLOSE 1002
#define IDC_EDIT1 1011
#define IDC_EDIT2 1012
#define IDC_EDIT3 1013
#define IDC_COMBO 1014
#define IDC_PLAIN_EDIT 1021
#define IDC_MODAL_EDIT 1031
#define IDC_MODAL_LIST 1032
#define IDC_NUMBER 1041
#define IDC_TEXT 1042
#define IDC_CHECK 1043
#define IDC_BUTTON 1044
#define IDC_PICTURE 1045
#define IDC_LABEL 1046
#define IDC_CUSTOMER 1051
#define IDC_CONFIRMED 1052
#define IDC_PRIORITY 1053
#define IDC_FLAG_ON 1054
#define IDC_FLAG_OFF 1055
#define IDC_URGENT 1056
#define IDC_WHEN 1057
#define IDC_REP 1058
#define IDC_AMOUNT 1059
#define IDC_LIST 1060
#define IDC_MISSING 1099
