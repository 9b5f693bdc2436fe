#include "platform/qt/QtFileDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QFileDialog>
#include <QStringList>

namespace {

QString FromUtf8(const CString& text) { return QString::fromUtf8(text.GetString(), text.GetLength()); }

// "Records (*.qvr)|*.qvr|All files (*)|*||" -> {"Records (*.qvr)", "All files (*)"}: Qt reads
// the patterns from the description's parentheses, which the classic filter repeats.
QStringList NameFilters(const CString& filter)
{
    const QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

// Open adds the default extension only to a typed name that does not exist as it is:
// "SHA256SUMS" opens that file, "disc" opens "disc.qvr". Qt's own default suffix would be added
// to every name without one, and would have the list select "disc.qvr" while "disc" is typed.
// Save As adds it as Qt does.
class QtExtensionFileDialog : public QFileDialog
{
public:
    QtExtensionFileDialog(QWidget* owner, bool bOpen, const QString& defaultSuffix)
        : QFileDialog(owner), m_strOpenSuffix(bOpen ? defaultSuffix : QString())
    {
        if (!bOpen)
            setDefaultSuffix(defaultSuffix);
    }

    void accept() override
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!m_strOpenSuffix.isEmpty() && edit) {
            const QString typed = edit->text();
            const QFileInfo file(directory(), typed);
            if (!typed.isEmpty() && !file.exists() && file.suffix().isEmpty())
                edit->setText(typed + QLatin1Char('.') + m_strOpenSuffix);
        }
        QFileDialog::accept();
    }

private:
    QString m_strOpenSuffix;  // Open's extension, added by accept()
};

}  // namespace

std::optional<CString> RunQtFileDialog(FileDialogRequest& request, QWidget* owner)
{
    QtExtensionFileDialog dialog(owner, request.bOpen, FromUtf8(request.strDefaultExt));
    // Qt's own dialog: a desktop portal's would need a session bus and differs between desktops.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    const QStringList filters = NameFilters(request.strFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.nFilterIndex >= 1 && request.nFilterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.nFilterIndex - 1]);
    }
    if (!request.strInitialDir.IsEmpty())
        dialog.setDirectory(QFile::decodeName(request.strInitialDir.GetString()));
    if (!request.strFileName.IsEmpty())
        dialog.selectFile(QFile::decodeName(request.strFileName.GetString()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    if (const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter()); chosen >= 0)
        request.nFilterIndex = static_cast<int>(chosen) + 1;
    const QByteArray path = QFile::encodeName(dialog.selectedFiles().front());
    return CString(path.constData(), static_cast<int>(path.size()));
}
