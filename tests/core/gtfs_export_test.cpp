// GTFS export: the feed's files on small fixtures, the refusal without places, and the round
// trip through the import, which must answer every query as the original does.
#include "gtfs/feed_export.h"
#include "gtfs/feed_generator.h"
#include "gtfs/feed_import.h"
#include "gtfs/feed_source.h"
#include "planner/day_selection.h"
#include "planner/planner.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "store/project_file.h"
#include "store/station_places.h"
#include "test_paths.h"
#include "test_support.h"

#include <QDir>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <climits>
#include <map>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Fixture feeds are folders under the configured fixtures directory.
QString fixture(const QString& name) {
    return QStringLiteral(RUVITRAX_FIXTURES_DIR "/gtfs/") + name;
}

// The agency name holds a comma and quotes so that agency.txt shows the quoting; the dates become
// the calendar range.
gtfs::ExportOptions options2026() {
    gtfs::ExportOptions options;
    options.start = QDate(2026, 1, 5);
    options.end = QDate(2026, 12, 31);
    options.agencyName = QStringLiteral("Lindenau, \"Stadtwerke\"");
    options.agencyUrl = QStringLiteral("https://example.org");
    options.timezone = QStringLiteral("Europe/Berlin");
    return options;
}

// A feed file read back from the zip, as lines.
QStringList feedLines(const QString& zip, const QString& name) {
    // Opens the zip again for each file, and also checks that the export writes LF line ends and
    // no byte order mark.
    gtfs::FeedSource source;
    QString error;
    QByteArray bytes;
    EXPECT_TRUE(source.open(zip, &error)) << error.toStdString();
    EXPECT_TRUE(source.readFile(name, bytes, &error)) << error.toStdString();
    EXPECT_FALSE(bytes.contains('\r')) << name.toStdString();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << name.toStdString();
    // Empty lines are dropped, so the result is the header followed by one line per record.
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

// The earliest arrival of every query over the stations that both projects have, by name.
class Answers {
public:
    struct Query {
        QString from, to;
        int day; // 0 Monday
        QTime time;
        bool exact;
        // Orders queries field by field so they can key a std::map.
        bool operator<(const Query& o) const {
            return std::tie(from, to, day, time, exact) <
                   std::tie(o.from, o.to, o.day, o.time, o.exact);
        }
    };
    // Asks whichever project is loaded at the time of the call, building the planner's search data
    // once for all queries. Each answer is the earliest final arrival over all connections found,
    // or INT_MAX when none is found.
    static std::map<Query, int> ask(const std::vector<Query>& queries) {
        TPlanner planner;
        planner.BuildSearchData();
        std::map<Query, int> answers;
        for (const Query& q : queries) {
            TSetting setting;
            InitSettings(setting);
            // With single days listed, the day number is the index into the day list: 0 Monday, 5
            // Saturday, 6 Sunday.
            setting.IsDoubleDays = true;
            setting.DaysIndex = q.day;
            setting.DaysText = DayListTexts(true).at(q.day);
            setting.StartTime = q.time;
            setting.StartStation = q.from;
            setting.EndStation = q.to;
            setting.SearchDepth = 1000;
            setting.MaxTransfers = 3;
            setting.ExactSearch = q.exact;
            planner.SearchConnections(setting);
            int arrival = INT_MAX;
            for (const DetailConnectionItem& item : planner.FoundConnections)
                arrival = std::min(arrival, item.aItems.back().Arrival);
            answers[q] = arrival;
        }
        return answers;
    }
};

class GtfsExport : public ProjectFolderTest {
protected:
    // Importing leaves the new project on disk; resetting state and loading it makes it the one
    // that later calls read.
    void importInto(const QString& feed, const QString& project) {
        gtfs::ImportSummary summary;
        QString error;
        ASSERT_TRUE(gtfs::ImportFeed(feed, project, {}, summary, &error)) << error.toStdString();
        resetProjectState();
        ASSERT_TRUE(LoadProject(project));
    }

    // Asks the open project for every `pairStep`-th station pair at a few times of a working
    // day, a Saturday and a Sunday with the exact search, and for every `routeStep`-th of them
    // with the route search as well (which takes far longer); exports it, imports the feed
    // again and asks the new project the same: each earliest arrival must be the same.
    void expectSameAnswersAfterRoundTrip(int pairStep, int routeStep) {
        const QStringList names = stationNamesInIdOrder();
        std::vector<Answers::Query> queries;
        int pair = 0;
        // pair counts ordered pairs of different stations and is read after its increment. With
        // pairStep 3, the pairs counted 0, 3, 6 and so on are chosen. Chosen pair m also gets
        // route searches when m is a multiple of routeStep, so pairs 0 and 18 with routeStep 6.
        // Each chosen pair gives 6 exact queries, or 12 with route searches.
        for (const QString& from : names)
            for (const QString& to : names)
                if (from != to && pair++ % pairStep == 0)
                    for (int day : {0, 5, 6})
                        for (const QTime& time : {QTime(7, 40), QTime(22, 50)})
                            for (bool exact : {true, false})
                                if (exact || (pair / pairStep) % routeStep == 0)
                                    queries.push_back({from, to, day, time, exact});
        // These are the answers of the source project, taken before the export and import make
        // another project the open one.
        const std::map<Answers::Query, int> before = Answers::ask(queries);
        gtfs::ExportSummary summary;
        QString error;
        ASSERT_TRUE(gtfs::ExportFeed(path("round.zip"), options2026(), summary, &error))
            << error.toStdString();
        importInto(path("round.zip"), path("again/Again.ppr"));
        // Stations the round trip drops cannot be asked by name, so only queries whose two
        // stations have an id above zero in the new project are compared.
        std::vector<Answers::Query> served;
        for (const Answers::Query& q : queries)
            if (StationIdByName(q.from) > 0 && StationIdByName(q.to) > 0)
                served.push_back(q);
        const std::map<Answers::Query, int> after = Answers::ask(served);
        int differ = 0, found = 0;
        // Only the first ten differences are reported one by one; differ still counts all of them.
        for (const auto& [q, arrival] : after) {
            found += arrival != INT_MAX;
            if (before.at(q) != arrival && ++differ <= 10)
                ADD_FAILURE() << q.from.toStdString() << " -> " << q.to.toStdString() << " day "
                              << q.day << " " << q.time.toString().toStdString()
                              << (q.exact ? " exact" : " route") << ": " << before.at(q)
                              << " before, " << arrival << " after";
        }
        EXPECT_EQ(differ, 0) << "of " << after.size();
        // More than half of the compared queries must find a journey, and more than half of all
        // queries must survive the round trip, so a near-empty export cannot pass.
        EXPECT_GT(found, int(served.size()) / 2);
        EXPECT_GT(served.size(), queries.size() / 2);
    }
};

} // namespace

TEST(GtfsCsv, QuotesOnlyWhatNeedsIt) {
    // A field is quoted when it holds a comma, a quote or a line break, with inner quotes doubled;
    // plain and empty text stay bare.
    const std::pair<const char*, const char*> cases[] = {
        {"Markt", "Markt"},
        {"Süd, Kreuz", "\"Süd, Kreuz\""},
        {"the \"new\" one", "\"the \"\"new\"\" one\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
    };
    for (const auto& [text, field] : cases)
        EXPECT_EQ(gtfs::csvField(QString::fromUtf8(text)), QByteArray(field)) << text;
}

TEST_F(GtfsExport, WritesTheFeedFilesWithWalksAsTransfers) {
    importInto(fixture("walks"), path("Walks.ppr"));
    const QString zip = path("feed.zip");
    gtfs::ExportSummary summary;
    QString error;
    ASSERT_TRUE(gtfs::ExportFeed(zip, options2026(), summary, &error)) << error.toStdString();
    for (const char* name : {"agency.txt", "stops.txt", "routes.txt", "trips.txt", "stop_times.txt",
                             "calendar.txt", "transfers.txt", "feed_info.txt"})
        EXPECT_FALSE(feedLines(zip, name).isEmpty()) << name;
    EXPECT_EQ(feedLines(zip, "agency.txt").at(1),
              "1,\"Lindenau, \"\"Stadtwerke\"\"\",https://example.org,Europe/Berlin");
    const int court = StationIdByName("Court Sq"), park = StationIdByName("Park Road");
    // Stop ids in stops.txt are the project's station ids.
    EXPECT_TRUE(feedLines(zip, "stops.txt")
                    .contains(QStringLiteral("%1,Court Sq,52.51,13.408,0").arg(court)));
    EXPECT_EQ(feedLines(zip, "stops.txt").size(), 7) << "the header and six served stations";
    // Walks come out as transfer type 2 rows, one per direction, each with its own minimum time in
    // seconds: 240 from Park Road to Court Sq and 180 back.
    EXPECT_EQ(feedLines(zip, "transfers.txt"),
              (QStringList{"from_stop_id,to_stop_id,transfer_type,min_transfer_time",
                           QStringLiteral("%1,%2,2,240").arg(park).arg(court),
                           QStringLiteral("%1,%2,2,180").arg(court).arg(park)}));
    // There is one service line, running Monday to Friday over the export's dates.
    EXPECT_EQ(feedLines(zip, "calendar.txt").size(), 2);
    EXPECT_TRUE(feedLines(zip, "calendar.txt").at(1).endsWith(",1,1,1,1,1,0,0,20260105,20261231"));
    EXPECT_EQ(summary.trips, 4);
}

TEST_F(GtfsExport, StopTimesKeepPairsPickupRulesAndTimesPastMidnight) {
    importInto(fixture("pickup_rules"), path("Rules.ppr"));
    // Every station is given a place first, since the export refuses stations without one.
    Table& stations = dm1().cdsStations;
    stations.open();
    for (stations.first(); !stations.eof(); stations.next())
        ASSERT_TRUE(
            SetStationPlace(int(stations.fieldByName("ID").asInteger()), StationPlace{50, 10}));
    const QString zip = path("rules.zip");
    gtfs::ExportSummary summary;
    QString error;
    ASSERT_TRUE(gtfs::ExportFeed(zip, options2026(), summary, &error)) << error.toStdString();
    const QStringList stopTimes = feedLines(zip, "stop_times.txt");
    const QString bexley = QString::number(StationIdByName("Bexley"));
    const QString dunmore = QString::number(StationIdByName("Dunmore"));
    // True when any stop_times line matches; each pattern pins the row's times, its stop and its
    // last two fields.
    auto has = [&](const QString& pattern) {
        return !stopTimes.filter(QRegularExpression(pattern)).isEmpty();
    };
    // The express only picks up at Bexley; the later trip only sets down at Dunmore; the local's
    // arrival and departure rows at Bexley are one stop time.
    EXPECT_TRUE(has(",17:35:00,17:35:00," + bexley + ",\\d+,0,1$"))
        << stopTimes.join('\n').toStdString();
    EXPECT_TRUE(has(",18:05:00,18:05:00," + dunmore + ",\\d+,1,0$"));
    EXPECT_TRUE(has(",17:50:00,17:50:00," + bexley + ",\\d+,0,0$"));
    EXPECT_EQ(stopTimes.filter(",17:50:00,17:50:00," + bexley + ",").size(), 1);

    // The second fixture replaces the open project, so its stations table is opened again and each
    // station is given a place.
    importInto(fixture("past_midnight"), path("Night.ppr"));
    stations.open();
    for (stations.first(); !stations.eof(); stations.next())
        ASSERT_TRUE(
            SetStationPlace(int(stations.fieldByName("ID").asInteger()), StationPlace{50, 10}));
    ASSERT_TRUE(gtfs::ExportFeed(zip, options2026(), summary, &error)) << error.toStdString();
    // A time past midnight is written with hours from 24 up instead of wrapping to the next day's
    // clock.
    EXPECT_FALSE(
        feedLines(zip, "stop_times.txt").filter(QRegularExpression(",2[4-9]:\\d\\d:00,")).isEmpty())
        << feedLines(zip, "stop_times.txt").join('\n').toStdString();
}

TEST_F(GtfsExport, RefusedWithoutPlacesAndNothingWritten) {
    importInto(fixture("walks"), path("Walks.ppr"));
    ASSERT_TRUE(SetStationPlace(StationIdByName("Zoo"), std::nullopt));
    ASSERT_TRUE(SetStationPlace(StationIdByName("Market"), std::nullopt));
    // A feed already at the target must survive a refused export unchanged.
    write("feed.zip", "the feed before");
    gtfs::ExportSummary summary;
    QString error;
    EXPECT_FALSE(gtfs::ExportFeed(path("feed.zip"), options2026(), summary, &error));
    // Every station without a place is listed, not just the first, and each is named in the error.
    EXPECT_EQ(summary.stationsWithoutPlace, (QStringList{"Market", "Zoo"}));
    EXPECT_TRUE(error.contains("Market, Zoo")) << error.toStdString();
    EXPECT_EQ(read("feed.zip"), "the feed before");
    // No temporary or partial file is left beside the target, hidden ones included.
    EXPECT_EQ(QDir(dir_.path()).entryList({"feed.zip*"}, QDir::Files | QDir::Hidden),
              QStringList{"feed.zip"});

    // With places restored, a start date after the end date is refused too, and again leaves the
    // file alone.
    gtfs::ExportOptions reversed = options2026();
    std::swap(reversed.start, reversed.end);
    ASSERT_TRUE(SetStationPlace(StationIdByName("Zoo"), StationPlace{1, 1}));
    ASSERT_TRUE(SetStationPlace(StationIdByName("Market"), StationPlace{1, 1}));
    EXPECT_FALSE(gtfs::ExportFeed(path("feed.zip"), reversed, summary, &error));
    EXPECT_EQ(read("feed.zip"), "the feed before");
}

TEST_F(GtfsExport, RoundTripOfTheSampleTownAnswersEveryQueryAlike) {
    // The sample project is opened read-only; the export only reads it, and the round trip imports
    // into a new project.
    ASSERT_TRUE(LoadProject(QStringLiteral(RUVITRAX_PROGRAM_DIR "/SampleTown/SampleTown.ppr"),
                            ProjectAccess::ReadOnly));
    expectSameAnswersAfterRoundTrip(3, 6);
}

TEST_F(GtfsExport, RoundTripOfAnImportedGeneratedFeedAnswersEveryQueryAlike) {
    gtfs::FeedShape shape;
    shape.stops = 60;
    shape.routes = 6;
    shape.tripsPerHour = 2;
    QString error;
    ASSERT_TRUE(gtfs::GenerateFeed(shape, path("feed"), &error)) << error.toStdString();
    importInto(path("feed"), path("first/First.ppr"));
    // With pairStep 23 and routeStep 1000, route searches run only for chosen pair 0, as long as
    // fewer than 1000 pairs are chosen.
    expectSameAnswersAfterRoundTrip(23, 1000);
}
