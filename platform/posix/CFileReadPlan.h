#pragma once
// A hint to the file layer: these files are about to be read, in this order, each by a CFile
// opened on its path. While the plan lives, a few threads work ahead of the reader: they open
// each coming file as the reader would (regular files only, never blocking, under a shared
// lock that is let go as soon as the file's bytes are asked for) and have the system bring its
// contents into the page cache, so that the device is never idle between two files.
//
// Nothing is taken over from the threads but time: the reader's own CFile opens, checks, locks
// and reads every file as it would without a plan, meets every error itself, and sees every
// change. Work stays at most kMaxFilesAhead files and kMaxBytesAhead bytes ahead of the file
// the reader has opened last. The destructor stops the threads and waits for them, so a run
// that ends in any way, an error included, leaves none behind.
#include "platform/core/CStringList.h"

#include <cstdint>
#include <memory>

class CFileReadPlan
{
public:
    static constexpr int kMaxFilesAhead = 64;
    static constexpr std::uint64_t kMaxBytesAhead = 64ull << 20;

    // `files` must stay unchanged while the plan lives.
    explicit CFileReadPlan(const CStringList& files);
    ~CFileReadPlan();
    CFileReadPlan(const CFileReadPlan&) = delete;
    CFileReadPlan& operator=(const CFileReadPlan&) = delete;

    // How many files are read at once, the reader's included: 1 reads one file after another
    // as without a plan; 0 (the default) chooses by the device under the first file: 2 on a
    // rotational or optical device (one thread a file ahead, so the head does not seek between
    // files), else the core count with a floor of 8, as waiting on I/O takes no core.
    static void SetJobs(int jobs);

    // Called by CFile on every open: the reader has reached `path`.
    static void NoteOpen(const char* path);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
