#pragma once
// Printing on the recording device: a page printer gets a device that records every call, with
// the metrics of the worked page (4800 x 6400 dots at 600 dpi, fonts 96 dots high, every
// character 40 dots wide); so does the headless Print dialog that Print Results shows.
#include "tests/support/RecordingBackend.h"
#include "tests/support/RecordingDeviceContext.h"
#include "platform/window/CPrintDialog.h"
#include "print/PagePrinter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <memory>

// The device context a page printer is handed, made before the printer and destroyed after it,
// as its caller's would be: with the recording device attached, or empty.
class RecordingDC
{
protected:
    explicit RecordingDC(DeviceRecording* recording)
    {
        if (recording)
            m_recordingDC.Attach(new CRecordingDeviceContext(*recording));
    }
    CDC m_recordingDC;
};

// A page printer on that device context (`withDC`), or on none.
class PrinterOnRecording : private RecordingDC, public CPagePrinter
{
public:
    PrinterOnRecording(DeviceRecording* recording, bool withDC, LPCTSTR docName, const LOGFONT* font,
                       int headerLines, int footerLines)
        : RecordingDC(withDC ? recording : nullptr),
          CPagePrinter(withDC ? &m_recordingDC : nullptr, docName, font, font, font, headerLines, footerLines)
    {
    }
};

class RecordingPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRecordingBackend& backend = TestBackend();
        backend.m_messages.clear();
        backend.m_nPrintDialogs = 0;
        backend.onPrintDialog = [this](PRINTDLG& request) {
            m_nDialogFlags = request.Flags;
            if (!m_bConfirm)
                return static_cast<INT_PTR>(IDCANCEL);
            request.hDC = new CRecordingDeviceContext(m_recording);
            return static_cast<INT_PTR>(IDOK);
        };
    }
    void TearDown() override { TestBackend().onPrintDialog = nullptr; }

    static LOGFONT TenPointArial()
    {
        LOGFONT font{};
        font.lfHeight = 10;
        font.lfWeight = FW_NORMAL;
        std::strcpy(font.lfFaceName, "Arial");
        return font;
    }

    // A printer with the same 10-point font in all regions, 2 header and 2 footer lines, on a
    // device context of the recording device that is deleted right after the printer.
    std::unique_ptr<CPagePrinter> MakePrinter(int headerLines = 2, int footerLines = 2)
    {
        return std::make_unique<PrinterOnRecording>(&m_recording, true, "CRC Calculation", &m_font, headerLines,
                                                    footerLines);
    }

    std::vector<const DeviceCall*> TextsAt(int y) const
    {
        std::vector<const DeviceCall*> found;
        for (const DeviceCall& call : m_recording.calls)
            if (call.kind == DeviceCall::Text && call.y == y)
                found.push_back(&call);
        return found;
    }

    DeviceRecording m_recording;
    LOGFONT m_font = TenPointArial();
    bool m_bConfirm = true;
    DWORD m_nDialogFlags = 0;
};
