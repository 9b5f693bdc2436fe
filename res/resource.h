#pragma once
// Numbers of the program's resources: strings, dialogs, controls, icons.

#define IDS_ABOUTBOX 101
#define IDD_VERIFY_DIALOG 102
#define IDS_TITLE 103
#define IDD_VERSION_ABOUT 103
#define IDS_SELECT_PROMPT 104
#define IDS_DATE_PRINTED 105
#define IDS_PAGE_OF 106
#define IDS_PAGE 107
#define IDS_CRC_FOR 108
#define IDS_EXPECTED_CRC 109
#define IDS_ACTUAL_CRC 110
#define IDS_CRC_MATCHES 111
#define IDS_CRC_FAILS 112
#define IDS_ENTER_CRC 114
#define IDS_NO_FILES 115
#define IDS_SELECT_DIRECTORY 116
#define IDS_TOTAL_FILES 117
#define IDS_FOLDER_UNREADABLE 118
#define IDS_FOLDERS_UNREADABLE 119
#define IDS_PAGE_TOO_SMALL 120
#define IDS_COPY_RESULTS 121
#define IDS_RUN_STOPPED 122
#define IDS_RUN_STOPPED_ONE 123
#define IDS_SCAN_STOPPED 124
#define IDS_STOPPED_AT 125
#define IDS_STOP 126
#define IDR_MAINFRAME 128

// Commands of the system menu (below 0xF000, a multiple of 16).
#define IDM_COPYRESULTS 0x0020

#define IDC_RESULT_LIST 1000
#define IDC_EXPECTED_CRC 1002
#define IDC_SORT_LIST 1007
#define IDC_SELECT_DIRECTORY 1008
#define IDC_PRINT_RESULTS 1009
#define IDC_CRC_UNKNOWN 1010
#define IDC_WHOLE_DISK 1011
#define IDC_FILE_BY_FILE 1012
#define IDC_EXPECTED_LABEL 1013
#define IDC_PROGRESS 1014

// The About box (template 103).
#define IDC_FILE_VERSION 1001
#define IDC_DESCRIPTION 1002
#define IDC_COPYRIGHT 1003
#define IDC_ITEM_LIST 1004
#define IDC_ITEM_VALUE 1005
#define IDC_PRERELEASE 1006
#define IDC_DEBUG 1007

// The About entry of the main dialog's system menu.
#define IDM_ABOUTBOX 0x0010
