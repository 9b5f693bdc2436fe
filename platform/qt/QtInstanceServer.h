#pragma once
// The lock holder's side of the instance channel (platform/posix/InstanceChannel.h): lists this
// program's top-level windows and brings one forward when a second start asks. A few
// connections are served at once and an idle one is dropped after a second, so that a flood of
// connections neither uses up the process's descriptors nor stops the server listening.
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QWidget;

class QtInstanceServer : public QObject
{
public:
    // The answer to bytes a later start hands over (COPYDATA): kind, bytes.
    using CopyDataHandler = std::function<long long(unsigned long long, const std::string&)>;

    // `windows` gives the program's visible top-level windows, front to back; `copyData` takes
    // what a later start hands over. Replaces whatever file lies at `socketPath`: only the lock
    // holder serves, so any socket there is stale.
    QtInstanceServer(const QString& socketPath, std::function<std::vector<QWidget*>()> windows,
                     CopyDataHandler copyData = nullptr);
    ~QtInstanceServer() override;

    bool IsListening() const;

private:
    // Serves waiting connections up to the limit; each is dropped when idle too long.
    void TakeConnections();
    void Answer(QLocalSocket* socket);

    QLocalServer* m_server;
    std::function<std::vector<QWidget*>()> m_windows;
    CopyDataHandler m_copyData;
    std::vector<QWidget*> m_listed;  // the windows of the last LIST, by number
    int m_nServed = 0;               // connections open now
};
