#include "platform/qt/QtFileDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QStringList>

#include <algorithm>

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

// Open adds the default extension only to a name that does not exist as typed: "SHA256SUMS"
// opens that file, "disc" opens "disc.qvr". Qt would add it to every name without one, and then
// not find a file that is there. Save As adds it as Qt does.
class QtExtensionFileDialog : public QFileDialog
{
public:
    QtExtensionFileDialog(QWidget* owner, bool bOpen, const QString& defaultSuffix)
        : QFileDialog(owner), m_bOpen(bOpen), m_strDefaultSuffix(defaultSuffix)
    {
        setDefaultSuffix(m_strDefaultSuffix);
    }

    void accept() override
    {
        if (m_bOpen && !m_strDefaultSuffix.isEmpty()) {
            setDefaultSuffix(QString());
            const QStringList asTyped = selectedFiles();
            const bool exist = !asTyped.isEmpty() && std::all_of(asTyped.begin(), asTyped.end(), [](const QString& file) {
                return QFileInfo::exists(file);
            });
            if (!exist)
                setDefaultSuffix(m_strDefaultSuffix);
        }
        QFileDialog::accept();
    }

private:
    bool m_bOpen;
    QString m_strDefaultSuffix;
};

}  // namespace

std::optional<CString> RunQtFileDialog(const FileDialogRequest& request, QWidget* owner)
{
    QtExtensionFileDialog dialog(owner, request.bOpen, FromUtf8(request.strDefaultExt));
    // Qt's own dialog: a desktop portal's would need a session bus and differs between desktops.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    const QStringList filters = NameFilters(request.strFilter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.strInitialDir.IsEmpty())
        dialog.setDirectory(QFile::decodeName(request.strInitialDir.GetString()));
    if (!request.strFileName.IsEmpty())
        dialog.selectFile(QFile::decodeName(request.strFileName.GetString()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(dialog.selectedFiles().front());
    return CString(path.constData(), static_cast<int>(path.size()));
}
