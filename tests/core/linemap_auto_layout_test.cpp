/*
 * Tests the automatic octilinear layout of line maps. networkOf turns a NetworkCase of station
 * names and kilometre places into a LayoutNetwork; LayOutAutoMap lays it out with the default
 * preferences; and the checks cover its figures, that every section runs in one of eight
 * directions, that every stop sits on its line inside the map, and that the geographic order of
 * far-apart stations is kept. Further tests compare the measured name overlaps with those the
 * renderer reports and check the text form of the figures. Finally, CreateAutoLineMap writes a new
 * map into a fixture project, which is read back and rendered.
 */
#include "line_map_fixture.h"
#include "linemap/auto_layout/auto_line_map.h"
#include "linemap/line_map_list.h"
#include "linemap/line_map_renderer.h"
#include "linemap/map_geometry.h"
#include "project_fixture.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/station_places.h"
#include "test_paths.h"
#include "util/messages.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include <map>
#include <set>

namespace ruvitrax::test {

namespace {

// A network written as lines of station names; a station's place is given in kilometres east
// and north (so that north is up in the test's own terms), or none.
struct NetworkCase {
    // Used for the trace message and, stripped to letters and digits, as the name of the
    // parameterised test.
    const char* title;
    // Each inner list is one line's stops in order; a name that appears again is the same station.
    std::vector<std::vector<const char*>> lines;
    std::map<std::string, std::pair<double, double>> places; // km east, km north
    // Both crossing counts are upper bounds and default to 0, and every case below keeps the
    // defaults.
    int corridorCrossings = 0;                               // what the layout may not exceed
    int lineCrossings = 0;
};

// Lines are numbered from 1 and named L1, L2 and so on. Stations are numbered by first appearance,
// with StationID 100 plus that index. Places are turned from kilometres into metres with north
// negated, so that y grows southward as on screen: {1, 0.1} becomes (1000, -100).
LayoutNetwork networkOf(const NetworkCase& c) {
    LayoutNetwork network;
    std::map<std::string, int> index;
    int lineID = 0;
    for (const auto& stops : c.lines) {
        LayoutNetwork::Line line;
        line.LineID = ++lineID;
        line.Name = QStringLiteral("L%1").arg(lineID);
        for (const char* name : stops) {
            // try_emplace keeps the index from the first time a name is seen, so a station shared
            // by two lines (Centre) or repeated to close a ring (R1) becomes only one station.
            auto [it, added] = index.try_emplace(name, int(network.Stations.size()));
            if (added) {
                LayoutNetwork::Station s;
                s.StationID = 100 + int(network.Stations.size());
                s.Name = QString::fromUtf8(name);
                // A station without an entry in places keeps Place as default-constructed.
                if (const auto place = c.places.find(name); place != c.places.end())
                    s.Place = QPointF(place->second.first * 1000, -place->second.second * 1000);
                network.Stations.push_back(s);
            }
            // Stops hold indices into network.Stations, not StationIDs.
            line.Stops.push_back(it->second);
        }
        network.Lines.push_back(line);
    }
    return network;
}

// Reads the defaults after setting the program folder. EXPECT rather than ASSERT is used because
// gtest's fatal assertions only work in functions that return void.
TLineMapPrefs defaultPrefs() {
    TLineMapPrefs prefs;
    SetProgramDir(QStringLiteral(RUVITRAX_PROGRAM_DIR));
    EXPECT_TRUE(ReadDefaultLineMapPrefs(prefs));
    return prefs;
}

// Where each station stands on the map (its first place on any line).
std::map<QString, QPoint> pointsByName(const LayoutNetwork& network,
                                       const OctilinearLayout& layout) {
    // emplace keeps the first point seen, so a station on several lines is recorded where its
    // first line in the layout puts it.
    std::map<QString, QPoint> points;
    for (const LaidOutLine& line : layout.Lines)
        for (const LaidOutLine::Stop& stop : line.Stops)
            points.emplace(network.Stations[size_t(stop.Station)].Name, stop.Point);
    return points;
}

// The ring closes by listing R1 again at its end. The case without places leaves the order checks
// of the test with nothing to compare.
const NetworkCase kCases[] = {
    {"straight line",
     {{"A", "B", "C", "D", "E", "F"}},
     {{"A", {0, 0}},
      {"B", {1, 0.1}},
      {"C", {2, -0.1}},
      {"D", {3, 0}},
      {"E", {4, 0.2}},
      {"F", {5, 0}}}},
    {"cross of two lines",
     {{"West", "Inner West", "Centre", "Inner East", "East"},
      {"North", "Inner North", "Centre", "Inner South", "South"}},
     {{"West", {-2, 0}},
      {"Inner West", {-1, 0}},
      {"Centre", {0, 0}},
      {"Inner East", {1, 0}},
      {"East", {2, 0}},
      {"North", {0, 2}},
      {"Inner North", {0, 1}},
      {"Inner South", {0, -1}},
      {"South", {0, -2}}}},
    {"ring",
     {{"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R1"}},
     {{"R1", {0, 2}},
      {"R2", {1.4, 1.4}},
      {"R3", {2, 0}},
      {"R4", {1.4, -1.4}},
      {"R5", {0, -2}},
      {"R6", {-1.4, -1.4}},
      {"R7", {-2, 0}},
      {"R8", {-1.4, 1.4}}}},
    {"corridor of three lines that then split",
     {{"Depot", "Market", "Bridge", "Fork", "North End"},
      {"Depot", "Market", "Bridge", "Fork", "East End"},
      {"Depot", "Market", "Bridge", "Fork", "South End"}},
     {{"Depot", {0, 0}},
      {"Market", {1, 0}},
      {"Bridge", {2, 0}},
      {"Fork", {3, 0}},
      {"North End", {4, 1.5}},
      {"East End", {4.5, 0}},
      {"South End", {4, -1.5}}}},
    {"network without places",
     {{"P", "Q", "R", "S", "T"}, {"U", "V", "R", "W", "X"}, {"S", "Y", "Z"}},
     {}},
    // Two lines whose stations interleave from west to east: snapped carelessly, the northern
    // line's dip and the southern line's bump would cross each other.
    {"geography that crosses itself when straightened carelessly",
     {{"N1", "N2", "N3", "N4", "N5"}, {"S1", "S2", "S3", "S4", "S5"}},
     {{"N1", {0, 0.3}},
      {"N2", {1, 0.05}},
      {"N3", {2, 0.3}},
      {"N4", {3, 0.05}},
      {"N5", {4, 0.3}},
      {"S1", {0.5, -0.05}},
      {"S2", {1.5, 0.02}},
      {"S3", {2.5, -0.05}},
      {"S4", {3.5, 0.02}},
      {"S5", {4.5, -0.05}}}},
};

class AutoLayoutCases : public ::testing::TestWithParam<NetworkCase> {
protected:
    void SetUp() override { ensureGuiApplication(); }
};

TEST_P(AutoLayoutCases, DrawsEveryStationOnItsLineInTheEightDirectionsWithFreeNames) {
    const NetworkCase& c = GetParam();
    const LayoutNetwork network = networkOf(c);
    const TLineMapPrefs prefs = defaultPrefs();
    const AutoLayoutOutcome outcome = LayOutAutoMap(network, prefs, true);
    const AutoMapFigures& f = outcome.Figures;
    SCOPED_TRACE(c.title);
    // Every case must lay out with no off-grid section, no overlapping name, no more crossings
    // than the case allows, and stations at least one raster width apart.
    EXPECT_EQ(f.Layout.OffGridSections, 0);
    EXPECT_EQ(f.LabelOverlaps, 0) << f.OverlappingNames.join(u", ").toStdString();
    EXPECT_LE(f.Layout.CorridorCrossings, c.corridorCrossings);
    EXPECT_LE(f.Layout.LineCrossings, c.lineCrossings);
    EXPECT_GE(f.Layout.SmallestStationSpacing, prefs.LineRasterWidth);
    EXPECT_GT(f.Seconds, 0.0);

    ASSERT_EQ(outcome.Layout.Lines.size(), network.Lines.size());
    // The layout must hold one laid-out line per input line, and each of them must have at least
    // one chain of points.
    for (size_t l = 0; l < network.Lines.size(); ++l) {
        const LaidOutLine& line = outcome.Layout.Lines[l];
        ASSERT_FALSE(line.Chains.empty());
        // Every section in one of the eight directions, with a bend at a raster point.
        for (const auto& chain : line.Chains)
            for (size_t k = 0; k + 1 < chain.size(); ++k)
                EXPECT_TRUE(IsMapDirection(SectionDegree(chain[k].x(), chain[k].y(),
                                                         chain[k + 1].x(), chain[k + 1].y())) &&
                            (std::abs(chain[k + 1].x() - chain[k].x()) ==
                                 std::abs(chain[k + 1].y() - chain[k].y()) ||
                             chain[k].x() == chain[k + 1].x() || chain[k].y() == chain[k + 1].y()));
        // Every station of the line once, on one of its sections, inside the map.
        std::set<int> wanted(network.Lines[l].Stops.begin(), network.Lines[l].Stops.end());
        // Comparing sets means a station listed twice, such as R1 in the ring, counts once;
        // equality shows no stop is missing and none is extra.
        std::set<int> placed;
        for (const LaidOutLine::Stop& stop : line.Stops) {
            placed.insert(stop.Station);
            bool onLine = false;
            for (const auto& chain : line.Chains)
                for (size_t k = 0; k + 1 < chain.size(); ++k)
                    onLine = onLine ||
                             PointOnSection(chain[k].x(), chain[k].y(), chain[k + 1].x(),
                                            chain[k + 1].y(), stop.Point.x(), stop.Point.y(), true);
            EXPECT_TRUE(onLine) << network.Stations[size_t(stop.Station)].Name.toStdString();
            // The stop must also lie within the rectangle from the origin with the layout's size.
            EXPECT_TRUE(QRect(QPoint(0, 0), outcome.Layout.Size).contains(stop.Point));
        }
        EXPECT_EQ(placed, wanted);
    }

    // North stays up and east stays right: for stations with places far apart in one
    // direction, the map keeps their order in that direction.
    const std::map<QString, QPoint> points = pointsByName(network, outcome.Layout);
    // Every ordered pair of placed stations is checked. Only separations of 1.5 km or more bind,
    // so the straight line's 0.1 km wobbles are free. In the cross, East at 2 and Inner West at -1
    // differ by 3, so East needs the larger x; north must have the smaller y, since map y grows
    // downward.
    for (const auto& [a, pa] : c.places)
        for (const auto& [b, pb] : c.places) {
            const QPoint ma = points.at(QString::fromStdString(a));
            const QPoint mb = points.at(QString::fromStdString(b));
            if (pa.first - pb.first >= 1.5) {
                EXPECT_GT(ma.x(), mb.x()) << a << " east of " << b;
            }
            if (pa.second - pb.second >= 1.5) {
                EXPECT_LT(ma.y(), mb.y()) << a << " north of " << b;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Networks, AutoLayoutCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NetworkCase>& info) {
                             // Keeps only letters and digits, so "straight line" becomes the test
                             // name "straightline".
                             std::string name;
                             for (const char* c = info.param.title; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST(AutoLayout, LinesSharingACorridorRunSideBySideInOneOrder) {
    ensureGuiApplication();
    // Uses the corridor case, where three lines share Depot, Market, Bridge and Fork.
    const LayoutNetwork network = networkOf(kCases[3]);
    const AutoLayoutOutcome outcome = LayOutAutoMap(network, defaultPrefs(), true);
    // Along the shared stretch Depot - Fork the three lines stand apart, each at its own
    // place, and keep their order across it from one station to the next.
    std::map<int, std::map<QString, QPoint>> placeOf; // line -> station -> point
    for (const LaidOutLine& line : outcome.Layout.Lines)
        for (const LaidOutLine::Stop& stop : line.Stops)
            placeOf[line.LineID][network.Stations[size_t(stop.Station)].Name] = stop.Point;
    const QStringList shared = {QStringLiteral("Depot"), QStringLiteral("Market"),
                                QStringLiteral("Bridge")};
    std::vector<int> orderAtFirst;
    for (const QString& station : shared) {
        std::vector<std::pair<int, int>> across; // (offset across the corridor, line)
        const QPoint first = placeOf[1][station];
        for (const int line : {1, 2, 3}) {
            const QPoint p = placeOf[line][station];
            EXPECT_LE((p - first).manhattanLength(), 60) << station.toStdString();
            // x + 3y serves as a key for the position across the corridor: (100,200), (100,210)
            // and (100,220) give 700, 730 and 760. Distinct keys mean no two lines coincide, and
            // sorting by the key gives their order, which must match the order at Depot.
            across.emplace_back(p.x() + p.y() * 3, line);
        }
        std::sort(across.begin(), across.end());
        EXPECT_NE(across[0].first, across[1].first) << station.toStdString();
        EXPECT_NE(across[1].first, across[2].first) << station.toStdString();
        std::vector<int> order{across[0].second, across[1].second, across[2].second};
        if (orderAtFirst.empty())
            orderAtFirst = order;
        EXPECT_EQ(order, orderAtFirst) << station.toStdString();
    }
}

TEST(AutoLayout, NamesWithoutAFreePlaceAreTheOnesTheRendererReports) {
    ensureGuiApplication();
    // Five stations a few pixels apart on one line: most names find no free place.
    const TLineMapPrefs prefs = [] {
        // A small 300 by 200 map built on the defaults.
        TLineMapPrefs p = defaultPrefs();
        p.Width = 300;
        p.Height = 200;
        return p;
    }();
    LineMapContent content;
    content.Style = TLineMapStyle::publishable();
    MapLine line;
    line.LineID = 1;
    line.Name = QStringLiteral("1");
    line.DrawWidth = prefs.LineDrawWidth;
    line.Sections.push_back({1, 1, 100, 100, 200, 100, 90});
    content.Lines.push_back(line);
    for (int k = 0; k < 5; ++k) {
        // The fourth value steps by 8 from 110 to 142, so the five long names crowd each other.
        content.Stations.push_back({10 + k, 1, 1, 110 + 8 * k, 100});
        content.StationNames.insert(10 + k, QStringLiteral("A rather long name %1").arg(k));
    }
    LineMapDrawOptions options;
    options.ShowElements = kShowPrintElements;
    QStringList drawn;
    // The renderer fills this list with the names it found no free place for.
    options.UnplacedNames = &drawn;
    RenderLineMapImage(content, prefs, options);
    const QStringList measured = OverlappingNames(content, prefs);
    EXPECT_FALSE(measured.isEmpty());
    // OverlappingNames must report the same names in the same order as the renderer, so figures
    // computed without drawing agree with the picture.
    EXPECT_EQ(measured, drawn);
}

TEST(AutoLayout, FiguresAreNamedOnePerLineForScripts) {
    AutoMapFigures f;
    f.Layout.OffGridSections = 0;
    f.Layout.CorridorCrossings = 2;
    f.Layout.LineCrossings = 1;
    f.Layout.BendsPerLine = 1.5;
    f.LabelOverlaps = 3;
    f.Layout.SmallestStationSpacing = 40;
    f.Seconds = 0.25;
    // One line per figure in a fixed order; bends per line get two decimals and seconds three.
    EXPECT_EQ(AutoMapFigureLines(f),
              QStringList({"off-grid sections: 0", "corridor crossings: 2", "line crossings: 1",
                           "bends per line: 1.50", "label overlaps: 3",
                           "smallest station spacing: 40", "seconds: 0.250"}));
}

// A project with places for some stations, drawn into a new map through the tables.
class AutoLineMapProject : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGuiApplication();
        west = project.addStation(QStringLiteral("Westgate"));
        centre = project.addStation(QStringLiteral("Central Station"));
        east = project.addStation(QStringLiteral("Eastfield"));
        north = project.addStation(QStringLiteral("Northwood"));
        south = project.addStation(QStringLiteral("Southport"));
        mill = project.addStation(QStringLiteral("Old Mill"));
        redLine = project.addLine(QStringLiteral("Red"), {west, centre, east});
        blueLine = project.addLine(QStringLiteral("Blue"), {north, centre, south, mill});
        // Westgate, Central Station and Eastfield share one latitude with longitudes 0.03 apart,
        // and Northwood and Southport sit 0.02 north and south of Central Station, where the Red
        // and Blue lines meet.
        ASSERT_TRUE(SetStationPlace(west, StationPlace{52.0, 13.0}));
        ASSERT_TRUE(SetStationPlace(centre, StationPlace{52.0, 13.03}));
        ASSERT_TRUE(SetStationPlace(east, StationPlace{52.0, 13.06}));
        ASSERT_TRUE(SetStationPlace(north, StationPlace{52.02, 13.03}));
        ASSERT_TRUE(SetStationPlace(south, StationPlace{51.98, 13.03}));
        // Old Mill has no place: it goes beside its neighbour.
    }

    ProjectFixture project;
    int west = 0, centre = 0, east = 0, north = 0, south = 0, mill = 0;
    int redLine = 0, blueLine = 0;
};

TEST_F(AutoLineMapProject, WritesANewMapThatTheRendererDrawsWithEveryStationName) {
    AutoMapRequest request;
    request.Name = QStringLiteral("Drawn by itself");
    // Apart from the name the request keeps its defaults; on failure MapID is -1 and Error says
    // why.
    const AutoMapResult result = CreateAutoLineMap(request);
    ASSERT_NE(result.MapID, -1) << result.Error.toStdString();
    EXPECT_EQ(LineMapIdByName(request.Name), result.MapID);
    EXPECT_EQ(result.Figures.Layout.OffGridSections, 0);
    EXPECT_EQ(result.Figures.LabelOverlaps, 0);

    // Read back from the files as the editor and the renderer read a map.
    resetProjectState();
    ASSERT_TRUE(LoadProject(project.path(QStringLiteral("Test.ppr"))));
    TLineMapPrefs prefs;
    LineMapContent content;
    ASSERT_TRUE(LoadLineMapForDrawing(result.MapID, prefs, content));
    EXPECT_TRUE(content.Problems.isEmpty()) << content.Problems.join(u"; ").toStdString();
    EXPECT_TRUE(content.Style.AutoLabels);
    std::map<int, std::set<int>> stationsOnLine;
    // Collects the stations of each line; Central Station appears under both lines.
    for (const MapStationPlace& place : content.Stations)
        stationsOnLine[place.LineID].insert(place.StationID);
    EXPECT_EQ(stationsOnLine[redLine], (std::set<int>{west, centre, east}));
    EXPECT_EQ(stationsOnLine[blueLine], (std::set<int>{north, centre, south, mill}));
    for (const MapLine& line : content.Lines)
        for (const MapSection& s : line.Sections)
            EXPECT_TRUE(IsMapDirection(s.Degree));
    // The map holds the drawing.
    for (const MapStationPlace& place : content.Stations)
        EXPECT_TRUE(QRect(0, 0, prefs.Width, prefs.Height).contains(place.X, place.Y));

    // Every name gets a free place, and the real renderer puts ink there.
    LineMapDrawOptions options;
    options.ShowElements = kShowPrintElements;
    QStringList unplaced;
    options.UnplacedNames = &unplaced;
    // Drawn with the print elements shown; no name may be reported as unplaced.
    const QImage image = RenderLineMapImage(content, prefs, options);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(unplaced.isEmpty()) << unplaced.join(u", ").toStdString();
    // A name is drawn when the picture changes without it.
    QStringList drawn;
    // Each name in turn is blanked in a copy of the content; if the picture then changes, that
    // name had put ink on the full image. The list is sorted before the comparison.
    for (auto it = content.StationNames.cbegin(); it != content.StationNames.cend(); ++it) {
        LineMapContent without = content;
        without.StationNames[it.key()] = QString();
        if (RenderLineMapImage(without, prefs, options) != image)
            drawn << it.value();
    }
    drawn.sort();
    EXPECT_EQ(drawn, QStringList({"Central Station", "Eastfield", "Northwood", "Old Mill",
                                  "Southport", "Westgate"}));
}

TEST_F(AutoLineMapProject, ChosenLinesOnlyAndATakenNameIsRefused) {
    AutoMapRequest request;
    request.Name = QStringLiteral("Red only");
    request.LineIDs = {redLine};
    request.Grid = 10;
    const AutoMapResult result = CreateAutoLineMap(request);
    ASSERT_NE(result.MapID, -1) << result.Error.toStdString();
    TLineMapPrefs prefs;
    LineMapContent content;
    ASSERT_TRUE(LoadLineMapForDrawing(result.MapID, prefs, content));
    // The request's Grid is stored as the map's line raster width.
    EXPECT_EQ(prefs.LineRasterWidth, 10);
    ASSERT_EQ(content.Lines.size(), 1u);
    EXPECT_EQ(content.Lines.front().LineID, redLine);

    // The same request again is refused because a map of that name now exists.
    const AutoMapResult again = CreateAutoLineMap(request);
    EXPECT_EQ(again.MapID, -1);
    EXPECT_EQ(again.Error, QStringLiteral("Linemap already exists"));

    request.Name = QStringLiteral("Unknown line");
    // A line ID the project does not have makes the whole request fail, and no map of that name is
    // added.
    request.LineIDs = {redLine, 999};
    const AutoMapResult unknown = CreateAutoLineMap(request);
    EXPECT_EQ(unknown.MapID, -1);
    EXPECT_EQ(LineMapIdByName(request.Name), -1);
}

TEST_F(AutoLineMapProject, CancellingCreatesNoMap) {
    AutoMapRequest request;
    request.Name = QStringLiteral("Cancelled");
    // A progress callback that returns false cancels the run: no map is created and no error text
    // is given.
    const AutoMapResult result = CreateAutoLineMap(request, [](int) { return false; });
    EXPECT_EQ(result.MapID, -1);
    EXPECT_TRUE(result.Error.isEmpty());
    EXPECT_EQ(LineMapIdByName(request.Name), -1);
}

} // namespace

} // namespace ruvitrax::test
