#include "platform/qt/QtStaticControls.h"

#include "platform/qt/QtControlHost.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QAbstractItemView>
#include <QRegularExpression>
#include <QStylePainter>
#include <qdrawutil.h>

namespace {
QString TextOf(const WindowState& state) { return QString::fromUtf8(state.text.GetString()); }

// The frame begins half a text line below the control's top, and the title interrupts its top
// line a character's width from the left, on the dialog's background.
class FrameLineGroupBox : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        const QFontMetrics metrics(font());
        // An etched line, as dialogs draw their group frames (the styles' own group frames
        // leave room above for a title of their own).
        qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1, 0);
        if (title().isEmpty())
            return;
        const int gap = metrics.averageCharWidth() / 2;
        const QRect titleRect(metrics.averageCharWidth(), 0,
                              metrics.horizontalAdvance(title()) + 2 * gap, metrics.height());
        painter.fillRect(titleRect, palette().window());
        painter.drawItemText(titleRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                             QPalette::WindowText);
    }
};
// A text whose lines, each on its own, lose characters in their middle when the control is too
// narrow for them (SS_PATHELLIPSIS): the end of a path names the file. The state keeps the whole
// text; only what is drawn is shortened, again whenever the width or the font changes.
class MiddleElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    void SetWholeText(const QString& text)
    {
        m_whole = text;
        setAccessibleName(text);  // a screen reader reads all of it
        Elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Elide();
    }
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            Elide();
    }

private:
    void Elide()
    {
        const QFontMetrics metrics(font());
        const int width = contentsRect().width();
        QStringList lines = m_whole.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = metrics.elidedText(line, Qt::ElideMiddle, width);
        setText(lines.join(QLatin1Char('\n')));
    }

    QString m_whole;
};
}  // namespace

QtStaticText::QtStaticText(QtControlHost& dialog, WindowState& state)
    : QtControl(dialog, state),
      m_label((state.style & SS_PATHELLIPSIS) ? new MiddleElidedLabel(dialog.HostWidget()) : new QLabel(TextOf(state), dialog.HostWidget()))
{
    const DWORD align = state.style & 0x3;
    Qt::Alignment alignment = Qt::AlignTop;
    alignment |= align == SS_RIGHT ? Qt::AlignRight : align == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    m_label->setAlignment(alignment);
    m_label->setWordWrap((state.style & 0xF) != SS_LEFTNOWORDWRAP);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    Attach(m_label);
    if (auto* elided = dynamic_cast<MiddleElidedLabel*>(m_label))
        elided->SetWholeText(TextOf(state));
}

void QtStaticText::SetBuddy(QWidget* buddy)
{
    m_label->setBuddy(buddy);
    // Assistive tools name an edit field by its label; a list view only by a name of its own.
    if (qobject_cast<QAbstractItemView*>(buddy) && buddy->accessibleName().isEmpty())
        buddy->setAccessibleName(QString(m_label->text()).remove(QRegularExpression(QStringLiteral("&(?!&)"))));
}

void QtStaticText::AlignWith(const WindowState& field)
{
    m_pField = &field;
    m_label->setAlignment((m_label->alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter);
    m_label->setWordWrap(false);
    Place(QSize());
}

QRect QtStaticText::TemplateRect() const
{
    QRect rect = QtControl::TemplateRect();
    if (m_pField) {
        const QRect field = m_dialog.Units().Rect(m_pField->x, m_pField->y, m_pField->cx, m_pField->cy);
        rect.setTop(field.top());
        rect.setHeight(field.height());
    }
    return rect;
}

void QtStaticText::Changed(StateChange what, int, int)
{
    if (what != StateChange::Text)
        return;
    if (auto* elided = dynamic_cast<MiddleElidedLabel*>(m_label))
        elided->SetWholeText(TextOf(m_state));
    else
        m_label->setText(TextOf(m_state));
}

QtGroupBox::QtGroupBox(QtControlHost& dialog, WindowState& state)
    : QtControl(dialog, state), m_box(new FrameLineGroupBox(TextOf(state), dialog.HostWidget()))
{
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_box->setFocusPolicy(Qt::NoFocus);
    Attach(m_box);
}

void QtGroupBox::Changed(StateChange what, int, int)
{
    if (what == StateChange::Text)
        m_box->setTitle(TextOf(m_state));
}
