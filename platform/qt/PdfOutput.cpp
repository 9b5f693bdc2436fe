#include "platform/qt/PdfOutput.h"

#include "platform/qt/QtPrinterContext.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdio>

namespace {
// Qt's notes about the session it runs in (no runtime directory, ...) are no business of a
// command-line user; failures are reported by the program itself.
void OnlySeriousMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
}  // namespace

struct CPdfOutput::Application
{
    ~Application() { qInstallMessageHandler(previousHandler); }
    QtMessageHandler previousHandler = qInstallMessageHandler(OnlySeriousMessages);  // before the start

    int argc = 3;
    char name[16] = "quenvik";
    char option[16] = "-platform";
    char platform[16] = "offscreen";
    char* argv[4] = {name, option, platform, nullptr};
    QGuiApplication application{argc, argv};
};

// The document's bytes, which the writer fills as it ends the document.
struct CPdfOutput::Buffer
{
    QByteArray bytes;
    QBuffer device{&bytes};
};

CPdfOutput::CPdfOutput() : m_buffer(std::make_unique<Buffer>())
{
    if (!QCoreApplication::instance())
        m_application = std::make_unique<Application>();
}

CPdfOutput::~CPdfOutput() = default;

HDC CPdfOutput::CreateDC()
{
    m_buffer->device.close();
    m_buffer->bytes.clear();
    m_buffer->device.open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(&m_buffer->device);
    writer->setResolution(1200);  // as a high-resolution PDF printer has
    writer->setPageSize(QtLocalePaperSize());
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));  // a file has no unprintable edge
    writer->setCreator(QStringLiteral("Quenvik"));
    return new QtPrinterContext(std::move(writer), [this] { m_bFailed = true; });
}

std::string_view CPdfOutput::Document() const
{
    return {m_buffer->bytes.constData(), static_cast<std::size_t>(m_buffer->bytes.size())};
}
