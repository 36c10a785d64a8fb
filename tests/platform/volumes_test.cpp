// Which mounts the drive list shows, read from mount tables written here in
// the kernel's own format.

#include "toolkit/platform/volumes.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// One line of /proc/self/mountinfo.
QByteArray mount(const char* root, const char* place, const char* type, const char* source)
{
    // The number is raised before use, so the first line made gets 31 and no two lines made here
    // share a mount id. The parent and device numbers stay the same throughout, so they cannot
    // tell two mounts apart.
    static int id = 30;
    ++id;
    // A finished line reads "31 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw". The lone dash
    // ends the optional fields, of which shared:1 is one; type and source come after it.
    return QByteArray::number(id) + " 1 8:1 " + root + ' ' + place + " rw,relatime shared:1 - " +
           type + ' ' + source + " rw\n";
}

// Labels hang on the source device, not on the mount point. For a device that is not in the hash,
// such as tmpfs or /dev/sdc1, value() gives an empty string, and shown() then leaves the brackets
// out.
std::vector<tk::Volume> volumes(const QByteArray& table)
{
    const QHash<QByteArray, QString> labels = {{"/dev/sda1", "SYSTEM"}, {"/dev/sdb1", "MY USB"}};
    return tk::volumesOf(table, [&](const QByteArray& device) { return labels.value(device); });
}

// Keeps the order volumesOf() returned, so comparing two lists checks order, places and labels at
// once.
QStringList shown(const QByteArray& table)
{
    QStringList list;
    for (const tk::Volume& v : volumes(table))
        list << (v.label.isEmpty() ? v.mountPoint : v.mountPoint + " [" + v.label + "]");
    return list;
}

// The name also becomes the test's name, so it may hold only letters, digits and underscores and
// must differ from the others.
struct Case {
    const char* name;
    QByteArray table;
    QStringList shown;
};

// GoogleTest finds this through the argument's namespace and prints the short name instead of the
// table's bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Volumes : public ::testing::TestWithParam<Case> {};

TEST_P(Volumes, TheRootFirstThenWhatAFileManagerShows)
{
    EXPECT_EQ(shown(GetParam().table), GetParam().shown);
}

// Every case but the empty table begins with this line, and its device is the one labelled SYSTEM.
const QByteArray root = mount("/", "/", "ext4", "/dev/sda1");

// Without a table the root is still listed, but with no device to look a label up for. The tmpfs
// volumes go in as b, c, a and come out sorted by mount point. /mnt/cg and /media/x lie under
// volume folders yet stay hidden because of their types, and the bound folders because their root
// field is not "/". Where two mounts share a place the later one counts: /media/a loses the label
// MY USB with the stick beneath it.
INSTANTIATE_TEST_SUITE_P(
    MountTables, Volumes,
    ::testing::Values(
        Case{"only_the_root", root, {"/ [SYSTEM]"}}, Case{"no_table_at_all", "", {"/"}},
        Case{"a_usb_stick_with_a_label",
             root + mount("/", "/media/me/STICK", "vfat", "/dev/sdb1"),
             {"/ [SYSTEM]", "/media/me/STICK [MY USB]"}},
        Case{"tmpfs_volumes_under_the_volume_folders",
             root + mount("/", "/mnt/b", "tmpfs", "tmpfs") +
                 mount("/", "/run/media/me/c", "tmpfs", "none") +
                 mount("/", "/media/a", "tmpfs", "tmpfs"),
             {"/ [SYSTEM]", "/media/a", "/mnt/b", "/run/media/me/c"}},
        Case{"the_volume_folders_themselves",
             root + mount("/", "/media", "tmpfs", "tmpfs") + mount("/", "/mnt", "tmpfs", "tmpfs"),
             {"/ [SYSTEM]"}},
        Case{"a_second_disk_elsewhere",
             root + mount("/", "/data", "ext4", "/dev/sdc1"),
             {"/ [SYSTEM]", "/data"}},
        Case{"the_systems_own_places",
             root + mount("/", "/boot", "ext4", "/dev/sda2") +
                 mount("/", "/boot/efi", "vfat", "/dev/sda3") +
                 mount("/", "/home", "ext4", "/dev/sda4") + mount("/", "/var", "xfs", "/dev/sda5") +
                 mount("/", "/snap/core/1", "squashfs", "/dev/loop0") +
                 mount("/", "/.snapshots", "btrfs", "/dev/sda1"),
             {"/ [SYSTEM]"}},
        Case{"pseudo_file_systems",
             root + mount("/", "/proc", "proc", "proc") + mount("/", "/sys", "sysfs", "sysfs") +
                 mount("/", "/dev", "devtmpfs", "udev") + mount("/", "/run", "tmpfs", "tmpfs") +
                 mount("/", "/run/user/1000", "tmpfs", "tmpfs") +
                 mount("/", "/mnt/cg", "cgroup2", "cgroup2") +
                 mount("/", "/media/x", "autofs", "systemd-1"),
             {"/ [SYSTEM]"}},
        Case{"folders_bound_from_elsewhere",
             root + mount("/srv/music", "/media/music", "ext4", "/dev/sda1") +
                 mount("/home/me", "/mnt/me", "ext4", "/dev/sda4"),
             {"/ [SYSTEM]"}},
        Case{"escaped_blanks_and_backslashes",
             root + mount("/", "/media/usb\\040stick", "vfat", "/dev/sdb1") +
                 mount("/", "/media/a\\134b\\011c", "tmpfs", "tmpfs"),
             {"/ [SYSTEM]", "/media/a\\b\tc", "/media/usb stick [MY USB]"}},
        Case{"a_mount_over_another_on_the_same_place",
             root + mount("/", "/media/a", "vfat", "/dev/sdb1") +
                 mount("/", "/media/a", "tmpfs", "tmpfs"),
             {"/ [SYSTEM]", "/media/a"}},
        Case{"damaged_lines",
             root + "garbage\n" + "1 2 3 4 5 6\n" + "1 2 3 / /media/x rw - tmpfs\n" +
                 "1 2 3 / relative rw - tmpfs tmpfs rw\n" + "\n\n" +
                 mount("/", "/media/ok", "tmpfs", "tmpfs"),
             {"/ [SYSTEM]", "/media/ok"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VolumeOf, APathLiesOnTheVolumeWithTheLongestMountPointThatHoldsIt)
{
    // volumeOf() returns an index into this list: 0 for the root, 1 for /media/a, 2 for
    // /media/a/b.
    const std::vector<tk::Volume> list = {{"/", ""}, {"/media/a", ""}, {"/media/a/b", ""}};
    struct Row {
        const char* path;
        int volume;
    };
    // A mount point holds a path only up to a whole folder name: /media/ab begins with the letters
    // of /media/a but lies on the root. An empty or relative path falls to the root as well.
    for (const Row row : {Row{"/", 0}, Row{"/media", 0}, Row{"/media/a", 1}, Row{"/media/ab", 0},
                          Row{"/media/a/x", 1}, Row{"/media/a/b", 2}, Row{"/media/a/b/c/d", 2},
                          Row{"", 0}, Row{"relative/a", 0}})
        EXPECT_EQ(tk::volumeOf(list, row.path), row.volume) << row.path;
}

// udev's link names of labels: \xNN with two hexadecimal digits stands for
// the byte; any other backslash is a backslash.
TEST(LabelFromLinkName, OnlyABackslashXAndTwoHexadecimalDigitsAreAnEscape)
{
    struct Row {
        const char* name;
        QString label;
    };
    // A sign or a blank after the x is what a lenient number parser would accept, so those rows
    // must come back unchanged. The two escapes in "caf\xc3\xa9" make one letter, so the bytes
    // have to be joined before they are decoded as UTF-8. In "\\x41" the first backslash stands
    // for itself and the second starts the escape for A.
    for (const Row& row : {
             Row{"MY\\x20USB", "MY USB"},
             Row{"\\x2fdata\\x5c", "/data\\"},
             Row{"caf\\xc3\\xa9", QStringLiteral("café")},
             Row{"\\x4A\\x4a", "JJ"},
             Row{"\\x-1", "\\x-1"},
             Row{"\\x 1", "\\x 1"},
             Row{"\\x+f", "\\x+f"},
             Row{"\\xg0", "\\xg0"},
             Row{"end\\x4", "end\\x4"},
             Row{"\\\\x41", "\\A"},
             Row{"", ""},
         })
        EXPECT_EQ(tk::labelFromLinkName(row.name), row.label) << row.name;
}

} // namespace
