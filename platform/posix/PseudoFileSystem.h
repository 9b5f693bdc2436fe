#pragma once
// The kernel's pseudo file systems (proc, sysfs, debugfs, cgroup, ...): their "files" are views
// of kernel state, made up anew on every read, with sizes that say nothing (a /proc file of size
// 0 can give gigabytes). They hold no stored data to verify.
#include <sys/types.h>

namespace quenvik::posix {

// Whether the open file or directory `fd`, on device `device`, lies on a pseudo file system.
bool IsOnPseudoFileSystem(int fd, dev_t device);

// The same for the entry `name` of the open directory `directoryFd` (links followed), whose
// target lies on `device`.
bool IsOnPseudoFileSystem(int directoryFd, const char* name, dev_t device);

}  // namespace quenvik::posix
