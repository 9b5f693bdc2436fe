/*
 * Maps an errno value or the type bits of st_mode to a cause, and turns a cause into message text.
 * The cause alone picks the string to load; the error number plays no part in the wording. The
 * buffer overload of GetErrorMessage copies what the CString overload builds.
 */
#include "platform/posix/CFileException.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

int CFileException::OsErrorToCause(LONG osError)
{
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
    case EBADF:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EXDEV:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EISDIR:
        return accessDenied;
    case ENOEXEC:
        return invalidFile;
    case ENOTEMPTY:
        return removeCurrentDir;
    case ESPIPE:
        return badSeek;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EMEDIUMTYPE:
    case ECANCELED:
    case ETIMEDOUT:
    case EREMOTEIO:
    case ESTALE:
        return hardIO;
    // Linux gives EAGAIN the same number, so a separate label for it would not compile there.
    case EWOULDBLOCK:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

CFileException CFileException::FromOsError(LONG osError, LPCTSTR fileName)
{
    return CFileException(OsErrorToCause(osError), osError, fileName);
}

int CFileException::NotRegularFileCause(unsigned int mode)
{
    // The mask drops the permission bits: 040755 becomes 040000, S_IFDIR, and so isFolder.
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return isFolder;
    case S_IFIFO:
        return isFifo;
    case S_IFSOCK:
        return isSocket;
    case S_IFCHR:
    case S_IFBLK:
        return isDevice;
    default:
        return accessDenied;
    }
}

CString CFileException::GetErrorMessage() const
{
    CString text;
    // isDevice must stay the last cause, or those after it get an empty message. For fileNotFound,
    // 2, string 61858 is loaded.
    if (m_cause < none || m_cause > isDevice || !text.LoadString(AFX_IDP_FILE_NONE + static_cast<UINT>(m_cause)))
        return CString();
    CString name = m_strFileName;
    if (name.IsEmpty())
        name.LoadString(AFX_IDS_UNNAMED_FILE);
    CString result;
    // Only the loaded text is searched, never the result, so a %1 within the file name stays as it
    // is.
    for (int at = 0;;) {
        const int hit = text.Find("%1", at);
        if (hit < 0) {
            result += text.Mid(at);
            break;
        }
        result += text.Mid(at, hit - at);
        result += name;
        at = hit + 2;
    }
    return result;
}

BOOL CFileException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxChars == 0)
        return FALSE;
    const CString message = GetErrorMessage();
    // One place is kept for the closing zero: with maxChars 5 and a message of 10 characters, 4
    // are copied. A cut message still returns TRUE.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(message.GetLength()), maxChars - 1);
    std::memcpy(buffer, message.GetString(), n);
    buffer[n] = 0;
    return !message.IsEmpty();
}
