/*
 * Checks the argument handling all subcommands share. Each must answer `--help` on standard output
 * with exit 0, refuse an unknown option with exit 2 and a message followed by the usage text on
 * standard error, and refuse extra arguments. kCommands gives each command otherwise complete
 * arguments, so the added option is the only fault. Further tests check the wording of refusals
 * for missing or out-of-range values, and that values may follow "=" or be repeated.
 */
#include "cli_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ruvitrax::test;

namespace {

// Every command with arguments that are otherwise complete, so that what goes wrong below is
// the one thing each case adds.
const QStringList kCommands[] = {
    {"ptf", "a.ptf"},
    {"new", "x/New.ppr"},
    {"info", "P.ppr"},
    {"names", "P.ppr", "stations"},
    {"query", "P.ppr", "--from", "A", "--to", "B", "--day", "Mo-Fr", "--time", "07:00"},
    {"generate", "--stations", "5", "--lines", "1", "--trips-per-hour", "2", "x/G.ppr"},
    {"import-gtfs", "feed.zip", "x/I.ppr"},
    {"export-gtfs", "P.ppr", "out.zip", "--start", "2026-01-01", "--end", "2026-12-31"},
    {"timetable", "export", "P.ppr", "--line", "1", "--day", "Mo-Fr", "--direction", "1"},
    {"website", "P.ppr", "site"},
    {"repair", "P.ppr"},
    {"map", "P.ppr", "--list"},
};

} // namespace

TEST(CommandLine, EveryCommandAnswersHelpAndRefusalsAlike) {
    for (const QStringList& command : kCommands) {
        const QString name = command.first();
        // The trailing space pins the command name, e.g. "usage: ruvitrax new " for new.
        const QString usage = "usage: ruvitrax " + name + " ";
        // Names the command on every failure reported inside this loop.
        SCOPED_TRACE(name.toStdString());

        const CliResult help = runRuvitrax(command + QStringList{"--help"});
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.startsWith(usage)) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("-h, --help")) << help.out.toStdString();
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

        const CliResult unknown = runRuvitrax(command + QStringList{"--frobnicate"});
        EXPECT_EQ(unknown.exitCode, 2);
        // The message line comes first, then the usage text straight after its line end, all on
        // standard error.
        EXPECT_TRUE(unknown.err.startsWith("ruvitrax " + name +
                                           ": unknown option \"--frobnicate\"\n" + usage))
            << unknown.err.toStdString();
        EXPECT_TRUE(unknown.out.isEmpty()) << unknown.out.toStdString();

        const CliResult extra = runRuvitrax(command + QStringList{"one", "two", "three"});
        // For ptf the extra arguments give exit 1, while every other command refuses them with the
        // usage exit of 2.
        EXPECT_EQ(extra.exitCode, name == "ptf" ? 1 : 2) << extra.err.toStdString();
    }
}

TEST(CommandLine, AnOptionWithoutItsValueOrWithABadNumberIsRefused) {
    struct Case {
        QStringList args;
        const char* message;
    };
    // Each case must exit 2 and start standard error with exactly its message, directly followed
    // by a line end and the usage text.
    const Case cases[] = {
        {{"query", "P.ppr", "--from"}, "ruvitrax query: missing value after '--from'"},
        {{"query", "P.ppr", "--from", "A", "--to", "B", "--day", "D", "--time", "7:00", "--depth",
          "0"},
         "ruvitrax query: --depth takes a number from 1 to 1000"},
        {{"generate", "--stations", "x", "--lines", "1", "--trips-per-hour", "1", "G.ppr"},
         "ruvitrax generate: --stations takes a number from 2 to 1000000"},
        {{"timetable", "export", "P.ppr", "--line", "1", "--day", "D", "--direction", "3"},
         "ruvitrax timetable: --direction takes a number from 1 to 2"},
        {{"timetable", "move", "P.ppr"},
         "ruvitrax timetable: the action is export or import, not \"move\""},
        {{"names", "P.ppr"}, "ruvitrax names: KIND is needed"},
        {{"website", "P.ppr", "site", "--no-viewer", "--no-project-data"},
         "ruvitrax website: with --no-project-data and --no-viewer there is nothing to copy"},
    };
    for (const Case& c : cases) {
        const CliResult run = runRuvitrax(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.message) + "\nusage: ruvitrax "))
            << run.err.toStdString();
    }
}

TEST(CommandLine, OptionsKeepTheirFormsOfOld) {
    QTemporaryDir dir;
    // The sample is copied into a "town" subfolder, which copySampleTown creates.
    const QString project = copySampleTown(dir.filePath("town"));
    // A value may follow as the next argument or after "="; a repeated option counts its last.
    for (const QStringList& args :
         {QStringList{"--from", "Hauptbahnhof", "--to=Rathaus", "--day", "Mo-Fr"},
          QStringList{"--from", "Messe", "--from", "Hauptbahnhof", "--to", "Rathaus",
                      "--day=Mo-Fr"}}) {
        // The first list mixes the separate and "=" forms; the second gives --from twice, and only
        // the last value, Hauptbahnhof, may reach the JSON answer.
        const CliResult run =
            runRuvitrax(QStringList{"query", project, "--time", "07:00", "--json"} + args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("\"from\": \"Hauptbahnhof\"")) << run.out.toStdString();
    }
    // --version works without a subcommand and prints the tool's name first.
    const CliResult version = runRuvitrax({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("ruvitrax ")) << version.out.toStdString();
}
