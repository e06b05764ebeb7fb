/*
 * Exports the sample project to a GTFS zip and imports it back, checking the printed counts and
 * that every station keeps a place. It then checks that a project whose stations have no places is
 * refused with exit 1 and no file written, and that a missing or malformed date gives exit 2.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ruvitrax::test;

namespace {

// The fixture feeds lie in the gtfs folder below the test fixtures folder.
QString fixture(const QString& name) {
    return QStringLiteral(RUVITRAX_FIXTURES_DIR "/gtfs/") + name;
}

} // namespace

TEST(CliExportGtfs, WritesTheFeedAndReadsItBackAsAProject) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString project = copySampleTown(folder.filePath("town"));
    const QString zip = folder.filePath("feed.zip");
    const CliResult run =
        runRuvitrax({"export-gtfs", project, zip, "--start", "2026-01-05", "--end", "2026-12-31",
                     "--agency-url", "https://lindenau.example", "--route-type", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The output starts with the feed path, then exactly 24 stops and 6 routes, in this order.
    EXPECT_TRUE(run.out.startsWith("feed: " + zip + "\nstops: 24\nroutes: 6\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // Importing the zip back must give the same 24 stations, each with a place.
    const CliResult back = runRuvitrax({"import-gtfs", zip, folder.filePath("again/Again.ppr")});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    EXPECT_TRUE(back.out.contains("stations: 24\n")) << back.out.toStdString();
    EXPECT_TRUE(back.out.contains("stations with places: 24\n")) << back.out.toStdString();
}

TEST(CliExportGtfs, RefusesStationsWithoutPlaceAndWritesNothing) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString project = folder.filePath("night/Night.ppr");
    // The past_midnight feed imports with stations that have no places, which the export must
    // refuse.
    ASSERT_EQ(runRuvitrax({"import-gtfs", fixture("past_midnight"), project}).exitCode, 0);
    const QString zip = folder.filePath("feed.zip");
    const CliResult run =
        runRuvitrax({"export-gtfs", project, zip, "--start", "2026-01-05", "--end", "2026-12-31"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no place") && run.err.contains("Quay, Square, Airport"))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(zip));
    // Lists files only, hidden ones too; the imported project's "night" folder does not count, so
    // this proves no zip or temporary file was left at the top.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Without --end the command is a usage error.
    const CliResult usage = runRuvitrax({"export-gtfs", project, zip, "--start", "2026-01-05"});
    EXPECT_EQ(usage.exitCode, 2) << usage.err.toStdString();
    // A date not written as year-month-day is a usage error, not a failure to export.
    const CliResult badDate =
        runRuvitrax({"export-gtfs", project, zip, "--start", "5.1.2026", "--end", "2026-12-31"});
    EXPECT_EQ(badDate.exitCode, 2) << badDate.err.toStdString();
}
