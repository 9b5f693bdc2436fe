#include "crc/Crc32.h"

#include "crc/Crc32Kernels.h"
#include "platform/posix/CFile.h"

#include <cstdio>

namespace {
// Each chunk read is told to the listener: the steps in which a run shows progress and can stop.
constexpr UINT kChunkSize = 32768;
}  // namespace

char CCrc32::s_hexBuffer[9];

CCrc32::CCrc32() : m_dwCrc(0xFFFFFFFFul) {}
CCrc32::~CCrc32() = default;

DWORD CCrc32::Reset()
{
    m_dwCrc = 0xFFFFFFFFul;
    return m_dwCrc;
}

DWORD CCrc32::Update(const unsigned char* data, int length)
{
    if (length > 0)
        m_dwCrc = Crc32FastestUpdate()(static_cast<std::uint32_t>(m_dwCrc), data, static_cast<std::size_t>(length));
    return m_dwCrc;
}

DWORD CCrc32::UpdateFile(const char* path)
{
    CFile file(path, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary);
    UpdateFromFile(file, nullptr);
    file.Close();
    return m_dwCrc;
}

DWORD CCrc32::UpdateFromFile(CFile& file, CDigestListener* listener)
{
    // Each thread its own buffer.
    thread_local unsigned char buffer[kChunkSize];
    // Only a read that returns nothing ends the file; a short read does not.
    for (UINT n; (n = file.Read(buffer, sizeof buffer)) > 0;) {
        Update(buffer, static_cast<int>(n));
        if (listener)
            listener->OnChunk(buffer, n);
    }
    return m_dwCrc;
}

const char* CCrc32::GetHexString()
{
    std::snprintf(s_hexBuffer, sizeof s_hexBuffer, "%08lX", m_dwCrc & 0xFFFFFFFFul);
    return s_hexBuffer;
}
