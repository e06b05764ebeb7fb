/*
 * Tests the station, line, day-group and option edits that write through to the project's files.
 * It covers creating stations from memo lines, renaming stations and lines, and telling a taken
 * name apart from a failed write. It also covers storing a line's own or the standard colour, and
 * adding, renaming and saving day groups with the project options. Each test builds its own
 * ProjectFixture and checks both the lookups and the written file text.
 */
#include "project_fixture.h"
#include "store/data_module.h"
#include "store/line_edits.h"
#include "store/lookups.h"
#include "store/project_options.h"
#include "store/station_edits.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Lists the StationID column of the new-stations table in insertion order, with no index set.
QList<qint64> newStationIds() {
    Table& ns = dm1().cdsNewStations;
    ns.open();
    ns.setIndexName(QString());
    QList<qint64> ids;
    for (ns.first(); !ns.eof(); ns.next())
        ids.append(ns.fieldByName("StationID").asInteger());
    ns.close();
    return ids;
}

} // namespace

TEST(NetworkEdits, CreatingStationsFromTheMemo) {
    ProjectFixture p;
    const int main = p.addStation("Main Street");
    const StationCreation r = CreateStationsFromLines({"A", "", "  B  ", "main street", "A", " "},
                                                      {"Main Street"}, true, true);
    // Blank and whitespace-only lines are dropped and the rest are trimmed. A name matching an
    // existing station regardless of case, like main street, counts as existed, and so does a
    // repeat of an earlier line, like the second A.
    EXPECT_EQ(r.memoLines, (QStringList{"A", "B", "main street", "A"}));
    EXPECT_EQ(r.created, (QStringList{"A", "B"}));
    EXPECT_EQ(r.existed, (QStringList{"main street", "A"}));
    EXPECT_TRUE(r.notSaved.isEmpty());
    EXPECT_TRUE(r.returnToBrowsing());
    // A and B take the two IDs that follow Main Street's, so B is main + 2.
    EXPECT_EQ(StationIdByName("B"), main + 2);
    EXPECT_EQ(newStationIds(), (QList<qint64>{main + 1, main + 2}));
    EXPECT_TRUE(readBytes(p.path("stations.ptf")).contains("\"B\""));

    // without "start a new list" the new ones are appended; with it, the list restarts
    CreateStationsFromLines({"C"}, {"Main Street", "A", "B"}, true, false);
    EXPECT_EQ(newStationIds().size(), 3);
    CreateStationsFromLines({"D", "E"}, {"Main Street", "A", "B", "C"}, true, true);
    EXPECT_EQ(newStationIds(), (QList<qint64>{StationIdByName("D"), StationIdByName("E")}));

    // CommaText quotes items holding a space, a quote or a comma, and doubles any embedded quotes.
    EXPECT_EQ(CommaText({"a", "b c", "say \"x\"", "d,e"}), "a,\"b c\",\"say \"\"x\"\"\",\"d,e\"");
}

TEST(NetworkEdits, RenamingKeepsIdsAndRefusesTakenOrEmptyNames) {
    ProjectFixture p;
    const int main = p.addStation("Main Street");
    p.addStation("Market");
    EXPECT_EQ(RenameStation("Main Street", "Main street"), RenameResult::Renamed);
    EXPECT_EQ(StationIdByName("Main street"), main);
    // A case-only change renames the station and keeps its ID. Another station's name is refused,
    // and the station's own name gives Unchanged.
    EXPECT_EQ(RenameStation("Main street", "Market"), RenameResult::Refused);
    EXPECT_EQ(RenameStation("Market", "Market"), RenameResult::Unchanged);
    const QByteArray before = readBytes(p.path("stations.ptf"));
    for (const char* blank : {"", "   "})
        EXPECT_EQ(RenameStation("Market", blank), RenameResult::EmptyName);
    // Empty and blank names both give EmptyName and leave stations.ptf byte for byte as before.
    EXPECT_EQ(readBytes(p.path("stations.ptf")), before);
    EXPECT_GT(StationIdByName("Market"), 0);

    const int line = CreateLine("1").id;
    ASSERT_GT(line, 0);
    EXPECT_EQ(CreateLine("1").result, CreateResult::NameTaken);
    EXPECT_EQ(RenameLine("1", " "), RenameResult::EmptyName);
    EXPECT_EQ(RenameLine("1", "1E"), RenameResult::Renamed);
    EXPECT_EQ(LineIdByName("1E"), line);
}

TEST(NetworkEdits, ACreationThatCannotBeWrittenIsToldApartFromATakenName) {
    ProjectFixture p;
    const int station = CreateStation("Market").id;
    ASSERT_GT(station, 0);
    EXPECT_EQ(CreateStation("Market").result, CreateResult::NameTaken);
    const int line = CreateLine("1").id;
    ASSERT_GT(line, 0);

    WriteProtectedFolder blocked(p.dir());
    if (!blocked.effective())
        GTEST_SKIP() << "the folder cannot be write-protected here";
    MessageRecorder recorder;
    const Creation failedStation = CreateStation("Harbour");
    EXPECT_EQ(failedStation.result, CreateResult::WriteFailed);
    EXPECT_EQ(failedStation.id, -1);
    // A failed creation gives WriteFailed with ID -1, and the lookup finds no station.
    EXPECT_LT(StationIdByName("Harbour"), 0) << "the table mirrors the file";
    EXPECT_EQ(CreateLine("2").result, CreateResult::WriteFailed);
    EXPECT_LT(LineIdByName("2"), 0);
    // The failed line creation shows a message, while the failed station creation adds none.
    EXPECT_EQ(recorder.messages(), QStringList({"Error saving the file lines.ptf"}));
}

TEST(NetworkEdits, ALineUsesItsOwnColourOrTheStandardOne) {
    ProjectFixture p;
    const int line = CreateLine("7").id;
    int r = 0, g = 0, b = 0;
    ASSERT_TRUE(StoreLineColorChoice(line, false, 10, 20, 30));
    ASSERT_TRUE(LineOwnColor(line, r, g, b));
    EXPECT_EQ(QList<int>({r, g, b}), QList<int>({10, 20, 30}));
    ASSERT_TRUE(StoreLineColorChoice(line, true, 0, 0, 0));
    // Choosing the standard colour drops the line's own colour, so LineOwnColor returns false and
    // the file no longer holds the line with red 10.
    EXPECT_FALSE(LineOwnColor(line, r, g, b));
    EXPECT_FALSE(readBytes(p.path("line_graphic.ptf")).contains(QByteArray::number(line) + ",10"));
}

TEST(NetworkEdits, DayGroupsAreAddedRenamedAndSavedWithTheOptions) {
    ProjectFixture p;
    QList<TDayGroup> groups = ReadDayGroupWorkingList();
    ASSERT_EQ(groups.size(), 3); // the default day groups
    ASSERT_TRUE(AddDayGroup(groups, "Werktag", "Mo bis Fr", "1111100"));
    EXPECT_EQ(groups.last().ID, 4);
    EXPECT_FALSE(AddDayGroup(groups, "Werktag", "other", "1000000"));
    EXPECT_FALSE(AddDayGroup(groups, "Other", "Mo bis Fr", "1000000"));
    // Both a taken name and a taken description are refused. The new group got ID 4, after the
    // three default groups.
    EXPECT_FALSE(RenameDayGroup(groups, 0, "Werktag")); // another group's name
    EXPECT_FALSE(RenameDayGroup(groups, 0, "  "));
    EXPECT_TRUE(RenameDayGroup(groups, 0, " Workdays "));
    // Renaming trims the name, while a whitespace-only name or another group's name is refused.
    EXPECT_EQ(groups[0].Group, "Workdays");

    // The drive time arrives as the text 45 and is parsed into MaxDriveMinutes. Saving also writes
    // daygroups.ptf, the .ppr file and prefs.ptf.
    ASSERT_TRUE(SaveProjectOptions(255, 0, 0, "45", groups));
    EXPECT_EQ(prjParams().MaxDriveMinutes, 45);
    EXPECT_EQ(DayGroupIdByName("Werktag"), 4);
    EXPECT_TRUE(
        readBytes(p.path("daygroups.ptf")).contains("4,\"Werktag\",\"1111100\",\"Mo bis Fr\","));
    EXPECT_TRUE(readBytes(p.path("Test.ppr")).contains(",45,"));
    EXPECT_TRUE(readBytes(p.path("prefs.ptf")).contains(",255,0,0,"));

    // letters in the drive time leave the stored value alone
    ASSERT_TRUE(SaveProjectOptions(255, 0, 0, "4x", groups));
    EXPECT_EQ(prjParams().MaxDriveMinutes, 45);
}
