#pragma once
// Printing to a PDF document in memory, without a display or a dialog: the printer surface of
// the window program on Qt's offscreen platform, on the paper of the user's locale. The caller
// writes the finished document where it belongs, so that a file is replaced only by a whole
// document. Free of Qt types, so that a program without a window can use it.
#include "platform/core/CString.h"

#include <memory>
#include <string_view>

class CPdfOutput
{
public:
    // Starts Qt's offscreen platform unless a Qt application runs already.
    CPdfOutput();
    ~CPdfOutput();
    CPdfOutput(const CPdfOutput&) = delete;
    CPdfOutput& operator=(const CPdfOutput&) = delete;

    // A device context that writes the document, owned by whoever takes it (attaching it to a
    // CDC); one per output.
    HDC CreateDC();
    // The document could not be made, or a page could not be started.
    bool Failed() const { return m_bFailed; }
    // The document as its device context's EndDoc left it.
    std::string_view Document() const;

private:
    struct Application;
    struct Buffer;
    std::unique_ptr<Application> m_application;
    std::unique_ptr<Buffer> m_buffer;
    bool m_bFailed = false;
};
