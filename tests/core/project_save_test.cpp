/*
 * Tests the savers, each of which writes one table to its file in the open project's folder and
 * drops stations and lines without a name. The first successful stamping save of a program run
 * also rewrites LastSave in the project file. A process-wide flag tracks this, and
 * resetProjectFileStamped clears it to act as a new run. The ProjectSave fixture writes a project
 * file carrying a fixed old stamp, plus the default preferences and day groups, then loads it, so
 * a changed stamp shows that a save stamped. Failures show as false returns, recorded messages and
 * files left as they were.
 */
#include "store/data_module.h"
#include "store/project_file.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

class ProjectSave : public ProjectFolderTest {
protected:
    void SetUp() override {
        write("Stadt.ppr", ptfTable({"DataStandard", "DataVersion", "PTFVersion", "ProgName",
                                     "ProgVersion", "ProgType", "MaxDriveMinutes", "LastSave"},
                                    {"null,null,\"1.0\",\"Ruvitrax Show\",\"0.1.0\","
                                     "\"ReadyFull\",30,\"2020-01-02 03:04:05\""}));
        write("prefs.ptf", readBytes(programFilePath("default_prefs.ptf")));
        write("daygroups.ptf", readBytes(programFilePath("default_daygroups.ptf")));
        // Every test starts with this project loaded.
        ASSERT_TRUE(LoadProject(path("Stadt.ppr")));
    }

    // Sets the fields in order from values, then posts and closes the table again.
    static void addRow(Table& table, const QList<FieldValue>& values) {
        table.open();
        table.append();
        for (int f = 0; f < values.size(); ++f)
            table.field(f).setValue(values[f]);
        ASSERT_TRUE(table.post());
        table.close();
    }

    // True once the fixed stamp written in SetUp is gone.
    bool stampedSince2020() const {
        return !QString::fromUtf8(read("Stadt.ppr")).contains("2020-01-02 03:04:05");
    }
};

} // namespace

TEST_F(ProjectSave, StationsAndLinesWithoutANameAreDroppedFromTableAndFile) {
    Tdm1& dm = dm1();
    // Ids out of order, with ids 2 and 3 nameless. The file keeps 1 and 5, sorted by id.
    for (const auto& [id, name] : {std::pair{5, "Zoo"}, {2, ""}, {1, "Markt"}, {3, ""}})
        addRow(dm.cdsStations, {qint64(id), QString(name)});
    addRow(dm.cdsLines, {qint64(2), QString()});
    addRow(dm.cdsLines, {qint64(1), QString("N5")});

    EXPECT_TRUE(SaveStations());
    EXPECT_TRUE(SaveLines());
    EXPECT_EQ(read("stations.ptf"), ptfTable({"ID", "Station"}, {"1,\"Markt\"", "5,\"Zoo\""}));
    EXPECT_EQ(read("lines.ptf"), ptfTable({"ID", "Line"}, {"1,\"N5\""}));
    dm.cdsStations.open();
    // The nameless rows leave the table as well, not just the file.
    EXPECT_EQ(dm.cdsStations.recordCount(), 2);
    // Station and line saves leave the project file alone.
    EXPECT_FALSE(stampedSince2020());
}

TEST_F(ProjectSave, LastSaveIsWrittenByTheFirstStampingSaveOfTheRunOnly) {
    Tdm1& dm = dm1();
    addRow(dm.cdsLineGraphic, {qint64(1), qint64(255), qint64(0), qint64(0)});
    ASSERT_TRUE(SaveLineGraphic());
    EXPECT_TRUE(ProjectFileStamped());
    EXPECT_TRUE(stampedSince2020());

    // Later saves, even in another project opened in the same run, leave LastSave alone.
    QDir(dir_.path()).mkpath("other");
    // Changing the stamp's leading digits lets the copy be told apart from a fresh stamp.
    write("other/Other.ppr", read("Stadt.ppr").replace("\"20", "\"19"));
    write("other/daygroups.ptf", read("daygroups.ptf"));
    const QByteArray other = read("other/Other.ppr");
    ASSERT_TRUE(LoadProject(path("other/Other.ppr")));
    addRow(dm.cdsNewStations, {qint64(4)});
    ASSERT_TRUE(SaveNewStations());
    // This run has already stamped, so neither this save nor SaveNewStations touches Other.ppr.
    ASSERT_TRUE(SavePrefs()); // the project has no prefs.ptf: loading wrote one already
    EXPECT_EQ(read("other/Other.ppr"), other);

    // A new program run stamps again.
    resetProjectFileStamped();
    ASSERT_TRUE(SaveNewStations());
    EXPECT_NE(read("other/Other.ppr"), other);
}

TEST_F(ProjectSave, EveryStampingSaverStampsWhileTheProjectFileIsUnstamped) {
    struct Saver {
        const char* file;
        // A plain function pointer. The captureless lambdas below convert to it and fix the map id
        // at 7.
        bool (*save)();
    };
    const Saver savers[] = {
        {"prefs.ptf", SavePrefs},
        {"daygroups.ptf", SaveDayGroups},
        {"newstations.ptf", SaveNewStations},
        {"line_stations.ptf", SaveLineStations},
        {"line_connections.ptf", SaveLineConnections},
        {"line_graphic.ptf", SaveLineGraphic},
        {"line_maps.ptf", SaveLineMaps},
        {"line_map_prefs.ptf", SaveLineMapPrefs},
        {"line_map_lines.ptf", SaveLineMapLines},
        {"line_map_line_sections.ptf", SaveLineMapLineSections},
        {"line_map_line_intersections.ptf", SaveLineMapLineIntersections},
        {"line_map_line_text_visible.ptf", SaveLineMapLineTextVisible},
        {"line_map_line_text_color.ptf", SaveLineMapLineTextColor},
        {"line_map_line_text_offset.ptf", SaveLineMapLineTextOffset},
        {"lms_7.ptf", [] { return SaveMapStations(7); }},
        {"lmisp_7.ptf", [] { return SaveMapStationPrefs(7); }},
        {"lmimsp_7.ptf", [] { return SaveMapMultiStationPrefs(7); }},
    };
    const QByteArray unstamped = read("Stadt.ppr");
    // Restoring the old file and clearing the flag before each saver tests each one on its own.
    for (const Saver& s : savers) {
        write("Stadt.ppr", unstamped);
        resetProjectFileStamped();
        EXPECT_TRUE(s.save()) << s.file;
        EXPECT_TRUE(exists(s.file)) << s.file;
        EXPECT_TRUE(stampedSince2020()) << s.file;
    }
}

TEST_F(ProjectSave, PerMapAndLineTextTablesStayOpenAndAreWrittenInKeyOrder) {
    Table& prefs = dm1().cdsLineMapIndividualStationPrefs;
    // Opens the per-map table for map 3, so rows are appended without opening it here.
    LoadMapStationPrefs(3);
    for (int line : {9, 2, 5}) {
        prefs.append();
        prefs.fieldByName("LineID").setInteger(line);
        prefs.post();
    }
    // Rows were appended as 9, 2, 5; the file must list 2, 5, 9, and the table stays open.
    ASSERT_TRUE(SaveMapStationPrefs(3));
    EXPECT_TRUE(prefs.isOpen());
    const QString text = QString::fromUtf8(read("lmisp_3.ptf"));
    EXPECT_LT(text.indexOf("\r\n2,"), text.indexOf("\r\n5,"));
    EXPECT_LT(text.indexOf("\r\n5,"), text.indexOf("\r\n9,"));
}

TEST_F(ProjectSave, AReadOnlyFolderFailsEverySaveAndKeepsTheOldFiles) {
    Tdm1& dm = dm1();
    addRow(dm.cdsStations, {qint64(1), QString("Markt")});
    ASSERT_TRUE(SaveStations());
    ASSERT_TRUE(SaveLineConnections());
    // Cleared so the failing saves below also try to stamp.
    resetProjectFileStamped();
    const QStringList names = QDir(dir_.path()).entryList(QDir::Files);
    std::map<QString, QByteArray> before;
    for (const QString& name : names)
        before[name] = read(name);

    addRow(dm.cdsStations, {qint64(2), QString("Zoo")});
    addRow(dm.cdsLineConnections, {qint64(1), qint64(1), qint64(1), qint64(1)});
    addRow(dm.cdsDayGroups, {qint64(9), QString("Fe"), QString("0000001"), QString("Ferien")});
    WriteProtectedFolder guard(dir_.path());
    // The guard reports whether the folder really became unwritable. Otherwise every expectation
    // here would be meaningless.
    if (!guard.effective())
        GTEST_SKIP() << "cannot make a folder read-only for root here (no chattr)";

    MessageRecorder recorder;
    EXPECT_FALSE(SaveStations());
    EXPECT_FALSE(SaveLineConnections());
    EXPECT_FALSE(SaveDayGroups());
    EXPECT_FALSE(SavePrefs());
    EXPECT_FALSE(SaveLineMapLineTextOffset());
    EXPECT_FALSE(StampProjectFile());
    EXPECT_FALSE(ProjectFileStamped());
    // Six calls fail but only four messages appear: SaveStations and SaveLineMapLineTextOffset
    // record none.
    EXPECT_EQ(recorder.messages(),
              QStringList({"Error saving the lineconnections, file " + path("line_connections.ptf"),
                           "Error saving the daygroup-file " + path("daygroups.ptf"),
                           "Error saving the preferences file prefs.ptf",
                           "Error saving the project file " + path("Stadt.ppr")}))
        << joined(recorder.messages());
    // No new files, such as partial or temporary copies, are left in the folder.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), names);
    for (const QString& name : names)
        EXPECT_EQ(read(name), before[name]) << name.toStdString();
}

TEST_F(ProjectSave, NothingIsWrittenWhileNoProjectIsOpen) {
    // No project file is set, and the working folder is the test folder, so any save that resolved
    // an empty project path would leave a file there.
    SetProjectFile(QString());
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
    MessageRecorder recorder;
    EXPECT_FALSE(SaveStations());
    EXPECT_FALSE(SaveLineGraphic());
    EXPECT_FALSE(SaveMapStations(1));
    EXPECT_FALSE(StampProjectFile());
    // The working folder is restored before the check, so it is put back even if the check fails.
    QDir::setCurrent(cwd);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), before);
}
