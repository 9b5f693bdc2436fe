#pragma once
// A read lease on an open file (fcntl F_SETLEASE F_RDLCK): the kernel grants it only while no
// one has the file open for writing, and breaks it when someone opens the file for writing or
// truncates it. A lease held from before the first read to after the last one proves that the
// bytes read are one whole version of the file, however coarse its timestamps. The caller must
// own the file or hold CAP_LEASE, and the file system must support leases; elsewhere the lease
// is unavailable and only a second look at size and times remains.
//
// A writer that breaks the lease waits (at most /proc/sys/fs/lease-break-time seconds) until
// the holder lets the lease go or closes the file. The kernel tells the holder with SIGIO,
// which ends a process by default: taking a lease first gives SIGIO a handler that lets the
// broken lease go at once, unless the process handles SIGIO itself; holders check the lease
// too, and let it go when they find it broken.
//
// A process stopped by SIGTSTP (Ctrl+Z) must not hold writers for the break time: taking a
// lease also gives SIGTSTP a handler (unless the process handles it itself) that lets every
// lease go, stops the process, and takes the leases again when it goes on. A lease let go so
// proves nothing about the time the process was stopped: ReadLeaseHeldSince tells its holder.
namespace quenvik::posix {

enum class ReadLease
{
    kHeld,         // no writer had the file open; any writer from now on breaks the lease
    kWriterOpen,   // someone has the file open for writing: its bytes may be changing
    kUnavailable,  // not permitted here or not supported by the file system
};

// How many times leases were let go for a stop; a holder notes it when it takes its lease.
unsigned ReadLeaseStops();
ReadLease TakeReadLease(int fd);
// Still held: no one has opened the file for writing or truncated it since it was taken.
bool ReadLeaseIntact(int fd);
// Held without a break since ReadLeaseStops() gave `stops`: intact and never let go for a stop.
bool ReadLeaseHeldSince(int fd, unsigned stops);
// Lets a waiting writer go on; closing the file does the same.
void DropReadLease(int fd);
// Before a descriptor that may hold a lease is closed: its number may name another file next.
void ForgetReadLease(int fd);
// ForgetReadLease, then close.
int CloseLeasedFile(int fd);

}  // namespace quenvik::posix
