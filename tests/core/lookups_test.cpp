/*
 * Tests the store's lookups and its line-colour and line-connection edits against a project
 * folder. The fixture posts two stations, two lines, one day group, one line map and one
 * connection into the in-memory tables, then opens the project file. Each test reads these rows
 * back through the lookup functions. The write tests compare the written .ptf files with expected
 * tables. With a write-protected folder, they check that a failed write is reported and that the
 * table keeps its earlier rows.
 */
#include "store/data_module.h"
#include "store/line_colors.h"
#include "store/line_connections.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Opens the table, appends one record whose fields take the values in column order, posts it and
// closes it again. A failed post records a fatal failure and returns from this helper only.
void addRow(Table& table, const QList<FieldValue>& values) {
    table.open();
    table.append();
    for (int f = 0; f < values.size(); ++f)
        table.field(f).setValue(values[f]);
    ASSERT_TRUE(table.post());
    table.close();
}

FieldValue i(qint64 v) {
    return FieldValue(v);
}
FieldValue s(const char* v) {
    return FieldValue(QString::fromUtf8(v));
}

class Lookups : public ProjectFolderTest {
protected:
    void SetUp() override {
        Tdm1& dm = dm1();
        addRow(dm.cdsStations, {i(2), s("hauptbahnhof")});
        addRow(dm.cdsStations, {i(7), s("Markt")});
        addRow(dm.cdsLines, {i(3), s("N5")});
        addRow(dm.cdsLines, {i(1), s("1")});
        addRow(dm.cdsDayGroups, {i(4), s("Sa"), s("0000010"), s("Samstag")});
        addRow(dm.cdsLineMaps, {i(1), s("Karte 1")});
        addRow(dm.cdsLineConnections, {i(1), i(3), i(4), i(1)});
        openProjectFile();
    }
};

} // namespace

TEST_F(Lookups, FindOnlyExactNamesAndIds) {
    EXPECT_EQ(StationIdByName("Markt"), 7);
    EXPECT_EQ(StationIdByName("hauptbahnhof"), 2);
    // Names match case-sensitively: the lower-case station is found only as written, and a
    // capitalised spelling returns -1.
    EXPECT_EQ(StationIdByName("Hauptbahnhof"), -1);
    EXPECT_EQ(StationIdByName("markt"), -1);
    EXPECT_EQ(StationIdByName(""), -1);
    EXPECT_EQ(StationNameById(7), QString("Markt"));
    EXPECT_EQ(StationNameById(3), QString());

    EXPECT_EQ(LineIdByName("N5"), 3);
    EXPECT_EQ(LineIdByName("n5"), -1);
    EXPECT_EQ(LineNameById(1), QString("1"));
    EXPECT_EQ(LineNameById(2), QString());
    EXPECT_EQ(LineCount(), 2);

    EXPECT_EQ(DayGroupIdByName("Sa"), 4);
    EXPECT_EQ(DayGroupIdByName("SA"), -1);
    EXPECT_TRUE(DayGroupInUse(4));
    EXPECT_FALSE(DayGroupInUse(5));

    EXPECT_EQ(LineMapIdByName("Karte 1"), 1);
    EXPECT_EQ(LineMapIdByName("karte 1"), -1);

    // Each leaves its table closed with its index current.
    EXPECT_FALSE(dm1().cdsStations.isOpen());
    EXPECT_EQ(dm1().cdsStations.indexName(), QString("idxID"));
}

TEST_F(Lookups, LineColorIsTheLinesOwnElseTheProjectDefaultElseBlack) {
    Tdm1& dm = dm1();
    addRow(dm.cdsLineGraphic, {i(1), i(0), i(128), i(255)});
    // The colour packs red + 256 * green + 65536 * blue, so red 0, green 128 and blue 255 give
    // 32768 + 16711680 = 16744448.
    EXPECT_EQ(LineColor(1), 0 + 256 * 128 + 65536 * 255);
    EXPECT_EQ(LineColor(3), 0); // no own colour, no preferences row
    addRow(dm.cdsPrefs, {s("Stadt.ppr"), i(255), i(0), i(0)});
    EXPECT_EQ(LineColor(3), 255);
}

TEST_F(Lookups, SetLineColorAddsOrChangesTheRowAndWritesTheFile) {
    ASSERT_TRUE(SetLineColor(3, 10, 20, 30));
    ASSERT_TRUE(SetLineColor(1, 1, 2, 3));
    ASSERT_TRUE(SetLineColor(3, 40, 50, 60));
    EXPECT_EQ(LineColor(3), 40 + 256 * 50 + 65536 * 60);
    EXPECT_EQ(read("line_graphic.ptf"), ptfTable({"LineID", "ColorRed", "ColorGreen", "ColorBlue"},
                                                 {"1,1,2,3", "3,40,50,60"}));
}

TEST_F(Lookups, AFailedColourWriteLeavesTheTableAsItWas) {
    ASSERT_TRUE(SetLineColor(3, 10, 20, 30));
    WriteProtectedFolder guard(dir_.path());
    if (!guard.effective())
        GTEST_SKIP() << "cannot make a folder read-only for root here (no chattr)";
    // Both the change of an existing row and the addition of a new one fail. The colour and the
    // row count afterwards show that only the row written before the guard remains.
    EXPECT_FALSE(SetLineColor(3, 40, 50, 60));
    EXPECT_FALSE(SetLineColor(1, 1, 2, 3));
    EXPECT_EQ(LineColor(3), 10 + 256 * 20 + 65536 * 30);
    dm1().cdsLineGraphic.open();
    EXPECT_EQ(dm1().cdsLineGraphic.recordCount(), 1);
}

TEST_F(Lookups, AddLineConnectionGivesTheNextIdAndRefusesATakenTriple) {
    EXPECT_EQ(AddLineConnection(3, 4, 2), 2);
    const QByteArray written = read("line_connections.ptf");
    EXPECT_EQ(written,
              ptfTable({"ID", "LineID", "DayGroupID", "Direction"}, {"1,3,4,1", "2,3,4,2"}));
    const QDateTime modified = QFileInfo(path("line_connections.ptf")).lastModified();

    // A taken triple is refused with -1, whether its direction is 1 from the fixture or 2 from the
    // row just added. Neither the file content nor its modification time changes.
    EXPECT_EQ(AddLineConnection(3, 4, 1), -1);
    EXPECT_EQ(AddLineConnection(3, 4, 2), -1);
    EXPECT_EQ(read("line_connections.ptf"), written);
    EXPECT_EQ(QFileInfo(path("line_connections.ptf")).lastModified(), modified);
    dm1().cdsLineConnections.open();
    EXPECT_EQ(dm1().cdsLineConnections.recordCount(), 2);
}

TEST_F(Lookups, NewIdsFollowTheHighestAndReuseItOnceDeleted) {
    // IDs 1, 2 and 5: the next is 6; after 6 is gone, 6 again.
    addRow(dm1().cdsLineConnections, {i(5), i(1), i(4), i(1)});
    addRow(dm1().cdsLineConnections, {i(2), i(1), i(4), i(2)});
    EXPECT_EQ(AddLineConnection(7, 4, 1), 6);
    Table& connections = dm1().cdsLineConnections;
    connections.open();
    connections.setIndexName("idxID");
    ASSERT_TRUE(connections.findKey({i(6)}));
    connections.remove();
    connections.close();
    EXPECT_EQ(AddLineConnection(8, 4, 1), 6);
    resetProjectState();
    openProjectFile();
    // After the project state is reset and the file reopened, numbering starts again at 1.
    EXPECT_EQ(AddLineConnection(8, 4, 1), 1);
}

TEST_F(Lookups, ClearLineConnectionBlanksTheTripleAndWritesTheFile) {
    MessageRecorder recorder;
    EXPECT_TRUE(ClearLineConnection(1));
    EXPECT_FALSE(ClearLineConnection(9));
    // Clearing keeps connection 1's row and ID but writes nulls for its line, day group and
    // direction, so day group 4 is no longer in use.
    EXPECT_EQ(read("line_connections.ptf"),
              ptfTable({"ID", "LineID", "DayGroupID", "Direction"}, {"1,null,null,null"}));
    EXPECT_FALSE(DayGroupInUse(4));
    // A blanked connection frees its triple.
    EXPECT_EQ(AddLineConnection(3, 4, 1), 2);
    // Neither the cleared connection nor the unknown ID 9 shows a message.
    EXPECT_TRUE(recorder.messages().isEmpty());
}

TEST_F(Lookups, LineConnectionWritesThatFailAreReportedAndUndone) {
    WriteProtectedFolder guard(dir_.path());
    if (!guard.effective())
        GTEST_SKIP() << "cannot make a folder read-only for root here (no chattr)";
    MessageRecorder recorder;
    EXPECT_EQ(AddLineConnection(3, 4, 2), -1);
    EXPECT_FALSE(ClearLineConnection(1));
    EXPECT_EQ(recorder.messages().size(), 2);
    EXPECT_TRUE(DayGroupInUse(4));
    Table& connections = dm1().cdsLineConnections;
    connections.open();
    EXPECT_EQ(connections.recordCount(), 1);
    connections.first();
    EXPECT_EQ(connections.fieldByName("LineID").asInteger(), 3);
}
