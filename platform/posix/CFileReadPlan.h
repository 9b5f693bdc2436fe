#pragma once
// A hint to the file layer: these files are about to be read, in this order, each by a CFile
// opened on its path. While the plan lives, a few threads work ahead of the reader, taking the
// files in list order. Each opens a file as the reader would (regular files only, never
// blocking, under a shared lock), has the system fetch its contents, and reads a file of up to
// kMaxPooledFile bytes whole into a pool; the lock is let go as soon as the bytes are in. The
// pool takes only what the reader's own checks would pass: read under a read lease that held
// to the end (a file open for writing elsewhere is left alone), or where no lease can be had,
// with the size and times at the end as they were at the open. A
// longer file is only brought into the page cache, in steps, for the reader to read itself.
//
// The run hands the plan to each CFile it opens on a planned path. That CFile takes a pooled
// file's bytes in place of reading it when the path still
// names the same unchanged file (device, inode, size, change and modification times as the
// worker found them when it opened the file). Anything else, an error met ahead included, is
// left to the reader's own open and read, so it meets every error itself, when it reaches the
// file, and sees every change. Work stays at most kMaxFilesAhead files and about kMaxBytesAhead
// bytes ahead of the file the reader has opened last. The destructor stops the threads and
// waits for them, so a run that ends in any way, an error included, leaves none behind.
#include "platform/core/CStringList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CFileReadPlan
{
public:
    static constexpr int kMaxFilesAhead = 64;
    static constexpr std::uint64_t kMaxBytesAhead = 64ull << 20;
    // Pooled files alone stay within the byte limit however many are ahead.
    static constexpr std::uint64_t kMaxPooledFile = kMaxBytesAhead / kMaxFilesAhead;

    // `files` must stay unchanged while the plan lives. `jobs` is how many files are read at
    // once, the reader's included: 1 reads one file after another as without a plan; 0 chooses
    // by the device under the first file: 2 on a rotational or optical device (one thread
    // ahead, taking the files in order, so the head does not seek between files), else the
    // count of processors this process may use, with a floor of 8, as waiting on I/O takes no
    // core. Never more than kMaxFilesAhead threads work ahead, whatever `jobs` says.
    CFileReadPlan(const CStringList& files, int jobs);
    ~CFileReadPlan();
    CFileReadPlan(const CFileReadPlan&) = delete;
    CFileReadPlan& operator=(const CFileReadPlan&) = delete;

    // Called by a CFile opened with this plan: the reader has reached `path`. The file's whole
    // contents when they were read ahead and the file is unchanged since; `locking` opens
    // (those that take the shared lock) only. A path that is not the next planned one gets
    // nothing and moves nothing.
    std::optional<std::vector<char>> NoteOpen(const char* path, bool locking);
    // The reader has passed `path` without opening it.
    void NotePassed(const char* path);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
