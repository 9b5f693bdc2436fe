#pragma once
// The main dialog on real Qt widgets (offscreen), driven with real key and mouse events.
#include "tests/ui/ScriptedQtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "tests/support/TempTree.h"
#include "tests/ui/QtTestApplication.h"
#include "ui/VerifyDlg.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

// Presses OK on each message box that comes up while it lives, and keeps what each showed.
class MessageBoxWatcher
{
public:
    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    MessageBoxWatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_answered)
                return;
            m_answered = box;
            m_seen.push_back({box->windowTitle(), box->text(), box->icon()});
            QTest::keyClick(box, Qt::Key_Return);
        });
        m_timer.start(5);
    }
    const std::vector<Seen>& SeenBoxes() const { return m_seen; }

private:
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
    std::vector<Seen> m_seen;
};

class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        m_backend = std::make_unique<CScriptedQtBackend>();
        AfxSetBackend(m_backend.get());
    }

    void TearDown() override
    {
        m_dialog.reset();
        AfxSetBackend(nullptr);
        m_backend.reset();
        QApplication::clipboard()->clear();
    }

    // Makes a new dialog and shows it active, as its modal run does.
    void Open()
    {
        m_dialog = std::make_unique<CVerifyDlg>();
        m_dialog->Create();
        m_window = CQtBackend::WindowOf(m_dialog->m_hWnd);
        ASSERT_NE(m_window, nullptr);
        m_window->ShowAndActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    }

    QWidget* Control(UINT id) const { return m_window->ControlWidget(id); }
    QLineEdit* Field() const { return qobject_cast<QLineEdit*>(Control(IDC_EXPECTED_CRC)); }
    QListView* ResultView() const { return qobject_cast<QListView*>(Control(IDC_RESULT_LIST)); }
    HWND State(UINT id) const { return m_dialog->m_hWnd->Child(id); }

    // A left click where a person clicks a check box or radio button: on its mark.
    void Click(UINT id)
    {
        QWidget* widget = Control(id);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, widget->height() / 2));
    }
    void TypeIntoField(const char* text)
    {
        Click(IDC_EXPECTED_CRC);
        QTest::keyClicks(Field(), QString::fromLatin1(text));
    }
    void Select(const std::string& directory) { m_dialog->m_strDirectory = directory.c_str(); }

    // The lines the result list shows on screen.
    std::vector<std::string> ShownLines() const
    {
        std::vector<std::string> lines;
        const QAbstractItemModel* model = ResultView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            lines.push_back(model->data(model->index(row, 0)).toString().toStdString());
        return lines;
    }

    std::unique_ptr<CScriptedQtBackend> m_backend;
    std::unique_ptr<CVerifyDlg> m_dialog;
    QtDialogWindow* m_window = nullptr;
    TempTree m_tree;
};
