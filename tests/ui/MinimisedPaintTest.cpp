// The main dialog's minimised paint, headless: where the icon goes for a client area.
#include "tests/support/RecordingBackend.h"
#include "ui/VerifyDlg.h"

#include <gtest/gtest.h>

namespace {

TEST(MinimisedPaintTest, IconIsCentredWithTruncatingDivision)
{
    struct Case
    {
        int client, expected;
    };
    // 32 x 32 icons; (28 - 32 + 1) / 2 is -1, truncated toward zero.
    const Case cases[] = {{36, 2}, {37, 3}, {28, -1}};
    // Both tests use the backend returned by TestBackend(), so each clears the recorded icons
    // first; one left from an earlier paint would upset the counts below.
    CRecordingBackend& backend = TestBackend();
    for (const Case& c : cases) {
        backend.m_drawnIcons.clear();
        CVerifyDlg dialog;
        dialog.Create();
        dialog.m_hWnd->iconic = true;
        // A square client area lets one expected value serve x and y. Width 36 gives (36 - 32 + 1)
        // / 2 = 5 / 2 = 2, and 37 gives 6 / 2 = 3.
        dialog.m_hWnd->clientWidth = dialog.m_hWnd->clientHeight = c.client;
        dialog.SendMessage(WM_PAINT);
        // This must be an ASSERT, since the checks below index element 0.
        ASSERT_EQ(backend.m_drawnIcons.size(), 1u) << c.client;
        EXPECT_EQ(backend.m_drawnIcons[0].x, c.expected) << c.client;
        EXPECT_EQ(backend.m_drawnIcons[0].y, c.expected) << c.client;
        EXPECT_EQ(backend.m_drawnIcons[0].icon, dialog.m_hIcon);
        EXPECT_EQ(backend.m_drawnIcons[0].window, dialog.m_hWnd);
    }
}

TEST(MinimisedPaintTest, NothingIsDrawnWhileTheWindowIsNotMinimised)
{
    CRecordingBackend& backend = TestBackend();
    backend.m_drawnIcons.clear();
    CVerifyDlg dialog;
    dialog.Create();
    dialog.SendMessage(WM_PAINT);
    EXPECT_TRUE(backend.m_drawnIcons.empty());
}

}  // namespace
