#pragma once
// The PDF output on Qt GUI: a QPdfWriter into a buffer, behind the painter device context.
#include "platform/qtgui/PdfOutput.h"

class QtPdfOutput : public CPdfOutput
{
public:
    // Starts Qt's offscreen platform unless a Qt application runs already.
    QtPdfOutput();
    ~QtPdfOutput() override;

    HDC CreateDC() override;
    bool Failed() const override { return m_bFailed; }
    std::string_view Document() const override;

private:
    struct Application;
    struct Buffer;
    std::unique_ptr<Application> m_application;
    std::unique_ptr<Buffer> m_buffer;
    bool m_bFailed = false;
};
