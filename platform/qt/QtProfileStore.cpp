#include "platform/qt/QtProfileStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringList>

namespace {
// How long a write waits for another process that is writing the same settings file.
constexpr int kLockWaitMs = 1000;

QString Text(const CString& text) { return QString::fromUtf8(text.GetString(), text.GetLength()); }

QByteArray Bytes(const CString& text) { return QByteArray(text.GetString(), text.GetLength()); }

QVariant StoredForm(const CString& value)
{
    const QByteArray bytes = Bytes(value);
    const QString text = QString::fromUtf8(bytes);
    // Text that is not valid UTF-8 would come back changed; a byte array comes back exactly.
    if (text.toUtf8() == bytes)
        return text;
    return bytes;
}

CString TextOf(const QVariant& value)
{
    QByteArray bytes;
    if (value.typeId() == QMetaType::QByteArray)
        bytes = value.toByteArray();
    else if (value.typeId() == QMetaType::QStringList)  // unquoted commas in a hand-edited file
        bytes = value.toStringList().join(QStringLiteral(", ")).toUtf8();
    else
        bytes = value.toString().toUtf8();
    return CString(bytes.constData(), static_cast<int>(bytes.size()));
}

class SectionSettings : public QSettings
{
public:
    SectionSettings(const CString& registryKey, const CString& profileName, const CString& section)
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, Text(registryKey), Text(profileName))
    {
        beginGroup(Text(section));
    }
};
}  // namespace

std::optional<CString> CQtProfileStore::Read(const CString& registryKey, const CString& profileName,
                                             const CString& section, const CString& entry)
{
    SectionSettings settings(registryKey, profileName, section);
    const QString key = Text(entry);
    if (!settings.contains(key))
        return std::nullopt;
    return TextOf(settings.value(key));
}

bool CQtProfileStore::Write(const CString& registryKey, const CString& profileName, const CString& section,
                            const CString& entry, const CString& value)
{
    SectionSettings settings(registryKey, profileName, section);
    // QSettings writes under "<file>.lock" and waits for that lock without limit. Only a lock
    // file from an ended process of this host counts as stale at once; one from another host or
    // with unreadable contents holds a write up for half a minute, one a live process holds
    // for good. So look first, waiting a little: a lock file that no process holds (QLockFile
    // keeps an flock on the one it holds) goes, one that a live writer holds fails this write,
    // and so does a folder where no lock file can be made.
    const QString file = settings.fileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(1);
    if (!lock.tryLock(kLockWaitMs))
        return false;
    lock.unlock();

    const QString key = Text(entry);
    const QVariant before = settings.value(key);
    settings.setValue(key, StoredForm(value));
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // QSettings keeps a change it failed to write in its per-process cache, where later reads
    // would find it; put back what the file holds.
    if (before.isValid())
        settings.setValue(key, before);
    else
        settings.remove(key);
    return false;
}
