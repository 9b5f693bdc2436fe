#include "platform/qt/QtInstanceServer.h"

#include "platform/posix/InstanceChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Connections served at once; more wait in the server's queue (kMaxQueued, then the kernel's
// backlog, where a new one is refused at the asking side). A flood of idle connections would
// otherwise use up the process's descriptors, and a failed accept makes the server stop
// listening and remove its socket.
constexpr int kMaxServed = 16;
constexpr int kMaxQueued = 16;
// A second start sends its request as soon as it is connected: a connection idle this long is
// dropped, so a flood clears itself.
constexpr int kIdleMs = 1000;

}  // namespace

QtInstanceServer::QtInstanceServer(const QString& socketPath, std::function<std::vector<QWidget*>()> windows,
                                   CopyDataHandler copyData)
    : m_server(new QLocalServer(this)), m_windows(std::move(windows)), m_copyData(std::move(copyData))
{
    QLocalServer::removeServer(socketPath);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxQueued);
    m_server->listen(socketPath);
    connect(m_server, &QLocalServer::newConnection, this, [this] { TakeConnections(); });
}

void QtInstanceServer::TakeConnections()
{
    while (m_nServed < kMaxServed) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        ++m_nServed;
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        idle->start(kIdleMs);
        // Once, however the connection ends: its place goes to the next one waiting.
        connect(socket, &QObject::destroyed, this, [this] {
            --m_nServed;
            TakeConnections();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
        if (socket->state() != QLocalSocket::ConnectedState)
            socket->deleteLater();
    }
}

QtInstanceServer::~QtInstanceServer()
{
    m_server->close();  // removes the socket file
}

bool QtInstanceServer::IsListening() const { return m_server->isListening(); }

void QtInstanceServer::Answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (static_cast<std::size_t>(socket->bytesAvailable()) >= kMaxChannelRequest)  // no request is that long
            socket->disconnectFromServer();
        return;
    }
    // Qt reads one byte less than asked for.
    QByteArray line = socket->readLine(static_cast<qint64>(kMaxChannelRequest) + 1);
    // A line that does not end within the limit is refused whole: its head may read as a
    // request of its own (a path cut short names another folder).
    if (!line.endsWith('\n') || static_cast<std::size_t>(line.size()) > kMaxChannelRequest) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    line.chop(1);
    const QByteArray request = line.trimmed();
    unsigned long long kind = 0;
    std::string bytes;
    if (AfxParseCopyDataRequest(std::string_view(line.constData(), static_cast<std::size_t>(line.size())), &kind, &bytes)) {
        // The bytes as they came: a path may end in a space.
        const long long answer = m_copyData ? m_copyData(kind, bytes) : 0;
        socket->write(QByteArray::number(answer) + '\n');
    } else if (request == "LIST") {
        m_listed = m_windows();
        QByteArray answer;
        for (QWidget* window : m_listed)
            answer += QByteArray::fromStdString(AfxEscapeChannelLine(window->windowTitle().toUtf8().toStdString())) + '\n';
        socket->write(answer);
    } else if (request.startsWith("ACTIVATE ")) {
        bool ok = false;
        const qsizetype index = request.mid(9).toLongLong(&ok);
        const std::vector<QWidget*> current = m_windows();
        // Only a window that is still there: the list may be older than a closed dialog.
        if (ok && index >= 0 && static_cast<std::size_t>(index) < m_listed.size()) {
            QWidget* window = m_listed[static_cast<std::size_t>(index)];
            if (std::find(current.begin(), current.end(), window) != current.end()) {
                window->raise();
                window->activateWindow();
            }
        }
    }
    socket->disconnectFromServer();
}
