/*
 * Runs `ruvitrax map --auto` on a copy of the sample project and on an imported feed. It checks
 * the figures the tool prints, the picture it writes, and that the new map then shows in `--list`
 * with matching size and line count and can be drawn again by name. It also checks that a repeated
 * name and bad options are refused and leave no map behind. figuresOf turns the printed `name:
 * value` lines into a map that the tests read by name.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ruvitrax::test;

namespace {

// The figures of `ruvitrax map --auto`, by name.
QMap<QString, double> figuresOf(const QString& out) {
    QMap<QString, double> figures;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon > 0)
            figures.insert(line.left(colon), line.mid(colon + 2).toDouble());
    }
    return figures;
}

// The exact order expected on standard output; the first test compares the names against it item
// by item, so an added or reordered figure fails it.
const QStringList kFigureNames = {
    "off-grid sections", "corridor crossings",       "line crossings", "bends per line",
    "label overlaps",    "smallest station spacing", "seconds"};

TEST(CliAutoMap, DrawsTheSampleTownWithItsFiguresAndTheMapIsListedAndDrawnAgain) {
    QTemporaryDir dir;
    const QString project = copySampleTown(dir.path());
    const QString picture = QDir(dir.path()).filePath("auto.png");
    const CliResult run =
        runRuvitrax({"map", project, "--auto", "Drawn automatically", "--out", picture});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One figure per line as `name: value`, in this order, for scripts.
    QStringList names;
    // section(": ", 0, 0) keeps the text before the first separator; a line with none gives the
    // whole line, so any extra line of output also breaks the comparison.
    for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts))
        names << line.section(QStringLiteral(": "), 0, 0);
    EXPECT_EQ(names, kFigureNames);
    const QMap<QString, double> figures = figuresOf(run.out);
    // Indexing a const QMap gives 0 for a missing name, so this passes even if the figure is
    // absent; the name check above is what proves it is there.
    EXPECT_EQ(figures["off-grid sections"], 0);
    // Every overlap counted is a name said to have found no free place (two on the sample
    // town as the layout stands: its interchange names next to the line badges).
    EXPECT_EQ(figures["label overlaps"], run.err.count("no free place for"))
        << run.err.toStdString();
    EXPECT_GE(figures["smallest station spacing"], 20);
    EXPECT_GT(figures["seconds"], 0);

    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    const CliResult list = runRuvitrax({"map", project, "--list"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // Tab-separated name, then width x height, then the line count; the sample town's six lines
    // all go on the map.
    const QRegularExpression listed(
        QStringLiteral("\tDrawn automatically\t(\\d+)x(\\d+)\t6 lines"));
    const QRegularExpressionMatch match = listed.match(list.out);
    ASSERT_TRUE(match.hasMatch()) << list.out.toStdString();
    // The listed size must be the size of the picture written, e.g. a listing of 900x600 needs a
    // 900 by 600 image.
    EXPECT_EQ(image.size(), QSize(match.captured(1).toInt(), match.captured(2).toInt()));
    const CliResult again = runRuvitrax({"map", project, "--map", "Drawn automatically", "--out",
                                         QDir(dir.path()).filePath("again.png")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();

    // The name is taken now.
    const CliResult taken = runRuvitrax({"map", project, "--auto", "Drawn automatically"});
    // A taken name gives exit 1, apart from the exit 2 of the usage errors below.
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_TRUE(taken.err.contains("Linemap already exists")) << taken.err.toStdString();
}

TEST(CliAutoMap, ChosenLinesAndRasterAndTheirMistakes) {
    QTemporaryDir dir;
    const QString project = copySampleTown(dir.path());
    const CliResult run =
        runRuvitrax({"map", project, "--auto", "Two lines", "--lines", "1,2", "--grid", "10"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const CliResult list = runRuvitrax({"map", project, "--list"});
    EXPECT_TRUE(list.out.contains(QRegularExpression("\tTwo lines\t\\d+x\\d+\t2 lines\n")))
        << list.out.toStdString();

    struct Case {
        QStringList options;
        int exitCode;
        const char* message;
    };
    // Each refusal exits 2 with its own message; a bare "--auto" lacks the map name, and "--zoom"
    // with "--auto" and "--lines" with "--map" are refused with the usage text.
    const Case cases[] = {
        {{"--auto", "X", "--lines", "1,No such line"}, 2, "no line \"No such line\""},
        {{"--auto", "X", "--grid", "0"}, 2, "--grid takes a whole number of pixels"},
        {{"--auto", "X", "--zoom", "2"}, 2, "usage:"},
        {{"--map", "Liniennetz Lindenau", "--lines", "1"}, 2, "usage:"},
        {{"--auto"}, 2, "usage:"},
    };
    for (const Case& c : cases) {
        const CliResult bad = runRuvitrax(QStringList{"map", project} + c.options);
        EXPECT_EQ(bad.exitCode, c.exitCode) << c.options.join(' ').toStdString();
        EXPECT_TRUE(bad.err.contains(c.message)) << bad.err.toStdString();
    }
    // None of the refused runs may have added the map named X.
    const CliResult after = runRuvitrax({"map", project, "--list"});
    EXPECT_FALSE(after.out.contains("\tX\t")) << after.out.toStdString();
}

TEST(CliAutoMap, AnImportedFeedGetsAMapOfAllItsLines) {
    QTemporaryDir dir;
    const QString project = QDir(dir.path()).filePath("feed/Feed.ppr");
    const CliResult run = runRuvitrax(
        {"import-gtfs", QStringLiteral(RUVITRAX_FIXTURES_DIR "/gtfs/walks"), project, "--map"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // With "--map" the import also draws a map named "Network map", and its figures appear in the
    // same output as the import summary.
    EXPECT_TRUE(run.out.contains("\nmap: Network map\n")) << run.out.toStdString();
    const QMap<QString, double> figures = figuresOf(run.out);
    // value() with -1 makes a missing figure fail here instead of reading as 0.
    EXPECT_EQ(figures.value("off-grid sections", -1), 0);
    EXPECT_EQ(figures.value("label overlaps", -1), 0);
    const CliResult list = runRuvitrax({"map", project, "--list"});
    // Without multiline mode ^ matches only the start of the output, so the new map must be the
    // first one listed, numbered 1.
    EXPECT_TRUE(
        list.out.contains(QRegularExpression("^1\tNetwork map\t\\d+x\\d+\t[1-9]\\d* lines\n")))
        << list.out.toStdString();
}

} // namespace
