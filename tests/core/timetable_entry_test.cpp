/*
 * Table-driven tests of the cell-entry rules, without any session or model. GetTimeStringState and
 * StringToInterval classify stored texts. checkCellEntry judges the text at one cell of a grid
 * built by gridOf and gives an outcome, the cell texts to write, a warning flag, and whether to
 * offer the interval to the rows below. intervalBelow and applyCellTexts are tried on the rows
 * under an interval, and each failure message carries its case's description.
 */
#include "test_support.h"
#include "timetable/cell_entry.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

using Outcome = CellEntryResult::Outcome;

// A grid of distinct stations from its courses, each a column of texts top to bottom; as many
// rows as the longest course, at least `positions`.
TimetableGrid gridOf(const QList<QStringList>& courses, int positions = 0) {
    // The row count is the longest course's length or positions, whichever is larger; for example,
    // courses of 2 and 4 texts with positions 3 give 4 rows.
    for (const QStringList& course : courses)
        positions = std::max(positions, int(course.size()));
    QList<int> stations;
    // Stations are numbered from 1 up to the row count, so no station appears twice in a grid.
    for (int p = 0; p < positions; ++p)
        stations.append(p + 1);
    TimetableGrid grid(stations, int(courses.size()));
    for (qsizetype c = 0; c < courses.size(); ++c)
        grid.setCourse(int(c), courses[c]);
    return grid;
}

} // namespace

TEST(TimetableCellState, TextsAndTheirStates) {
    struct Case {
        QString text;
        TCellState state;
        // -1 for any text that StringToInterval does not read as minutes.
        int interval;
    };
    // The classification is stricter than the reading: 20Min is an error, yet it reads as 20
    // minutes. Stored times need a colon, so 705 is an error here even though 730 is accepted when
    // typed; 24:00 and 07:60 are out of range.
    const Case cases[] = {
        {"", TCellState::csNone, -1},           {"     ", TCellState::csNone, -1},
        {"20 Min", TCellState::csInterval, 20}, {"0 Min", TCellState::csInterval, 0},
        {"20Min", TCellState::csError, 20}, // no blank before "Min"
        {"-5 Min", TCellState::csError, -1},    {"07:05", TCellState::csTime, -1},
        {"7:05", TCellState::csTime, -1},       {"23:59", TCellState::csTime, -1},
        {"24:00", TCellState::csError, -1},     {"07:60", TCellState::csError, -1},
        {":05", TCellState::csError, -1},       {"705", TCellState::csError, -1},
        {"07*05", TCellState::csError, -1},     {"ab", TCellState::csError, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTimeStringState(c.text), c.state) << c.text.toStdString();
        EXPECT_EQ(StringToInterval(c.text), c.interval) << c.text.toStdString();
    }
}

TEST(TimetableCellEntry, TypedTextsGiveTheseCells) {
    struct Case {
        const char* what;
        QList<QStringList> courses; // the typed text stands at `course`, `position`
        int course, position;
        // The longest ride in minutes. A full time or bare minutes beyond it only warn, as 06:50
        // after 06:10 does with 30, while +40 with 30 is refused.
        int maxDrive;
        // =, s and S copy the cell above and are refused in the first row or below a faulty cell.
        // a or min mark an interval, which is refused for 0 or without a number. +n adds n minutes
        // and is refused without a time above or for a whole day, +1440.
        Outcome outcome;
        // Empty for a blank text and for an accepted time out of range, such as 25:00 or 7:61.
        QString text; // the cell's new text when accepted
        // Set for a ride beyond the limit, for an interval with no time to its left or of a day or
        // more, and for a time off the beat of an interval to its left. With 06:00 and 20 Min to
        // the left, 07:00 lies 60 minutes on, three beats, while 07:10 lies 70 minutes on and
        // warns; 05:00, earlier than 06:00, warns, and so does any time after 0 Min.
        bool warning;
    };
    const int noLimit = 720;
    // Bare minutes take the hour of the time above: 5 under 06:10 is less than 10, so it moves to
    // 07:05, while 15 gives 06:15. Equal minutes keep the hour within one column but move to the
    // next hour from the column to the left, so 10 beside 06:10 gives 07:10. From the left, the
    // nearest time at or above the row counts, so 25 uses 06:20 and gives 06:25, and 5 after 23:50
    // wraps to 00:05. Three or four digits read as hours and minutes, and one digit after a point
    // is tens, so 7.5 gives 07:50.
    const Case cases[] = {
        {"minutes after the time above",
         {{"06:10", "5"}},
         0,
         1,
         noLimit,
         Outcome::Accepted,
         "07:05",
         false},
        {"minutes later in the same hour",
         {{"06:10", "15"}},
         0,
         1,
         noLimit,
         Outcome::Accepted,
         "06:15",
         false},
        {"equal minutes in the same column keep the hour",
         {{"06:10", "10"}},
         0,
         1,
         noLimit,
         Outcome::Accepted,
         "06:10",
         false},
        {"equal minutes from the column to the left are the next hour",
         {{"06:10"}, {"10"}},
         1,
         0,
         noLimit,
         Outcome::Accepted,
         "07:10",
         false},
        {"minutes take the nearest time at or above the row to the left",
         {{"06:10", "06:20", "06:30"}, {"", "25", ""}},
         1,
         1,
         noLimit,
         Outcome::Accepted,
         "06:25",
         false},
        {"minutes past 23 o'clock wrap to 0",
         {{"23:50", "5"}},
         0,
         1,
         noLimit,
         Outcome::Accepted,
         "00:05",
         false},
        {"minutes without any time before", {{"5"}}, 0, 0, noLimit, Outcome::Refused, "", false},
        {"60 is no minute", {{"06:10", "60"}}, 0, 1, noLimit, Outcome::Refused, "", false},
        {"plus minutes", {{"06:10", "+12"}}, 0, 1, noLimit, Outcome::Accepted, "06:22", false},
        {"plus minutes past midnight",
         {{"23:50", "+20"}},
         0,
         1,
         noLimit,
         Outcome::Accepted,
         "00:10",
         false},
        {"plus a whole day", {{"06:10", "+1440"}}, 0, 1, noLimit, Outcome::Refused, "", false},
        {"plus without a time before", {{"+5"}}, 0, 0, noLimit, Outcome::Refused, "", false},
        {"plus beyond the longest ride is refused",
         {{"06:10", "+40"}},
         0,
         1,
         30,
         Outcome::Refused,
         "",
         false},
        {"four digits", {{"0730"}}, 0, 0, noLimit, Outcome::Accepted, "07:30", false},
        {"three digits", {{"730"}}, 0, 0, noLimit, Outcome::Accepted, "07:30", false},
        {"colon", {{"7:30"}}, 0, 0, noLimit, Outcome::Accepted, "07:30", false},
        {"point", {{"7.30"}}, 0, 0, noLimit, Outcome::Accepted, "07:30", false},
        {"one digit after the point is tens of minutes",
         {{"7.5"}},
         0,
         0,
         noLimit,
         Outcome::Accepted,
         "07:50",
         false},
        {"a stored time passes again",
         {{"07:05"}},
         0,
         0,
         noLimit,
         Outcome::Accepted,
         "07:05",
         false},
        {"hours above 23 empty the cell", {{"25:00"}}, 0, 0, noLimit, Outcome::Accepted, "", false},
        {"minutes above 59 empty the cell",
         {{"7:61"}},
         0,
         0,
         noLimit,
         Outcome::Accepted,
         "",
         false},
        {"a separator at the fourth place",
         {{"123:4"}},
         0,
         0,
         noLimit,
         Outcome::Refused,
         "",
         false},
        {"a separator at the end", {{"12:"}}, 0, 0, noLimit, Outcome::Refused, "", false},
        {"two separators", {{"1:2:3"}}, 0, 0, noLimit, Outcome::Refused, "", false},
        {"a letter in a time", {{"7:3x"}}, 0, 0, noLimit, Outcome::Refused, "", false},
        {"a ride longer than the limit is a warning",
         {{"06:10", "06:50"}},
         0,
         1,
         30,
         Outcome::Accepted,
         "06:50",
         true},
        {"a ride within the limit",
         {{"06:10", "06:50"}},
         0,
         1,
         45,
         Outcome::Accepted,
         "06:50",
         false},
        {"minutes beyond the ride limit are a warning",
         {{"06:10", "55"}},
         0,
         1,
         30,
         Outcome::Accepted,
         "06:55",
         true},
        {"on the beat of the interval to the left",
         {{"06:00", "06:05"}, {"20 Min", "20 Min"}, {"07:00"}},
         2,
         0,
         noLimit,
         Outcome::Accepted,
         "07:00",
         false},
        {"off the beat of the interval to the left",
         {{"06:00", "06:05"}, {"20 Min", "20 Min"}, {"07:10"}},
         2,
         0,
         noLimit,
         Outcome::Accepted,
         "07:10",
         true},
        {"not later than the time before the interval",
         {{"06:00"}, {"20 Min"}, {"05:00"}},
         2,
         0,
         noLimit,
         Outcome::Accepted,
         "05:00",
         true},
        {"a stored interval of 0 minutes gives no beat",
         {{"06:00"}, {"0 Min"}, {"06:20"}},
         2,
         0,
         noLimit,
         Outcome::Accepted,
         "06:20",
         true},
        {"same as above", {{"06:10", "="}}, 0, 1, noLimit, Outcome::Accepted, "06:10", false},
        {"s copies an interval",
         {{"20 Min", "s"}},
         0,
         1,
         noLimit,
         Outcome::Accepted,
         "20 Min",
         false},
        {"S copies an empty cell", {{"", "S"}}, 0, 1, noLimit, Outcome::Accepted, "", false},
        {"same as above in the first row", {{"="}}, 0, 0, noLimit, Outcome::Refused, "", false},
        {"same as an invalid cell", {{"07*10", "="}}, 0, 1, noLimit, Outcome::Refused, "", false},
        {"interval with a",
         {{"06:00"}, {"a10"}},
         1,
         0,
         noLimit,
         Outcome::Accepted,
         "10 Min",
         false},
        {"interval with min in capitals",
         {{"06:00"}, {"20MIN"}},
         1,
         0,
         noLimit,
         Outcome::Accepted,
         "20 Min",
         false},
        {"a stored interval passes again",
         {{"06:00"}, {"20 Min"}},
         1,
         0,
         noLimit,
         Outcome::Accepted,
         "20 Min",
         false},
        {"interval without a time to its left is a warning",
         {{""}, {"A20"}},
         1,
         0,
         noLimit,
         Outcome::Accepted,
         "20 Min",
         true},
        {"interval of a day or more is a warning",
         {{"06:00"}, {"a1440"}},
         1,
         0,
         noLimit,
         Outcome::Accepted,
         "1440 Min",
         true},
        {"interval of no minutes", {{"06:00"}, {"a0"}}, 1, 0, noLimit, Outcome::Refused, "", false},
        {"interval without a number",
         {{"06:00"}, {"amin"}},
         1,
         0,
         noLimit,
         Outcome::Refused,
         "",
         false},
        {"anything else", {{"x"}}, 0, 0, noLimit, Outcome::Refused, "", false},
        {"empty", {{"   "}}, 0, 0, noLimit, Outcome::Accepted, "", false},
    };
    for (const Case& c : cases) {
        const TimetableGrid grid = gridOf(c.courses, 3);
        const CellEntryResult result = checkCellEntry(grid, c.course, c.position, c.maxDrive);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        // A refused text writes nothing, so its changes must be empty; warning is not checked.
        if (c.outcome == Outcome::Refused) {
            EXPECT_TRUE(result.changes.isEmpty()) << c.what;
            continue;
        }
        // An accepted text changes exactly one cell: its own, at the typed course and position.
        ASSERT_EQ(result.changes.size(), 1) << c.what;
        EXPECT_EQ(result.changes[0], (CellText{c.course, c.position, c.text})) << c.what;
        EXPECT_EQ(result.warning, c.warning) << c.what;
    }
}

TEST(TimetableCellEntry, FollowingACourseFillsTheColumnDown) {
    struct Case {
        const char* what;
        QList<QStringList> courses;
        int course, position;
        // Refused when no row above has times in both courses, when a time and an interval meet
        // across the followed course, when that course has a faulty cell, or when the number names
        // the course itself, no course, or is not whole.
        bool refused;
        QStringList filled; // the texts from the cell down
    };
    // First case traced: courses 0 and 2 both have a time in row 0, 06:00 and 06:30, so the offset
    // is 30 minutes; 06:07 and 06:20 become 06:37 and 06:50, and the gap stays empty. In the
    // second case, 23:50 and 00:20 are 30 minutes apart across midnight, which gives 00:28 and
    // 00:40. The number after =, s or S counts courses from 1.
    const Case cases[] = {
        {"shifted by the offset in the row above",
         {{"06:00", "06:07", "", "06:20"}, {}, {"06:30", "=1"}},
         2,
         1,
         false,
         {"06:37", "", "06:50"}},
        {"s and S name a course too",
         {{"23:50", "23:58", "00:10"}, {"00:20", "S1"}},
         1,
         1,
         false,
         {"00:28", "00:40"}},
        {"intervals are copied while the course showed no time",
         {{"06:00", "06:05", "06:10"}, {"20 Min", "20 Min", "20 Min"}, {"06:00"}, {"=2"}},
         3,
         0,
         false,
         {"20 Min", "20 Min", "20 Min"}},
        {"no row above with times in both courses",
         {{"06:00", "06:05"}, {"", "=1"}},
         1,
         1,
         true,
         {}},
        {"a time below an interval of the course",
         {{"06:00", "20 Min", "06:20"}, {"06:30", "", "=1"}},
         1,
         2,
         true,
         {}},
        {"an interval below a time of the course",
         {{"06:00", "06:05", "20 Min"}, {"06:30", "=1"}},
         1,
         1,
         true,
         {}},
        {"an invalid cell of the course",
         {{"06:00", "06:05", "x"}, {"06:30", "=1"}},
         1,
         1,
         true,
         {}},
        {"its own course", {{"06:00", "=1"}}, 0, 1, true, {}},
        {"a course that is not there", {{"06:00"}, {"06:30", "=9"}}, 1, 1, true, {}},
        {"not a whole number", {{"06:00", "06:05"}, {"06:30", "=1.5"}}, 1, 1, true, {}},
    };
    for (const Case& c : cases) {
        // No minimum row count here, so each grid is only as long as its longest course.
        const TimetableGrid grid = gridOf(c.courses);
        const CellEntryResult result = checkCellEntry(grid, c.course, c.position, 720);
        if (c.refused) {
            EXPECT_TRUE(result.refused()) << c.what;
            continue;
        }
        ASSERT_EQ(result.outcome, Outcome::CourseFollowed) << c.what;
        QStringList filled;
        // Every change lies in the typed course, and their texts, in order, form the column from
        // the typed cell down.
        for (const CellText& change : result.changes) {
            EXPECT_EQ(change.course, c.course) << c.what;
            filled.append(change.text);
        }
        EXPECT_EQ(filled, c.filled) << c.what << ": " << joined(filled);
    }
}

TEST(TimetableCellEntry, IntervalAboveTheLastRowOffersTheRowsBelow) {
    TimetableGrid grid =
        gridOf({{"06:00", "06:05", "", "06:15"}, {"", "", "06:40", ""}, {"a20"}}, 4);
    // The row-0 interval in course 2 is accepted and offered to the rows below because rows below
    // exist; the one-row grid at the end gets no offer.
    const CellEntryResult result = checkCellEntry(grid, 2, 0, 720);
    ASSERT_EQ(result.outcome, Outcome::Accepted);
    EXPECT_TRUE(result.offerIntervalBelow);
    // applyCellTexts writes the accepted 20 Min into the grid before the rows below are worked
    // out.
    applyCellTexts(grid, result.changes);

    // The nearest filled cell to the left is a time in every row, in either course.
    const QList<CellText> below = intervalBelow(grid, 2, 0, grid.text(2, 0));
    QStringList texts;
    for (const CellText& change : below)
        texts.append(change.text);
    // Four texts for four rows, the typed row included: row 2 finds 06:40 in course 1, and the
    // other rows find a time in course 0.
    EXPECT_EQ(texts, QStringList({"20 Min", "20 Min", "20 Min", "20 Min"})) << joined(texts);

    TimetableGrid gapped = gridOf({{"06:00", "", "06:10"}, {"a10"}}, 3);
    QStringList gappedTexts;
    for (const CellText& change : intervalBelow(gapped, 1, 0, QStringLiteral("10 Min")))
        gappedTexts.append(change.text);
    // Row 1 has no time to its left, so it gets an empty text instead of the interval.
    EXPECT_EQ(gappedTexts, QStringList({"10 Min", "", "10 Min"})) << joined(gappedTexts);

    // A one-row grid has no rows below, so nothing is offered.
    EXPECT_FALSE(checkCellEntry(gridOf({{"06:00"}, {"a20"}}, 1), 1, 0, 720).offerIntervalBelow);
}
