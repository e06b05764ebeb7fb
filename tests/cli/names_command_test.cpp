/*
 * Tests the names command, which prints one name per line for a kind such as stations, days or
 * lines. Also tests how the tool answers the --version flag.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ruvitrax::test;

namespace {

// The sample project shipped beside the program, shared by every test in this file.
const QString kSample = QStringLiteral(RUVITRAX_PROGRAM_DIR "/SampleTown/SampleTown.ppr");

} // namespace

TEST(CliNames, PrintsWhatTheOptionsOfTheOtherCommandsAccept) {
    const CliResult stations = runRuvitrax({"names", kSample, "stations"});
    ASSERT_EQ(stations.exitCode, 0) << stations.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList names = stations.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(names.size(), 26);
    EXPECT_EQ(names.first(), QString("Hauptbahnhof"));
    EXPECT_TRUE(names.contains("Neuer Friedhof")); // a name with a space stays one line
    EXPECT_TRUE(names.contains(QString::fromUtf8("Lindenhöhe")));

    // Every station it names is one that query takes.
    const CliResult query = runRuvitrax(
        {"query", kSample, "--from", names.at(1), "--to", names.last(), "--day",
         runRuvitrax({"names", kSample, "days"}).out.split('\n').first(), "--time", "08:00"});
    // Exit code 0 shows that query accepted the second and last station names and the first day
    // name exactly as names printed them.
    EXPECT_EQ(query.exitCode, 0) << query.err.toStdString();

    const CliResult lines = runRuvitrax({"names", kSample, "lines"});
    EXPECT_EQ(lines.exitCode, 0);
    // The output is split without skipping parts, so this needs a whole line that is exactly "R".
    EXPECT_TRUE(lines.out.split('\n').contains("R")) << lines.out.toStdString();
}

// An unknown or missing kind is a usage error with code 2, and a missing project file is a failure
// with code 1. In every case nothing goes to standard output and something goes to the error
// stream.
TEST(CliNames, RefusesAnUnknownKindAsUsageAndAMissingProjectAsFailure) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"names", kSample, "platforms"}, 2},
        {{"names", kSample}, 2},
        {{"names", dir.filePath("None.ppr"), "stations"}, 1},
    };
    for (const auto& c : cases) {
        const CliResult run = runRuvitrax(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
}

TEST(CliVersion, PrintsTheVersionOnStandardOutput) {
    const CliResult run = runRuvitrax({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The expected text is built from the version macro the tests are compiled with.
    EXPECT_EQ(run.out, QString("ruvitrax " RUVITRAX_VERSION "\n"));
    EXPECT_TRUE(run.err.isEmpty());
}
