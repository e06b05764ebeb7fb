/*
 * Drives the generate and query commands through runRuvitrax and checks their exit codes and
 * output. generated() builds a seeded project of 60 stations and 5 lines in a folder of its own,
 * and comparing runs shows that the same arguments give the same bytes and answers. The
 * sample-town tests read the project beside the program under RUVITRAX_PROGRAM_DIR and skip when
 * it is not there; copySample puts it into a temporary folder when a test changes its files. The
 * queries cover the text and JSON forms, usage errors (exit code 2), the exact search against the
 * route search, damaged timetable files, a walk leg and result views drawn into files.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace ruvitrax::test;

namespace {

// Each call needs a name of its own, because generate refuses a folder that already holds files
// (exit code 1 in the test below). The path of Net.ppr is returned even when the run failed; the
// EXPECT only records the failure, so later steps see a missing project.
QString generated(const QTemporaryDir& dir, const QString& name, const QString& randomStart) {
    const QString project = QDir(dir.path()).filePath(name + "/Net.ppr");
    const CliResult run = runRuvitrax({"generate", "--stations", "60", "--lines", "5",
                                       "--trips-per-hour", "4", "--seed", randomStart, project});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return project;
}

// A copy of the sample town in `dir`; false when there is no sample beside the program.
bool copySample(const QTemporaryDir& dir) {
    // Only the sample's own folder is looked at; its presence is judged by SampleTown.ppr alone.
    const QDir sample(RUVITRAX_PROGRAM_DIR "/SampleTown");
    if (!sample.exists("SampleTown.ppr"))
        return false;
    // QDir::Files lists plain files only, so subfolders of the sample are not copied. QFile::copy
    // will not overwrite, so dir must not already hold these names.
    for (const QString& name : sample.entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(sample.filePath(name), dir.filePath(name))) << name.toStdString();
    return true;
}

} // namespace

TEST(CliGenerate, SameArgumentsGiveTheSameProject) {
    QTemporaryDir dir;
    // Seed 5 twice must give equal bytes in every compared file; seed 6 is the control that must
    // differ.
    const QString first = generated(dir, "a", "5");
    const QString second = generated(dir, "b", "5");
    const QString other = generated(dir, "c", "6");
    const QDir a = QFileInfo(first).dir();
    const QStringList files = a.entryList(QDir::Files);
    // The generated project must hold at least the distance pair, the interval table and the
    // course table of timetable 1.
    EXPECT_TRUE(files.contains("distances.ini"));
    EXPECT_TRUE(files.contains("distances.js"));
    EXPECT_TRUE(files.contains("intervals.ptf"));
    EXPECT_TRUE(files.contains("ttc_1.ptf"));
    for (const QString& name : files) {
        if (name.endsWith(".ppr") || name == "webloader.htm")
            continue; // the save time and the folder's own address
        EXPECT_EQ(readFile(a.filePath(name)), readFile(QFileInfo(second).dir().filePath(name)))
            << name.toStdString();
    }
    // A different seed must change at least the line stations; the other files are not compared
    // for it.
    EXPECT_NE(readFile(a.filePath("line_stations.ptf")),
              readFile(QFileInfo(other).dir().filePath("line_stations.ptf")));

    // Not into a folder that holds files already, and not without the sizes.
    EXPECT_EQ(runRuvitrax(
                  {"generate", "--stations", "60", "--lines", "5", "--trips-per-hour", "4", first})
                  .exitCode,
              1);
    // Without --lines and --trips-per-hour the run is a usage error (2), unlike the occupied
    // folder above, which gives 1.
    EXPECT_EQ(runRuvitrax({"generate", "--stations", "60", QDir(dir.path()).filePath("d/N.ppr")})
                  .exitCode,
              2);
}

TEST(CliQuery, PrintsTheSameConnectionsEveryTime) {
    QTemporaryDir dir;
    const QString project = generated(dir, "net", "3");
    // Stations 1 and 29 of the generated town.
    const QStringList query{"query",          project, "--from",       "Market Street", "--to",
                            "Harbour Square", "--day", "Working days", "--time",        "07:30"};
    // The seed-3 project is generated once, so every run of this test queries the same timetable.
    const CliResult first = runRuvitrax(query);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.startsWith("Search time: ")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("\n\nConnections:\n\n1) Arrival in "))
        << first.out.toStdString();
    // The whole text, the Search time line included, must repeat on a second run, so nothing in it
    // may depend on the clock.
    EXPECT_EQ(runRuvitrax(query).out, first.out);

    // --max-connections 2 caps the JSON array, but at least one connection must still come back.
    const CliResult json = runRuvitrax(query + QStringList{"--json", "--max-connections", "2"});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray connections = root["connections"].toArray();
    ASSERT_FALSE(connections.isEmpty());
    EXPECT_LE(connections.size(), 2);
    const QJsonArray legs = connections[0].toObject()["legs"].toArray();
    ASSERT_FALSE(legs.isEmpty());
    // Whatever changes lie between, the first leg starts at the origin and the last leg ends at
    // the destination.
    EXPECT_EQ(legs.first().toObject()["from"].toString(), "Market Street");
    EXPECT_EQ(legs.last().toObject()["to"].toString(), "Harbour Square");
    // The text lists the same first leg.
    const QJsonObject leg = legs.first().toObject();
    // The text form writes a leg as "<line>: <from> to <to>, departure: <time>". Building that
    // line from the JSON fields ties the two forms to the same first leg.
    EXPECT_TRUE(first.out.contains(leg["line"].toString() + ": Market Street to " +
                                   leg["to"].toString() +
                                   ", departure: " + leg["departure"].toString()));
}

TEST(CliQuery, UnknownStationDayOrTimeIsAUsageError) {
    QTemporaryDir dir;
    const QString project = generated(dir, "net", "3");
    const QStringList base{"query", project, "--time", "07:30"};
    struct Case {
        QStringList args;
        const char* message;
    };
    // Each case supplies --from, --to and --day to the base arguments. In the third case only
    // --depth is wrong: 0 lies below the allowed 1 to 1000.
    const Case cases[] = {
        {{"--from", "Nowhere", "--to", "Market Street", "--day", "Working days"},
         "there is no station \"Nowhere\""},
        {{"--from", "Market Street", "--to", "Church Street", "--day", "Monday"},
         "there is no day \"Monday\"; the days are: Mo-Fr (Working days), Sa (Saturday), "
         "Su/Hol (Sunday and holidays)"},
        {{"--from", "Market Street", "--to", "Church Street", "--day", "Working days", "--depth",
          "0"},
         "--depth takes a number from 1 to 1000"},
    };
    for (const Case& c : cases) {
        const CliResult run = runRuvitrax(base + c.args);
        // Usage errors give exit code 2 and their message on standard error, not on standard
        // output.
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // "7h30" is not a time the command takes. Only the exit code is checked, not the wording.
    const CliResult badTime =
        runRuvitrax({"query", project, "--from", "Market Street", "--to", "Church Street", "--day",
                     "Working days", "--time", "7h30"});
    EXPECT_EQ(badTime.exitCode, 2);
}

TEST(CliQuery, SampleProjectAnswersAndRepeatsItself) {
    const QString sample = QDir(RUVITRAX_PROGRAM_DIR).filePath("SampleTown/SampleTown.ppr");
    if (!QFile::exists(sample))
        GTEST_SKIP() << "no sample project beside the program";
    const QStringList query{"query",     sample,  "--from",       "Hauptbahnhof", "--to",
                            "Flughafen", "--day", "Working days", "--time",       "07:30"};
    const CliResult first = runRuvitrax(query);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("Connections:")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(": Hauptbahnhof to ")) << first.out.toStdString();
    // The sample must answer the same way twice, like the generated town.
    EXPECT_EQ(runRuvitrax(query).out, first.out);
}

// --exact on the sample project: never a later arrival than the route search, and at 23:59 the
// first trips of the next morning, marked as such.
TEST(CliQuery, ExactSearchOnTheSampleProject) {
    const QString sample = QDir(RUVITRAX_PROGRAM_DIR).filePath("SampleTown/SampleTown.ppr");
    if (!QFile::exists(sample))
        GTEST_SKIP() << "no sample project beside the program";
    // The lambda gives the "minutes" of the first JSON connection, or -1 when there is none.
    // Output that is not JSON parses to an empty document and so also gives -1.
    auto firstMinutes = [](const CliResult& run) {
        const QJsonArray connections =
            QJsonDocument::fromJson(run.out.toUtf8()).object()["connections"].toArray();
        return connections.isEmpty() ? -1 : connections[0].toObject()["minutes"].toInt();
    };
    for (const char* to : {"Flughafen", "Dorfanger", "Gartenstadt"}) {
        const QStringList query{"query", sample,         "--from", "Waldfriedhof", "--to",  to,
                                "--day", "Working days", "--time", "07:30",        "--json"};
        const CliResult routes = runRuvitrax(query);
        const CliResult exact = runRuvitrax(query + QStringList{"--exact"});
        ASSERT_EQ(exact.exitCode, 0) << exact.err.toStdString();
        // The exact search must find a connection to each of the three stops, even where the route
        // search finds none.
        ASSERT_GE(firstMinutes(exact), 0) << to;
        if (firstMinutes(routes) >= 0) {
            // The exact answer is compared only when the route search answered, since -1 would
            // otherwise stand for a shorter trip.
            EXPECT_LE(firstMinutes(exact), firstMinutes(routes)) << to;
        }
    }

    // At 23:59 the exact search must roll over to the next morning's first trips.
    const QStringList late{"query", sample,         "--from", "Waldfriedhof", "--to",   "Flughafen",
                           "--day", "Working days", "--time", "23:59",        "--exact"};
    const CliResult exact = runRuvitrax(late);
    ASSERT_EQ(exact.exitCode, 0) << exact.err.toStdString();
    // The first leg must leave Waldfriedhof and depart and arrive between 00:00 and 09:59 (0\d),
    // with arrival marked "(next day)".
    EXPECT_TRUE(exact.out.contains(QRegularExpression(
        "\n1\\) Arrival in \\d+ minutes, [^\n]*\n[^\n]*: Waldfriedhof to [^\n]*, departure: "
        "0\\d:\\d\\d, arrival: 0\\d:\\d\\d \\(next day\\)\n")))
        << exact.out.toStdString();
    // The late query without its last element, --exact, is the same question for the route search.
    // That search must find nothing at 23:59.
    const QStringList lateRoutes = late.mid(0, late.size() - 1);
    EXPECT_TRUE(runRuvitrax(lateRoutes).out.contains("No connections found!"));
}

// The sample town with a timetable, its line's route positions and an interval damaged by hand:
// the exact search names each file once and answers from the rest, as the route search does.
TEST(CliQuery, DamagedTimetablesAreNamedAndLeftOutOfTheExactSearch) {
    QTemporaryDir dir;
    if (!copySample(dir))
        GTEST_SKIP() << "no sample project beside the program";
    // The lambda replaces a byte sequence that the sample must hold. A failed ASSERT returns only
    // from the lambda, so the test goes on with the file unchanged.
    auto damage = [&](const char* file, const QByteArray& from, const QByteArray& to) {
        const QByteArray bytes = readFile(dir.filePath(file));
        ASSERT_TRUE(bytes.contains(from)) << file;
        writeFile(dir.filePath(file), QByteArray(bytes).replace(from, to));
    };
    // A trip time and an interval become 2147483647, the largest 32-bit int, and the first field
    // of one ttc_1 row becomes 0.
    damage("tt_1.ptf", "\n2,330,332,", "\n2,330,2147483647,");
    damage("intervals.ptf", "\n2,10,", "\n2,2147483647,");
    damage("ttc_1.ptf", "\n3,1,1,3,", "\n0,1,1,3,");

    const QStringList query{"query",  dir.filePath("SampleTown.ppr"),
                            "--from", "Hauptbahnhof",
                            "--to",   "Flughafen",
                            "--day",  "Working days",
                            "--time", "07:30"};
    // Both searches must still answer from the undamaged data, and each must name the interval
    // file and the ttc file.
    for (const QStringList& args : {query + QStringList{"--exact"}, query}) {
        const CliResult run = runRuvitrax(args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("Connections:")) << run.out.toStdString();
        for (const char* file :
             {"intervals.ptf: 1 interval(s) out of range", "ttc_1.ptf: 1 row(s)"})
            EXPECT_EQ(run.err.count(QString::fromLatin1("message: ") + file), 1)
                << file << "\n"
                << run.err.toStdString();
    }
    // The exact search reads every timetable of the day.
    const CliResult exact = runRuvitrax(query + QStringList{"--exact"});
    // Only the exact search reads tt_1.ptf here. It names the trip, the position and the value
    // that was left out.
    EXPECT_EQ(exact.err.count("message: tt_1.ptf: 1 value(s) out of range left out of the search "
                              "(the first in trip 2, position 2: 2147483647)"),
              1)
        << exact.err.toStdString();
}

// The sample town with a 3-minute walk from Markt to Alte Mühle: the exact search walks the rest
// of the way after line 1, in the text and in JSON, and the route search rides as before.
TEST(CliQuery, ExactSearchShowsTheWalkLeg) {
    QTemporaryDir dir;
    if (!copySample(dir))
        GTEST_SKIP() << "no sample project beside the program";
    // One walk of 3 minutes between station IDs 2 and 16, which the comment above calls Markt and
    // Alte Mühle.
    writeFile(dir.filePath("walks.ptf"), "\xEF\xBB\xBF/* Portable Table Format 1.0 */\r\n"
                                         "porTables[porTables.length] = new Array(\r\n"
                                         "\"FromStationID\",\"ToStationID\",\"Minutes\",\r\n"
                                         "2,16,3,\r\n"
                                         "3);\r\n");
    const QStringList query{"query",
                            dir.filePath("SampleTown.ppr"),
                            "--from",
                            "Hauptbahnhof",
                            "--to",
                            "Alte Mühle",
                            "--day",
                            "Working days",
                            "--time",
                            "07:30",
                            "--max-connections",
                            "1"};
    const CliResult text = runRuvitrax(query + QStringList{"--exact"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("\n1) Arrival in 5 minutes, Pure driving time: 2 minutes\n"
                                  "1: Hauptbahnhof to Markt, departure: 07:30, arrival: 07:32\n"
                                  "Walk 3 min to Alte Mühle, departure: 07:32, arrival: 07:35"))
        << text.out.toStdString();

    const CliResult json = runRuvitrax(query + QStringList{"--exact", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray legs = QJsonDocument::fromJson(json.out.toUtf8())
                                .object()["connections"]
                                .toArray()[0]
                                .toObject()["legs"]
                                .toArray();
    // There are exactly two legs, the ride and then the walk, told apart by the "walk" flag.
    ASSERT_EQ(legs.size(), 2);
    EXPECT_FALSE(legs[0].toObject()["walk"].toBool());
    const QJsonObject walk = legs[1].toObject();
    EXPECT_TRUE(walk["walk"].toBool());
    EXPECT_EQ(walk["from"].toString(), "Markt");
    EXPECT_EQ(walk["to"].toString(), "Alte Mühle");
    // Only the difference is checked, so the minute count may start from any base.
    EXPECT_EQ(walk["arrivalMinutes"].toInt() - walk["departureMinutes"].toInt(), 3);

    const CliResult routes = runRuvitrax(query);
    ASSERT_EQ(routes.exitCode, 0) << routes.err.toStdString();
    EXPECT_TRUE(routes.out.contains("4: Markt to Alte Mühle")) << routes.out.toStdString();
    EXPECT_FALSE(routes.out.contains("Walk")) << routes.out.toStdString();
}

// The result views of a journey with a change, drawn into every kind of file the option takes.
TEST(CliQuery, DrawsAResultViewIntoAPictureSvgOrPdf) {
    const QString sample = QDir(RUVITRAX_PROGRAM_DIR).filePath("SampleTown/SampleTown.ppr");
    if (!QFile::exists(sample))
        GTEST_SKIP() << "no sample project beside the program";
    QTemporaryDir dir;
    // The variable is unset while the test runs, for the check at 361. The guard puts a non-empty
    // former value back when the test leaves, even after a failing ASSERT.
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        if (!runtimeDir.isEmpty())
            qputenv("XDG_RUNTIME_DIR", runtimeDir);
    });
    const QStringList query{"query",     sample,  "--from",       "Hauptbahnhof", "--to",
                            "Flughafen", "--day", "Working days", "--time",       "07:30"};
    // Every drawing uses the same 07:30 query. Only the view, the output file in the temporary
    // folder and any extra options change.
    auto draw = [&](const QString& view, const QString& file, const QStringList& more = {}) {
        return runRuvitrax(query + QStringList{"--view", view, "--out", dir.filePath(file)} + more);
    };
    struct Case {
        const char* view;
        const char* file;
        QStringList more;
        // The width expected in pixels; 0 means it is not checked.
        int width;
    };
    // Without --width, a bar view comes out 600 pixels wide and a schedule 500. The default width
    // of the table is left unchecked.
    for (const Case& c :
         {Case{"table", "table.png", {}, 0}, Case{"table", "t.jpg", {"--width", "700"}, 700},
          Case{"bar", "bar.png", {}, 600}, Case{"bar", "bar.jpg", {"--width", "1000"}, 1000},
          Case{"schedule", "schedule.png", {}, 500}}) {
        const CliResult run = draw(c.view, c.file, c.more);
        ASSERT_EQ(run.exitCode, 0) << c.file << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("Connections:"));
        // Nothing went wrong, so nothing on standard error, with or without a desktop session.
        EXPECT_EQ(run.err, "") << c.file;
        const QImage image(dir.filePath(c.file));
        ASSERT_FALSE(image.isNull()) << c.file;
        if (c.width > 0) {
            EXPECT_EQ(image.width(), c.width) << c.file;
        }
        // A height over 100 pixels tells a drawn view from an almost empty image.
        EXPECT_GT(image.height(), 100) << c.file;
    }
    // The vector files hold the station names as text.
    ASSERT_EQ(draw("schedule", "schedule.svg", {"--width", "900"}).exitCode, 0);
    const QByteArray svg = readFile(dir.filePath("schedule.svg"));
    EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
    // The value is matched only up to "900", so any unit or decimals may follow in the SVG.
    EXPECT_TRUE(svg.contains("width=\"900")) << svg.left(400).toStdString();
    EXPECT_TRUE(svg.contains("Flughafen"));
    ASSERT_EQ(draw("table", "table.pdf").exitCode, 0);
    // A PDF file begins with the bytes "%PDF".
    EXPECT_TRUE(readFile(dir.filePath("table.pdf")).startsWith("%PDF"));

    // Usage errors write nothing; no connection, nothing to draw.
    EXPECT_EQ(draw("gantt", "g.png").exitCode, 2);
    EXPECT_EQ(draw("bar", "bar.gif").exitCode, 2);
    // --view without --out, and --out without --view, are usage errors too.
    EXPECT_EQ(runRuvitrax(query + QStringList{"--view", "bar"}).exitCode, 2);
    EXPECT_EQ(runRuvitrax(query + QStringList{"--out", dir.filePath("x.png")}).exitCode, 2);
    QStringList late = query;
    // Waldfriedhof at 23:59 gives the route search no connection, as the exact-search test shows,
    // so there is nothing to draw and the run exits with 1.
    late[late.indexOf("07:30")] = "23:59";
    late[late.indexOf("Hauptbahnhof")] = "Waldfriedhof";
    const CliResult nothing =
        runRuvitrax(late + QStringList{"--view", "bar", "--out", dir.filePath("none.png")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_TRUE(nothing.err.contains("no connections found")) << nothing.err.toStdString();
    // None of the refused runs may leave a file behind, not even an empty one.
    for (const char* file : {"g.png", "bar.gif", "x.png", "none.png"})
        EXPECT_FALSE(QFile::exists(dir.filePath(file))) << file;
}
