#include "platform/qtgui/QtPdfOutput.h"

#include "platform/qtgui/QtLocalePaper.h"
#include "platform/qtgui/QtPaintDeviceContext.h"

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

// The painter context on a PDF writer: the writer's resolution, the document's title.
class QtPdfWriterContext : public QtPaintDeviceContext
{
public:
    QtPdfWriterContext(std::unique_ptr<QPdfWriter> writer, std::function<void()> onFailure)
        : QtPaintDeviceContext(std::move(writer), std::move(onFailure))
    {
    }

protected:
    int Resolution() const override { return Writer().resolution(); }
    void NameDocument(const DOCINFO& doc) override
    {
        if (doc.lpszDocName)
            Writer().setTitle(QString::fromUtf8(doc.lpszDocName));
        // A PDF writer writes to the device it was made with: lpszOutput has no meaning here.
    }

private:
    QPdfWriter& Writer() const { return static_cast<QPdfWriter&>(Device()); }
};

}  // namespace

struct QtPdfOutput::Application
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
struct QtPdfOutput::Buffer
{
    QByteArray bytes;
    QBuffer device{&bytes};
};

QtPdfOutput::QtPdfOutput() : m_buffer(std::make_unique<Buffer>())
{
    if (!QCoreApplication::instance())
        m_application = std::make_unique<Application>();
}

QtPdfOutput::~QtPdfOutput() = default;

HDC QtPdfOutput::CreateDC()
{
    m_buffer->device.close();
    m_buffer->bytes.clear();
    m_buffer->device.open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(&m_buffer->device);
    writer->setResolution(1200);  // as a high-resolution PDF printer has
    writer->setPageSize(QtLocalePaperSize());
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));  // a file has no unprintable edge
    writer->setCreator(QStringLiteral("Quenvik"));
    return new QtPdfWriterContext(std::move(writer), [this] { m_bFailed = true; });
}

std::string_view QtPdfOutput::Document() const
{
    return {m_buffer->bytes.constData(), static_cast<std::size_t>(m_buffer->bytes.size())};
}
