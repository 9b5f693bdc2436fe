// The Expected CRC field on screen: what real key presses and pastes do to it.
#include "tests/ui/MainWindowFixture.h"

#include <QMenu>

namespace {

class HexFieldTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Open();
    }
    // The program sets the text; the caret ends where a person left it, after the text.
    void Start(const char* text)
    {
        m_dialog->m_ExpectedEdit.SetWindowText(text);
        Click(IDC_EXPECTED_CRC);
        Field()->end(false);
    }
    // The field's text as the program reads it.
    std::string ProgramText() const
    {
        CString text;
        m_dialog->m_ExpectedEdit.GetWindowText(text);
        return std::string(text.View());
    }
    void PasteThroughContextMenu()
    {
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            ASSERT_NE(paste, nullptr);
            menu->setActiveAction(paste);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), Field()->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(Field(), &click);
    }
};

TEST_F(HexFieldTest, HexadecimalDigitsAreTypedAsTheyCome)
{
    for (const char c : std::string("0123456789abcdefABCDEF")) {
        Start("");
        QTest::keyClick(Field(), c);
        EXPECT_EQ(Field()->text(), QString(QChar(c))) << c;
        EXPECT_EQ(ProgramText(), std::string(1, c)) << c;
    }
    EXPECT_EQ(m_backend->m_nBeeps, 0);

    Start("12");
    QTest::keyClick(Field(), Qt::Key_Backspace);
    EXPECT_EQ(ProgramText(), "1");
    EXPECT_EQ(m_backend->m_nBeeps, 0);
}

TEST_F(HexFieldTest, OtherCharactersBeepAndChangeNothing)
{
    std::string rejected = "/:@G`g -";  // just outside the ranges, space, minus
    for (char c = 'h'; c <= 'z'; ++c)
        rejected += {c, static_cast<char>(c - 'a' + 'A')};
    int beeps = 0;
    for (const char c : rejected) {
        Start("12");
        QTest::keyClick(Field(), c);
        EXPECT_EQ(ProgramText(), "12") << c;
        EXPECT_EQ(Field()->text(), QStringLiteral("12")) << c;
        EXPECT_EQ(m_backend->m_nBeeps, ++beeps) << c;
    }
    // Codes from 0x80 up.
    for (const auto& [key, text] : {std::pair{Qt::Key_Eacute, QStringLiteral("\u00E9")},
                                    std::pair{Qt::Key_unknown, QStringLiteral("\u20AC")}}) {
        Start("12");
        QTest::sendKeyEvent(QTest::Click, Field(), key, text, Qt::NoModifier);
        EXPECT_EQ(ProgramText(), "12");
        EXPECT_EQ(m_backend->m_nBeeps, ++beeps);
    }
}

TEST_F(HexFieldTest, ControlShortcutsArriveAsControlCodesAndDoNothing)
{
    QApplication::clipboard()->setText(QStringLiteral("FEEDBEEF"));
    Start("123");
    QTest::keyClick(Field(), '4');  // something to undo
    Field()->selectAll();
    int beeps = 0;
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z}) {
        QTest::keyClick(Field(), key, Qt::ControlModifier);
        EXPECT_EQ(ProgramText(), "1234") << key;
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("FEEDBEEF")) << key;
        EXPECT_EQ(m_backend->m_nBeeps, ++beeps) << key;
    }
    // Keys that type nothing are the field's own and never beep.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Shift, Qt::Key_Control})
        QTest::keyClick(Field(), key);
    QTest::keyClick(Field(), Qt::Key_Delete);
    EXPECT_EQ(ProgramText(), "234");
    EXPECT_EQ(m_backend->m_nBeeps, beeps);
}

TEST_F(HexFieldTest, TheLimitRefusesTypingAndCutsPastesButNotTheProgramsText)
{
    Start("");
    QTest::keyClicks(Field(), QStringLiteral("123456789"));
    EXPECT_EQ(ProgramText(), "12345678");

    // A paste replaces the selection and keeps to the limit, whatever it holds.
    QApplication::clipboard()->setText(QStringLiteral("0123456789ABCDEF"));
    Start("");
    PasteThroughContextMenu();
    EXPECT_EQ(ProgramText(), "01234567");

    QApplication::clipboard()->setText(QStringLiteral("x y-z9q\nsecond line"));
    Start("12");
    PasteThroughContextMenu();
    EXPECT_EQ(ProgramText(), "12x y-z9");

    QApplication::clipboard()->setText(QStringLiteral("ABCDEFGH"));
    Start("1234");
    Field()->setSelection(1, 2);  // "23" gives way
    QTest::keyClick(Field(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(ProgramText(), "1ABCDEF4");
    EXPECT_EQ(m_backend->m_nBeeps, 0);

    // Text the program sets is not cut; typing into it still is refused.
    Start("123456789ABC");
    EXPECT_EQ(Field()->text(), QStringLiteral("123456789ABC"));
    QTest::keyClick(Field(), '0');
    EXPECT_EQ(ProgramText(), "123456789ABC");
}

TEST_F(HexFieldTest, DialogKeysNeverReachTheFilter)
{
    m_tree.Write("f", "");
    Select(m_tree.Root());
    Start("abcdef01");
    QTest::keyClick(Field(), Qt::Key_Return);  // Compute CRC
    EXPECT_EQ(ShownLines().size(), 6u);
    Click(IDC_EXPECTED_CRC);
    QTest::keyClick(Field(), Qt::Key_Tab);  // the next control
    EXPECT_EQ(QApplication::focusWidget(), Control(IDOK));
    EXPECT_EQ(m_backend->m_nBeeps, 0);
    EXPECT_EQ(ProgramText(), "ABCDEF01");
}

}  // namespace
