#pragma once
// A failed file access: what kind of failure (cause), the operating system's error number and
// the file's name. Its message is string 61856 + cause with %1 replaced by the name.
#include "platform/core/CString.h"

class CFileException
{
public:
    enum Cause
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        fileChanged,  // ours: the file changed while it was being read
        // Ours: the name led to something with no contents to read when it was opened.
        isFolder,
        isFifo,
        isSocket,
        isDevice,
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);

    // The nearest cause for an errno value; anything unmapped is genericException.
    static int OsErrorToCause(LONG osError);
    static CFileException FromOsError(LONG osError, LPCTSTR fileName = nullptr);
    // The cause for an opened name that is no regular file, by its st_mode type bits (isFolder,
    // isFifo, isSocket or isDevice; accessDenied for a kind without a name of its own).
    static int NotRegularFileCause(unsigned int mode);

    CString GetErrorMessage() const;
    // Copies the message, cut to maxChars - 1 characters; FALSE when there is none to give.
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

constexpr UINT AFX_IDS_UNNAMED_FILE = 61446;
constexpr UINT AFX_IDP_FILE_NONE = 61856;  // + cause
