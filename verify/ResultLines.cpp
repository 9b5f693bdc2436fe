/*
 * Builds the texts of a run from its numbers and the string resources, keeping no state between
 * calls. CrcText gives the one spelling of a CRC that the file lines, the summary and the
 * comparison share. The formats come from resources, so their placeholders must fit the arguments
 * passed here in type and order.
 */
#include "verify/ResultLines.h"

#include "res/resource.h"
#include "verify/TreeScan.h"

CString CrcText(DWORD crc)
{
    CString text;
    // The mask also makes the argument an unsigned long, as %lX requires; zeros pad it, so 0x1A2B
    // becomes "00001A2B".
    text.Format("%08lX", crc & 0xFFFFFFFFul);
    return text;
}

// Compares texts, not numbers: "00001a2b" matches 0x1A2B, but "1A2B" without its leading zeros
// does not.
bool MatchesExpected(DWORD actual, const CString& expectedCrc) { return CrcText(actual).CompareNoCase(expectedCrc) == 0; }

CString FileResultLine(const CFileDigest& digest, int nDirectoryLength, bool bFileByFile)
{
    CString line = digest.strPath;
    if (bFileByFile) {
        line += " - ";
        line += CrcText(digest.OwnCrc());
    }
    // The directory's prefix is cut off by its length, whatever the path holds there.
    return nDirectoryLength < line.GetLength() ? line.Mid(nDirectoryLength) : CString();
}

std::vector<CString> SummaryLines(int nFiles, bool bWholeDisk, DWORD actualCrc, const CString* expectedCrc)
{
    std::vector<CString> lines{CString('-', 50)};
    CString format, line;
    format.LoadString(IDS_TOTAL_FILES);
    line.Format(format, nFiles);
    lines.push_back(line);
    if (!bWholeDisk)
        return lines;
    const CString actual = CrcText(actualCrc);
    format.LoadString(IDS_ACTUAL_CRC);
    line.Format(format, actual.GetString());
    lines.push_back(line);
    // A null pointer means no expected value was given, so there is no verdict either.
    if (!expectedCrc)
        return lines;
    format.LoadString(IDS_EXPECTED_CRC);
    line.Format(format, expectedCrc->GetString());
    lines.push_back(line);
    line.LoadString(MatchesExpected(actualCrc, *expectedCrc) ? IDS_CRC_MATCHES : IDS_CRC_FAILS);
    lines.push_back(line);
    return lines;
}

CString NoFilesLine()
{
    CString text;
    text.LoadString(IDS_NO_FILES);
    return text;
}

CString UnreadableFoldersMessage(const CTreeScan& scan)
{
    const int count = static_cast<int>(scan.unreadableFolders.size());
    CString format, text;
    format.LoadString(count == 1 ? IDS_FOLDER_UNREADABLE : IDS_FOLDERS_UNREADABLE);
    text.Format(format, count, scan.strFirstUnreadableFolder.GetString());
    return text;
}

CString StoppedLine(int nFilesRead, int nFiles, bool bListed)
{
    CString format, text;
    if (!bListed) {
        text.LoadString(IDS_SCAN_STOPPED);
        return text;
    }
    // The total picks the singular, not the number read: 1 of 5 files still takes the plural text.
    format.LoadString(nFiles == 1 ? IDS_RUN_STOPPED_ONE : IDS_RUN_STOPPED);
    text.Format(format, nFilesRead, nFiles);
    return text;
}

CString StoppedAtLine(const CString& strPath, int nDirectoryLength, const CString& strMessage)
{
    // Unlike a file line, a path no longer than the prefix is shown whole, so the message still
    // names a file.
    const CString relative = nDirectoryLength < strPath.GetLength() ? strPath.Mid(nDirectoryLength) : strPath;
    CString format, text;
    format.LoadString(IDS_STOPPED_AT);
    text.Format(format, relative.GetString(), strMessage.GetString());
    return text;
}
