/*
 * Tests reading a stored line map into LineMapContent, using the town and broken maps of the
 * LineMapTownTest fixture: line colours, widths, sections and labels; the map's defaults for a
 * line without a drawing row; the order in which station text rules win; collecting every fault of
 * a malformed map; and clamping colour parts that lie outside a byte. setRowFields edits a row of
 * a fixture table in place before the map is read.
 */
#include "line_map_fixture.h"

#include "linemap/line_map_content.h"
#include "store/data_module.h"
#include "store/map_rows.h"
#include "util/color_helpers.h"

#include <gtest/gtest.h>

namespace ruvitrax::test {
namespace {

using LineMapContentTest = LineMapTownTest;

// Sets fields of the first row of `table` whose leading fields hold `key`.
void setRowFields(Table& table, const std::vector<qint64>& key,
                  const std::vector<std::pair<const char*, FieldValue>>& values) {
    // Scans from the first row and compares the first key.size() fields by position as integers.
    // Only the first matching row is edited, posted and closed, and the test fails if no row
    // matches. A failed ASSERT inside this void helper ends only the helper.
    table.open();
    for (table.first(); !table.eof(); table.next()) {
        bool match = true;
        for (size_t i = 0; i < key.size(); ++i)
            match = match && table.field(int(i)).asInteger() == key[i];
        if (!match)
            continue;
        table.edit();
        for (const auto& [name, value] : values)
            ASSERT_TRUE(table.fieldByName(QString::fromLatin1(name)).setValue(value)) << name;
        ASSERT_TRUE(table.post());
        table.close();
        return;
    }
    FAIL() << "no row of " << table.name().toStdString();
}

TEST_F(LineMapContentTest, ReadsLinesWithTheirColoursWidthsSectionsAndLabels) {
    TLineMapPrefs prefs;
    const LineMapContent map = readMap(kTownMap, prefs);
    EXPECT_TRUE(map.Problems.isEmpty()) << joined(map.Problems);
    EXPECT_EQ(map.MapName, QStringLiteral("Town map"));
    EXPECT_EQ(prefs.Width, 800);
    // The town map holds six lines.
    ASSERT_EQ(map.Lines.size(), 6u);

    const MapLine* l1 = map.line(1);
    ASSERT_NE(l1, nullptr);
    EXPECT_EQ(l1->Name, QStringLiteral("L1"));
    // L1's colour is its own, not one the map sets.
    EXPECT_EQ(l1->Color, MakeColor(255, 0, 0)); // its own colour: the map uses line colours
    EXPECT_EQ(l1->DrawWidth, 6);
    // Its label colour row: yellow text on a box in the line's colour.
    EXPECT_EQ(l1->LabelColor, MakeColor(255, 255, 0));
    EXPECT_EQ(l1->LabelBackgroundColor, MakeColor(255, 0, 0));
    EXPECT_TRUE(l1->ShowStartLabel);
    // L2 has no colour row: the map's white text on the line's colour; its start label is
    // moved up 10 pixels.
    const MapLine* l2 = map.line(2);
    EXPECT_EQ(l2->LabelColor, MakeColor(255, 255, 255));
    EXPECT_EQ(l2->LabelBackgroundColor, MakeColor(0, 0, 255));
    EXPECT_EQ(l2->StartLabelOffsetY, -10);
    // L4 hides both labels.
    EXPECT_FALSE(map.line(4)->ShowStartLabel);
    EXPECT_FALSE(map.line(4)->ShowEndLabel);

    const MapLine* l5 = map.line(5);
    ASSERT_EQ(l5->Sections.size(), 3u);
    EXPECT_EQ(l5->section(3)->Degree, 135);
    // L5 has three sections and three junctions; the map places 17 stations in all.
    EXPECT_EQ(l5->Junctions.size(), 3u);
    EXPECT_EQ(map.Stations.size(), 17u);
    EXPECT_EQ(map.stationName(6), QStringLiteral("Harbour"));
}

TEST_F(LineMapContentTest, ALineWithoutADrawingRowIsDrawnWithTheMapDefaults) {
    Tdm1& dm = dm1();
    dm.cdsLineMapLines.open();
    dm.cdsLineMapLines.setIndexName(QStringLiteral("idxMapLine"));
    ASSERT_TRUE(dm.cdsLineMapLines.findKey({FieldValue(qint64(1)), FieldValue(qint64(3))}));
    dm.cdsLineMapLines.remove();
    dm.cdsLineMapLines.close();

    TLineMapPrefs prefs;
    ASSERT_TRUE(ReadLineMapPrefs(kTownMap, prefs));
    // With LineDefaultColor off, a line without its own row takes the map's LineColor and
    // LineDrawWidth set here.
    prefs.LineDefaultColor = false;
    prefs.LineColor = MakeColor(1, 2, 3);
    prefs.LineDrawWidth = 9;
    // The changed preferences are passed in memory only; nothing is stored.
    const LineMapContent map = ReadLineMapContent(kTownMap, prefs);
    const MapLine* l3 = map.line(3);
    ASSERT_NE(l3, nullptr) << "its sections keep it on the map";
    EXPECT_EQ(l3->Color, MakeColor(1, 2, 3));
    EXPECT_EQ(l3->DrawWidth, 9);
    EXPECT_EQ(l3->Sections.size(), 2u);
}

TEST_F(LineMapContentTest, StationTextRuleOfStationBeforeSectionBeforeOrientationBeforeMap) {
    TLineMapPrefs prefs;
    readMap(kTownMap, prefs);
    // Station 6 (Harbour) lies on L3's section 1, running 135 degrees (NWSE).
    ASSERT_TRUE(AddStationTextPrefs(3, RuleForOrientation, NWSE, ABOVE, 3, 3, DIRTOP, 0));
    ASSERT_TRUE(AddStationTextPrefs(3, RuleForSection, 1, BELOW, 2, 2, DIRMIDDLE, 0));
    ASSERT_TRUE(AddStationTextPrefs(3, RuleForStation, 6, ABOVE, 1, 1, DIRBOTTOM, 45));

    // Each step removes the rule that won the step before, so that the next one shows.
    struct Step {
        int expectedOffset;
        TStationPosition expectedPosition;
        int removeType;
        int removeValue;
    };
    const Step steps[] = {{1, ABOVE, RuleForStation, 6},
                          {2, BELOW, RuleForSection, 1},
                          {3, ABOVE, RuleForOrientation, NWSE}};
    // Each pass resolves Harbour's text and then deletes the rule that won, so the rule below it
    // wins next: station, then section, then orientation.
    for (const Step& step : steps) {
        const LineMapContent map = ReadLineMapContent(kTownMap, prefs);
        const TStationTextPrefs rule = ResolveStationTextPrefs(map, prefs, 300, 200, 6, 1, 3);
        EXPECT_EQ(rule.OffsetX, step.expectedOffset);
        EXPECT_EQ(rule.Position, step.expectedPosition);
        EXPECT_EQ(rule.LineDegree, 135);
        EXPECT_EQ(rule.Text, QStringLiteral("Harbour"));
        DeleteStationTextPrefs(3, step.removeType, step.removeValue);
    }
    // With every rule gone, the map's own preferences for the NWSE direction apply.
    const LineMapContent map = ReadLineMapContent(kTownMap, prefs);
    const TStationTextPrefs rule = ResolveStationTextPrefs(map, prefs, 300, 200, 6, 1, 3);
    EXPECT_EQ(rule.Position, prefs.aStationDirectionPrefs[NWSE].Position);
    EXPECT_EQ(rule.OffsetX, prefs.aStationDirectionPrefs[NWSE].OffsetX);
}

TEST_F(LineMapContentTest, AMalformedMapIsReadWithEveryFaultNamedAndTheRestKept) {
    TLineMapPrefs prefs;
    const LineMapContent map = readMap(kBrokenMap, prefs);
    const QString all = map.Problems.join(QLatin1Char('\n'));
    // Exactly five faults are named: a direction that disagrees with its end points, a far
    // coordinate, a missing section, a station on a section of another line, and a station far
    // outside the map.
    EXPECT_EQ(map.Problems.size(), 5) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("section 1 has the direction 30, but its end points "
                                            "give 90")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("9000000/150"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("names section 7, which does not exist")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Station \"North\" of line 2 sits on section 5")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Station \"South\" of line 2 at 200/-7000000 lies far "
                                            "outside the map")))
        << all.toStdString();

    const MapLine* l1 = map.line(1);
    // Only the section whose direction agrees with its end points is kept, and its degree comes
    // from those end points.
    ASSERT_EQ(l1->Sections.size(), 1u) << "the far section is left out";
    EXPECT_EQ(l1->Sections[0].Degree, 90);
    EXPECT_TRUE(map.line(2)->Junctions.empty());
    // North is kept on the section that exists; South, far away, is left out.
    ASSERT_EQ(map.Stations.size(), 2u);
    // North is kept on section 1, the section that exists, while South is left out.
    EXPECT_EQ(map.Stations[1].StationID, 4);
    EXPECT_EQ(map.Stations[1].SectionID, 1);

    const QString message = LineMapProblemsMessage(map);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("The line map \"Broken map\" has faults; what can be drawn is drawn:")));
}

// Colour parts beyond a byte, up to the bounds of the integer fields, come only from a damaged
// file: each is taken as the nearest bound, and every such colour is named.
TEST_F(LineMapContentTest, ColourPartsOutsideTheByteAreTakenAsTheNearestBoundAndNamed) {
    Tdm1& dm = dm1();
    // Red INT_MAX and green -1 become 255 and 0, so L1's own colour reads 255/0/0.
    setRowFields(dm.cdsLineMapLines, {kTownMap, 1},
                 {{"DefaultColor", FieldValue(false)},
                  {"ColorRed", FieldValue(qint64(2147483647))},
                  {"ColorGreen", FieldValue(qint64(-1))},
                  {"ColorBlue", FieldValue(qint64(0))}});
    // The label's blue INT_MIN becomes 0, giving 255/255/0. Switching off the default background
    // and setting green to INT_MAX gives a 0/255/0 background.
    setRowFields(dm.cdsLineMapLineTextColor, {kTownMap, 1},
                 {{"ColorBlue", FieldValue(qint64(-2147483648LL))},
                  {"DefaultBackgroundColor", FieldValue(false)},
                  {"BackgroundColorGreen", FieldValue(qint64(2147483647))}});
    // The map's label text red INT_MIN becomes 0, giving 0/255/255, which L2 uses because it has
    // no colour row of its own.
    setRowFields(dm.cdsLineMapPrefs, {kTownMap},
                 {{"LineTextColorRed", FieldValue(qint64(-2147483648LL))}});

    TLineMapPrefs prefs;
    const LineMapContent map = readMap(kTownMap, prefs);
    EXPECT_EQ(map.line(1)->Color, MakeColor(255, 0, 0));
    EXPECT_EQ(map.line(1)->LabelColor, MakeColor(255, 255, 0));
    EXPECT_EQ(map.line(1)->LabelBackgroundColor, MakeColor(0, 255, 0));
    EXPECT_EQ(prefs.LineTextColor, MakeColor(0, 255, 255));
    EXPECT_EQ(map.line(2)->LabelColor, MakeColor(0, 255, 255)) << "the map's label colour";
    // One message per clamped colour: the preferences first, then the line colour, the label text
    // and the label background, each giving the parts as read and as taken.
    EXPECT_EQ(map.Problems,
              QStringList({"Preferences, LineTextColor: the colour parts -2147483648/255/255 "
                           "lie outside 0 to 255; they are taken as 0/255/255.",
                           "Line \"L1\": the colour parts 2147483647/-1/0 lie outside 0 to 255; "
                           "they are taken as 255/0/0.",
                           "Line \"L1\", label text: the colour parts 255/255/-2147483648 lie "
                           "outside 0 to 255; they are taken as 255/255/0.",
                           "Line \"L1\", label background: the colour parts 0/2147483647/0 lie "
                           "outside 0 to 255; they are taken as 0/255/0."}))
        << joined(map.Problems);
}

} // namespace
} // namespace ruvitrax::test
