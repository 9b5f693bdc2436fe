#pragma once
// The CRC of a long file from segments read side by side. A file in the page cache is read as
// fast as the kernel copies it, and the CRC of each chunk comes on top on the same thread; with
// a second processor, a helper thread reads and digests some 1 MiB segments of the file while
// the run's thread reads the others, each into its own buffer, and the run combines the
// segments' values in file order (the CRC values of consecutive bytes combine exactly). No bytes
// go from one thread to another, only each segment's value.
//
// The file is read under the run's own open, with its lock and lease, and checked between the
// segments and at the end as one reader checks it: the value is that of one register over the
// whole file, and an error or a change is met where one reader would meet it. On a rotational
// device only a file found in the page cache is read in segments, and the helper takes only
// segments the page cache holds, so the head never seeks between two places of a file.
#include "platform/core/WinTypes.h"
#include "platform/posix/CFile.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CSegmentedDigest
{
public:
    static constexpr ULONGLONG kSegmentLength = 1u << 20;
    // Shorter files are read by the run alone: a file of a few segments gains little.
    static constexpr ULONGLONG kMinFileLength = 4 * kSegmentLength;
    // How far ahead of the segment the run combines next the helpers may read.
    static constexpr int kSegmentsAhead = 8;

    // `helpers` threads (none when fewer than 1); `onlyInMemory` as for CEarlyDigests.
    CSegmentedDigest(int helpers, bool onlyInMemory);
    ~CSegmentedDigest();
    CSegmentedDigest(const CSegmentedDigest&) = delete;
    CSegmentedDigest& operator=(const CSegmentedDigest&) = delete;

    // Whether Digest reads `file` (just opened) in segments.
    bool Takes(const CFile& file) const;
    // Reads all of `file` from register `reg`, telling `onBytes` of the bytes in file order,
    // and returns the register after it. Throws what CFile::Read would throw where it would,
    // and CUserException at the run's steps of long work; when it returns or throws, no helper
    // reads the file any more.
    DWORD Digest(CFile& file, DWORD reg, const std::function<void(UINT)>& onBytes);

private:
    struct Segment
    {
        enum class State { kFree, kReading, kDone, kLeft, kFailed } state = State::kFree;
        DWORD dwOwnCrc = 0;
        ULONGLONG nLength = 0;
        std::optional<CFileException> error;
    };
    struct Job;

    void Help();
    // Segment `index` of the job's file from a reset register; false when `onlyInMemory` and
    // some of it is not in memory.
    static bool ReadSegment(const Job& job, int index, bool onlyInMemory, Segment& into, bool stepsOfLongWork);

    const bool m_bOnlyInMemory;
    std::mutex m_mutex;
    std::condition_variable m_work;     // a segment may be claimed, or the helpers must stop
    std::condition_variable m_segment;  // a segment was read
    Job* m_pJob = nullptr;
    int m_nBusy = 0;  // helpers reading a segment of m_pJob's file
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
