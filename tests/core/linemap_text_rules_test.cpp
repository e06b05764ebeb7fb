#include "linemap/editing/text_rules.h"

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

TEST(LineMapTextRules, ThePositionListFollowsTheOrientationOfTheSection) {
    EXPECT_EQ(StationTextPositionChoices(180).size(), 6u);
    EXPECT_EQ(StationTextPositionChoices(315).size(), 2u);
    EXPECT_EQ(StationTextPositionChoices(270).size(), 14u);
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

TEST(LineMapTextRules, InterchangeAlignmentAndTextDirectionsByPosition) {
    struct Case {
        TMultiStationPosition position;
        TTextDirection chosen;
        TTextDirection shown;
        std::vector<int> rotations;
    };
    const Case cases[] = {
        {RIGHT_MIDDLE_POS, DIRBOTTOM, DIRTOP, {0, 45, -45}},
        {LEFT_TOP_POS, DIRTOP, DIRBOTTOM, {0, -45, 45}},
        {TOP_LEFT_POS, DIRMIDDLE, DIRTOP, {0, 45, 90}},
        {BOTTOM_RIGHT_POS, DIRTOP, DIRBOTTOM, {0, 45, 90}},
        {TOP_RIGHT_POS, DIRTOP, DIRBOTTOM, {0, -45, -90}},
        {BOTTOM_LEFT_POS, DIRBOTTOM, DIRTOP, {0, -45, -90}},
        {TOP_MIDDLE_POS, DIRTOP, DIRTOP, {0, 45}},
        {TOP_MIDDLE_POS, DIRMIDDLE, DIRMIDDLE, {0, 90}},
        {TOP_MIDDLE_POS, DIRBOTTOM, DIRBOTTOM, {0, -45}},
        {BOTTOM_MIDDLE_POS, DIRTOP, DIRTOP, {0, -45}},
        {BOTTOM_MIDDLE_POS, DIRMIDDLE, DIRMIDDLE, {0, 90}},
        {BOTTOM_MIDDLE_POS, DIRBOTTOM, DIRBOTTOM, {0, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", alignment " << c.chosen);
        const TTextDirection shown = MultiStationAlignFor(c.position, c.chosen);
        EXPECT_EQ(shown, c.shown);
        std::vector<int> rotations;
        for (const MultiStationDirectionChoice& choice :
             MultiStationDirectionChoices(c.position, shown))
            rotations.push_back(choice.Rotation);
        EXPECT_EQ(rotations, c.rotations);
    }
    EXPECT_EQ(MultiStationPositionNames().size(), 12);
    EXPECT_EQ(MultiStationPositionNames()[TOP_MIDDLE_POS], QStringLiteral("Top Center"));
}

} // namespace
} // namespace ruvitrax
