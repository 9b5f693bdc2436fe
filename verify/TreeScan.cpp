#include "verify/TreeScan.h"

#include "platform/core/CollationOrder.h"
#include "platform/posix/CTreeFind.h"
#include "verify/ScanObserver.h"

namespace {
std::vector<CFileIdentity>& FilesLeftOut()
{
    static std::vector<CFileIdentity> s_files;
    return s_files;
}
}  // namespace

void LeaveOutOfEveryScan(std::vector<CFileIdentity> files) { FilesLeftOut() = std::move(files); }

CTreeScan ScanTree(const CString& strDirectory, CStringList& files, CScanObserver* observer)
{
    files.RemoveAll();
    std::vector<CString> found;
    CTreeScan scan;
    // The finder walks the tree without recursion, so no depth is too deep, and lists each real
    // directory once: a link back up the tree, or a second link to one place, adds nothing.
    CTreeFind finder;
    finder.LeaveOut(FilesLeftOut());
    if (finder.FindFile(strDirectory)) {
        while (finder.FindNextFile()) {
            if (finder.IsSpecialFile())  // FIFOs, sockets, devices, pseudo files: nothing to verify
                continue;
            found.push_back(finder.GetFilePath());
            if (observer)
                observer->OnScanProgress(static_cast<int>(found.size()), found.back());
        }
    }
    scan.unreadableFolders = finder.GetUnreadable();
    scan.strFirstUnreadableFolder = finder.GetFirstUnreadable();
    scan.leftOutFiles = finder.GetLeftOut();
    finder.Close();

    quenvik::SortCollated(found);
    for (const CString& path : found)
        files.AddTail(path);
    return scan;
}
