#pragma once
// The scan finds the files of a tree in no useful order, and the run must read them in the
// sorted order, which is known only once the scan is done. Meanwhile a few threads read the files
// the scan has found, in the order found, each under the same lock and checks as the run's own
// read, and keep each file's own CRC and length. Going through the sorted list, the run takes a
// file's value in place of reading it when the path still names the same file, unchanged since
// it was read (CFileIdentity); anything else, an error met early included, the run reads itself
// at its turn, as it would have without this. CRC values of consecutive bytes combine exactly,
// so the cumulative value is that of one register over the sorted list.
//
// Once the run has its sorted list it says so (Follow), and from then on the threads read the
// files just ahead of the run's turn instead, a batch of consecutive files at a time, so that
// the run and the threads share the reading with no file read twice: where a thread is still
// reading the run's next file, the run reads a batch further ahead itself meanwhile, and it reads
// at their turns the files no thread has started.
//
// Only short files are read early (a long one costs its reading wherever it is read), and the
// paths waiting and the values kept are bounded, so memory stays small however large the tree.
// The destructor stops the threads and waits for them.
#include "platform/core/CString.h"
#include "platform/core/CStringList.h"
#include "platform/core/MessageDigest.h"
#include "platform/core/WinTypes.h"
#include "platform/posix/FileIdentity.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CEarlyDigests
{
public:
    static constexpr ULONGLONG kMaxFileLength = 1u << 20;
    static constexpr std::size_t kMaxWaiting = 4096;
    static constexpr std::size_t kMaxKept = 1u << 16;
    // Once the run follows its list: files in one hand-over (one wake-up each, not one a
    // file), and how far ahead of the run's turn they are handed out.
    static constexpr int kBatchFiles = 16;
    static constexpr int kFilesAhead = 4 * kBatchFiles;

    struct Digest
    {
        DWORD dwOwnCrc;  // from a reset register
        ULONGLONG nLength;
        std::string hash;  // of the kind asked for, as raw bytes; empty when none was
    };

    // `threads` read at once (none when fewer than 1). `onlyInMemory`: files whose bytes are
    // not all in the page cache are left to the run (a rotational device would seek between
    // the scan and these reads). `hash`: each file's hash of that kind too, from the same read.
    CEarlyDigests(int threads, bool onlyInMemory, std::optional<DigestKind> hash = std::nullopt);
    ~CEarlyDigests();
    CEarlyDigests(const CEarlyDigests&) = delete;
    CEarlyDigests& operator=(const CEarlyDigests&) = delete;

    // The scan has found `path` (dropped when too many wait already).
    void Found(const CString& path);
    // The run now goes through `files` in order, calling Take for each: the paths found that no
    // thread has started are dropped, and the threads read ahead of the run in that order.
    // `files` stays unchanged while this lives.
    void Follow(const CStringList& files);
    // The value of `path` when it was read early and the path names the same unchanged file
    // now. Each value is given once. Once following, waits for a read of `path` a thread has
    // started.
    std::optional<Digest> Take(const CString& path);
    // Whether a value of `path` is kept, not taken yet (whatever the file is now).
    bool Holds(const CString& path);

private:
    struct Kept
    {
        CFileIdentity identity;
        Digest digest;
    };

    struct Waiting
    {
        // Copies of their own: a CString shares its bytes, and is for one thread.
        std::vector<std::string> paths;
        int index;  // of the first in the run's list; -1 while the scan walks
    };

    void Work();
    // Reads `waiting`, which the caller has just taken off the queue, unless the run has reached
    // it; with the lock held on entry and exit.
    void ReadWaiting(Waiting waiting, std::unique_lock<std::mutex>& lock);
    // The value of `path`, or none where the run must read it at its turn.
    std::optional<Kept> ReadEarly(const std::string& path);
    void PutAhead(int upTo);

    const bool m_bOnlyInMemory;
    const std::optional<DigestKind> m_hash;
    std::mutex m_mutex;
    std::condition_variable m_found;
    std::condition_variable m_read;  // a started read has ended
    std::deque<Waiting> m_waiting;
    std::unordered_map<std::string, Kept> m_kept;
    std::unordered_set<std::string> m_reading;  // started, not ended
    int m_nTurn = -1;  // the index of the run's last Take
    bool m_stop = false;
    // Following the run's list (the run's thread only).
    const CStringList* m_pFollowed = nullptr;
    POSITION m_aheadPos = nullptr;
    int m_nAheadIndex = 0;
    std::vector<std::thread> m_threads;
};
