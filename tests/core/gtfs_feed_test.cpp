/*
 * Tests ReadFeed and FeedSource on small feeds that the test writes itself, as a folder or as a
 * zip file. smallFeed is the baseline: each test writes it, or a copy with one file changed, to a
 * temporary place, opens it with a FeedSource and reads it with ReadFeed. The checks cover stop
 * time order, times past midnight, filters by route type and agency, and error texts that name
 * file and line. They also cover zips with a folder inside, entries whose declared size is wrong,
 * a file size limit, and the time parser.
 */
#include "gtfs/feed.h"
#include "gtfs/feed_source.h"
#include "gtfs/import_warnings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <tuple>

using namespace ruvitrax::gtfs;

namespace {

// The smallest feed that reads: one route with one trip of two stops.
std::map<QString, QByteArray> smallFeed() {
    // Stop p1 is a platform of S. t1's stop times are listed out of stop_sequence order, its first
    // has no arrival, and its hours pass 24. Route T is the only route of route_type 0.
    return {
        {"agency.txt", "agency_id,agency_name,agency_url,agency_timezone\nA,Bus,http://x,UTC\n"},
        {"stops.txt", "stop_id,stop_name,parent_station\nS,Station,\np1,Platform,S\nq,Quay,\n"},
        {"routes.txt", "route_id,agency_id,route_short_name,route_type\nR,A,1,3\nT,A,T1,0\n"},
        {"calendar.txt", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,"
                         "start_date,end_date\nW,1,1,1,1,1,0,0,20260105,20260131\n"},
        {"trips.txt", "route_id,service_id,trip_id\nR,W,t1\nT,W,t2\n"},
        {"stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
                           "t1,25:00:00,25:01:00,q,2\nt1,,24:50:00,p1,1\n"
                           "t2,08:00:00,08:00:00,q,1\nt2,08:09:00,08:09:00,p1,2\n"},
    };
}

// An ASSERT in a void helper only leaves the helper, so a failed open stops the writing there.
void writeFeed(const QString& folder, const std::map<QString, QByteArray>& files) {
    for (const auto& [name, bytes] : files) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
}

// The feed as a zip file, its files in a folder "feed".
void writeZip(const QString& zipPath, const std::map<QString, QByteArray>& files) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE, &code);
    ASSERT_NE(archive, nullptr);
    std::vector<QByteArray> keep; // libzip reads the bytes when the archive is closed
    keep.reserve(files.size());
    for (const auto& [name, bytes] : files) {
        keep.push_back(bytes);
        zip_source_t* source =
            zip_source_buffer(archive, keep.back().constData(), zip_uint64_t(bytes.size()), 0);
        // Each file goes under a folder feed/ in the archive, so reading must find the files below
        // a folder.
        ASSERT_GE(zip_file_add(archive, ("feed/" + name).toUtf8().constData(), source, 0), 0);
    }
    // The archive is written only when it is closed.
    ASSERT_EQ(zip_close(archive), 0);
}

// Makes the zip file's local header and directory declare another uncompressed size for an
// entry, as a damaged or hostile file may.
void declareSize(const QString& zipPath, const QByteArray& entry, quint32 size) {
    QFile file(zipPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Reads a little-endian 16-bit value at an offset.
    auto u16 = [&](qsizetype at) {
        return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8;
    };
    // Writes `size` as four little-endian bytes at an offset.
    auto put32 = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    int patched = 0;
    // Local header: name length at 26, name at 30, size at 22; directory: 28, 46, 24.
    for (const auto& [signature, nameLength, name, sizeAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 26, 30, 22},
          std::tuple{QByteArray("PK\x01\x02"), 28, 46, 24}}) {
        // The search resumes 4 bytes past each match so every header with the signature is
        // visited; only those whose name ends with the entry are patched.
        for (qsizetype at = bytes.indexOf(signature); at >= 0;
             at = bytes.indexOf(signature, at + 4)) {
            if (bytes.mid(at + name, u16(at + nameLength)).endsWith(entry)) {
                put32(at + sizeAt);
                ++patched;
            }
        }
    }
    // One local header and one directory entry must match, so the name was found exactly once in
    // each.
    ASSERT_EQ(patched, 2);
    // The patched fields keep their length, so writing over the file from its start replaces its
    // content whole.
    file.seek(0);
    file.write(bytes);
}

bool readFolder(const std::map<QString, QByteArray>& files, Feed& feed, QString& error,
                const FeedFilter& filter = {}) {
    // The folder and its files are removed when this function returns, after the feed has been
    // read.
    QTemporaryDir dir;
    writeFeed(dir.path(), files);
    FeedSource source;
    ImportWarnings warnings;
    return source.open(dir.path(), &error) && ReadFeed(source, filter, feed, warnings, &error);
}

} // namespace

TEST(GtfsFeed, ReadsStopsTripsAndStopTimesInSequenceOrder) {
    Feed feed;
    QString error;
    ASSERT_TRUE(readFolder(smallFeed(), feed, error)) << error.toStdString();
    ASSERT_EQ(feed.stops.size(), 3u);
    // Stop 1 is p1, whose parent S is stop 0.
    EXPECT_EQ(feed.stops[1].parent, 0);
    ASSERT_EQ(feed.stopTimes.size(), 4u);
    // Sorted by stop_sequence; an empty arrival takes the departure; hours may pass 23.
    EXPECT_EQ(feed.stopTimes[0].stop, 1);
    // 24:50:00 is 89400 seconds; the next row's departure, 25:01:00, is 90060.
    EXPECT_EQ(feed.stopTimes[0].arrival, 24 * 3600 + 50 * 60);
    EXPECT_EQ(feed.stopTimes[1].departure, 25 * 3600 + 60);
    // These are offsets per trip: t1 holds stop times 0 and 1, and t2 holds 2 and 3.
    EXPECT_EQ(feed.tripStopTimes, (std::vector<int>{0, 2, 4}));
    // The feed's dates come from the calendar range.
    EXPECT_EQ(feed.firstDate, QDate(2026, 1, 5));
    EXPECT_EQ(feed.lastDate, QDate(2026, 1, 31));
}

TEST(GtfsFeed, FiltersKeepTheStopTimesOfChosenRoutesOnly) {
    Feed feed;
    QString error;
    FeedFilter trams;
    // Only route T has route_type 0, so only t2's two stop times remain, still under trip index 1.
    trams.routeTypes = {0};
    ASSERT_TRUE(readFolder(smallFeed(), feed, error, trams));
    ASSERT_EQ(feed.stopTimes.size(), 2u);
    EXPECT_EQ(feed.stopTimes[0].trip, 1);
    FeedFilter otherAgency;
    // No route belongs to agency B, so no stop time remains.
    otherAgency.agencyId = QStringLiteral("B");
    ASSERT_TRUE(readFolder(smallFeed(), feed, error, otherAgency));
    EXPECT_TRUE(feed.stopTimes.empty());
}

TEST(GtfsFeed, MalformedFeedsNameTheFileAndLine) {
    struct Case {
        QString file;
        QByteArray bytes; // empty: the file is left out
        QString error;
    };
    const QByteArray stopTimesHead = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    const std::vector<Case> cases = {
        {"stops.txt", "", "the feed has no stops.txt"},
        {"trips.txt", "route_id,trip_id\nR,t1\n", "trips.txt: the column service_id is missing"},
        {"stop_times.txt", stopTimesHead + "t1,08:00:00,08:00:00,q,1\nt1,8:6:00,08:10:00,p1,2\n",
         "stop_times.txt line 3: bad time \"8:6:00\" in arrival_time"},
        {"stop_times.txt", stopTimesHead + "t1,08:00:00,08:00:00,q,1\nt1,08:61:00,,p1,2\n",
         "stop_times.txt line 3: bad time \"08:61:00\" in arrival_time"},
        {"stop_times.txt", stopTimesHead + "t1,08:00:00,08:00:00,nowhere,1\n",
         "stop_times.txt line 2: stop_id \"nowhere\" is not in stops.txt"},
        {"stop_times.txt", stopTimesHead + "t9,08:00:00,08:00:00,q,1\n",
         "stop_times.txt line 2: trip_id \"t9\" is not in trips.txt"},
        {"trips.txt", "route_id,service_id,trip_id\nR,W,t1\nR,SUNDAY,t2\n",
         "trips.txt line 3: service_id \"SUNDAY\" is in neither calendar.txt nor "
         "calendar_dates.txt"},
        {"trips.txt", "route_id,service_id,trip_id\nX,W,t1\n",
         "trips.txt line 2: route_id \"X\" is not in routes.txt"},
        {"stops.txt", "stop_id,stop_name,parent_station\nS,Station,\np1,Platform,Z\n",
         "stops.txt line 3: parent_station \"Z\" is not a stop"},
        {"calendar.txt",
         "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,"
         "end_date\nW,1,1,1,1,1,0,0,2026-01-05,20260131\n",
         "calendar.txt line 2: bad start_date \"2026-01-05\""},
    };
    for (const Case& c : cases) {
        std::map<QString, QByteArray> files = smallFeed();
        // Each case changes or removes one file of the small feed, so exactly one fault is
        // present.
        if (c.bytes.isEmpty())
            files.erase(c.file);
        else
            files[c.file] = c.bytes;
        Feed feed;
        QString error;
        EXPECT_FALSE(readFolder(files, feed, error)) << c.error.toStdString();
        EXPECT_EQ(error, c.error);
    }
}

TEST(GtfsFeed, ReadsAZipFileWithTheFilesInAFolder) {
    QTemporaryDir dir;
    const QString zipPath = QDir(dir.path()).filePath("feed.zip");
    writeZip(zipPath, smallFeed());

    FeedSource source;
    QString error;
    ASSERT_TRUE(source.open(zipPath, &error)) << error.toStdString();
    Feed feed;
    ImportWarnings warnings;
    ASSERT_TRUE(ReadFeed(source, {}, feed, warnings, &error)) << error.toStdString();
    EXPECT_EQ(feed.stopTimes.size(), 4u);
    // frequencies.txt was not written, so the source does not report it.
    EXPECT_FALSE(source.hasFile("frequencies.txt"));

    QFile broken(QDir(dir.path()).filePath("broken.zip"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a zip file");
    broken.close();
    FeedSource bad;
    // Bytes that are not a zip archive are refused at open, before any file is read.
    EXPECT_FALSE(bad.open(broken.fileName(), &error));
    EXPECT_TRUE(error.contains("is not a readable zip file")) << error.toStdString();
}

// A zip directory may declare any size: the entry is read for what it holds, piece by piece,
// and a file above the limit is refused by name, in a zip file and in a folder alike.
TEST(GtfsFeed, FilesAreReadForWhatTheyHoldUpToALimit) {
    QTemporaryDir dir;
    const QString zipPath = QDir(dir.path()).filePath("feed.zip");
    writeZip(zipPath, smallFeed());
    // The declared size is far above the entry's real size.
    declareSize(zipPath, "stop_times.txt", 0xFFFFFF00u);
    FeedSource zip;
    QString error;
    ASSERT_TRUE(zip.open(zipPath, &error)) << error.toStdString();
    EXPECT_EQ(zip.fileSize("stop_times.txt"), 0xFFFFFF00LL) << "what the directory declares";
    QByteArray bytes;
    const bool read = zip.readFile("stop_times.txt", bytes, &error);
    EXPECT_FALSE(error.contains("No error")) << error.toStdString();
    // Either outcome passes: the true bytes, or a refusal that names the file and leaves bytes
    // empty. In neither case may the error text read "No error".
    if (read) {
        EXPECT_EQ(bytes, smallFeed()["stop_times.txt"]);
    } else {
        EXPECT_TRUE(error.startsWith("stop_times.txt cannot be read from the zip file after "))
            << error.toStdString();
        EXPECT_TRUE(bytes.isEmpty());
    }

    const QString folder = QDir(dir.path()).filePath("folder");
    QDir().mkpath(folder);
    writeFeed(folder, smallFeed());
    writeZip(QDir(dir.path()).filePath("small.zip"), smallFeed());
    // One byte less than stop_times.txt, so the shorter stops.txt still reads and stop_times.txt
    // does not.
    const qint64 limit = smallFeed()["stop_times.txt"].size() - 1;
    // The same limit must apply to a folder and to a zip file.
    for (const QString& path : {folder, QDir(dir.path()).filePath("small.zip")}) {
        FeedSource source;
        ASSERT_TRUE(source.open(path, &error));
        source.setFileSizeLimit(limit);
        EXPECT_TRUE(source.readFile("stops.txt", bytes, &error)) << error.toStdString();
        EXPECT_FALSE(source.readFile("stop_times.txt", bytes, &error)) << path.toStdString();
        EXPECT_EQ(error, QStringLiteral("stop_times.txt holds more than %1 bytes, more than an "
                                        "import takes")
                             .arg(limit));
        Feed feed;
        ImportWarnings warnings;
        // ReadFeed passes the size refusal on with the same wording.
        EXPECT_FALSE(ReadFeed(source, {}, feed, warnings, &error));
        EXPECT_TRUE(error.startsWith("stop_times.txt holds more than")) << error.toStdString();
    }
}

TEST(GtfsFeed, TimesTakeHoursPastMidnight) {
    struct Case {
        const char* text;
        int seconds; // -1: refused
    };
    // Hours take one digit or several and may pass 23, and minutes must be below 60. Two parts, a
    // leading letter or a trailing blank are refused. Example: 8:05:30 is 8 * 3600 + 5 * 60 + 30 =
    // 29130 seconds.
    for (const Case& c : {Case{"8:05:30", 8 * 3600 + 330}, Case{"25:00:00", 25 * 3600},
                          Case{"100:00:00", 100 * 3600}, Case{"08:60:00", -1}, Case{"08:00", -1},
                          Case{"x8:00:00", -1}, Case{"08:00:00 ", -1}}) {
        int seconds = -1;
        const bool ok = parseFeedTime(c.text, seconds);
        EXPECT_EQ(ok ? seconds : -1, c.seconds) << c.text;
    }
}
