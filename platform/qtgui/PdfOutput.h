#pragma once
// Printing to a PDF document in memory, without a display or a dialog: the printer surface of
// the window program on Qt's offscreen platform, on the paper of the user's locale. The caller
// writes the finished document where it belongs, so that a file is replaced only by a whole
// document.
//
// Free of Qt: the output lives in a module of its own that needs only Qt GUI and is loaded when
// an output is made, so a program that includes this header links no Qt, no widgets and no
// window system.
#include "platform/core/CString.h"

#include <memory>
#include <string_view>

class CPdfOutput
{
public:
    virtual ~CPdfOutput() = default;
    CPdfOutput(const CPdfOutput&) = delete;
    CPdfOutput& operator=(const CPdfOutput&) = delete;

    // A device context that writes the document, owned by whoever takes it (attaching it to a
    // CDC); one per output.
    virtual HDC CreateDC() = 0;
    // The document could not be made, or a page could not be started.
    virtual bool Failed() const = 0;
    // The document as its device context's EndDoc left it.
    virtual std::string_view Document() const = 0;

protected:
    CPdfOutput() = default;
};

// Loads the PDF module (found from the executable's own place: in the build tree as where it
// was installed) and makes an output, starting Qt's offscreen platform unless a Qt application
// runs already. Null when the module cannot be loaded, with the reason (in the user's language) in
// `problem`.
std::unique_ptr<CPdfOutput> AfxCreatePdfOutput(CString& problem);
