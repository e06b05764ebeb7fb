/*
 * Tests the recent project list and the per-project folder memory, both kept in QSettings ini
 * files inside a temporary folder. Real project files are created where a path is given again in
 * another spelling, and each entry or place must be found whatever spelling is used.
 */
#include "util/project_places.h"
#include "util/recent_projects.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ruvitrax;

// Ten different projects are opened; the list keeps only the newest kRecentProjectCount, newest
// first, and since p2 must be last, p9 down to p2 gives eight entries.
TEST(RecentProjects, TheLastOpenedComesFirstOnceAndTheListStaysShort) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkpath("a"));
    QFile(d.filePath("a/A.ppr")).open(QIODevice::WriteOnly);
    QStringList recent;
    for (int i = 0; i < 10; ++i)
        recent = WithRecentProject(recent, d.filePath(QStringLiteral("p%1/P.ppr").arg(i)));
    ASSERT_EQ(recent.size(), kRecentProjectCount);
    EXPECT_EQ(recent.first(), d.filePath("p9/P.ppr"));
    EXPECT_EQ(recent.last(), d.filePath("p2/P.ppr"));

    // The same file by another spelling moves up instead of standing twice.
    recent = WithRecentProject(recent, d.filePath("a/A.ppr"));
    recent = WithRecentProject(recent, d.filePath("p9/P.ppr"));
    // The same file spelled with "../" and "./" counts as the one already listed: it moves to the
    // front, appears once, pushes p9 to second place and the list length stays the same.
    recent = WithRecentProject(recent, d.filePath("a/../a/./A.ppr"));
    EXPECT_EQ(recent.first(), d.filePath("a/A.ppr"));
    EXPECT_EQ(recent.count(d.filePath("a/A.ppr")), 1);
    EXPECT_EQ(recent.indexOf(d.filePath("p9/P.ppr")), 1);
    EXPECT_EQ(recent.size(), kRecentProjectCount);
}

TEST(RecentProjects, AreKeptInTheSettingsAndTheTitleNamesTheFolder) {
    QTemporaryDir dir;
    const QString ini = QDir(dir.path()).filePath("settings.ini");
    {
        // The settings object is scoped so that its destructor writes the ini file before a second
        // QSettings reads it back.
        QSettings settings(ini, QSettings::IniFormat);
        EXPECT_TRUE(ReadRecentProjects(settings).isEmpty());
        WriteRecentProjects(settings, {"/x/One.ppr", "/y/Two.ppr"});
    }
    QSettings again(ini, QSettings::IniFormat);
    EXPECT_EQ(ReadRecentProjects(again), QStringList({"/x/One.ppr", "/y/Two.ppr"}));
    // The title is the prefix, the file name, then the folder in parentheses, with separators
    // native to the platform.
    EXPECT_EQ(ProjectWindowTitle("Ruvitrax Show: ", "/srv/town/Town.ppr"),
              QDir::toNativeSeparators("Ruvitrax Show: Town.ppr (/srv/town)"));
}

// A remembered folder is kept per project and per place kind: the other project or another kind
// gives an empty string, and calls with no project path store and return nothing.
TEST(ProjectPlaces, EachProjectGetsBackItsOwnFoldersWhateverTheSpellingOfItsPath) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkpath("a") && d.mkpath("b"));
    QFile(d.filePath("a/A.ppr")).open(QIODevice::WriteOnly);
    QFile(d.filePath("b/B.ppr")).open(QIODevice::WriteOnly);
    const QString ini = d.filePath("settings.ini");
    {
        QSettings settings(ini, QSettings::IniFormat);
        EXPECT_EQ(
            RememberedProjectPlace(settings, d.filePath("a/A.ppr"), ProjectPlace::WebsiteFolder),
            QString());
        RememberProjectPlace(settings, d.filePath("a/A.ppr"), ProjectPlace::WebsiteFolder,
                             "/srv/www/a");
        RememberProjectPlace(settings, d.filePath("a/A.ppr"), ProjectPlace::MapExportFolder,
                             "/home/maps");
        RememberProjectPlace(settings, d.filePath("b/B.ppr"), ProjectPlace::WebsiteFolder,
                             "/srv/www/b");
        // Without a project nothing is kept.
        RememberProjectPlace(settings, QString(), ProjectPlace::WebsiteFolder, "/tmp/x");
    }
    QSettings again(ini, QSettings::IniFormat);
    EXPECT_EQ(
        RememberedProjectPlace(again, d.filePath("a/../a/./A.ppr"), ProjectPlace::WebsiteFolder),
        "/srv/www/a");
    EXPECT_EQ(RememberedProjectPlace(again, d.filePath("a/A.ppr"), ProjectPlace::MapExportFolder),
              "/home/maps");
    EXPECT_EQ(RememberedProjectPlace(again, d.filePath("b/B.ppr"), ProjectPlace::WebsiteFolder),
              "/srv/www/b");
    EXPECT_EQ(RememberedProjectPlace(again, d.filePath("b/B.ppr"), ProjectPlace::MapExportFolder),
              QString());
    EXPECT_EQ(RememberedProjectPlace(again, QString(), ProjectPlace::WebsiteFolder), QString());
}
