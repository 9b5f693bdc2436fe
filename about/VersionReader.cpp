// CVersionReader: the reading of a file's version record.
#include "about/VersionReader.h"
#include "platform/core/MessageCatalogue.h"

#include <cstdio>
#include <cstring>
#include <new>

// No record is read here; the path is only kept for the first read. The null pointer alone decides
// m_bOwnFile, so the program's own path given explicitly counts as another file's.
CVersionReader::CVersionReader(LPCTSTR pszFilePath)
    : m_bLoaded(FALSE), m_szFilePath(), m_szPrefix(), m_dwFileFlags(0), m_pVersionData(nullptr), m_szLanguage(),
      m_bOwnFile(pszFilePath == nullptr)
{
    if (pszFilePath) {
        // A path that does not fit is not cut: a shorter path would name another file.
        if (std::strlen(pszFilePath) < sizeof m_szFilePath)
            lstrcpyn(m_szFilePath, pszFilePath, sizeof m_szFilePath);
    } else {
        GetModuleFileName(GetModuleHandle(nullptr), m_szFilePath, sizeof m_szFilePath);
    }
}

CVersionReader::~CVersionReader() { delete[] m_pVersionData; }

// Needs the m_szPrefix that ReadVersionInfo builds: with 040904B0 in it, ProductName is looked up
// as \StringFileInfo\040904B0\ProductName. The result lies in m_pVersionData and is valid only as
// long as that buffer.
LPCTSTR CVersionReader::QueryString(LPCTSTR name) const
{
    const CString query = CString(m_szPrefix) + name;
    void* pValue = nullptr;
    UINT nLength = 0;
    if (!VerQueryValue(m_pVersionData, query, &pValue, &nLength))
        return nullptr;
    return static_cast<LPCTSTR>(pValue);
}

BOOL CVersionReader::ReadVersionInfo()
{
    if (m_bLoaded)
        return TRUE;
    // A failed read may have left its buffer. The pointer is nulled too, or an early return below
    // would leave the destructor to free it again.
    delete[] m_pVersionData;
    m_pVersionData = nullptr;

    DWORD dwHandle = 0;
    const DWORD dwSize = GetFileVersionInfoSize(m_szFilePath, &dwHandle);
    if (dwSize == 0)
        return FALSE;
    m_pVersionData = new (std::nothrow) BYTE[dwSize];
    if (!m_pVersionData)
        return FALSE;
    GetFileVersionInfo(m_szFilePath, dwHandle, dwSize, m_pVersionData);

    void* pValue = nullptr;
    UINT nLength = 0;
    if (VerQueryValue(m_pVersionData, "\\", &pValue, &nLength)) {
        const auto* pFixed = static_cast<const VS_FIXEDFILEINFO*>(pValue);
        // Only flags the mask declares valid count. They are stored before the checks below, so a
        // failed read can still leave them set.
        m_dwFileFlags = pFixed->dwFileFlags & pFixed->dwFileFlagsMask;
    }
    // A translation list too short for one pair counts as none.
    if (!VerQueryValue(m_pVersionData, "\\VarFileInfo\\Translation", &pValue, &nLength) || nLength < 2 * sizeof(WORD))
        return FALSE;
    // An inferred record may have empty or wrong members, so its texts are not taken.
    if (m_dwFileFlags & VS_FF_INFOINFERRED)
        return FALSE;

    // The first pair only, even when the list has more.
    const WORD* pTranslation = static_cast<const WORD*>(pValue);
    // The pair 0x0409, 0x04B0 gives 040904B0; four digits per WORD fill m_szPrefix exactly,
    // terminator included.
    std::snprintf(m_szPrefix, sizeof m_szPrefix, "\\StringFileInfo\\%04X%04X\\", pTranslation[0], pTranslation[1]);
    char szLanguage[sizeof m_szLanguage];
    // Language in the low word, code page in the high: the same pair gives 0x04B00409.
    const DWORD dwTranslation = pTranslation[0] | (static_cast<DWORD>(pTranslation[1]) << 16);
    if (VerLanguageName(dwTranslation, szLanguage, sizeof szLanguage) != 0)
        lstrcpyn(m_szLanguage, szLanguage, sizeof m_szLanguage);

    m_strPreRelease = (m_dwFileFlags & VS_FF_PRERELEASE) ? AfxTranslate("Pre-Release version") : "";
    m_strDebug = (m_dwFileFlags & VS_FF_DEBUG) ? "DEBUG VERSION" : "";

    const struct
    {
        LPCTSTR name;
        CString* member;
    } texts[] = {
        {"FileVersion", &m_strFileVersion},
        {"ProductName", &m_strProductName},
        {"FileDescription", &m_strDescription},
        {"LegalCopyright", &m_strCopyright},
    };
    for (const auto& text : texts) {
        // A missing text leaves its member unchanged and does not fail the read.
        if (LPCTSTR value = QueryString(text.name))
            *text.member = value;
    }
    return TRUE;
}

// Only success is remembered: after a failure the next call reads the file again.
void CVersionReader::EnsureLoaded()
{
    if (!m_bLoaded)
        m_bLoaded = ReadVersionInfo();
}

CString CVersionReader::GetFileVersion()
{
    EnsureLoaded();
    return m_strFileVersion;
}

CString CVersionReader::GetProductName()
{
    EnsureLoaded();
    return m_strProductName;
}
