// The program's string table.
#include "platform/resources/Resources.h"
#include "res/resource.h"

// The extern matters: a const array at namespace scope is otherwise private to its file, and the
// declaration in Resources.cpp would find nothing to link to. The placeholders belong to each
// text's contract with its caller. The report's texts use printf's %i and %s, the file errors %1
// for the file's name. IDS_FOLDER_UNREADABLE keeps both placeholders of its plural, but
// IDS_RUN_STOPPED_ONE has one where IDS_RUN_STOPPED has two, since its total is written out as 1.
// A string may share its number with a dialog, as 103 does, because dialogs are listed in a table
// of their own.
extern const StringResource g_stringTable[] = {
    {IDS_ABOUTBOX, "&About Quenvik..."},
    {IDS_TITLE, "Quenvik Calculation - "},
    {IDS_SELECT_PROMPT, "Select Directory for CRC calculation."},
    {IDS_DATE_PRINTED, "Date printed: "},
    {IDS_PAGE_OF, "Page %i of %i"},
    {IDS_PAGE, "Page %i"},
    {IDS_CRC_FOR, "CRC for "},
    {IDS_EXPECTED_CRC, "Expected Cumulative CRC = %s"},
    {IDS_ACTUAL_CRC, "Actual Cumulative CRC = %s"},
    {IDS_CRC_MATCHES, "Cumulative CRC Matches!"},
    {IDS_CRC_FAILS, "------>>> CUMULATIVE CRC FAILS TO MATCH <<<-------"},
    {IDS_ENTER_CRC, "You must first enter an 8-digit expected CRC."},
    {IDS_NO_FILES, "No files in directory tree or drive not ready."},
    {IDS_SELECT_DIRECTORY, "You must first select a directory."},
    {IDS_TOTAL_FILES, "Total Files = %i"},
    {IDS_FOLDER_UNREADABLE, "%i folder could not be read, so its files are not in the results: %s"},
    {IDS_FOLDERS_UNREADABLE, "%i folders could not be read, so their files are not in the results. The first: %s"},
    {IDS_PAGE_TOO_SMALL, "The page has no room for a single line of the report: the printable area of the "
                         "paper is too small for the half-inch margins, the header, the footer and one line "
                         "at 10 points. Choose a larger paper size."},
    // TRANSLATORS: keep "Ctrl+C" after the tab as it is: the menu reads its shortcut from there.
    {IDS_COPY_RESULTS, "Copy &Results\tCtrl+C"},
    {IDS_RUN_STOPPED, "The run was stopped after %i of %i files."},
    {IDS_RUN_STOPPED_ONE, "The run was stopped after %i of 1 file."},
    {IDS_SCAN_STOPPED, "The run was stopped while the files were being listed."},
    {IDS_STOPPED_AT, "The run stopped at %s: %s"},
    {IDS_STOP, "&Stop"},

    // File errors: 61856 + cause (61871: a file that changed while it was read); 61446 names a file without a name.
    {61446, "an unnamed file"},
    {61856, "No error occurred."},
    {61857, "An unknown error occurred while accessing %1."},
    {61858, "%1 was not found."},
    {61859, "%1 contains an invalid path."},
    {61860, "%1 could not be opened because there are too many open files."},
    {61861, "Access to %1 was denied."},
    {61862, "An invalid file handle was associated with %1."},
    {61863, "%1 could not be removed because it is the current directory."},
    {61864, "%1 could not be created because the directory is full."},
    {61865, "Seek failed on %1"},
    {61866, "A hardware I/O error was reported while accessing %1."},
    {61867, "A sharing violation occurred while accessing %1."},
    {61868, "A locking violation occurred while accessing %1."},
    {61869, "Disk full while accessing %1."},
    {61870, "An attempt was made to access %1 past its end."},
    {61871, "%1 changed while it was being read."},
};
// Counted here because the array's full type is known in this file; Resources.cpp sees it without
// a bound. The division gives the number of entries, so a string added above is counted without
// further change. The extern gives this const object external linkage, as it does for the table
// itself.
extern const std::size_t g_stringTableSize = sizeof g_stringTable / sizeof g_stringTable[0];
