#pragma once
// A device that draws nothing and records every call, with metrics that the test sets: a
// printer page whose layout can be checked dot by dot. The recording belongs to the caller and
// outlives the device context (which the printing code deletes).
#include "platform/core/CString.h"
#include "platform/window/DeviceContext.h"

#include <vector>

struct DeviceCall
{
    enum Kind { StartDoc, StartPage, EndPage, EndDoc, Text, Line, Deleted };
    explicit DeviceCall(Kind what, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0)
        : kind(what), x(x0), y(y0), x2(x1), y2(y1) {}
    Kind kind;
    int x = 0, y = 0;    // Text: top-left corner; Line: start
    int x2 = 0, y2 = 0;  // Line: end
    CString text;        // Text: what was drawn; StartDoc: the document name
    LONG weight = 0;     // Text: the selected font (0 for the device's own)
    bool italic = false;
    LONG fontHeight = 0;
};

struct DeviceRecording
{
    // What the device answers.
    int horzRes = 4800, vertRes = 6400, logPixelsX = 600, logPixelsY = 600;
    LONG tmHeight = 96;        // for every font but the device's own
    LONG charWidth = 40;       // advance of every character
    int startDocResult = 1;
    int failStartPageAt = 0;   // the n-th StartPage (from 1) fails; 0: none fails

    std::vector<DeviceCall> calls;
    std::vector<LOGFONT> selectedFonts;  // every selection of a font of the program's
    int startPages = 0;

    int Count(DeviceCall::Kind kind) const;
    // The texts drawn, each run of consecutive characters on one line joined.
    std::vector<CString> Texts() const;
};

class CRecordingDeviceContext : public DeviceContext
{
public:
    explicit CRecordingDeviceContext(DeviceRecording& recording) : m_recording(recording) {}
    ~CRecordingDeviceContext() override;

    int GetDeviceCaps(int index) override;
    void SelectFont(const LOGFONT* font) override;
    TEXTMETRIC GetTextMetrics() override;
    int TextWidth(const char* text, int length) override;
    void DrawText(int x, int y, const char* text, int length) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    int StartDoc(const DOCINFO& doc) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;

private:
    DeviceRecording& m_recording;
    bool m_bOwnFont = false;
    LOGFONT m_font{};
};
