#pragma once
// The scan of a run: every file below a directory, by full path, in the fixed order (the sorted
// list's: collation with letter case ignored, then the bytes), so the same tree always gives the
// same sequence. FIFOs, sockets, devices, files of pseudo file systems and links that lead
// nowhere have no contents and are left out; so are the files of folders that cannot be listed,
// which the scan names instead.
#include "platform/core/CString.h"
#include "platform/core/CStringList.h"
#include "platform/posix/CFileException.h"
#include "platform/posix/FileIdentity.h"

#include <vector>

class CScanObserver;

struct CTreeScan
{
    // Folders that could not be listed, as the walk met them, and the first in path order.
    std::vector<CString> unreadableFolders;
    CString strFirstUnreadableFolder;
    // Files of the tree that the process writes itself, left out (LeaveOutOfEveryScan).
    std::vector<CString> leftOutFiles;
};

// Files that no later scan of this process lists, by identity: what the process writes its own
// output to while it reads the tree (reading it would meet the writer, or bytes still growing).
void LeaveOutOfEveryScan(std::vector<CFileIdentity> files);

// Fills `files` (emptied first) with the files below `strDirectory` in order; the observer, when
// given, hears of the files found as the walk goes. A stop the user asks for (CUserException,
// before each folder) leaves the scan.
CTreeScan ScanTree(const CString& strDirectory, CStringList& files, CScanObserver* observer = nullptr);
