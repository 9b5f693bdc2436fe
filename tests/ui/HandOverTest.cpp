// A path that a later start hands over while a box is open over the main window (the About box,
// a message box) is refused, also when it was taken just before the box came up and would be
// opened inside the box's loop; the selected directory stays as it was.
#include "tests/ui/MainWindowFixture.h"
#include "platform/window/UserInput.h"

#include <functional>

namespace {

class HandOverTest : public MainWindowFixture
{
protected:
    LRESULT HandOver(const std::string& path)
    {
        const COPYDATASTRUCT data{CVerifyDlg::kOpenPathData, static_cast<DWORD>(path.size()), path.data()};
        return m_dialog->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }

    // Opens the About box; `whileOpen` runs inside its loop, then a person closes it.
    void WithAboutBox(const std::function<void()>& whileOpen)
    {
        bool done = false;
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            const HWND about = AfxGetActiveDialogWindow();
            if (done || !about || about == m_dialog->m_hWnd)
                return;
            done = true;
            whileOpen();
            QApplication::processEvents();  // what was posted to the main window meanwhile
            AfxUserSystemCommand(about, SC_CLOSE);
        });
        person.start(10);
        m_dialog->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        EXPECT_TRUE(done) << "the About box did not come up";
    }
};

}  // namespace

TEST_F(HandOverTest, APathHandedOverWhileABoxIsOpenIsRefusedAndChangesNothing)
{
    const std::string before = m_tree.MakeDir("before");
    const std::string disc = m_tree.MakeDir("disc");
    const std::string notes = m_tree.Write("notes.txt", "hello\n");
    Open();
    m_dialog->SetDirectory(before.c_str());

    const struct
    {
        const char* box;
        std::function<void(const std::function<void()>&)> open;
        bool takenFirst;  // handed over just before the box came up
    } rows[] = {
        {"About box", [this](const std::function<void()>& f) { WithAboutBox(f); }, false},
        {"About box after the hand-over was taken", [this](const std::function<void()>& f) { WithAboutBox(f); }, true},
        // The message box about a file that is neither a folder nor a record.
        {"message box",
         [this, &notes](const std::function<void()>& f) {
             m_backend->onMessageBox = [&f](const MessageBoxRecord&) {
                 f();
                 return IDOK;
             };
             EXPECT_EQ(HandOver(notes), CVerifyDlg::kOpenTaken);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !m_backend->m_messages.empty(); }));
             m_backend->onMessageBox = nullptr;
         },
         false},
    };
    for (const auto& row : rows) {
        m_backend->m_messages.clear();
        m_backend->onMessageBox = [](const MessageBoxRecord&) { return IDOK; };
        LRESULT answer = -1;
        if (row.takenFirst) {
            EXPECT_EQ(HandOver(disc), CVerifyDlg::kOpenTaken) << row.box;
        }
        row.open([&] {
            if (!row.takenFirst)
                answer = HandOver(disc);
        });
        if (!row.takenFirst) {
            EXPECT_EQ(answer, CVerifyDlg::kOpenRefusedBusy) << row.box;
        }
        QTest::qWait(50);  // anything still posted to the main window
        EXPECT_EQ(std::string(m_dialog->m_strDirectory.View()), before) << row.box;
        m_backend->onMessageBox = nullptr;
    }
}
