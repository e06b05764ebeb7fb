/*
 * Tests the whole-file writing of writeFileSafely and of SavePtfTable: a file is either fully
 * replaced or left as it was, with no extra files left beside it. Failures are forced by a folder
 * made read-only for the duration of a test, by a folder standing at the file's path, and by a
 * process file size limit that cuts a write short. Each test runs in its own temporary folder.
 */
#include "store/ptf_table_io.h"
#include "test_support.h"
#include "util/safe_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Makes a folder refuse new files. Root ignores permission bits, so for root the folder is
// also marked immutable, which binds root as well.
class ReadOnlyFolder {
public:
    // Leaves the owner only read and enter rights; immutable_ is set only when chattr exits with
    // 0.
    explicit ReadOnlyFolder(const QString& path) : path_(path) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (geteuid() == 0)
            immutable_ = QProcess::execute("chattr", {"+i", path}) == 0;
    }
    // Undoes both changes so the temporary folder and its files can be removed afterwards.
    ~ReadOnlyFolder() {
        if (immutable_)
            QProcess::execute("chattr", {"-i", path_});
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner);
    }
    // False only when running as root and chattr failed, in which case the folder still takes new
    // files.
    bool effective() const { return geteuid() != 0 || immutable_; }

private:
    QString path_;
    bool immutable_ = false;
};

class SafeFile : public ::testing::Test {
protected:
    // Joins a name onto this test's temporary folder, which is removed with all its contents when
    // the test ends.
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(SafeFile, WritesAndReplacesWholeFiles) {
    ASSERT_TRUE(writeFileSafely(path("a.txt"), "first version"));
    ASSERT_TRUE(writeFileSafely(path("a.txt"), "second"));
    EXPECT_EQ(readBytes(path("a.txt")), QByteArray("second"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"a.txt"}); // no leftovers
}

TEST_F(SafeFile, AWriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    const QString sub = path("project");
    ASSERT_TRUE(QDir().mkdir(sub));
    const QString file = QDir(sub).filePath("stations.ptf");
    writeBytes(file, "old content");
    ReadOnlyFolder guard(sub);
    if (!guard.effective())
        GTEST_SKIP() << "cannot make a folder read-only for root here (no chattr)";
    QString error;
    EXPECT_FALSE(writeFileSafely(file, "new content", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(file), QByteArray("old content"));
    // No temporary file was left in the read-only folder.
    EXPECT_EQ(QDir(sub).entryList(QDir::Files), QStringList{"stations.ptf"});
}

TEST_F(SafeFile, AFileThatCannotBeReplacedStaysAsItWas) {
    // a folder stands where the file should go
    ASSERT_TRUE(QDir().mkdir(path("stations.ptf")));
    writeBytes(path("stations.ptf/keep.txt"), "inside");
    EXPECT_FALSE(writeFileSafely(path("stations.ptf"), "data"));
    EXPECT_EQ(readBytes(path("stations.ptf/keep.txt")), QByteArray("inside"));
    // The failed write left no file at the top level.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SafeFile, AWriteCutOffHalfwayLeavesThePreviousFile) {
    const QByteArray old(1000, 'o');
    writeBytes(path("big.ptf"), old);
    // The file size limit stops the write after 4 KiB, as a full disk would.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // 4096 bytes lets the 1000-byte old file stand but stops the 100000-byte new content partway.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = writeFileSafely(path("big.ptf"), QByteArray(100000, 'n'));
    // Limit and signal handler are restored before the checks, so the reads below run without the
    // limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(path("big.ptf")), old);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"big.ptf"});
}

TEST_F(SafeFile, SavingATableReportsFailureAndKeepsTheOldTableFile) {
    Table t;
    t.addFieldDef("ID", FieldType::Integer);
    t.createEmpty();
    t.append();
    t.field(0).setInteger(1);
    t.post();
    const QString sub = path("ro");
    ASSERT_TRUE(QDir().mkdir(sub));
    const QString file = QDir(sub).filePath("t.ptf");
    ASSERT_TRUE(SavePtfTable(file, t));
    const QByteArray before = readBytes(file);
    // A second row makes the new save differ from the saved bytes.
    t.append();
    t.field(0).setInteger(2);
    t.post();
    ReadOnlyFolder guard(sub);
    if (!guard.effective())
        GTEST_SKIP() << "cannot make a folder read-only for root here (no chattr)";
    EXPECT_FALSE(SavePtfTable(file, t));
    EXPECT_EQ(readBytes(file), before);
}
