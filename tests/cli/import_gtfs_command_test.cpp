/*
 * Imports the GTFS fixture feeds with `ruvitrax import-gtfs` and checks the results from outside
 * the tool. A journey query finds the connection each feed was made for, and the summary and
 * warnings go to separate streams. Failed, refused or killed imports leave no half-made project, a
 * frequency row is cut at a trip limit, and route type and agency choose the routes. The finished
 * project is synced once before it is moved into place, the search kind is kept in a project file,
 * and a zip entry that misstates its size is read for what it holds.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ruvitrax::test;

namespace {

// The fixture feeds lie in the gtfs folder below the test fixtures folder.
QString fixture(const QString& name) {
    return QStringLiteral(RUVITRAX_FIXTURES_DIR "/gtfs/") + name;
}

} // namespace

// Each fixture feed was made for one journey; after the import the query finds it.
TEST(CliImportGtfs, EveryFixtureAnswersTheJourneyItWasMadeFor) {
    // One journey per feed; frequencies appears twice, once in each direction.
    struct Case {
        const char* feed;
        const char* from;
        const char* to;
        const char* day;
        const char* time;
        QStringList legs; // "line: from departure - to arrival" of the first connection
    };
    const std::vector<Case> cases = {
        {"two_directions",
         "Central Station",
         "Zoo",
         "Monday to Friday",
         "07:55",
         {"1: Central Station 08:00 - Zoo 08:20"}},
        {"express", "Alder", "Elm", "Monday to Friday", "07:05", {"X: Alder 07:10 - Elm 07:22"}},
        {"branch",
         "Harbour",
         "Airport",
         "Monday to Friday",
         "08:55",
         {"7 (2): Harbour 09:00 - Junction 09:10", "7: Junction 09:15 - Airport 09:25"}},
        {"loop",
         "Library",
         "Town Hall",
         "Monday to Friday",
         "06:10",
         {"Circle: Library 06:19 - Town Hall 06:31"}},
        {"repeat_stop",
         "Mill",
         "Farm",
         "Monday to Friday",
         "09:00",
         {"S: Mill 10:10 - Farm 10:20"}},
        {"calendar_dates_only",
         "Oak Lane",
         "Pine Hill",
         "Saturday",
         "07:00",
         {"N: Oak Lane 08:00 - Pine Hill 08:20"}},
        {"frequencies",
         "Alpha",
         "Gamma",
         "Monday to Friday",
         "07:21",
         {"F: Alpha 07:30 - Gamma 07:40"}},
        {"frequencies",
         "Gamma",
         "Alpha",
         "Monday to Friday",
         "07:16",
         {"F: Gamma 07:22 - Alpha 07:33"}},
        {"past_midnight",
         "Quay",
         "Airport",
         "Monday to Friday",
         "23:45",
         {"N1: Quay 23:50 - Airport 00:20"}},
        {"quoted_bom",
         "Main St, North",
         "The \"Old\" Mill",
         "Monday to Sunday",
         "10:00",
         {"Riverside, via Mill: Main St, North 11:00 - The \"Old\" Mill 11:07"}},
    };
    // One temporary folder for all cases, with each project named after its feed, so the
    // frequencies feed is imported once and queried twice.
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString project = QDir(dir.path()).filePath(QStringLiteral("%1/%1.ppr").arg(c.feed));
        if (!QFile::exists(project)) {
            const CliResult imported = runRuvitrax({"import-gtfs", fixture(c.feed), project});
            ASSERT_EQ(imported.exitCode, 0) << c.feed << imported.err.toStdString();
            EXPECT_TRUE(imported.out.contains("stations: ")) << imported.out.toStdString();
        }
        // --depth 1000 is the largest value the query accepts, and up to three transfers are
        // allowed; only the first connection found is compared.
        const CliResult query =
            runRuvitrax({"query", project, "--from", c.from, "--to", c.to, "--day", c.day, "--time",
                         c.time, "--depth", "1000", "--max-transfers", "3", "--json"});
        ASSERT_EQ(query.exitCode, 0) << c.feed << query.err.toStdString();
        // Output that is not JSON gives an empty document and so an empty list, which the next
        // assertion catches.
        const QJsonArray connections =
            QJsonDocument::fromJson(query.out.toUtf8()).object()["connections"].toArray();
        ASSERT_FALSE(connections.isEmpty()) << c.feed;
        QStringList legs;
        for (const QJsonValue& leg : connections[0].toObject()["legs"].toArray()) {
            const QJsonObject l = leg.toObject();
            // Built in the same "line: from departure - to arrival" form as Case::legs.
            legs.append(QStringLiteral("%1: %2 %3 - %4 %5")
                            .arg(l["line"].toString(), l["from"].toString(),
                                 l["departure"].toString(), l["to"].toString(),
                                 l["arrival"].toString()));
        }
        EXPECT_EQ(legs, c.legs) << c.feed << " " << legs.join(" | ").toStdString();
    }
}

TEST(CliImportGtfs, SummaryOnStandardOutputAndWarningsOnStandardError) {
    QTemporaryDir dir;
    const QString project = QDir(dir.path()).filePath("night/Night.ppr");
    const CliResult run = runRuvitrax({"import-gtfs", fixture("past_midnight"), project});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The whole of standard output is compared, so any added or reordered summary line fails;
    // "warnings: 1" matches the single warning line below.
    EXPECT_EQ(run.out, QStringLiteral("project: %1\nstations: 3\nlines: 1\nday groups: 1\n"
                                      "timetables: 1\ntrips: 2 (0 of them in interval rows)\n"
                                      "week for calendar_dates.txt: 2026-01-05\n"
                                      "stations with places: 0\nwalks: 0\nwarnings: 1\n")
                           .arg(project));
    // A stop time later than 47:59 is left out and the first trip dropped is named.
    EXPECT_EQ(run.err, "warning: stop times after 47:59 left out: 1 (first: trip \"later\")\n");
    // The viewer page names the project's own folder.
    QFile loader(QDir(dir.path()).filePath("night/webloader.htm"));
    ASSERT_TRUE(loader.open(QIODevice::ReadOnly));
    EXPECT_TRUE(loader.readAll().contains(QDir(dir.path()).filePath("night").toUtf8()));
    // Nothing but the project folder is left in the parent, hidden entries included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"night"}));
}

TEST(CliImportGtfs, FailuresLeaveNothingBehind) {
    QTemporaryDir dir;
    QTemporaryDir feed;
    for (const QString& name : QDir(fixture("express")).entryList(QDir::Files))
        QFile::copy(QDir(fixture("express")).filePath(name), QDir(feed.path()).filePath(name));
    QFile trips(QDir(feed.path()).filePath("trips.txt"));
    ASSERT_TRUE(trips.open(QIODevice::Append));
    trips.write("X,HOLIDAY,H1\n");
    trips.close();

    const QString project = QDir(dir.path()).filePath("out/Out.ppr");
    CliResult run = runRuvitrax({"import-gtfs", feed.path(), project});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ruvitrax import-gtfs: trips.txt line 5: service_id \"HOLIDAY\" is in "
                       "neither calendar.txt nor calendar_dates.txt\n");
    // After the failure not even the target folder or a hidden work folder remains.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // A folder with files in it is never mixed with an import.
    QDir(dir.path()).mkpath("out");
    QFile other(QDir(dir.path()).filePath("out/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    run = runRuvitrax({"import-gtfs", fixture("express"), project});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("is not empty")) << run.err.toStdString();
    EXPECT_EQ(QDir(dir.path()).filePath("out"), QFileInfo(other).absolutePath());
    // The folder still holds only notes.txt, so nothing of the import was mixed in.
    EXPECT_EQ(QDir(QDir(dir.path()).filePath("out")).entryList(QDir::Files),
              QStringList({"notes.txt"}));

    // Each is a usage error: no target, a target not ending in .ppr, a month of 13, and a route
    // type that is not a number.
    for (const QStringList& args :
         {QStringList{"import-gtfs", fixture("express")},
          QStringList{"import-gtfs", fixture("express"), "out/Out.txt"},
          QStringList{"import-gtfs", fixture("express"), project, "--week-of", "2026-13-01"},
          QStringList{"import-gtfs", fixture("express"), project, "--route-type", "bus"}})
        EXPECT_EQ(runRuvitrax(args).exitCode, 2) << args.join(' ').toStdString();
    // A target that is no project file is named as such, not only met with the usage.
    const CliResult folder = runRuvitrax({"import-gtfs", fixture("express"), "out/Town"});
    // The bare folder name gets exit 2 and a message of its own, not just the usage text.
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_TRUE(
        folder.err.contains("\"out/Town\" is not a project file: its name must end in .ppr"))
        << folder.err.toStdString();
}

TEST(CliImportGtfs, AFrequencyRowOfEverySecondIsCutAtTheLimitUnlessRaised) {
    // One run every second for three hours: 10,800 trips from a single row.
    QTemporaryDir feed;
    for (const QString& name : QDir(fixture("frequencies")).entryList(QDir::Files))
        QFile::copy(QDir(fixture("frequencies")).filePath(name), QDir(feed.path()).filePath(name));
    QFile frequencies(QDir(feed.path()).filePath("frequencies.txt"));
    frequencies.remove();
    ASSERT_TRUE(frequencies.open(QIODevice::WriteOnly));
    // A headway of 1 second from 05:00 to 08:00 gives 3 * 3600 = 10800 trips from this one row.
    frequencies.write("trip_id,start_time,end_time,headway_secs\nback,05:00:00,08:00:00,1\n");
    frequencies.close();

    struct Case {
        QStringList options;
        const char* trips;
        const char* warning;
    };
    // The counts are the cut row plus one other trip: 10000 + 1 = 10001 at the limit, 10800 + 1 =
    // 10801 when it is raised; the trailing space stops "10001" from matching a longer number.
    const Case cases[] = {
        {{},
         "trips: 10001 ",
         "warning: frequencies.txt rows of more than 10000 trips cut to their first 10000: 1 "
         "(first: frequencies.txt line 2 (10800 trips))\n"},
        {{"--max-frequency-trips", "20000"},
         "trips: 10801 ",
         "warning: frequencies.txt rows of more than 10000 trips: 1 (first: frequencies.txt line "
         "2 (10800 trips))\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir out;
        const CliResult run = runRuvitrax(
            QStringList{"import-gtfs", feed.path(), QDir(out.path()).filePath("p/P.ppr")} +
            c.options);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.trips)) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.warning)) << run.err.toStdString();
    }
    // A limit of zero and one that is not a number both give exit 2.
    for (const char* bad : {"0", "many"})
        EXPECT_EQ(runRuvitrax({"import-gtfs", feed.path(), feed.path() + "/x/X.ppr",
                               "--max-frequency-trips", bad})
                      .exitCode,
                  2);
}

TEST(CliImportGtfs, AKilledImportLeavesNoProjectHalfWrittenAndTheNextImportClearsItsFolder) {
    QTemporaryDir dir;
    const QDir parent(dir.path());
    const QString project = parent.filePath("out/Out.ppr");
    const QStringList args{"import-gtfs", fixture("express"), project};
    // Names in the parent folder that start with a dot, i.e. hidden work folders left by an
    // import.
    auto hidden = [&] {
        return parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .filter(QRegularExpression("^\\."));
    };
    // The project is there whole after a kill, or not at all and a hidden folder instead.
    auto check = [&](const CliResult& run, const std::string& when) {
        if (QFileInfo::exists(parent.filePath("out"))) {
            EXPECT_TRUE(QFileInfo::exists(project)) << when;
            EXPECT_TRUE(QFileInfo::exists(parent.filePath("out/distances.js"))) << when;
            QDir(parent.filePath("out")).removeRecursively();
        } else {
            EXPECT_TRUE(run.killed) << when << run.err.toStdString();
        }
    };
    // Each run clears away what the run before it left and says so.
    const QString removed = "ruvitrax import-gtfs: removed " + parent.filePath(".out-import-");
    bool leftSome = false;
    int kills = 0;
    // Kills the import at step 1, 2, 3 and so on; the first run that is not killed shows the steps
    // have passed the last kill point, and 200 bounds the loop.
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 200);
        const CliResult run = runRuvitraxKilledAt(args, step);
        check(run, "step " + std::to_string(step));
        // A run must report removing a leftover exactly when the run before left a hidden folder,
        // e.g. a kill at step 3 that leaves ".out-import-…" means step 4 says it removed it.
        EXPECT_EQ(run.err.contains(removed), leftSome) << step << run.err.toStdString();
        // Since each run removes the previous leftover, at most one hidden folder ever exists.
        EXPECT_LE(hidden().size(), 1) << step;
        leftSome = !hidden().isEmpty();
        if (!run.killed)
            break;
        // Counts the kills that left a hidden folder behind.
        kills += leftSome ? 1 : 0;
    }
    EXPECT_GE(kills, 3) << "kill points before the project is moved into place";
    // Kills by time as well, at delays from 0 ms up to 90 ms, with the same whole-or-nothing
    // check.
    for (int ms : {0, 15, 30, 45, 60, 90}) {
        check(runRuvitraxKilledAfter(args, ms), std::to_string(ms) + " ms");
        EXPECT_LE(hidden().size(), 1) << ms;
    }

    // The next import into the same parent folder, of another project, clears them away.
    runRuvitraxKilledAt(args, 1);
    ASSERT_EQ(hidden().size(), 1);
    // An import of a different project, "b", into the same parent must remove the leftover and say
    // so once.
    const CliResult next =
        runRuvitrax({"import-gtfs", fixture("express"), parent.filePath("b/B.ppr")});
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(next.err.count("left by an import that did not finish"), 1) << next.err.toStdString();
    EXPECT_TRUE(next.err.contains(removed)) << next.err.toStdString();
    EXPECT_EQ(hidden(), QStringList());
}

// Several route types may follow one option or be joined by commas.
TEST(CliImportGtfs, RouteTypeAndAgencyChooseTheRoutes) {
    QTemporaryDir dir;
    struct Case {
        QStringList options;
        const char* lines;
    };
    // The frequencies fixture runs a tram (type 0) of agency TOWN.
    for (const Case& c :
         {Case{{"--route-type", "3"}, "lines: 0"}, Case{{"--route-type", "3", "0"}, "lines: 1"},
          Case{{"--route-type", "2,0"}, "lines: 1"}, Case{{"--agency", "TOWN"}, "lines: 1"},
          Case{{"--agency", "OTHER"}, "lines: 0"}}) {
        QTemporaryDir out;
        const CliResult run = runRuvitrax(QStringList{"import-gtfs", fixture("frequencies"),
                                                      QDir(out.path()).filePath("p/P.ppr")} +
                                          c.options);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.lines))
            << c.options.join(' ').toStdString() << run.out.toStdString();
    }
}

TEST(CliImportGtfs, TheProjectIsSyncedOnceBeforeItIsMovedIntoPlace) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    // Without strace the test is skipped rather than failed.
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    QTemporaryDir dir;
    const QString log = QDir(dir.path()).filePath("syscalls.log");
    QProcess run;
    // LeakSanitizer cannot work under a tracer and aborts the sanitizer build's run; the leak
    // check is not what this test is about.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + ":detect_leaks=0");
    run.setProcessEnvironment(env);
    // Traces only the sync and rename system calls, following all threads and child processes
    // (-f), into the log file.
    run.start(strace,
              {"-f", "-qq", "-e", "trace=fsync,fdatasync,syncfs,sync,rename,renameat,renameat2",
               "-o", log, RUVITRAX_CLI, "import-gtfs", fixture("two_directions"),
               QDir(dir.path()).filePath("town/Town.ppr")});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString calls = QString::fromUtf8(readFile(log));
    // A failed run with an empty log means strace could not trace in this environment, so the test
    // is skipped.
    if (run.exitCode() != 0 && calls.isEmpty())
        GTEST_SKIP() << "strace cannot trace here: " << run.readAllStandardError().toStdString();
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // No single file is synced by fsync or fdatasync.
    EXPECT_EQ(calls.count(QRegularExpression("\\b(fsync|fdatasync)\\(")), 0) << calls.toStdString();
    // The one sync comes before the hidden folder is renamed into place.
    const qsizetype sync = calls.indexOf(QRegularExpression("\\bsyncfs\\("));
    // The last rename is the move: the lock file inside the hidden folder is renamed too.
    const qsizetype move =
        calls.lastIndexOf(QRegularExpression("\\brename(at2?)?\\([^\\n]*/\\.town-import-"));
    // Exactly one syncfs call, and it must come before the move of the hidden folder into place.
    EXPECT_EQ(calls.count(QRegularExpression("\\bsyncfs\\(")), 1) << calls.toStdString();
    EXPECT_GE(sync, 0);
    EXPECT_LT(sync, move) << calls.toStdString();
}

TEST(CliImportGtfs, AnImportedProjectAnswersWithTheExactSearch) {
    QTemporaryDir dir;
    const QString project = QDir(dir.path()).filePath("x/X.ppr");
    ASSERT_EQ(runRuvitrax({"import-gtfs", fixture("express"), project}).exitCode, 0);
    // Only the exact search goes on into the next morning.
    const QStringList late{"query", project, "--from",           "Alder",  "--to",
                           "Elm",   "--day", "Monday to Friday", "--time", "23:59"};
    // The default run answers 23:59 with a connection on the next day.
    const CliResult preferred = runRuvitrax(late);
    ASSERT_EQ(preferred.exitCode, 0) << preferred.err.toStdString();
    EXPECT_TRUE(preferred.out.contains("(next day)")) << preferred.out.toStdString();
    // With --default-search the same query finds no connection.
    const CliResult asked = runRuvitrax(late + QStringList{"--default-search"});
    EXPECT_TRUE(asked.out.contains("No connections found!")) << asked.out.toStdString();
    // --default-search and --exact together are a usage error.
    EXPECT_EQ(runRuvitrax(late + QStringList{"--default-search", "--exact"}).exitCode, 2);
    // The choice lives in a table file of the project's own; without it, the default search.
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath("x/project_choices.ptf")));
    EXPECT_TRUE(runRuvitrax(late).out.contains("No connections found!"));
}

// A 1 KB zip file whose directory declares a stop_times.txt of 4 GB: the import reads what the
// entry holds, says what it did, and leaves either the project or nothing, never its hidden
// folder.
TEST(CliImportGtfs, AZipEntryThatLiesAboutItsSizeIsReadForWhatItHolds) {
    // A fuzz regression input: a small zip whose directory claims a stop_times.txt of 4 GB.
    const QString zip = QStringLiteral(RUVITRAX_FIXTURES_DIR "/../../fuzz/regression/gtfs_feed/"
                                                             "zip_declares_4gb_stop_times");
    ASSERT_TRUE(QFile::exists(zip));
    QTemporaryDir dir;
    const CliResult run =
        runRuvitrax({"import-gtfs", zip, QDir(dir.path()).filePath("out/Out.ppr")});
    // Neither a "No error" text nor an allocation failure may reach standard error.
    EXPECT_FALSE(run.err.contains("No error")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("bad_alloc")) << run.err.toStdString();
    const QStringList left =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Either outcome is accepted: success leaves only "out", with five stations; failure is exit
    // 1, leaves nothing, hidden folder included, and names stop_times.txt.
    if (run.exitCode == 0) {
        EXPECT_EQ(left, QStringList({"out"}));
        EXPECT_TRUE(run.out.contains("stations: 5")) << run.out.toStdString();
    } else {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("stop_times.txt")) << run.err.toStdString();
    }
}
