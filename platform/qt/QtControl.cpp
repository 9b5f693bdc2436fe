/*
 * Ties one widget to one WindowState: changes of the state reach the widget through StateChanged,
 * and clicks go back to the layer through the host. A derived control makes its widget and hands
 * it to Attach before anything else, since placing and state changes work on m_widget.
 */
#include "platform/qt/QtControl.h"

#include "platform/window/UserInput.h"
#include "platform/qt/QtControlHost.h"

#include <QWidget>

QtControl::QtControl(QtControlHost& dialog, WindowState& state)
    : m_dialog(dialog), m_state(state), m_connections(std::make_unique<QObject>())
{
}

QtControl::~QtControl() = default;

void QtControl::Attach(QWidget* widget)
{
    m_widget = widget;
    Place(QSize());
    widget->setEnabled(m_state.enabled);
    widget->setVisible(m_state.visible);
    widget->setObjectName(QStringLiteral("control-%1").arg(m_state.id));
}

QRect QtControl::TemplateRect() const { return m_dialog.Units().Rect(m_state.x, m_state.y, m_state.cx, m_state.cy); }

void QtControl::Place(const QSize& growth)
{
    const ControlAnchor& anchor = m_state.anchor;
    QRect rect = TemplateRect();
    // Anchors are percentages: with moveX 50, a dialog 200 pixels wider moves the control 100 to
    // the right. Starting from the template's rectangle each time keeps rounding from adding up
    // over many resizes.
    rect.translate(growth.width() * anchor.moveX / 100, growth.height() * anchor.moveY / 100);
    rect.setSize(rect.size() + QSize(growth.width() * anchor.sizeX / 100, growth.height() * anchor.sizeY / 100));
    m_widget->setGeometry(rect);
}

void QtControl::StateChanged(WindowState&, StateChange what, int first, int count)
{
    if (what == StateChange::Enabled)
        m_widget->setEnabled(m_state.enabled);
    else if (what == StateChange::Visible)
        m_widget->setVisible(m_state.visible);
    Changed(what, first, count);
}

void QtControl::Detach()
{
    // Destroying the context object ends the connections made with it and drops calls still queued
    // for it.
    m_connections.reset();
    Detached();
}

void QtControl::Clicked()
{
    // Input events wait while a command runs (QtInputGate); an assistive tool's action comes
    // by another way, and counts as the click it stands for would (a Press on Stop stops).
    if (m_dialog.IsHandlingInput())
        m_dialog.ClickedWhileBusy(m_state);
    else
        m_dialog.RouteInput([this] { AfxUserClickButton(&m_state); });
}
