#include "platform/qt/QtFileDialog.h"

#include <QFile>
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

}  // namespace

std::optional<CString> RunQtFileDialog(FileDialogRequest& request, QWidget* owner)
{
    QFileDialog dialog(owner);
    // Qt's own dialog: a desktop portal's would need a session bus and differs between desktops.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    if (!request.strDefaultExt.IsEmpty())
        dialog.setDefaultSuffix(FromUtf8(request.strDefaultExt));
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
