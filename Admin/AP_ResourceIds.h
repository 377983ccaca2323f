// Ids of the administration program's resources (MelvarAdmin.rc) and of
// their controls.
#pragma once

#define IDD_PROGRESS 101
#define IDI_PROGRAM 103

#define IDC_PROGRESS_BAR 1000
#define IDC_PROGRESS_CANCEL 1001
#define IDC_PROGRESS_TEXT 1002
#define IDC_PROGRESS_TEXT2 1003
#define IDI_PROGRAM_SMALL 104

// The main window and its notification-area icon.
#define IDD_MAIN_FRAME 135
#define IDC_MAIN_TABS 1058
#define IDM_TRAY 181
#define IDI_TRAY_STILL 184
#define IDI_TRAY_BUSY_FIRST 185
#define IDI_TRAY_BUSY_LAST 188
#define IDS_TRAY_TIP 200
#define IDM_TRAY_OPEN 32774
#define IDM_TRAY_QUIT 32775

// The pages of the main window.
#define IDD_PAGE_ABOUT 102
#define IDD_PAGE_SCHEDULE 150
#define IDD_PAGE_USER 151
#define IDD_PAGE_COMPANY 160
#define IDD_PAGE_CONFLICTS 140
#define IDD_PAGE_SERVER 202
#define IDC_PAGE_PLACEHOLDER 1900

// The Status page.
#define IDC_SCHEDULE_LIST 1002
#define IDC_SCHEDULE_CLOSE 1021
#define IDC_SCHEDULE_STOP 1012
#define IDC_SCHEDULE_BAR 1097
#define IDC_SCHEDULE_ACTION 1098
