// Station places and walks: optional tables of the project, filled by the GTFS import and
// kept in step when a station goes.
#include "gtfs/feed_import.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "store/station_places.h"
#include "test_paths.h"
#include "test_support.h"
#include "timetable/network_cascades.h"

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Builds a fixture path under the gtfs folder of the compile-time RUVITRAX_FIXTURES_DIR.
QString fixture(const QString& name) {
    return QStringLiteral(RUVITRAX_FIXTURES_DIR "/gtfs/") + name;
}

// Each test imports the walks feed into a new project in the test folder and loads it; reload
// drops the in-memory state and loads the same file again, so a test sees only what was saved.
class StationPlaces : public ProjectFolderTest {
protected:
    // walkRadius defaults to 0; with 250 metres the import also links stations that stand near
    // each other.
    gtfs::ImportSummary import(double walkRadius = 0) {
        gtfs::ImportOptions options;
        options.walkRadiusMetres = walkRadius;
        gtfs::ImportSummary summary;
        QString error;
        // project_ is set before ImportFeed and reused by every later reload.
        project_ = path(QStringLiteral("Walks.ppr"));
        EXPECT_TRUE(gtfs::ImportFeed(fixture("walks"), project_, options, summary, &error))
            << error.toStdString();
        reload();
        return summary;
    }
    void reload() {
        // Reset comes first so that nothing of the earlier load stays in memory.
        resetProjectState();
        ASSERT_TRUE(LoadProject(project_));
    }
    // A missing name fails the expectation, but the value below 1 is still returned and the test
    // goes on.
    int id(const char* name) const {
        const int found = StationIdByName(QString::fromUtf8(name));
        EXPECT_GE(found, 1) << name;
        return found;
    }
    // Builds an expected Walk as {from ID, to ID, minutes} for comparison with AllWalks.
    Walk walk(const char* from, const char* to, int minutes) const {
        return {id(from), id(to), minutes};
    }

    static int rows(Table& table) {
        table.open();
        const int count = table.recordCount();
        table.close();
        return count;
    }

    QString project_;
};

} // namespace

TEST_F(StationPlaces, ImportTakesPlacesAndWalksBetweenDifferentStations) {
    const gtfs::ImportSummary summary = import();
    // The station of two platforms without a place of its own stands between them.
    const std::optional<StationPlace> central = StationPlaceOf(id("Central Station"));
    ASSERT_TRUE(central);
    EXPECT_NEAR(central->latitude, 52.52, 1e-9);
    EXPECT_NEAR(central->longitude, 13.405, 1e-9);
    // Court Sq has a place of its own, and it is compared exactly.
    EXPECT_EQ(StationPlaceOf(id("Court Sq")), (StationPlace{52.51, 13.408}));
    EXPECT_EQ(summary.places, 6);
    EXPECT_EQ(rows(dm1().cdsStationPlaces), 6); // the unserved depot is no station
    // 200 seconds are four minutes; a change between two platforms of one station is no walk,
    // a walk not allowed none either, and 150 minutes is longer than any walk.
    EXPECT_EQ(AllWalks(), (std::vector<Walk>{walk("Park Road", "Court Sq", 4),
                                             walk("Court Sq", "Park Road", 3)}))
        << "walks in ID order: Park Road before Court Sq";
    // summary.walks must match the two walks stored.
    EXPECT_EQ(summary.walks, 2);
    const QStringList warnings = summary.warnings.lines();
    // Each warning must appear exactly once among the summary's lines.
    EXPECT_TRUE(warnings.filter("transfers between stops not in stops.txt").size() == 1)
        << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.filter("transfers of more than 120 minutes").size() == 1)
        << warnings.join('\n').toStdString();
}

TEST_F(StationPlaces, WalkRadiusLinksNearStationsUnlessTheFeedSaysOtherwise) {
    const gtfs::ImportSummary summary = import(250);
    // Park Road and Court Sq (200 m) keep the feed's minutes; Zoo Gate to Zoo (13 m) is one
    // minute, but the feed forbids the walk the other way.
    EXPECT_EQ(AllWalks(),
              (std::vector<Walk>{walk("Park Road", "Court Sq", 4), walk("Court Sq", "Park Road", 3),
                                 walk("Zoo Gate", "Zoo", 1)}));
    EXPECT_EQ(summary.walks, 3);
}

TEST_F(StationPlaces, KeptThroughSaveAndLoadAndGoneWithTheirStation) {
    import();
    const int court = id("Court Sq"), park = id("Park Road"), zoo = id("Zoo");
    // Both changes are checked only after reload, so they must reach the project's files.
    ASSERT_TRUE(SetWalksFrom(zoo, {{zoo, court, 7}}));
    ASSERT_TRUE(SetStationPlace(zoo, StationPlace{-33.5, 151.25}));
    reload();
    EXPECT_EQ(StationPlaceOf(zoo), (StationPlace{-33.5, 151.25}));
    EXPECT_EQ(WalksFrom(zoo), (std::vector<Walk>{{zoo, court, 7}}));

    // Court Sq is in both imported walks and in Zoo's new one, so deleting it must remove its
    // place and all three walks, while Park Road keeps its place.
    ASSERT_TRUE(DeleteStationEverywhere(court));
    reload();
    EXPECT_FALSE(StationPlaceOf(court));
    EXPECT_TRUE(AllWalks().empty()) << "every walk led to or from Court Sq";
    EXPECT_TRUE(StationPlaceOf(park));
}

TEST_F(StationPlaces, AProjectWithoutTheirFilesHasNoneAndWritesNone) {
    import();
    // With both files gone the load must still succeed, with both tables empty.
    ASSERT_TRUE(QFile::remove(path("station_places.ptf")));
    ASSERT_TRUE(QFile::remove(path("walks.ptf")));
    reload();
    EXPECT_EQ(rows(dm1().cdsStationPlaces), 0);
    EXPECT_TRUE(AllWalks().empty());
    EXPECT_GE(rows(dm1().cdsStations), 6);
    // Deleting a station while both tables are empty must not create either file again.
    ASSERT_TRUE(DeleteStationEverywhere(id("Market")));
    EXPECT_FALSE(exists("station_places.ptf"));
    EXPECT_FALSE(exists("walks.ptf"));
}

TEST_F(StationPlaces, RefusesWalksTheEditorWouldRefuse) {
    import();
    const int zoo = id("Zoo"), court = id("Court Sq");
    const std::vector<Walk> before = AllWalks();
    // Each list breaks one rule; each call must fail, and all walks must stay as they were, so a
    // refused list changes nothing. 121 minutes is one more than the 120-minute limit named in the
    // import warning.
    for (const std::vector<Walk>& walks : std::vector<std::vector<Walk>>{
             {{zoo, zoo, 5}},                    // to itself
             {{zoo, court, 0}},                  // no time
             {{zoo, court, 121}},                // longer than any walk
             {{zoo, court, 5}, {zoo, court, 6}}, // one destination twice
         })
        EXPECT_FALSE(SetWalksFrom(zoo, walks));
    EXPECT_EQ(AllWalks(), before);
}

TEST(StationPlaceEntry, BothNumbersInRangeOrNeither) {
    struct Case {
        const char* latitude;
        const char* longitude;
        std::optional<StationPlace> place;
        bool error;
    };
    const Case cases[] = {
        {"", "  ", std::nullopt, false},
        {"52.5", "13,25", StationPlace{52.5, 13.25}, false},
        {"-90", "180", StationPlace{-90, 180}, false},
        {"52.5", "", std::nullopt, true},
        {"", "13", std::nullopt, true},
        {"90.5", "13", std::nullopt, true},
        {"52", "-180.01", std::nullopt, true},
        {"north", "13", std::nullopt, true},
        {"nan", "13", std::nullopt, true},
    };
    for (const Case& c : cases) {
        const PlaceEntry entry = ParsePlaceEntry(c.latitude, c.longitude);
        EXPECT_EQ(entry.place, c.place) << c.latitude << " " << c.longitude;
        // error is a message; only whether it is empty is compared.
        EXPECT_EQ(!entry.error.isEmpty(), c.error) << c.latitude << " " << c.longitude;
    }
}
