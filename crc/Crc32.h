#pragma once
// The CRC register (reflected CRC-32, polynomial 0xEDB88320, start 0xFFFFFFFF, shown without
// the final inversion: CRC-32/JAMCRC), fed with bytes or whole files.
#include "platform/Afx.h"

class CCrc32
{
public:
    CCrc32();
    virtual ~CCrc32();

    DWORD Reset();
    // Feeds `length` bytes; a length of zero or less changes nothing.
    DWORD Update(const unsigned char* data, int length);
    // Feeds the whole file, continuing from the register as it stands. Throws CFileException
    // (naming the path when the open fails, no name when a read fails).
    DWORD UpdateFile(const char* path);
    // The register as eight upper-case hexadecimal digits, in a buffer shared by all
    // instances that the next call overwrites.
    const char* GetHexString();

    DWORD m_dwCrc;

private:
    static unsigned char s_readBuffer[32768];
    static char s_hexBuffer[9];
};
