/*
 * Tests that a station or line deletion recorded in a FolderUndoStep can be taken back, and that
 * taking it back is refused once the same files changed again. Each test works on a copy of the
 * sample town in a temporary folder, opened as the current project. The step is created before the
 * deletion and finished after it; its changed-file list and its undo are then checked against
 * byte-for-byte snapshots of the folder. A last test checks the deletion texts for plural,
 * singular and empty counts.
 */
#include "store/data_module.h"
#include "store/folder_undo_step.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "test_paths.h"
#include "test_support.h"
#include "timetable/deletion_summary.h"
#include "timetable/network_cascades.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Hidden files are included, so two snapshots are equal only when the same files hold the same
// bytes.
std::map<QString, QByteArray> folderFiles(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = readBytes(QDir(folder).filePath(name));
    return files;
}

// A copy of the sample town, opened as the current project.
class DeletionUndo : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramDir(QStringLiteral(RUVITRAX_PROGRAM_DIR));
        const QDir sample(QStringLiteral(RUVITRAX_PROGRAM_DIR "/SampleTown"));
        for (const QString& name : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(name), dir_.filePath(name)));
        // Loading the copy makes it the current project, so the deletions write into the temporary
        // folder and never into the sample.
        ASSERT_TRUE(LoadProject(dir_.filePath("SampleTown.ppr")));
    }
    // Clearing the project file keeps the temporary folder, removed with the fixture, from staying
    // current for later tests.
    void TearDown() override { SetProjectFile(QString()); }

    QTemporaryDir dir_;
    MessageRecorder messages_;
};

} // namespace

TEST_F(DeletionUndo, TakingBackAStationDeletionRestoresEveryFileAndTheStationItself) {
    const int id = StationIdByName("Rathaus");
    ASSERT_GT(id, 0);
    const DeletionSummary summary = SummarizeStationDeletion(id);
    EXPECT_GE(summary.lines, 2);
    // More timetables than lines means at least one served line has several timetables.
    EXPECT_GT(summary.timetables, summary.lines);
    EXPECT_EQ(StationDeletionText("Rathaus", summary),
              QStringLiteral("Rathaus is served by %1 lines and %2 timetables; its times are "
                             "removed from them.")
                  .arg(summary.lines)
                  .arg(summary.timetables));

    const std::map<QString, QByteArray> before = folderFiles(dir_.path());
    // The step must exist before the deletion so it can hold the folder's earlier state.
    FolderUndoStep step(dir_.path());
    ASSERT_TRUE(DeleteStationEverywhere(id));
    step.finish();
    EXPECT_TRUE(step.changedFiles().contains("stations.ptf"));
    EXPECT_TRUE(step.changedFiles().contains("line_stations.ptf"));
    // At least one timetable file of the tt_<number>.ptf form changes for each counted timetable.
    EXPECT_GE(step.changedFiles().filter(QRegularExpression("^tt_\\d+\\.ptf$")).size(),
              summary.timetables);
    EXPECT_EQ(StationIdByName("Rathaus"), -1);

    QString error;
    ASSERT_TRUE(step.undo(&error)) << error.toStdString();
    // Undo must give back every file byte for byte, not only the ones named above.
    EXPECT_EQ(folderFiles(dir_.path()), before);
    // The loaded tables still lack the station after undo, so the project is read again before it
    // is looked up.
    ASSERT_TRUE(LoadProject(dir_.filePath("SampleTown.ppr")));
    EXPECT_EQ(StationIdByName("Rathaus"), id);
    EXPECT_EQ(SummarizeStationDeletion(id).timetables, summary.timetables);
}

TEST_F(DeletionUndo, ALaterChangeToTheSameFilesIsNeverUndoneWithIt) {
    const int lineId = LineIdByName(lineNamesInIdOrder().first());
    ASSERT_GT(lineId, 0);
    const DeletionSummary summary = SummarizeLineDeletion(lineId);
    EXPECT_GT(summary.stations, 1);
    EXPECT_GT(summary.timetables, 0);

    FolderUndoStep step(dir_.path());
    ASSERT_TRUE(DeleteLineEverywhere(lineId));
    step.finish();
    ASSERT_FALSE(step.changedNothing());
    // Later work on a file the deletion also wrote.
    const int stationId = StationIdByName("Rathaus");
    ASSERT_TRUE(DeleteStationEverywhere(stationId));
    const std::map<QString, QByteArray> later = folderFiles(dir_.path());

    QString error;
    // The later station deletion rewrote files the step also wrote, so the whole undo is refused.
    EXPECT_FALSE(step.undo(&error));
    EXPECT_TRUE(error.contains("changed since")) << error.toStdString();
    // Nothing is partly undone: the folder stays exactly as the later deletion left it.
    EXPECT_EQ(folderFiles(dir_.path()), later);
}

TEST(DeletionTexts, SayWhatGoesWithTheDeletedEntry) {
    struct Case {
        QString text;
        const char* expected;
    };
    // The braces fill the summary's fields in order; the station texts use the first and third
    // numbers, the line texts the second and third, and an all-zero summary gives the short form.
    const Case cases[] = {
        {StationDeletionText("Markt", {2, 0, 4}),
         "Markt is served by 2 lines and 4 timetables; its times are removed from them."},
        {StationDeletionText("Markt", {1, 0, 1}),
         "Markt is served by 1 line and 1 timetable; its times are removed from them."},
        {StationDeletionText("Markt", {}), "Markt is served by no line."},
        {LineDeletionText("4", {0, 12, 6}),
         "4 stops at 12 stations and has 6 timetables; they are deleted with it."},
        {LineDeletionText("4", {}), "4 has no stations and no timetables."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
}
