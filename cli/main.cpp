// quenvik-verify: the Compute run of the main window, from a terminal or a script.
#include "cli/ExitStatus.h"
#include "cli/Jobs.h"
#include "cli/TerminalBackend.h"
#include "cli/TerminalOutput.h"
#include "platform/core/MessageCatalogue.h"
#include "platform/core/UserLanguages.h"
#include "platform/posix/StopSignals.h"
#include "platform/posix/Terminal.h"
#include "verify/TreeScan.h"
#include "res/AppResources.h"

int main(int argc, char** argv)
{
    AfxSetResourceModule(&g_appResources);
    // Messages and --help speak the user's language; the result lines on stdout (the string
    // table's texts) stay English in every locale, as scripts read them. A message built from
    // those texts takes them in the user's language (CUserLanguageScope).
    AfxSetResourceLanguages(AfxUserLanguages(), false);
    // Messages the window would show in a box go to stderr.
    CTerminalBackend backend([](const CString& text) { PrintMessage(std::string(text.View())); });
    AfxSetDefaultBackend(&backend);

    CToolRequest request = ParseToolArguments(argc, argv);
    if (request.finished)
        return *request.finished;
    // From here a stop signal ends the run at its next step, and the tool writes what it has.
    AfxInstallStopSignals();
    // A run never reads what it writes its lines and messages to (`> list.txt` in the tree).
    LeaveOutOfEveryScan(AfxFilesOfStandardOutputs());
    CTerminalOutput out;
    const int status = !request.options.checkPath.empty()   ? RunCheckJob(request.options, request.checksums, out)
                       : !request.options.comparePath.empty() ? RunCompareJob(request.options, request.record, out)
                                                              : RunComputeJob(request.options, request.pdf.get(), out);
    const bool bWritten = out.Flush();
    // A reader that went away is only heard of at a write, perhaps the last one; a signal that
    // came after the job's last step is said too, and the first signal gives the status.
    if (AfxStopSignal()) {
        out.NoteStop();
        return StoppedStatus(AfxStopSignal());
    }
    if (!bWritten) {
        PrintMessage(AfxTranslate("cannot write the results"));
        return kUsage;
    }
    return status;
}
