/*
 * Checks the helpers behind the station text settings. They turn the horizontal and vertical
 * distances the user sees into signed OffsetX and OffsetY for each line orientation and side, and
 * back again. They keep the shown distance and mirror the rotation when the side changes, and
 * mirror or drop the rotation when the alignment of horizontal names changes. For interchange
 * places they work out the alignment and the rotations offered. Each case fills a
 * TStationDirectionPrefs rule and compares its stored fields with what the helpers report for the
 * dialog.
 */
#include "linemap/station_text_choices.h"

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

// One orientation and side, the distances entered, and the offsets they must be stored as.
struct DistanceCase {
    TAlignment orientation;
    TStationPosition side;
    int shownH;
    int shownV;
    int offsetX; // as stored
    int offsetY;
};

TEST(StationTextChoices, ShownDistancesAreStoredAsSignedScreenOffsets) {
    // On WE, vertical 12 is stored as OffsetY -12 above and +12 below; on NS the sign goes on
    // OffsetX; on the diagonals both signs can turn, e.g. SWNE above stores (-4, -6).
    const DistanceCase cases[] = {
        {WE, ABOVE, 7, 12, 7, -12},  {WE, BELOW, 7, 12, 7, 12},  {NS, ABOVE, 5, 3, -5, 3},
        {NS, BELOW, 5, 3, 5, 3},     {NWSE, ABOVE, 4, 6, 4, -6}, {NWSE, BELOW, 4, 6, -4, 6},
        {SWNE, ABOVE, 4, 6, -4, -6}, {SWNE, BELOW, 4, 6, 4, 6},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation << " side " << c.side);
        TStationDirectionPrefs rule;
        rule.Position = c.side;
        SetShownStationDistanceH(c.orientation, rule, c.shownH);
        SetShownStationDistanceV(c.orientation, rule, c.shownV);
        EXPECT_EQ(rule.OffsetX, c.offsetX);
        EXPECT_EQ(rule.OffsetY, c.offsetY);
        // Reading back must give the positive values entered, so the conversion undoes itself in
        // each case.
        EXPECT_EQ(ShownStationDistanceH(c.orientation, rule), c.shownH);
        EXPECT_EQ(ShownStationDistanceV(c.orientation, rule), c.shownV);
    }
}

TEST(StationTextChoices, ChangingTheSideKeepsWhatTheUserSees) {
    // Horizontal line, name above 12 pixels away: switching below keeps 12 and stores it.
    TStationDirectionPrefs we{ABOVE, 0, 0, DIRTOP, 0};
    SetShownStationDistanceV(WE, we, 12);
    EXPECT_EQ(we.OffsetY, -12);
    we.Rotation = StationRotationOfItem(WE, we, 2); // vertical, above-left
    EXPECT_EQ(we.Rotation, 90);
    // The side change turns the sign of OffsetY and keeps the same direction item, which on the
    // new side means -90 instead of 90.
    ChangeStationSide(WE, we, BELOW);
    EXPECT_EQ(ShownStationDistanceV(WE, we), 12);
    EXPECT_EQ(we.OffsetY, 12);
    EXPECT_EQ(StationDirectionItem(WE, we), 2);
    EXPECT_EQ(we.Rotation, -90); // below-left

    // Upright line, name left and "diagonal up": -45; on the right the item stays, 45.
    TStationDirectionPrefs ns{ABOVE, 0, 0, DIRTOP, 0};
    EXPECT_EQ(StationSideItems(NS), QStringList({"Left", "Right"}));
    ASSERT_EQ(StationDirectionItems(NS, ns).value(1), "diagonal up");
    ns.Rotation = StationRotationOfItem(NS, ns, 1);
    EXPECT_EQ(ns.Rotation, -45);
    SetShownStationDistanceH(NS, ns, 8);
    // On NS the side change turns OffsetX over: 8 was stored as -8 while on the left and becomes
    // 8.
    ChangeStationSide(NS, ns, BELOW);
    EXPECT_EQ(StationDirectionItem(NS, ns), 1);
    EXPECT_EQ(ns.Rotation, 45);
    EXPECT_EQ(ns.OffsetX, 8);

    // Diagonal lines have no text direction: both offsets turn over, rotation stays 0.
    TStationDirectionPrefs nwse{ABOVE, 3, -4, DIRTOP, 0};
    // An empty item list means that no direction choice is offered for diagonal lines.
    EXPECT_TRUE(StationDirectionItems(NWSE, nwse).isEmpty());
    ChangeStationSide(NWSE, nwse, BELOW);
    EXPECT_EQ(nwse.OffsetX, -3);
    EXPECT_EQ(nwse.OffsetY, 4);
    EXPECT_EQ(nwse.Rotation, 0);
}

TEST(StationTextChoices, AlignmentOfHorizontalNamesMirrorsOrDropsTheRotation) {
    // The rule starts top-aligned with a 45-degree rotation.
    TStationDirectionPrefs rule{ABOVE, 0, 0, DIRTOP, 45};
    EXPECT_TRUE(StationAlignmentOffered(WE));
    EXPECT_FALSE(StationAlignmentOffered(NS));
    // Top to bottom negates the rotation, 45 to -45, which is item 1 under the new alignment.
    ChangeStationAlignment(rule, DIRBOTTOM);
    EXPECT_EQ(rule.Rotation, -45);
    EXPECT_EQ(StationDirectionItem(WE, rule), 1);
    // Middle sets the rotation to 0 and offers no direction; going back to top keeps 0 and offers
    // three items again.
    ChangeStationAlignment(rule, DIRMIDDLE);
    EXPECT_EQ(rule.Rotation, 0);
    EXPECT_TRUE(StationDirectionItems(WE, rule).isEmpty());
    ChangeStationAlignment(rule, DIRTOP);
    EXPECT_EQ(rule.Rotation, 0);
    EXPECT_EQ(StationDirectionItems(WE, rule).size(), 3);
}

// One interchange place: the alignment it forces when asked from DIRTOP, whether the user may
// still choose one, and its rotations in item order.
struct PlaceCase {
    TMultiStationPosition position;
    TTextDirection alignment; // what the place implies, from left-aligned
    bool alignmentOffered;
    QList<int> rotations;
};

TEST(StationTextChoices, InterchangePlacesSetTheirAlignmentAndOfferTheirDirections) {
    const PlaceCase cases[] = {
        {RIGHT_TOP_POS, DIRTOP, false, {0, 45, -45}},
        {RIGHT_MIDDLE_POS, DIRTOP, false, {0, 45, -45}},
        {LEFT_MIDDLE_POS, DIRBOTTOM, false, {0, -45, 45}},
        {LEFT_BOTTOM_POS, DIRBOTTOM, false, {0, -45, 45}},
        {TOP_LEFT_POS, DIRTOP, false, {0, 45, 90}},
        {TOP_RIGHT_POS, DIRBOTTOM, false, {0, -45, -90}},
        {BOTTOM_LEFT_POS, DIRTOP, false, {0, -45, -90}},
        {BOTTOM_RIGHT_POS, DIRBOTTOM, false, {0, 45, 90}},
        {TOP_MIDDLE_POS, DIRTOP, true, {0, 45}},
        {BOTTOM_MIDDLE_POS, DIRTOP, true, {0, -45}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "place " << c.position);
        // Every case asks from DIRTOP; the resulting alignment picks the rotation list, and each
        // item must map to its rotation and back.
        const TTextDirection alignment = MultiStationAlignmentFor(c.position, DIRTOP);
        EXPECT_EQ(alignment, c.alignment);
        EXPECT_EQ(MultiStationAlignmentOffered(c.position), c.alignmentOffered);
        ASSERT_EQ(MultiStationDirectionItems(c.position, alignment).size(), c.rotations.size());
        for (int item = 0; item < c.rotations.size(); ++item) {
            EXPECT_EQ(MultiStationRotationOfItem(c.position, alignment, item), c.rotations[item]);
            EXPECT_EQ(MultiStationDirectionItem(c.position, alignment, c.rotations[item]), item);
        }
    }
    // The centre places with other alignments.
    EXPECT_EQ(MultiStationAlignmentFor(TOP_MIDDLE_POS, DIRMIDDLE), DIRMIDDLE);
    EXPECT_EQ(MultiStationDirectionItems(TOP_MIDDLE_POS, DIRMIDDLE),
              QStringList({"horizontal", "vertical"}));
    EXPECT_EQ(MultiStationRotationOfItem(TOP_MIDDLE_POS, DIRMIDDLE, 1), 90);
    // With DIRBOTTOM, item 1 of the centre places is -45 at the top and 45 at the bottom, the
    // signs opposite to their DIRTOP lists.
    EXPECT_EQ(MultiStationRotationOfItem(TOP_MIDDLE_POS, DIRBOTTOM, 1), -45);
    EXPECT_EQ(MultiStationRotationOfItem(BOTTOM_MIDDLE_POS, DIRBOTTOM, 1), 45);
    // A rotation that the place does not offer shows as horizontal.
    EXPECT_EQ(MultiStationDirectionItem(RIGHT_TOP_POS, DIRTOP, 90), 0);
}

} // namespace
} // namespace ruvitrax
