#pragma once
// Whether a file lives on a rotational (or optical) device, from the block layer's own flag in
// sysfs: the device under the file system is followed up from a partition to its disk and down
// through device-mapper and RAID devices to the disks they are made of. A file system with no
// block device under it (tmpfs, a network share) counts as not rotational.
#include <string>
#include <sys/types.h>

namespace quenvik::posix {

// `sysfsRoot` is where sysfs is mounted ("/sys"); `device` a st_dev.
bool IsRotationalDevice(const std::string& sysfsRoot, dev_t device);

// The device that holds `path`, through IsRotationalDevice on /sys; false when it cannot be told.
bool IsOnRotationalDevice(const char* path);

}  // namespace quenvik::posix
