/*
 * Checks that SaveFile either puts the complete new content under a name or keeps what was there
 * and returns a reason. The caller hands SaveFile a function that writes to the device it is
 * given, and the tests vary both that function and the place being saved to: small and read-only
 * mounts, links, FIFOs and a closed folder. After a save they compare the bytes and often the
 * folder's listing as well, so that a leftover temporary file counts as a failure. Tests that
 * mount a disk unmount it before the fixture deletes its folder.
 */
#include "files.h"
#include "tests/driver/driver.h"
#include "tests/driver/mounts.h"
#include "toolkit/platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace driver;
using tk::SaveFile;

namespace {

// Writes the bytes in pieces, as a picture writer writes rows, checking
// each write.
std::function<bool(QIODevice&)> writing(const QByteArray& bytes)
{
    // The bytes are captured by value, because callers pass temporaries such as pattern(200000,
    // 'n') and the returned function must not refer to them.
    return [bytes](QIODevice& device) {
        // 100000 bytes go out as 24 pieces of 4096 and a last one of 1696, as mid() stops at the
        // end of the array. Empty bytes write nothing and still succeed.
        for (qsizetype at = 0; at < bytes.size(); at += 4096) {
            const QByteArray piece = bytes.mid(at, 4096);
            if (device.write(piece) != piece.size())
                return false;
        }
        return true;
    };
}

QByteArray pattern(int size, char seed)
{
    QByteArray bytes(size, '\0');
    // Each byte is 7 more than the one before, wrapping at 256, so the seed 'a' gives 97, 104, 111
    // and so on. Different seeds give content that differs at every position, which tells old from
    // new.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

// A file put in place by renaming has another inode than the one it replaces, so an unchanged
// number shows that the old file itself is still there. Links are followed.
ino_t inodeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

class Saving : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString at(const QString& name) const { return dir.filePath(name); }
    // Lists hidden entries as well, to catch temporary files with a leading dot. FIFOs are not
    // included, as Qt counts them as system entries.
    QStringList names(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    const QByteArray old = pattern(8000, 'o');
};

TEST_F(Saving, WritesANewFileAndReplacesAnOldOne)
{
    const QByteArray first = pattern(100000, 'a');
    EXPECT_EQ(SaveFile(at("new.bin"), writing(first)), "");
    EXPECT_EQ(bytesOf(at("new.bin")), first);

    // The second content is far shorter than the first, so writing over the old file without
    // cutting it would leave 99990 old bytes behind and be noticed.
    const QByteArray second = pattern(10, 'b');
    EXPECT_EQ(SaveFile(at("new.bin"), writing(second)), "");
    EXPECT_EQ(bytesOf(at("new.bin")), second);
    EXPECT_EQ(names(dir.path()), QStringList{"new.bin"}); // no temporary file left

    // A function that writes nothing but returns true asks for an empty file, which is a success
    // and not a failure.
    EXPECT_EQ(SaveFile(at("empty"), [](QIODevice&) { return true; }), "");
    EXPECT_EQ(QFileInfo(at("empty")).size(), 0);
}

TEST_F(Saving, AFailureKeepsTheOldFileByteForByteAndSaysWhy)
{
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> prepare;
        QString name;
        QString description;
        // Cases that mount nothing must set this to false, or the loop would try to unmount a
        // plain folder.
        bool mounted = true;
    };
    const Case cases[] = {
        {"a full disk",
         [&](const QString& folder) {
             mountTmpfs(folder, 64);
             put(folder + "/old.bin", old);
         },
         "old.bin", "No space left on device"},
        {"a read-only disk",
         [&](const QString& folder) {
             mountTmpfs(folder, 1024);
             put(folder + "/old.bin", old);
             // The old file has to be put before this step, since nothing can be written to the
             // folder afterwards.
             remountReadOnly(folder);
         },
         "old.bin", "Read-only file system"},
        {"a new file on a read-only disk",
         [&](const QString& folder) {
             mountTmpfs(folder, 1024);
             remountReadOnly(folder);
         },
         "new.bin", "Read-only file system"},
        {"a missing folder", [](const QString&) {}, "gone/new.bin", "No such file or directory",
         false},
        {"a folder in the way", [](const QString& folder) { QDir(folder).mkdir("old.bin"); },
         "old.bin", "Is a directory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = at(c.what);
        ASSERT_TRUE(QDir().mkdir(folder));
        c.prepare(folder);
        const QStringList before = names(folder);
        const QString path = folder + "/" + c.name;
        // False for a new name and also for the folder in the way, neither of which has old bytes
        // to compare. It has to be taken before the save, which might create the file.
        const bool existed = QFileInfo(path).isFile();

        EXPECT_EQ(SaveFile(path, writing(pattern(200000, 'n'))), c.description);
        if (existed) {
            EXPECT_EQ(bytesOf(path), old);
        }
        // The listing was taken after the preparation, so any difference is the save's doing: a
        // partial new file, a leftover or a lost entry.
        EXPECT_EQ(names(folder), before);
        if (c.mounted)
            unmount(folder);
    }
}

TEST_F(Saving, EveryWriteCounts)
{
    // A writer that ignores its own failed writes and says it succeeded.
    const QString folder = at("small");
    ASSERT_TRUE(QDir().mkdir(folder));
    mountTmpfs(folder, 64);
    put(folder + "/old.bin", old);
    const QByteArray big = pattern(200000, 'c');
    // Returns true although the disk fills up on the way, so SaveFile has to find the error on the
    // device itself and not rely on the function's answer.
    const auto careless = [&big](QIODevice& device) {
        for (qsizetype at = 0; at < big.size(); at += 1000)
            device.write(big.mid(at, 1000));
        return true;
    };
    EXPECT_EQ(SaveFile(folder + "/old.bin", careless), "No space left on device");
    EXPECT_EQ(bytesOf(folder + "/old.bin"), old);

    // One that gives up without the device failing: a description still.
    const QString refused = SaveFile(folder + "/old.bin", [](QIODevice& device) {
        // These four bytes fit on the disk, so the device has no error to report and the returned
        // false is the sole sign of failure. The old file must not contain them afterwards.
        device.write("part");
        return false;
    });
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_EQ(bytesOf(folder + "/old.bin"), old);
    EXPECT_EQ(names(folder), QStringList{"old.bin"});
    unmount(folder);
}

TEST_F(Saving, ALinkStaysALinkAndPermissionsStay)
{
    ASSERT_TRUE(QDir().mkdir(at("real")));
    put(at("real/target.bin"), old);
    ASSERT_TRUE(QFile::setPermissions(at("real/target.bin"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // A relative link, and a link to that link.
    ASSERT_EQ(::symlink("real/target.bin", QFile::encodeName(at("link")).constData()), 0);
    ASSERT_EQ(::symlink("link", QFile::encodeName(at("link2")).constData()), 0);

    const QByteArray saved = pattern(5000, 's');
    EXPECT_EQ(SaveFile(at("link2"), writing(saved)), "");
    EXPECT_TRUE(QFileInfo(at("link")).isSymLink());
    EXPECT_TRUE(QFileInfo(at("link2")).isSymLink());
    EXPECT_EQ(bytesOf(at("real/target.bin")), saved);
    // Qt reports the current user's rights in the 0x0700 bits besides the owner's, group's and
    // others'. The mask drops them, which leaves 0640 in the usual notation to compare.
    EXPECT_EQ(QFileInfo(at("real/target.bin")).permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Looks in the target's folder rather than the links', as the save goes through link2 and link
    // to real/target.bin.
    EXPECT_EQ(names(at("real")), QStringList{"target.bin"});
}

TEST_F(Saving, AFifoOrALinkToOneIsRefusedAndStaysWhatItWas)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0644), 0);
    ASSERT_EQ(::symlink("fifo", QFile::encodeName(at("link")).constData()), 0);
    for (const char* name : {"fifo", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SaveFile(at(name), writing(pattern(100, 's'))), "Not a regular file");
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(at("fifo")).constData(), &info), 0);
        // Both rounds look at the FIFO itself, so saving through the link must not have replaced
        // it with a regular file either.
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        EXPECT_TRUE(QFileInfo(at("link")).isSymLink());
        // A FIFO is a system entry to Qt: no temporary file is left beside it.
        EXPECT_EQ(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"fifo", "link"}));
    }
}

TEST_F(Saving, AFolderThatRefusesNewFilesRefusesTheSaveAndKeepsTheOldFile)
{
    const QString folder = at("closed");
    ASSERT_TRUE(QDir().mkdir(folder));
    put(folder + "/old.bin", old);
    const ino_t inode = inodeOf(folder + "/old.bin");
    // Mode 0555 forbids creating or renaming entries in the folder, while old.bin itself stays
    // writable. Writing into it directly could thus succeed, and the checks below rule that out as
    // a fallback. The mode goes back to 0755 at the end so that the folder can be emptied.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const QByteArray saved = pattern(30000, 'w');
    {
        ModesBind modes;
        EXPECT_EQ(SaveFile(folder + "/old.bin", writing(saved)), "Permission denied");
        EXPECT_EQ(bytesOf(folder + "/old.bin"), old);
        EXPECT_EQ(inodeOf(folder + "/old.bin"), inode);
        EXPECT_EQ(SaveFile(folder + "/new.bin", writing(saved)), "Permission denied");
        EXPECT_EQ(names(folder), QStringList{"old.bin"});
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

} // namespace
