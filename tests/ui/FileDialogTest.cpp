// The Open dialog on the real Qt file dialog: a name typed into it is taken as it is when such a
// file exists, and only otherwise with the default extension added, whichever filter is chosen.
#include "platform/qt/QtBackend.h"
#include "platform/window/CFileDialog.h"
#include "tests/support/TempTree.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { AfxSetBackend(&m_backend); }
    void TearDown() override { AfxSetBackend(nullptr); }

    // Opens the Open dialog of Compare with Record in the tree's folder, has a person choose
    // `filter` and type `name` and Enter; the path that comes back, empty when none did.
    std::string TypeIntoOpenDialog(const QString& filter, const QString& name)
    {
        CFileDialog dialog(TRUE, "qvr", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           "Records (*.qvr)|*.qvr|All files (*)|*||");
        dialog.m_request.strInitialDir = m_tree.Root().c_str();
        bool typed = false;
        QTimer person;  // waits for the dialog, then works it once; whatever stays open is cancelled
        QObject::connect(&person, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->accept();  // "File not found"
                return;
            }
            auto* open = qobject_cast<QFileDialog*>(modal);
            if (!open)
                return;
            if (typed) {
                open->reject();  // the dialog did not take the name
                return;
            }
            typed = true;
            open->selectNameFilter(filter);
            auto* edit = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(name);
            // Outside this handler: a box that Enter brings up is answered by the next tick.
            QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
        });
        person.start(20);
        const INT_PTR result = dialog.DoModal();
        return result == IDOK ? std::string(dialog.GetPathName().View()) : std::string();
    }

    CQtBackend m_backend;
    TempTree m_tree;
};

}  // namespace

TEST_F(FileDialogTest, ATypedNameIsTakenAsItIsWhenItExistsElseWithTheExtension)
{
    m_tree.Write("SHA256SUMS", "x");
    m_tree.Write("disc.qvr", "x");
    m_tree.Write("both", "x");
    m_tree.Write("both.qvr", "x");
    const struct
    {
        const char* filter;
        const char* typed;
        std::string chosen;  // empty: nothing comes back
    } cases[] = {
        {"All files (*)", "SHA256SUMS", m_tree.Path("SHA256SUMS")},
        {"Records (*.qvr)", "SHA256SUMS", m_tree.Path("SHA256SUMS")},
        {"All files (*)", "disc", m_tree.Path("disc.qvr")},
        {"Records (*.qvr)", "disc", m_tree.Path("disc.qvr")},
        {"All files (*)", "both", m_tree.Path("both")},
        {"All files (*)", "disc.qvr", m_tree.Path("disc.qvr")},
        {"All files (*)", "missing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeIntoOpenDialog(QString::fromUtf8(c.filter), QString::fromUtf8(c.typed)), c.chosen)
            << c.typed << " with " << c.filter;
}
