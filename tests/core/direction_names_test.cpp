/*
 * Tests the texts for choosing a line's direction: the direction number, a dash and "towards" with
 * the station that direction runs to, direction 1 to the last listed station and direction 2 to
 * the first. A line without stations, or an ID of -1, gets only the bare numbers.
 */
#include "project_fixture.h"
#include "timetable/direction_names.h"

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

TEST(DirectionNames, EachDirectionIsNamedByTheEndItRunsTo) {
    ProjectFixture p;
    const int a = p.addStation("Hauptbahnhof");
    const int b = p.addStation("Markt");
    const int c = p.addStation("Lindenhöhe");
    const int ring = p.addLine("R", {a, b, c, a});
    const int line = p.addLine("1", {a, b, c});
    const int empty = p.addLine("2", {});
    EXPECT_EQ(DirectionChoiceTexts(line),
              QStringList({"1 \u2013 towards Lindenhöhe", "2 \u2013 towards Hauptbahnhof"}));
    // A ring ends where it starts: both directions run to it.
    EXPECT_EQ(DirectionChoiceTexts(ring),
              QStringList({"1 \u2013 towards Hauptbahnhof", "2 \u2013 towards Hauptbahnhof"}));
    EXPECT_EQ(DirectionChoiceTexts(empty), QStringList({"1", "2"}));
    EXPECT_EQ(DirectionChoiceTexts(-1), QStringList({"1", "2"}));
}
