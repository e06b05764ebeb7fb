/*
 * Tests that a table file whose read failed is never written over. Each saver refuses it, a later
 * load that succeeds allows writing again, and each editing or import action that writes the table
 * or takes ids from it is refused before any file changes. Every case damages one file of a
 * DamagedSampleCopy, records the messages, and checks that the file is unchanged and that its path
 * appears in a message.
 */
#include "linemap/editing/line_map_editor.h"
#include "store/data_module.h"
#include "store/line_connections.h"
#include "store/line_edits.h"
#include "store/line_maps.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "store/project_loaders.h"
#include "store/project_options.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "store/station_edits.h"
#include "test_paths.h"
#include "test_support.h"
#include "timetable/network_cascades.h"
#include "timetable/timetable_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <map>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Uses ProjectFolderTest as it is; the subclass only gives these tests their own name.
class UnreadableTables : public ProjectFolderTest {};

} // namespace

// Per-map files and entries without a file name are skipped. Every other table file is damaged in
// turn, and saveTableFile must fail with exactly one message naming its full path.
TEST_F(UnreadableTables, AreKeptByTheirSaversAndNamedInTheRefusal) {
    for (const TableFile& file : projectTableFiles()) {
        if (!file.fileName || file.place == TableFile::Place::PerMap)
            continue;
        const QString name = QString::fromLatin1(file.fileName);
        SCOPED_TRACE(name.toStdString());
        DamagedSampleCopy sample(name);
        MessageRecorder recorder;
        EXPECT_FALSE(saveTableFile(file));
        EXPECT_TRUE(sample.unchanged());
        EXPECT_EQ(recorder.messages(),
                  QStringList{QStringLiteral("The file %1 could not be read; it is kept as it is "
                                             "and not overwritten")
                                  .arg(sample.path(name))});
    }
}

TEST_F(UnreadableTables, AnotherLoadThatSucceedsLetsTheTableBeWrittenAgain) {
    DamagedSampleCopy sample(QStringLiteral("line_graphic.ptf"));
    // The damaged copy must first mark the line graphic table unreadable. After the file is
    // replaced by a readable one-row table, the load that succeeds must clear that mark so the
    // save goes through.
    ASSERT_TRUE(tableUnreadable(&Tdm1::cdsLineGraphic));
    writeBytes(sample.path("line_graphic.ptf"),
               ptfTable({"LineID", "ColorRed", "ColorGreen", "ColorBlue"}, {"1,255,0,0"}));
    ASSERT_TRUE(LoadLineGraphic());
    EXPECT_FALSE(tableUnreadable(&Tdm1::cdsLineGraphic));
    EXPECT_TRUE(SaveLineGraphic());
}

// What the editors and the timetable import change, each against every table it writes or
// takes its numbers from: refused before any file is touched.
TEST_F(UnreadableTables, EveryChangeThatWouldWriteThemIsRefusedLeavingTheFolderAsItWas) {
    const auto stationOfLine1 = [] { return lineStationIds(1).value(0, -1); };
    struct Change {
        const char* what;
        std::function<bool()> run;
        QStringList tables;
    };
    // Each change lists the tables it writes or takes ids from, and it is run once per listed
    // table with only that table damaged.
    const Change changes[] = {
        {"new timetable",
         [] {
             return StoreNewTimetable(4, 3, 1, lineStationIds(4), {{480, 490}}) > 0;
         },
         {"line_connections.ptf"}},
        {"new stations",
         [] { return !CreateStationsFromLines({"Neu"}, {}, true, false).created.isEmpty(); },
         {"stations.ptf", "newstations.ptf"}},
        {"rename station",
         [] { return RenameStation(StationNameById(1), "Anders") == RenameResult::Renamed; },
         {"stations.ptf"}},
        {"delete station",
         [&] { return DeleteStationEverywhere(stationOfLine1()); },
         {"stations.ptf", "newstations.ptf", "line_stations.ptf", "line_connections.ptf"}},
        {"new line", [] { return CreateLine("Neu").created(); }, {"lines.ptf"}},
        {"rename line",
         [] { return RenameLine(LineNameById(1), "Anders") == RenameResult::Renamed; },
         {"lines.ptf"}},
        {"line colour",
         [] { return StoreLineColorChoice(1, false, 1, 2, 3); },
         {"line_graphic.ptf"}},
        {"delete line",
         [] { return DeleteLineEverywhere(1); },
         {"lines.ptf", "line_stations.ptf", "line_connections.ptf", "line_graphic.ptf"}},
        {"line stations",
         [] {
             QList<int> stops = lineStationIds(1);
             std::reverse(stops.begin(), stops.end());
             return SaveLineStationList(1, stops);
         },
         {"line_stations.ptf", "line_connections.ptf"}},
        {"project options",
         [] { return SaveProjectOptions(1, 2, 3, "30", ReadDayGroupWorkingList()); },
         {"prefs.ptf", "daygroups.ptf", "SampleTown.ppr", "line_connections.ptf"}},
        {"new line map", [] { return AddLineMap("Neu") > 0; }, {"line_maps.ptf"}},
        {"delete line map",
         [] { return DeleteLineMap(1); },
         {"line_maps.ptf", "line_map_prefs.ptf", "line_map_lines.ptf", "line_map_line_sections.ptf",
          "line_map_line_intersections.ptf", "line_map_line_text_visible.ptf",
          "line_map_line_text_color.ptf", "line_map_line_text_offset.ptf"}},
        {"line map editor",
         [] {
             LineMapEditor editor;
             return editor.openMap(1) && editor.openLine(1) && editor.saveLine();
         },
         {"lms_1.ptf", "lmisp_1.ptf", "lmimsp_1.ptf", "line_map_lines.ptf",
          "line_map_line_sections.ptf", "line_map_line_intersections.ptf"}},
    };
    for (const Change& change : changes) {
        for (const QString& table : change.tables) {
            SCOPED_TRACE(std::string(change.what) + " with " + table.toStdString());
            // Each pair starts from a reset project state, so nothing loaded or changed by the
            // previous run carries over.
            resetProjectState();
            DamagedSampleCopy sample(table);
            MessageRecorder recorder;
            EXPECT_FALSE(change.run());
            EXPECT_TRUE(sample.unchanged());
            // At least one message must name the damaged file; other messages may come with it.
            EXPECT_TRUE(recorder.messages().filter(sample.path(table)).size() >= 1)
                << joined(recorder.messages());
        }
    }
}
