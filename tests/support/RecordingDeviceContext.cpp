/*
 * Plays a printing device whose answers come from the DeviceRecording it was given, and appends a
 * DeviceCall there for each drawing or document call, in order of arrival. SelectFont sets the
 * state that later GetTextMetrics and DrawText calls use, so a text carries the font selected when
 * it was drawn. Texts reads the calls back, relying on the same fixed character width that
 * TextWidth reports.
 */
#include "tests/support/RecordingDeviceContext.h"

#include <algorithm>

int DeviceRecording::Count(DeviceCall::Kind kind) const
{
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [kind](const DeviceCall& c) { return c.kind == kind; }));
}

// Joins a piece to the one before it when both share y and it starts where that one ended: at
// charWidth 40, two characters at x 100 end at 180. Calls of other kinds are passed over, so a
// line drawn in between does not split a run.
std::vector<CString> DeviceRecording::Texts() const
{
    std::vector<CString> texts;
    const DeviceCall* last = nullptr;
    for (const DeviceCall& call : calls) {
        if (call.kind != DeviceCall::Text)
            continue;
        if (last && last->y == call.y && last->x + charWidth * last->text.GetLength() == call.x)
            texts.back() += call.text;
        else
            texts.push_back(call.text);
        // Points at the latest piece, not the joined text: its own x and length give the end of
        // the run.
        last = &call;
    }
    return texts;
}

CRecordingDeviceContext::~CRecordingDeviceContext() { m_recording.calls.push_back(DeviceCall(DeviceCall::Deleted)); }

int CRecordingDeviceContext::GetDeviceCaps(int index)
{
    switch (index) {
    case HORZRES:
        return m_recording.horzRes;
    case VERTRES:
        return m_recording.vertRes;
    case LOGPIXELSX:
        return m_recording.logPixelsX;
    case LOGPIXELSY:
        return m_recording.logPixelsY;
    default:
        return 0;
    }
}

void CRecordingDeviceContext::SelectFont(const LOGFONT* font)
{
    m_bOwnFont = font != nullptr;
    m_font = font ? *font : LOGFONT{};
    if (font)
        m_recording.selectedFonts.push_back(*font);
}

TEXTMETRIC CRecordingDeviceContext::GetTextMetrics()
{
    TEXTMETRIC metrics{};
    metrics.tmHeight = m_bOwnFont ? m_recording.tmHeight : 16;
    // Rounds down, and the descent takes the rest so that both add up to the height: 96 gives 76
    // and 20, 16 gives 12 and 4.
    metrics.tmAscent = metrics.tmHeight * 4 / 5;
    metrics.tmDescent = metrics.tmHeight - metrics.tmAscent;
    metrics.tmAveCharWidth = metrics.tmMaxCharWidth = m_recording.charWidth;
    metrics.tmWeight = m_bOwnFont ? m_font.lfWeight : FW_NORMAL;
    metrics.tmItalic = m_bOwnFont ? m_font.lfItalic : 0;
    return metrics;
}

int CRecordingDeviceContext::TextWidth(const char*, int length)
{
    return static_cast<int>(m_recording.charWidth) * length;  // a test's width per character
}

void CRecordingDeviceContext::DrawText(int x, int y, const char* text, int length)
{
    DeviceCall call(DeviceCall::Text, x, y);
    call.text = CString(text, length);
    call.weight = m_bOwnFont ? m_font.lfWeight : 0;
    call.italic = m_bOwnFont && m_font.lfItalic;
    call.fontHeight = m_bOwnFont ? m_font.lfHeight : 0;
    m_recording.calls.push_back(call);
}

void CRecordingDeviceContext::DrawLine(int x1, int y1, int x2, int y2)
{
    m_recording.calls.push_back(DeviceCall(DeviceCall::Line, x1, y1, x2, y2));
}

int CRecordingDeviceContext::StartDoc(const DOCINFO& doc)
{
    DeviceCall call(DeviceCall::StartDoc);
    call.text = doc.lpszDocName ? doc.lpszDocName : "";
    m_recording.calls.push_back(call);
    return m_recording.startDocResult;
}

int CRecordingDeviceContext::StartPage()
{
    m_recording.calls.push_back(DeviceCall(DeviceCall::StartPage));
    // Counts before comparing, so 2 fails the second call alone; the failed call is recorded too.
    return ++m_recording.startPages == m_recording.failStartPageAt ? -1 : 1;
}

int CRecordingDeviceContext::EndPage()
{
    m_recording.calls.push_back(DeviceCall(DeviceCall::EndPage));
    return 1;
}

int CRecordingDeviceContext::EndDoc()
{
    m_recording.calls.push_back(DeviceCall(DeviceCall::EndDoc));
    return 1;
}
