// The directory scan of a Compute run alone: list every file below DIRECTORY and put the paths
// in the fixed order (CVerifyDlg::BuildFileList on a headless dialog), reading no file.
//   scan_sort DIRECTORY           prints the number of files on stderr
//   scan_sort --print0 DIRECTORY  also prints the ordered paths, NUL-terminated, on stdout
#include "platform/headless/HeadlessBackend.h"
#include "res/AppResources.h"
#include "ui/VerifyDlg.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool print = argc == 3 && std::strcmp(argv[1], "--print0") == 0;
    if (argc != 2 && !print) {
        std::fprintf(stderr, "usage: scan_sort [--print0] DIRECTORY   (absolute, no trailing /)\n");
        return 2;
    }
    AfxSetResourceModule(&g_appResources);
    AfxSetDefaultBackend(&AfxGetHeadlessBackend());
    CVerifyDlg dialog;
    dialog.Create();
    dialog.m_strDirectory = argv[argc - 1];
    dialog.BuildFileList();
    if (print) {
        for (POSITION pos = dialog.m_FileList.GetHeadPosition(); pos;) {
            const CString& path = dialog.m_FileList.GetNext(pos);
            std::fwrite(path.GetString(), 1, static_cast<std::size_t>(path.GetLength()) + 1, stdout);
        }
    }
    std::fprintf(stderr, "%d files\n", dialog.m_FileList.GetCount());
    dialog.DestroyWindow();
    return 0;
}
