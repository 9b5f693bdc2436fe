#pragma once
// The one way a run, a compare and a checksum check read the contents of their files. A pool of
// workers, sized in one place (SizeReadPipeline) from the number of files to read at once and the
// device, takes the files in list order and hands back each file's digest, never its bytes: a
// short file whole (its CRC from a reset register, length, identity, and its hash when the
// pipeline makes one), a long file in segments whose CRCs the reader combines in file order. The
// reader's thread takes the digests in list order (Take) and reads itself what no worker has
// started: the file at its turn, a file further on while a worker is still reading its turn's,
// or segments of a long file. While a scan walks, the workers read the short files it finds
// (Found); the reader takes such a digest at the file's turn when the path still names the same
// file, unchanged since (one stat).
//
// Every file is opened once, by CFile's one rule (regular file, non-blocking open, shared lock,
// read lease while its bytes are read, the checks at the end), whoever reads it; only a file
// read while the scan walked that has changed by its turn is opened again. On a rotational
// device only what is in the page cache is read out of turn: a worker that finds a file's bytes
// not in memory hands the open file to the reader, with its lease let go until then.
//
// Threads: the reader's thread alone calls the members; it hands each file's names to the workers
// as copies of their own, so no worker touches the reader's strings or lists. The destructor
// stops the workers (within a chunk of 32 KiB) and waits for them.
#include "platform/core/CString.h"
#include "platform/core/CStringList.h"
#include "platform/core/MessageDigest.h"
#include "platform/core/WinTypes.h"
#include "platform/posix/CFileException.h"
#include "platform/posix/FileIdentity.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CDirectoryBeneath;

// How the reading is shared: worker threads beside the reader's own, and whether they read
// only what the page cache holds.
struct CReadSizing
{
    int nWorkers = 0;
    bool bOnlyInMemory = false;
};

// `jobs`: files read at once, the reader's included: 1 one after another with no worker; more
// that many at once (never more workers than files can be ahead of the reader); 0 by the device
// under `directory`: on a rotational or optical device one worker, reading only what the page
// cache holds, so the head does not seek between files; elsewhere as many as there are
// processors, at least 8 (waiting on I/O takes no core).
CReadSizing SizeReadPipeline(int jobs, const char* directory);

// One file read whole, or why it could not be.
struct CFileRead
{
    DWORD dwOwnCrc = 0xFFFFFFFFul;  // from a reset register
    ULONGLONG nLength = 0;
    std::string hash;  // of the pipeline's kind, as raw bytes; empty when it makes none
    CFileIdentity identity;
    std::optional<CFileException> error;
    bool bNotOpened = false;  // the error is the open's (error->m_lOsError its errno value)
    bool bOpened = false;     // opened, and passed the open's checks (identity is the file's)
    // Not read: an earlier file of the list is the same file (device and inode), where the
    // pipeline was asked to read each file once.
    bool bSameAsEarlier = false;
};

// Told of a file's bytes as they are read or taken, on the reader's thread.
class CReadProgress
{
public:
    virtual ~CReadProgress() = default;
    virtual void OnBytes(ULONGLONG nBytes) = 0;
    // The file is read again from its start (it was written just before or while it was read).
    virtual void OnReadAgain() {}
};

class CReadPipeline
{
public:
    static constexpr ULONGLONG kShortFile = 1u << 20;  // read whole by one reader, and early
    static constexpr ULONGLONG kSegment = 1u << 20;
    static constexpr ULONGLONG kLongFile = 4 * kSegment;  // read in segments
    static constexpr int kFilesAhead = 64;
    static constexpr int kSegmentsAhead = 8;
    static constexpr std::size_t kMaxFound = 4096;
    static constexpr std::size_t kMaxKept = 1u << 16;

    // `hash`: each file's hash of that kind too, from the same read; a long file is then read in
    // one piece, in order, by one reader.
    CReadPipeline(const CReadSizing& sizing, std::optional<DigestKind> hash);
    ~CReadPipeline();
    CReadPipeline(const CReadPipeline&) = delete;
    CReadPipeline& operator=(const CReadPipeline&) = delete;

    // While a scan walks: it has found `path`.
    void Found(const CString& path);
    // The files to read, in order: a scan's list, each opened by its path. `files` stays
    // unchanged while the pipeline lives.
    void Follow(const CStringList& files);
    // Or names opened below `directory` (OpenBeneath.h), each shown in errors as the directory's
    // name joined with it; with `onceEach` a name that leads to a file an earlier one opened is
    // not read again (bSameAsEarlier). Both stay unchanged while the pipeline lives.
    void FollowBeneath(const CDirectoryBeneath& directory, const std::string& directoryName,
                       const std::vector<std::string>& names, bool onceEach);
    // The next file of the list, read whole. A stop the user asks for (CUserException from the
    // long-work step) and running out of memory are thrown.
    CFileRead Take(CReadProgress& progress);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
