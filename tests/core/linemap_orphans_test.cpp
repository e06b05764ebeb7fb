#include "line_map_fixture.h"

#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/map_edits.h"
#include "linemap/line_map_content.h"
#include "linemap/map_drawing_removal.h"
#include "store/data_module.h"
#include "store/project_file.h"
#include "timetable/network_cascades.h"

#include <gtest/gtest.h>

namespace ruvitrax::test {
namespace {

using LineMapOrphansTest = LineMapTownTest;

// The data lines of a PTF file whose first column has the value.
int rowsStartingWith(const QByteArray& file, int value) {
    int count = 0;
    for (const QByteArray& line : file.split('\n'))
        if (line.startsWith(QByteArray::number(value) + ','))
            ++count;
    return count;
}

// The rows of a map-wide table file of (LineMapID, LineID, ...) for the line.
int mapRowsOfLine(const QByteArray& file, int lineID) {
    int count = 0;
    for (const QByteArray& line : file.split('\n')) {
        const QList<QByteArray> cells = line.split(',');
        if (cells.size() > 2 && cells[1].trimmed() == QByteArray::number(lineID) &&
            !line.startsWith('"'))
            ++count;
    }
    return count;
}

// Line L2 is drawn on both maps, has a moved label and stations on both maps.
TEST_F(LineMapOrphansTest, DeletingALineTakesItsDrawingOffEveryMap) {
    const QStringList mapWideFiles = {QStringLiteral("line_map_lines.ptf"),
                                      QStringLiteral("line_map_line_sections.ptf"),
                                      QStringLiteral("line_map_line_intersections.ptf"),
                                      QStringLiteral("line_map_line_text_offset.ptf")};
    for (const QString& file : mapWideFiles.mid(0, 2))
        ASSERT_GT(mapRowsOfLine(readBytes(path(file)), 2), 1) << file.toStdString();
    ASSERT_EQ(rowsStartingWith(readBytes(path(QStringLiteral("lms_2.ptf"))), 2), 2);

    ASSERT_TRUE(DeleteLineEverywhere(2));

    for (const QString& file : mapWideFiles)
        EXPECT_EQ(mapRowsOfLine(readBytes(path(file)), 2), 0) << file.toStdString();
    for (const char* file : {"lms_1.ptf", "lms_2.ptf"})
        EXPECT_EQ(rowsStartingWith(readBytes(path(QString::fromLatin1(file))), 2), 0) << file;
    // The other lines keep their drawing and places.
    EXPECT_EQ(rowsStartingWith(readBytes(path(QStringLiteral("lms_1.ptf"))), 3), 3);

    // After a fresh load nothing of it is drawn or counted, and nothing is reported missing.
    ASSERT_TRUE(LoadProject(path(QStringLiteral("LinemapTown.ppr"))));
    TLineMapPrefs prefs;
    const LineMapContent map = readMap(kTownMap, prefs);
    EXPECT_EQ(map.line(2), nullptr);
    EXPECT_EQ(map.Lines.size(), 5u);
    for (const MapStationPlace& place : map.Stations)
        EXPECT_NE(place.LineID, 2) << place.StationID;
    EXPECT_TRUE(map.Problems.isEmpty()) << joined(map.Problems);
    EXPECT_TRUE(FindMapOrphans(kBrokenMap).empty());
}

// Centre (2) is an interchange with a rule of its own; East (3) has a name rule on L1.
TEST_F(LineMapOrphansTest, DeletingAStationTakesItsPlacesAndRulesOffEveryMap) {
    struct Case {
        int station;
        const char* ruleFile;
        int rulesBefore; // rows of the rule file that name the station
    };
    for (const Case& c : {Case{2, "lmimsp_1.ptf", 1}, Case{3, "lmisp_1.ptf", 1}}) {
        SCOPED_TRACE(c.station);
        const QString ruleFile = path(QString::fromLatin1(c.ruleFile));
        auto rulesNaming = [&] {
            return readBytes(ruleFile).count(c.station == 2 ? "\n2," : ",0,3,");
        };
        ASSERT_EQ(rulesNaming(), c.rulesBefore);
        ASSERT_TRUE(DeleteStationEverywhere(c.station));
        EXPECT_EQ(rulesNaming(), 0);
        const QByteArray places = readBytes(path(QStringLiteral("lms_1.ptf")));
        for (const QByteArray& line : places.split('\n')) {
            const QList<QByteArray> cells = line.split(',');
            if (cells.size() > 3) {
                EXPECT_NE(cells[2].trimmed(), QByteArray::number(c.station)) << line.data();
            }
        }
        TLineMapPrefs prefs;
        const LineMapContent map = readMap(kTownMap, prefs);
        for (const MapStationPlace& place : map.Stations)
            EXPECT_NE(place.StationID, c.station);
        EXPECT_TRUE(map.Problems.isEmpty()) << joined(map.Problems);
    }
}

// A project saved before deletions cleaned the maps: the line's row is gone from lines.ptf,
// its drawing is still on the map.
void deleteLineRowOnly(int lineID) {
    Table& lines = dm1().cdsLines;
    lines.open();
    lines.setIndexName(QStringLiteral("idxID"));
    ASSERT_TRUE(lines.findKey({FieldValue(qint64(lineID))}));
    lines.remove();
    lines.close();
}

TEST_F(LineMapOrphansTest, AMapWithTheDrawingOfAGoneLineLeavesItOutAndSaysSo) {
    deleteLineRowOnly(3);
    TLineMapPrefs prefs;
    const LineMapContent map = readMap(kTownMap, prefs);
    EXPECT_EQ(map.line(3), nullptr);
    EXPECT_EQ(map.Lines.size(), 5u);
    for (const MapStationPlace& place : map.Stations)
        EXPECT_NE(place.LineID, 3);
    ASSERT_EQ(map.Problems.size(), 1) << joined(map.Problems);
    EXPECT_TRUE(map.Problems[0].contains(QStringLiteral("line with the ID 3")));
}

TEST_F(LineMapOrphansTest, TheEditorDropsGoneLinesAndStationsAsOneStepThatCanBeUndone) {
    deleteLineRowOnly(3);
    Table& stations = dm1().cdsStations;
    stations.open();
    stations.setIndexName(QStringLiteral("idxID"));
    ASSERT_TRUE(stations.findKey({FieldValue(qint64(8))})); // Mill, on L4 only
    stations.remove();
    stations.close();
    const QByteArray placesBefore = readBytes(path(QStringLiteral("lms_1.ptf")));

    LineMapEditor editor;
    ASSERT_TRUE(editor.openMap(kTownMap));
    MapEditCommandPtr drop = MapEdits::dropMapOrphans();
    ASSERT_TRUE(drop->apply(editor));
    EXPECT_TRUE(FindMapOrphans(kTownMap).empty());
    EXPECT_EQ(mapRowsOfLine(readBytes(path(QStringLiteral("line_map_line_sections.ptf"))), 3), 0);
    const QByteArray placesAfter = readBytes(path(QStringLiteral("lms_1.ptf")));
    EXPECT_EQ(rowsStartingWith(placesAfter, 3), 0);
    EXPECT_FALSE(placesAfter.contains(",8,250,300"));
    EXPECT_EQ(editor.content().line(3), nullptr);

    drop->revert(editor);
    EXPECT_EQ(FindMapOrphans(kTownMap).LineIDs, std::set<int>{3});
    EXPECT_EQ(FindMapOrphans(kTownMap).StationIDs, std::set<int>{8});
    EXPECT_EQ(rowsStartingWith(readBytes(path(QStringLiteral("lms_1.ptf"))), 3),
              rowsStartingWith(placesBefore, 3));

    // A map without orphans gives a step that changes nothing, which the undo stack drops.
    ASSERT_TRUE(drop->apply(editor));
    EXPECT_FALSE(MapEdits::dropMapOrphans()->apply(editor));
}

} // namespace
} // namespace ruvitrax::test
