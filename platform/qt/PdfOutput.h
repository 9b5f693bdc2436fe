#pragma once
// Printing to a PDF file without a display or a dialog: the printer surface of the window
// program on Qt's offscreen platform, on the paper of the user's locale. Free of Qt types, so
// that a program without a window can use it.
#include "platform/core/CString.h"

#include <memory>

class CPdfOutput
{
public:
    // Starts Qt's offscreen platform unless a Qt application runs already.
    explicit CPdfOutput(const CString& path);
    ~CPdfOutput();
    CPdfOutput(const CPdfOutput&) = delete;
    CPdfOutput& operator=(const CPdfOutput&) = delete;

    // A device context that writes the file, owned by whoever takes it (attaching it to a CDC).
    HDC CreateDC();
    // The file could not be written, or a page could not be started.
    bool Failed() const { return m_bFailed; }

private:
    struct Application;
    std::unique_ptr<Application> m_application;
    CString m_strPath;
    bool m_bFailed = false;
};
