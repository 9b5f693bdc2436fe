#pragma once
// The reader of a file's version record: its texts, flags and language, read on the first need
// and kept until the reader is destroyed. The About box shows what one reads; the printed report
// takes the product name and file version from one of its own, without a dialog.
#include "platform/Afx.h"

class CVersionReader
{
public:
    // Reads the file at `pszFilePath`, or the program's own executable when it is null.
    explicit CVersionReader(LPCTSTR pszFilePath = nullptr);
    ~CVersionReader();
    CVersionReader(const CVersionReader&) = delete;
    CVersionReader& operator=(const CVersionReader&) = delete;

    // Reads the record; TRUE when its texts were read. A success is never repeated.
    BOOL ReadVersionInfo();
    CString GetFileVersion();
    CString GetProductName();

    CString m_strCopyright;
    CString m_strDescription;
    CString m_strFileVersion;
    CString m_strPreRelease;
    CString m_strDebug;
    CString m_strProductName;
    BOOL m_bLoaded;
    char m_szFilePath[MAX_PATH];
    char m_szPrefix[sizeof "\\StringFileInfo\\040904B0\\"];
    DWORD m_dwFileFlags;
    BYTE* m_pVersionData;  // the record's copy; values queried point into it
    char m_szLanguage[50];
    // The program's own file (no path given): its texts are the program's, and translated.
    bool m_bOwnFile;

protected:
    // Applies the lazy rule: reads the record unless a read has succeeded.
    void EnsureLoaded();
    // The record's text `name` of the string table m_szPrefix names; null when there is none.
    LPCTSTR QueryString(LPCTSTR name) const;
};
