#include "crc/Crc32.h"

#include "crc/BackgroundCrc.h"
#include "crc/Crc32Kernels.h"
#include "platform/posix/CFile.h"

#include <algorithm>
#include <cstdio>

namespace {
// Each chunk read is told to the listener: the steps in which a run shows progress and can stop.
constexpr UINT kChunkSize = 32768;
// Shorter files are read and run over on one thread: a second one costs more than it saves.
constexpr ULONGLONG kBackgroundFrom = 4u << 20;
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

DWORD CCrc32::UpdateFile(const char* path) { return UpdateFile(path, nullptr, nullptr); }

DWORD CCrc32::UpdateFile(const char* path, CFileReadPlan* readAhead, CDigestListener* listener)
{
    CFile file(path, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary, readAhead);
    UpdateFromFile(file, listener);
    file.Close();
    return m_dwCrc;
}

DWORD CCrc32::UpdateFromFile(CFile& file, CDigestListener* listener)
{
    if (file.GetLengthAtOpen() >= kBackgroundFrom && CBackgroundCrc::Pays()) {
        UpdateInBackground(file, listener);
    } else {
        // Each thread its own buffer: threads that read ahead for a run digest files too.
        thread_local unsigned char buffer[kChunkSize];
        // Only a read that returns nothing ends the file; a short read does not.
        for (UINT n; (n = file.Read(buffer, sizeof buffer)) > 0;) {
            Update(buffer, static_cast<int>(n));
            if (listener)
                listener->OnChunk(buffer, n);
        }
    }
    return m_dwCrc;
}

// This thread reads the file block after block while another runs the register over the blocks
// before; every chunk is still told to the listener as it is read.
void CCrc32::UpdateInBackground(CFile& file, CDigestListener* listener)
{
    CBackgroundCrc background(m_dwCrc);
    for (bool atEnd = false; !atEnd;) {
        unsigned char* block = background.NextBlock();
        std::size_t filled = 0;
        while (filled < CBackgroundCrc::kBlockSize) {
            const UINT n = file.Read(block + filled, static_cast<UINT>(std::min<std::size_t>(kChunkSize, CBackgroundCrc::kBlockSize - filled)));
            if (n == 0) {
                atEnd = true;
                break;
            }
            if (listener)
                listener->OnChunk(block + filled, n);
            filled += n;
        }
        background.Submit(filled);
    }
    m_dwCrc = background.Finish();
}

const char* CCrc32::GetHexString()
{
    std::snprintf(s_hexBuffer, sizeof s_hexBuffer, "%08lX", m_dwCrc & 0xFFFFFFFFul);
    return s_hexBuffer;
}
