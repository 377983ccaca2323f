// Ids of the administration program's resources (MelvarAdmin.rc) and of
// their controls.
#pragma once

#define IDD_PROGRESS 101
#define IDI_PROGRAM 103

#define IDC_PROGRESS_BAR 1000
#define IDC_PROGRESS_CANCEL 1001
#define IDC_PROGRESS_TEXT 1002
#define IDC_PROGRESS_TEXT2 1003
