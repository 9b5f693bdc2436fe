#pragma once
// Printing on the recording device: the headless Print dialog answers with a device that
// records every call, with the metrics of the worked page (4800 x 6400 dots at 600 dpi, fonts
// 96 dots high, every character 40 dots wide).
#include "tests/support/RecordingBackend.h"
#include "platform/headless/RecordingDeviceContext.h"
#include "platform/window/CPrintDialog.h"
#include "print/PagePrinter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <memory>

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

    // A printer with the same 10-point font in all regions, 2 header and 2 footer lines.
    std::unique_ptr<CPagePrinter> MakePrinter(int headerLines = 2, int footerLines = 2)
    {
        return std::make_unique<CPagePrinter>("CRC Calculation", &m_font, &m_font, &m_font, headerLines, footerLines);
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
