#pragma once
// Feeds the chunks that a CRC reads to a message digest, so that a file is read once for both.
#include "crc/Crc32.h"
#include "platform/core/MessageDigest.h"

class CDigestFeeder : public CDigestListener
{
public:
    explicit CDigestFeeder(CMessageDigest& digest) : m_digest(digest) {}
    void OnChunk(const unsigned char* data, UINT nBytes) override { m_digest.Update(data, nBytes); }

private:
    CMessageDigest& m_digest;
};
