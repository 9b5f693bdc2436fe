#include "platform/qt/PdfOutput.h"

#include "platform/qt/QtPrinterContext.h"

#include <QGuiApplication>
#include <QPrinter>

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

CPdfOutput::CPdfOutput(const CString& path) : m_strPath(path)
{
    if (!QCoreApplication::instance())
        m_application = std::make_unique<Application>();
}

CPdfOutput::~CPdfOutput() = default;

HDC CPdfOutput::CreateDC()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromUtf8(m_strPath.GetString(), m_strPath.GetLength()));
    printer->setPageSize(QtLocalePaperSize());
    printer->setPageMargins(QMarginsF(0, 0, 0, 0));  // a file has no unprintable edge
    printer->setCreator(QStringLiteral("Quenvik"));
    return new QtPrinterContext(std::move(printer), [this] { m_bFailed = true; });
}
