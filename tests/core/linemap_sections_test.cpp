/*
 * Checks how drawn line sections become stored sections. It covers splitting a section at a point,
 * merging straight runs, turning sections to follow their chain, numbering chains as groups,
 * mapping old section numbers to new positions, and the junction rows computed from the result.
 * `drawn` builds the input the way the editor would hand it over. `endsOf` reduces the output to
 * ends and group, so one `EXPECT_EQ` checks a whole array. `PrintTo` lets gtest print those values
 * in failure messages.
 */
#include "linemap/line_sections.h"
#include "linemap/map_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ruvitrax {
namespace {

// Builds a section from its ends with the degree computed by `SectionDegree`, e.g. (0,0) to
// (100,0) gives 90. A nonzero `oldID` makes it a loaded section with old group 1; zero leaves both
// old numbers 0, as for a section drawn new.
TLineSection drawn(int x1, int y1, int x2, int y2, int oldID = 0) {
    TLineSection s;
    s.StartX = x1;
    s.StartY = y1;
    s.EndX = x2;
    s.EndY = y2;
    s.Degree = SectionDegree(x1, y1, x2, y2);
    s.OldSectionID = oldID;
    s.OldGroupID = oldID ? 1 : 0;
    return s;
}

// Only the ends and the group take part in the comparison, so changes, degrees and old numbers are
// checked apart where a test needs them.
struct Ends {
    int x1, y1, x2, y2, group;
    bool operator==(const Ends&) const = default;
};

std::vector<Ends> endsOf(const TLineSectionArray& sections) {
    std::vector<Ends> ends;
    for (const TLineSection& s : sections)
        ends.push_back({s.StartX, s.StartY, s.EndX, s.EndY, s.Group});
    return ends;
}

// gtest finds this overload by argument-dependent lookup in this namespace; without it a failing
// comparison of `Ends` is printed as raw bytes.
void PrintTo(const Ends& e, std::ostream* os) {
    *os << "(" << e.x1 << "/" << e.y1 << " -> " << e.x2 << "/" << e.y2 << " group " << e.group
        << ")";
}

TEST(LineMapSections, SplitLineStepKeepsTheOldNumbersAndMarksBothPieces) {
    TLineSectionArray sections{drawn(0, 0, 100, 0, 3)};
    sections[0].MoveX = 7;
    // The split point (40,0) lies inside the section. Both pieces keep old number 3 and degree 90,
    // and only the first keeps the move offset. Group stays 0 on both: splitting alone assigns no
    // chain.
    SplitLineStep(sections, 0, 40, 0);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(endsOf(sections), (std::vector<Ends>{{0, 0, 40, 0, 0}, {40, 0, 100, 0, 0}}));
    for (const TLineSection& s : sections) {
        EXPECT_EQ(s.OldSectionID, 3);
        EXPECT_EQ(s.Degree, 90);
        EXPECT_TRUE(s.Changes & sectionChangeBit(SC_SPLIT));
    }
    EXPECT_EQ(sections[0].MoveX, 7);
    EXPECT_EQ(sections[1].MoveX, 0);
}

TEST(LineMapSections, ATIsSplitIntoThreeSectionsWithThreeJunctionRowsAtTheTouchPoint) {
    // The upright branch starts at (50,0), inside the first section, so that section is split
    // there. The three ends at the touch point get three groups, 1, 2 and 3.
    const NormalisedSections result =
        NormaliseLineSections({drawn(0, 0, 100, 0), drawn(50, 0, 50, 50)});
    ASSERT_EQ(result.Sections.size(), 3u);
    EXPECT_EQ(result.Sections[0].Group, 1);
    EXPECT_EQ(result.Sections[1].Group, 2);
    EXPECT_EQ(result.Sections[2].Group, 3);

    const TLineConnectionArray junctions = ComputeLineJunctions(result.Sections);
    ASSERT_EQ(junctions.size(), 3u);
    std::vector<int> sectionsAtPoint;
    for (const TLineConnection& j : junctions) {
        EXPECT_EQ(j.X, 50);
        EXPECT_EQ(j.Y, 0);
        // `j.Section` counts from 1, hence the minus one when indexing.
        const TLineSection& s = result.Sections[size_t(j.Section - 1)];
        EXPECT_EQ(j.Group, s.Group);
        EXPECT_EQ(j.Ending ? s.EndX : s.StartX, 50) << "the row names the end at the point";
        EXPECT_EQ(j.Ending ? s.EndY : s.StartY, 0);
        sectionsAtPoint.push_back(j.Section);
    }
    std::sort(sectionsAtPoint.begin(), sectionsAtPoint.end());
    EXPECT_EQ(sectionsAtPoint, (std::vector<int>{1, 2, 3}));
}

TEST(LineMapSections, TwoStepsInOneDirectionAreStoredAsOneSection) {
    // Sections 1 and 2 both run at 90 degrees and meet at (50,0), so they merge into
    // (0,0)-(100,0). The turn down at (100,0) keeps section 3 apart.
    const NormalisedSections result = NormaliseLineSections(
        {drawn(0, 0, 50, 0, 1), drawn(50, 0, 100, 0, 2), drawn(100, 0, 100, 40, 3)});
    EXPECT_EQ(endsOf(result.Sections),
              (std::vector<Ends>{{0, 0, 100, 0, 1}, {100, 0, 100, 40, 1}}));
    EXPECT_TRUE(result.Sections[0].Changes & sectionChangeBit(SC_MODIFY));
    // Both old sections now live in the first, the third moved down to position 2.
    EXPECT_EQ(result.NewPositions.at(1), std::vector<int>{1});
    EXPECT_EQ(result.NewPositions.at(2), std::vector<int>{1});
    EXPECT_EQ(result.NewPositions.at(3), std::vector<int>{2});
    // A single unbranched chain that does not close on itself yields no junction rows.
    EXPECT_TRUE(ComputeLineJunctions(result.Sections).empty());
}

TEST(LineMapSections, ASectionDrawnAgainstItsChainIsReversed) {
    // The second section ends at (50,0), where the first one ends, so it is turned to start there.
    // Its degree becomes 180, pointing down the screen, and only it is marked as reversed.
    const NormalisedSections result =
        NormaliseLineSections({drawn(0, 0, 50, 0), drawn(50, 50, 50, 0)});
    EXPECT_EQ(endsOf(result.Sections), (std::vector<Ends>{{0, 0, 50, 0, 1}, {50, 0, 50, 50, 1}}));
    EXPECT_EQ(result.Sections[1].Degree, 180);
    EXPECT_TRUE(result.Sections[1].Changes & sectionChangeBit(SC_REVERSE));
    EXPECT_FALSE(result.Sections[0].Changes & sectionChangeBit(SC_REVERSE));
}

TEST(LineMapSections, ASectionThatContinuesTheChainAtItsStartJoinsInFront) {
    // Drawn in the order: middle piece first, then the piece before it.
    const NormalisedSections result =
        NormaliseLineSections({drawn(50, 0, 50, 50), drawn(0, 0, 50, 0)});
    EXPECT_EQ(endsOf(result.Sections), (std::vector<Ends>{{0, 0, 50, 0, 1}, {50, 0, 50, 50, 1}}));
}

TEST(LineMapSections, ARingOfFourSectionsIsOneChainWithTheTwoRingRows) {
    // The four sections close at (0,0). The two rows name the start of section 1 and the end of
    // section 4 there, both in group 1.
    const NormalisedSections result =
        NormaliseLineSections({drawn(0, 0, 100, 0), drawn(100, 0, 100, 100),
                               drawn(100, 100, 0, 100), drawn(0, 100, 0, 0)});
    ASSERT_EQ(result.Sections.size(), 4u);
    for (const TLineSection& s : result.Sections)
        EXPECT_EQ(s.Group, 1);
    const TLineConnectionArray junctions = ComputeLineJunctions(result.Sections);
    ASSERT_EQ(junctions.size(), 2u);
    EXPECT_EQ(junctions[0], (TLineConnection{1, 1, false, 0, 0, 0}));
    EXPECT_EQ(junctions[1], (TLineConnection{4, 1, true, 0, 0, 0}));
}

TEST(LineMapSections, ASplitSectionMapsToEveryPiece) {
    // Loaded section 1 gets a new branch starting inside it.
    const NormalisedSections result =
        NormaliseLineSections({drawn(0, 0, 100, 0, 1), drawn(40, 0, 40, 60)});
    ASSERT_EQ(result.Sections.size(), 3u);
    EXPECT_EQ(result.NewPositions.at(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(result.NewPositions.size(), 1u);
}

TEST(LineMapSections, AForkOfThreeBranchesGivesOneRowPerEnd) {
    // Four sections meet at (50,50), one row per section end there, so four rows all at that
    // point.
    const NormalisedSections result =
        NormaliseLineSections({drawn(0, 50, 50, 50), drawn(50, 50, 100, 0), drawn(50, 50, 100, 100),
                               drawn(50, 50, 50, 0)});
    EXPECT_EQ(result.Sections.size(), 4u);
    const TLineConnectionArray junctions = ComputeLineJunctions(result.Sections);
    EXPECT_EQ(junctions.size(), 4u);
    for (const TLineConnection& j : junctions)
        EXPECT_TRUE(j.X == 50 && j.Y == 50);
}

} // namespace
} // namespace ruvitrax
