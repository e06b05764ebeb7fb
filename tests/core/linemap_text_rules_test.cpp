/*
 * Checks the station-text rules of the line map: how many label positions each section angle
 * offers, what a chosen entry holds, how a stored placement maps back to its list index, and the
 * names of the interchange positions in their enum order.
 */
#include "linemap/editing/text_rules.h"

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

TEST(LineMapTextRules, ThePositionListFollowsTheOrientationOfTheSection) {
    EXPECT_EQ(StationTextPositionChoices(180).size(), 6u);
    EXPECT_EQ(StationTextPositionChoices(315).size(), 2u);
    EXPECT_EQ(StationTextPositionChoices(270).size(), 14u);
    // An angle outside the listed ones, here -1, yields an empty list rather than an error.
    EXPECT_TRUE(StationTextPositionChoices(-1).empty());
    EXPECT_EQ(StationTextPositionChoices(0)[4].Text, QStringLiteral("right of line, diagonal up"));
    EXPECT_EQ(StationTextPositionChoices(0)[4].Rotation, 45);
    TStationDirectionPrefs rule;
    rule.Position = BELOW;
    rule.TextDirection = DIRBOTTOM;
    rule.Rotation = 90;
    EXPECT_EQ(StationTextChoiceIndex(90, rule), 13);
    EXPECT_EQ(StationTextChoiceIndex(0, rule), -1);
}

TEST(LineMapTextRules, InterchangePositionsAreNamedInTheirOrder) {
    EXPECT_EQ(MultiStationPositionNames().size(), 12);
    EXPECT_EQ(MultiStationPositionNames()[TOP_MIDDLE_POS], QStringLiteral("Top Center"));
    EXPECT_EQ(MultiStationPositionNames()[BOTTOM_RIGHT_POS], QStringLiteral("Bottom Right"));
}

} // namespace
} // namespace ruvitrax
