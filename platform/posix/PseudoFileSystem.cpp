#include "platform/posix/PseudoFileSystem.h"

#include <algorithm>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quenvik::posix {
namespace {

bool IsPseudoType(long type)
{
    // Types missing from older kernel headers, by their numbers.
    constexpr long kConfigFs = 0x62656570, kFuseCtl = 0x65735543, kMqueue = 0x19800202, kRpcPipeFs = 0x67596969;
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFul) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case kConfigFs:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case BINFMTFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case NSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case kFuseCtl:
    case kMqueue:
    case kRpcPipeFs:
        return true;
    default:
        return false;
    }
}

// The answer per device: a walk meets few file systems, and asks about each of them often.
thread_local std::vector<std::pair<dev_t, bool>> t_known;

template <typename AskKernel>
bool Lookup(dev_t device, AskKernel ask)
{
    const auto it = std::find_if(t_known.begin(), t_known.end(), [&](const auto& k) { return k.first == device; });
    if (it != t_known.end())
        return it->second;
    struct statfs fs;
    if (!ask(fs))
        return false;  // cannot tell: treated as data, its read will say more
    const bool pseudo = IsPseudoType(fs.f_type);
    t_known.emplace_back(device, pseudo);
    return pseudo;
}

}  // namespace

bool IsOnPseudoFileSystem(int fd, dev_t device)
{
    return Lookup(device, [&](struct statfs& fs) { return ::fstatfs(fd, &fs) == 0; });
}

bool IsOnPseudoFileSystem(int directoryFd, const char* name, dev_t device)
{
    return Lookup(device, [&](struct statfs& fs) {
        const int fd = ::openat(directoryFd, name, O_PATH | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool known = ::fstatfs(fd, &fs) == 0;
        ::close(fd);
        return known;
    });
}

}  // namespace quenvik::posix
