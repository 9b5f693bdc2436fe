#include "platform/posix/RotationalDevice.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace quenvik::posix {
namespace {

namespace fs = std::filesystem;

// Stacks of device-mapper over RAID over partitions are shallow; the limit only guards against
// a malformed tree.
constexpr int kMaxStackDepth = 8;

bool ReadsOne(const fs::path& file)
{
    std::ifstream in(file);
    char flag = 0;
    return in >> flag && flag == '1';
}

bool RotationalBlockDevice(fs::path device, int depth)
{
    std::error_code error;
    device = fs::canonical(device, error);
    if (error || depth > kMaxStackDepth)
        return false;
    // A device made of others (device-mapper, RAID) turns as soon as one of its members does;
    // their own flag is often left at the default.
    bool hasMembers = false;
    for (fs::directory_iterator it(device / "slaves", error), end; !error && it != end; it.increment(error)) {
        hasMembers = true;
        if (RotationalBlockDevice(it->path(), depth + 1))
            return true;
    }
    if (hasMembers)
        return false;
    // A partition has no queue of its own: its disk, one folder up, does.
    if (fs::exists(device / "partition", error))
        device = device.parent_path();
    return ReadsOne(device / "queue" / "rotational");
}

}  // namespace

bool IsRotationalDevice(const std::string& sysfsRoot, dev_t device)
{
    const std::string name = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    return RotationalBlockDevice(fs::path(sysfsRoot) / "dev" / "block" / name, 0);
}

bool IsOnRotationalDevice(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && IsRotationalDevice("/sys", st.st_dev);
}

}  // namespace quenvik::posix
