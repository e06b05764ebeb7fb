// Journeys on imported fixture feeds, asked of both searches: what the feed forbids or does not
// have must never be offered.
#include "gtfs/feed_import.h"
#include "planner/day_selection.h"
#include "planner/planner.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "test_paths.h"
#include "test_support.h"

#include <QTime>

#include <algorithm>
#include <climits>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Passed to hhmm when no journey was found; any negative value prints as none.
constexpr int kNoJourney = -1;

QString fixture(const QString& name) {
    return QStringLiteral(RUVITRAX_FIXTURES_DIR "/gtfs/") + name;
}

// Formats minutes after midnight as two-digit hours and minutes, so 1070 gives 17:50; hours beyond
// 23 are printed as they are.
QString hhmm(int minutes) {
    return minutes < 0 ? QStringLiteral("none")
                       : QStringLiteral("%1:%2")
                             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Each test imports a fixture, loads it and builds the planner's search data from it, so import
// must come before any question is asked.
class GtfsJourneys : public ProjectFolderTest {
protected:
    void import(const QString& name) {
        gtfs::ImportSummary summary;
        QString error;
        const QString project = path(name + ".ppr");
        // ASSERT works here because import returns void; a failed import ends the test before any
        // search.
        ASSERT_TRUE(gtfs::ImportFeed(fixture(name), project, {}, summary, &error))
            << error.toStdString();
        resetProjectState();
        ASSERT_TRUE(LoadProject(project));
        planner_.BuildSearchData();
    }

    // The earliest arrival of the found journeys ("none" when there is none), by one search.
    QString earliest(const QString& from, const QString& to, const QString& day,
                     const QString& time, bool exact) {
        TSetting setting;
        InitSettings(setting);
        // Whether day groups overlap decides which list of day texts applies, so DaysIndex is
        // looked up in that same list.
        setting.IsDoubleDays = DayGroupsOverlap();
        setting.DaysText = day;
        setting.DaysIndex = int(DayListTexts(setting.IsDoubleDays).indexOf(day));
        // A day text not in the list gives an index of -1 and fails here.
        EXPECT_GE(setting.DaysIndex, 0) << day.toStdString();
        setting.StartTime = QTime::fromString(time, QStringLiteral("hh:mm"));
        setting.StartStation = from;
        setting.EndStation = to;
        setting.SearchDepth = 1000;
        setting.MaxTransfers = 3;
        setting.ExactSearch = exact;
        planner_.SearchConnections(setting);
        // Each found journey arrives with its last item; the smallest of these is taken, and
        // INT_MAX left over means nothing was found.
        int arrival = INT_MAX;
        for (const DetailConnectionItem& item : planner_.FoundConnections)
            arrival = std::min(arrival, item.aItems.back().Arrival);
        return hhmm(arrival == INT_MAX ? kNoJourney : arrival);
    }

    struct Question {
        const char* from;
        const char* to;
        const char* time;
        const char* arrival; // "none" when no journey may be offered
        const char* why;
    };
    // Every question is asked by both searches, route and exact, and each must give the expected
    // earliest arrival.
    void expectAnswers(const QString& day, const std::vector<Question>& questions) {
        for (const Question& q : questions)
            for (bool exact : {false, true})
                EXPECT_EQ(earliest(q.from, q.to, day, q.time, exact), QString(q.arrival))
                    << q.from << " -> " << q.to << " at " << q.time << " ("
                    << (exact ? "exact" : "route") << " search): " << q.why;
    }

    // Kept across calls so the search data built on import serves every question of the test.
    TPlanner planner_;
};

} // namespace

TEST_F(GtfsJourneys, NobodyBoardsOrAlightsWhereTheFeedForbidsIt) {
    import("pickup_rules");
    // The yard where the express starts and ends lets nobody on or off: no station.
    EXPECT_EQ(StationIdByName("Carlow Yard"), -1);
    EXPECT_GE(StationIdByName("Carlow"), 1);
    // The day text must be one of DayListTexts for the loaded day groups.
    expectAnswers(QStringLiteral("Monday to Friday"),
                  {
                      {"Ashford", "Bexley", "17:20", "17:50", "the express sets nobody down there"},
                      {"Ashford", "Dunmore", "17:20", "17:40", "the express passes Dunmore"},
                      {"Bexley", "Carlow", "17:30", "17:45", "the express picks up there"},
                      {"Dunmore", "Bexley", "18:00", "18:50", "the 18:05 only sets down"},
                      {"Ashford", "Dunmore", "17:55", "18:05", "setting down is allowed"},
                      {"Carlow", "Ashford", "17:00", "none", "no trip runs back"},
                  });
}

TEST_F(GtfsJourneys, SecondsNeverMakeAChangeOfLessThanAMinute) {
    import("seconds");
    expectAnswers(
        QStringLiteral("Monday to Friday"),
        {
            {"Alpha", "Tower", "12:30", "13:10", "arrives 12:46:30, the 2 leaves 12:47:00"},
            {"Alpha", "Square", "12:30", "12:47", "an arrival is rounded up"},
            {"Square", "Tower", "13:00", "13:10", "a departure is rounded down"},
            {"Alpha", "Tower", "13:30", "14:01", "a change of 70 seconds is kept"},
            // 14:26:30 is one time for arriving and leaving; as 14:26 it would reach the
            // 14:27:00, so nobody gets off there.
            {"Alpha", "Tower", "14:15", "15:20", "arrives 14:26:30, the 2 leaves 14:27:00"},
        });
}
