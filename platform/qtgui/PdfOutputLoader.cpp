// Loads the PDF module at run time, so that the programs that link this file link no Qt. The
// module is the one file QUENVIK_PDF_MODULE names relative to the executable's folder, the same
// in the build tree and under any installation prefix.
#include "platform/core/MessageCatalogue.h"
#include "platform/posix/ExecutablePath.h"
#include "platform/qtgui/PdfModuleEntry.h"

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

#ifndef QUENVIK_PDF_MODULE
#error "QUENVIK_PDF_MODULE: the module's path relative to the executable's folder"
#endif
#ifndef QUENVIK_PDF_PACKAGE
#error "QUENVIK_PDF_PACKAGE: the package that installs the module"
#endif

std::unique_ptr<CPdfOutput> AfxCreatePdfOutput(CString& problem)
{
    const CString executable = AfxGetExecutablePath();
    const int slash = executable.ReverseFind('/');
    if (slash < 0) {
        problem = AfxTranslate("the executable's own path is unknown, so the PDF module cannot be found");
        return nullptr;
    }
    const CString module = executable.Left(slash + 1) + QUENVIK_PDF_MODULE;
    // Where the tool was installed alone (its package on a server without a window system), the
    // module is missing on purpose: say which package brings it.
    if (access(module, F_OK) != 0) {
        const std::string shown = std::filesystem::path(module.GetString()).lexically_normal().string();  // no bin/..
        problem.Format(AfxTranslate("the PDF module %s is not installed; it comes with the package %s"), shown.c_str(),
                       QUENVIK_PDF_PACKAGE);
        return nullptr;
    }
    // Kept loaded until the process ends: Qt is not made to be unloaded, and the output's
    // device contexts run the module's code until the last one is deleted.
    void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();  // names the module's path
        problem.Format(AfxTranslate("cannot load the PDF module: %s"), reason ? reason : module.GetString());
        return nullptr;
    }
    void* entry = dlsym(handle, QUENVIK_PDF_MODULE_ENTRY);
    if (!entry) {
        problem.Format(AfxTranslate("%s is not the PDF module of this version"), module.GetString());
        return nullptr;
    }
    return std::unique_ptr<CPdfOutput>(reinterpret_cast<decltype(&QuenvikCreatePdfOutput1)>(entry)());
}
