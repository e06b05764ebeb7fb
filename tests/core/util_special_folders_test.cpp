/*
 * Checks SpecialFolderPath for the user's and the machine's application data folders. On every
 * platform each path found must be absolute with no trailing separator, and the user's must lie
 * under the home folder and differ from the machine's. On Linux, XDG_DATA_HOME and XDG_DATA_DIRS
 * are set through ScopedEnv to show how each result is drawn from them.
 */
#include "util/special_folders.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

using namespace ruvitrax;

namespace {

// Sets an environment variable for the lifetime of the guard, then restores it.
class ScopedEnv {
public:
    // Members are initialised in declaration order, so whether the variable was set and its old
    // value are both read before qputenv overwrites it.
    ScopedEnv(const char* name, const QString& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv() {
        // wasSet_ is kept apart from old_ because a variable that was set to an empty value must
        // come back set, not removed.
        if (wasSet_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // Copying is deleted so that two guards never restore the same variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool wasSet_;
    QByteArray old_;
};

TEST(UtilSpecialFolders, PathsOfThisMachineAreCleanAndDistinct) {
    const QString local = SpecialFolderPath(SpecialFolder::LocalApplicationData);
    const QString common = SpecialFolderPath(SpecialFolder::CommonApplicationData);
    for (const QString& path : {local, common}) {
        SCOPED_TRACE(path.toStdString());
        // An empty path means the machine has no such folder. The user's folder must still exist,
        // as checked after the loop.
        if (path.isEmpty())
            continue;
        EXPECT_TRUE(QDir::isAbsolutePath(path));
        EXPECT_FALSE(path.endsWith('/'));
        EXPECT_FALSE(path.endsWith('\\'));
    }
    ASSERT_FALSE(local.isEmpty());
    // The added '/' stops a path that only begins with the home path's text from counting as
    // inside it.
    EXPECT_TRUE(local.startsWith(QDir::homePath() + '/'));
    EXPECT_NE(local, common);
    if (!common.isEmpty()) {
        EXPECT_FALSE(common.startsWith(QDir::homePath() + '/'));
    }
}

#ifdef Q_OS_LINUX

class UtilSpecialFoldersXdg : public testing::Test {
protected:
    QString home() const { return QDir::homePath(); }
};

TEST_F(UtilSpecialFoldersXdg, LocalFollowsXdgDataHomeWithoutTrailingSeparator) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The variable's trailing '/' must be dropped in the result.
    ScopedEnv dataHome("XDG_DATA_HOME", dir.path() + "/data/");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::LocalApplicationData), dir.path() + "/data");
}

TEST_F(UtilSpecialFoldersXdg, CommonIsTheFirstSystemDataFolder) {
    // XDG_DATA_HOME is fixed so that each case knows where the home folder's own data folder is.
    ScopedEnv dataHome("XDG_DATA_HOME", home() + "/.local/share");
    const struct {
        QString dataDirs;
        QString expected;
    } cases[] = {
        {"/usr/local/share:/usr/share", "/usr/local/share"},
        {"/opt/town/share/:/usr/share", "/opt/town/share"},
        // Folders of the user (e.g. flatpak exports) are skipped.
        {home() + "/.local/share/flatpak/exports/share:/var/lib/flatpak/exports/share:/usr/share",
         "/var/lib/flatpak/exports/share"},
        {home() + ":/usr/share", "/usr/share"},
        // A folder whose name only begins like the home folder is not inside it.
        {home() + "x/share:/usr/share", home() + "x/share"},
        // Only personal folders: the machine has no shared one.
        {home() + "/.local/share/flatpak/exports/share", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataDirs.toStdString());
        // One guard per case, restored at the end of each pass. For example,
        // "/opt/town/share/:/usr/share" gives "/opt/town/share": the first entry outside the home
        // folder, with its '/' dropped.
        ScopedEnv dataDirs("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(SpecialFolderPath(SpecialFolder::CommonApplicationData), c.expected);
    }
}

#endif

} // namespace
