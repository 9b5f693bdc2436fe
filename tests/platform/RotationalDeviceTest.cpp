// The device decision of the read-ahead, from what sysfs answers: a fake sysfs tree per case.
#include "platform/posix/RotationalDevice.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Builds a small imitation of sysfs in a temporary directory for each row of a table and checks
// the yes or no that IsRotationalDevice gives for a device number. A row's plain files are written
// first, then its symbolic links, and then the query runs against the tree's root. Rows with no
// matching link, no flag, a missing member or a member loop all expect false.
struct Link
{
    const char* path;
    // Stored in the link as it stands, so a relative target counts from the directory holding the
    // link: from dev/block, ../../ leads to the tree's root, and from dm-0/slaves, ../../../../
    // leads to devices.
    const char* target;
};

struct Case
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // path, contents
    std::vector<Link> links;
    unsigned major, minor;
    bool rotational;
};

const char kSda[] = "devices/pci0000:00/host0/block/sda";
const char kNvme[] = "devices/pci0000:00/nvme/block/nvme0n1";

std::string At(const char* device, const char* rest) { return std::string(device) + rest; }

TEST(RotationalDevice, DecisionFromSysfs)
{
    // The rows keep bare pointers from c_str(), so these strings must be named locals that outlive
    // the table; a temporary from At would leave a row with a dangling pointer.
    const std::string sdaFlag = At(kSda, "/queue/rotational"), nvmeFlag = At(kNvme, "/queue/rotational");
    const std::string sda2 = At(kSda, "/sda2/partition"), nvmeP1 = At(kNvme, "/nvme0n1p1/partition");
    const std::string sdaSize = At(kSda, "/size");
    // The dm-0 and dm-1 rows set the device's own flag against the expected answer, so that only
    // the members can decide: dm-0 says 0 over sda and expects true, dm-1 says 1 over nvme0n1 and
    // expects false. In the mirror, one rotational member is enough.
    const Case cases[] = {
        {"whole rotational disk", {{sdaFlag.c_str(), "1\n"}}, {{"dev/block/8:0", "../../devices/pci0000:00/host0/block/sda"}}, 8, 0, true},
        {"partition of a rotational disk",
         {{sdaFlag.c_str(), "1\n"}, {sda2.c_str(), "2\n"}},
         {{"dev/block/8:2", "../../devices/pci0000:00/host0/block/sda/sda2"}}, 8, 2, true},
        {"partition of a solid-state disk",
         {{nvmeFlag.c_str(), "0\n"}, {nvmeP1.c_str(), "1\n"}},
         {{"dev/block/259:1", "../../devices/pci0000:00/nvme/block/nvme0n1/nvme0n1p1"}}, 259, 1, false},
        {"device-mapper over a rotational partition (its own flag says 0)",
         {{sdaFlag.c_str(), "1\n"}, {sda2.c_str(), "2\n"}, {"devices/virtual/block/dm-0/queue/rotational", "0\n"}},
         {{"dev/block/252:0", "../../devices/virtual/block/dm-0"},
          {"devices/virtual/block/dm-0/slaves/sda2", "../../../../pci0000:00/host0/block/sda/sda2"}}, 252, 0, true},
        {"device-mapper over a solid-state partition",
         {{nvmeFlag.c_str(), "0\n"}, {nvmeP1.c_str(), "1\n"}, {"devices/virtual/block/dm-1/queue/rotational", "1\n"}},
         {{"dev/block/252:1", "../../devices/virtual/block/dm-1"},
          {"devices/virtual/block/dm-1/slaves/nvme0n1p1", "../../../../pci0000:00/nvme/block/nvme0n1/nvme0n1p1"}}, 252, 1, false},
        {"mirror of a solid-state and a rotational disk",
         {{sdaFlag.c_str(), "1\n"}, {nvmeFlag.c_str(), "0\n"}, {"devices/virtual/block/md0/queue/rotational", "0\n"}},
         {{"dev/block/9:0", "../../devices/virtual/block/md0"},
          {"devices/virtual/block/md0/slaves/nvme0n1", "../../../../pci0000:00/nvme/block/nvme0n1"},
          {"devices/virtual/block/md0/slaves/sda", "../../../../pci0000:00/host0/block/sda"}}, 9, 0, true},
        {"optical drive", {{"devices/ata/block/sr0/queue/rotational", "1\n"}}, {{"dev/block/11:0", "../../devices/ata/block/sr0"}}, 11, 0, true},
        {"no block device (tmpfs, a network share)", {{sdaFlag.c_str(), "1\n"}}, {}, 0, 45, false},
        {"no flag to read", {{sdaSize.c_str(), "100\n"}}, {{"dev/block/8:0", "../../devices/pci0000:00/host0/block/sda"}}, 8, 0, false},
        {"device-mapper whose member is gone",
         {{"devices/virtual/block/dm-2/queue/rotational", "1\n"}},
         {{"dev/block/252:2", "../../devices/virtual/block/dm-2"}, {"devices/virtual/block/dm-2/slaves/sdz", "../../../../nowhere/sdz"}},
         252, 2, false},
        {"a loop of members", {{"devices/virtual/block/dm-3/queue/rotational", "0\n"}},
         {{"dev/block/252:3", "../../devices/virtual/block/dm-3"}, {"devices/virtual/block/dm-3/slaves/dm-3", "../../dm-3"}}, 252, 3, false},
    };
    for (const Case& c : cases) {
        TempTree sys;
        for (const auto& [path, contents] : c.files)
            sys.Write(path, contents);
        for (const Link& link : c.links) {
            const std::string at = sys.Path(link.path);
            // symlink creates no parent directories, so the part before the last slash is made
            // first: dev/block for dev/block/8:0.
            sys.MakeDir(std::string_view(link.path).substr(0, std::string_view(link.path).rfind('/')));
            // The target need not exist for symlink to succeed, which the row with the missing sdz
            // relies on.
            ASSERT_EQ(::symlink(link.target, at.c_str()), 0) << c.name << ": " << at;
        }
        EXPECT_EQ(quenvik::posix::IsRotationalDevice(sys.Root(), makedev(c.major, c.minor)), c.rotational) << c.name;
    }
}

}  // namespace
