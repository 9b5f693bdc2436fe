#pragma once
// The CRC register (reflected CRC-32, polynomial 0xEDB88320, start 0xFFFFFFFF, shown without
// the final inversion: CRC-32/JAMCRC), fed with bytes or whole files.
// Throws CFileException when a file cannot be read.
#include "platform/core/CString.h"
#include "platform/posix/CFileException.h"

class CFile;

// Told of each chunk of a file as the digest feeds it, with its bytes, so that other digests of
// the file need no read of their own.
class CDigestListener
{
public:
    virtual ~CDigestListener() = default;
    virtual void OnChunk(const unsigned char* data, UINT nBytes) = 0;
};

class CCrc32
{
public:
    CCrc32();
    virtual ~CCrc32();

    DWORD Reset();
    // Feeds `length` bytes; a length of zero or less changes nothing.
    DWORD Update(const unsigned char* data, int length);
    // Feeds the whole file, continuing from the register as it stands. Throws CFileException
    // (naming the path when the open fails, no name when a read fails). A run, a compare and a
    // checksum check read through their read pipeline (verify/ReadPipeline.h) instead.
    DWORD UpdateFile(const char* path);
    // Feeds the rest of a file opened by the caller, to its end.
    DWORD UpdateFromFile(CFile& file, CDigestListener* listener);
    // The register as eight upper-case hexadecimal digits, in a buffer shared by all
    // instances that the next call overwrites.
    const char* GetHexString();

    DWORD m_dwCrc;

private:
    static char s_hexBuffer[9];
};
