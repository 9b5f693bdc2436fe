#pragma once
// quenvik-verify's exit statuses, as its help text lists them; scripts rely on them.
enum ExitStatus
{
    kVerified = 0,           // the cumulative CRC matches, or the CRCs were computed
    kMismatch = 1,           // the cumulative CRC fails to match
    kUsage = 2,              // bad arguments or input
    kNoFiles = 3,            // no files in the directory tree
    kReadError = 4,          // a file could not be read
    kUnreadableFolders = 5,  // some folders could not be read (only when all else went well)
};

// Stopped by signal N (SIGINT, SIGTERM, SIGHUP, SIGPIPE) after writing what it had: 128 + N, as
// shells report a process killed by it.
inline int StoppedStatus(int signal) { return 128 + signal; }
