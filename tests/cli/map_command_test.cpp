/*
 * Runs the tool's map command on a copied fixture project and checks its listing, pictures, vector
 * output and refusals. In SetUp, the CliMap fixture copies every plain file of the fixture folder
 * into a temporary folder. Tests that rewrite lines.ptf or line_map_prefs.ptf therefore change
 * only that copy. The draw helper builds the command line and puts the output path inside the same
 * folder. Most tests run the tool through runRuvitrax and then read the written file back with
 * QImage to test pixels at map coordinates; the last test uses the sample project beside the
 * program instead.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace ruvitrax::test;

namespace {

// The hand-made project with its two maps, copied so that nothing touches the fixture.
class CliMap : public ::testing::Test {
protected:
    // A failed copy is a fatal assertion in SetUp, so the test body does not run on a half-copied
    // project.
    void SetUp() override {
        const QDir source(RUVITRAX_FIXTURES_DIR "/linemap_town");
        for (const QString& name : source.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(name), dir_.filePath(name)));
        project_ = dir_.filePath("LinemapTown.ppr");
    }
    // The output name is made relative to the temporary folder. Options in more come after --out,
    // so a case can add --zoom, --layers, --verbose and the like.
    CliResult draw(const QString& map, const QString& out, const QStringList& more = {}) {
        return runRuvitrax(QStringList{"map", project_, "--map", map, "--out", dir_.filePath(out)} +
                           more);
    }

    // The folder and every copied or drawn file are removed with the fixture, so each test starts
    // from a fresh copy.
    QTemporaryDir dir_;
    QString project_;
};

// Each map is listed on one tab-separated line giving its ID, its name, its size as WIDTHxHEIGHT
// and its count of drawn lines, in ID order.
TEST_F(CliMap, ListsEveryMapWithItsSizeAndDrawnLines) {
    const CliResult run = runRuvitrax({"map", project_, "--list"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "1\tTown map\t800x600\t6 lines\n"
                       "2\tBroken map\t400x300\t2 lines\n");
}

TEST_F(CliMap, ALineGoneFromTheProjectIsNeitherCountedNorDrawn) {
    // lines.ptf of a project whose line L6 was deleted while its drawing stayed on the map.
    QFile lines(dir_.filePath("lines.ptf"));
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    QByteArray bytes = lines.readAll();
    lines.close();
    // This guard makes sure the edit happens. Without it, a fixture row with other text would
    // leave replace doing nothing, and the test would pass for the wrong reason.
    ASSERT_TRUE(bytes.contains("6,\"L6\",\r\n"));
    bytes.replace("6,\"L6\",\r\n", "");
    ASSERT_TRUE(lines.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lines.write(bytes);
    lines.close();

    const CliResult list = runRuvitrax({"map", project_, "--list"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // With the row gone, the count drops from 6 to 5, even though the map still holds a drawing
    // for ID 6.
    EXPECT_TRUE(list.out.startsWith("1\tTown map\t800x600\t5 lines\n")) << list.out.toStdString();
    const CliResult run = draw("Town map", "town.png");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains("The line with the ID 6 no longer exists; its drawing is left out."))
        << run.err.toStdString();
    // L6 ran in teal ten pixels beside L2; nothing is drawn there now.
    const QImage image(dir_.filePath("town.png"));
    // Masking with 0xFFFFFF drops the alpha byte, so only the colours are compared. The pixel at x
    // 430 must differ from L2 at x 420, and the next check requires it to match the background at
    // the corner.
    EXPECT_NE(image.pixel(430, 200) & 0xFFFFFF, image.pixel(420, 200) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(430, 200), image.pixel(10, 10));
}

// The size is derived from the map's 800x600 while keeping its aspect. A zoom of 1.5 gives
// 1200x900, a width of 400 gives a height of 600*400/800 = 300, and a height of 150 gives a width
// of 800*150/600 = 200.
TEST_F(CliMap, DrawsAPictureAtTheMapsSizeOrAtAChosenZoomWidthOrHeight) {
    struct Case {
        QStringList options;
        QSize size;
    };
    const Case cases[] = {
        {{}, QSize(800, 600)},
        {{"--zoom", "1.5"}, QSize(1200, 900)},
        {{"--width", "400"}, QSize(400, 300)},
        {{"--height", "150"}, QSize(200, 150)},
    };
    for (const Case& c : cases) {
        const CliResult run = draw("Town map", "town.png", c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage image(dir_.filePath("town.png"));
        EXPECT_EQ(image.size(), c.size) << c.options.join(' ').toStdString();
        // L1 runs red along y = 300 of the map between Centre and East.
        const double zoom = double(c.size.width()) / 800;
        EXPECT_EQ(image.pixel(int(600 * zoom), int(300 * zoom)) & 0xFFFFFF, 0xFF0000u)
            << c.options.join(' ').toStdString();
    }
}

// The verbose report goes to standard output, not to the error stream that carries the faults.
TEST_F(CliMap, VerboseSaysWhetherNameOverlapsWereCounted) {
    const CliResult run = draw("Town map", "town.png", {"--verbose"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("label overlaps: not counted")) << run.out.toStdString();
}

TEST_F(CliMap, LayersChooseWhatIsDrawn) {
    // The map is named here by its ID, and only the raster layer is drawn.
    ASSERT_EQ(draw("1", "raster.bmp", {"--layers", "raster"}).exitCode, 0);
    const QImage image(dir_.filePath("raster.bmp"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(20, 7) & 0xFFFFFF, 0xC0C0C0u) << "the raster";
    // This point lies on L1's red run along y 300, and it stays white because the lines layer was
    // left out.
    EXPECT_EQ(image.pixel(610, 301) & 0xFFFFFF, 0xFFFFFFu) << "no lines";
}

TEST_F(CliMap, MapsAreNamedWithoutRegardToCaseOrByTheirID) {
    for (const char* name : {"Town map", "TOWN MAP", "town map", "1"}) {
        const CliResult run = draw(QString::fromLatin1(name), "named.png");
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err.toStdString();
        EXPECT_EQ(QImage(dir_.filePath("named.png")).size(), QSize(800, 600)) << name;
        // Removing the picture before the next name makes sure the size check never reads a
        // picture left over from an earlier name.
        QFile::remove(dir_.filePath("named.png"));
    }
}

TEST_F(CliMap, SvgAndPdfAreDrawnAsPathsAndTextWithoutAPicture) {
    ASSERT_EQ(draw("Town map", "town.svg").exitCode, 0);
    const QByteArray svg = readFile(dir_.filePath("town.svg"));
    EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
    // The viewBox is the map's own size in pixels.
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 800 600\""));
    EXPECT_TRUE(svg.contains("<polyline") || svg.contains("<path"));
    // The station and line names must appear as SVG text content, which shows they were written as
    // text rather than painted.
    for (const char* name : {">Harbour<", ">Centre<", ">Branch A<", "> L5 <"})
        EXPECT_TRUE(svg.contains(name)) << name;
    // No <image> element means no part of the map was put in as a raster picture.
    EXPECT_FALSE(svg.contains("<image"));

    ASSERT_EQ(draw("Town map", "town.pdf", {"--zoom", "2"}).exitCode, 0);
    const QByteArray pdf = readFile(dir_.filePath("town.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Font")) << "text is text";
    EXPECT_FALSE(pdf.contains("/Subtype /Image")) << "no embedded picture";
    // One page of the map's output size: 1600 x 1200 pixels at 96 dpi are 1200 x 900 points.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 1200.000000 900.000000]")) << "page sized to the map";
}

// A map with faults still exits with 0. Each fault is reported on the error stream, and the
// picture is drawn at the map's 400x300.
TEST_F(CliMap, AMalformedMapIsDrawnWithItsFaultsReported) {
    const CliResult run = draw("Broken map", "broken.png");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("has the direction 30, but its end points give 90"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("which does not exist")) << run.err.toStdString();
    const QImage image(dir_.filePath("broken.png"));
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(image.pixel(300, 150) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(CliMap, AMapWithoutASizeIsRefusedWithThatCauseAlone) {
    QFile prefs(dir_.filePath("line_map_prefs.ptf"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    QByteArray bytes = prefs.readAll();
    prefs.close();
    ASSERT_TRUE(bytes.contains("\n1,800,600,"));
    // The leading newline ties the match to the start of map 1's row, so only its width and height
    // are set to 0.
    bytes.replace("\n1,800,600,", "\n1,0,0,");
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    prefs.write(bytes);
    prefs.close();

    const CliResult run = draw("Town map", "town.png");
    EXPECT_EQ(run.exitCode, 1);
    // The first line the command prints (Qt's own notes aside) names the cause.
    const qsizetype first = run.err.indexOf("ruvitrax map:");
    EXPECT_EQ(run.err.mid(first).section('\n', 0, 0),
              "ruvitrax map: The map is 0 x 0 pixels; its width and height must be at least 1 "
              "pixel.")
        << run.err.toStdString();
    // Only the zero size is reported, with no follow-up message about anything lying far outside
    // the map.
    EXPECT_FALSE(run.err.contains("far outside")) << run.err.toStdString();
    // A refused map writes no output file.
    EXPECT_FALSE(QFile::exists(dir_.filePath("town.png")));
}

// Usage errors exit with 2. A well-formed request whose picture would be too large exits with 1: a
// width of 40000 keeps the aspect, giving a height of 30000 and 1200 megapixels.
TEST_F(CliMap, RefusesUnknownMapsFileTypesAndSizes) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    const QString png = dir_.filePath("x.png");
    const Case cases[] = {
        {{"--map", "Harbour map", "--out", png}, 2, "the project has no map \"Harbour map\""},
        {{"--map", "Town map", "--out", dir_.filePath("x.gif")}, 2, ".png, .jpg, .bmp, .svg"},
        {{"--map", "Town map", "--out", png, "--zoom", "2", "--width", "9"}, 2, "only one of"},
        {{"--map", "Town map", "--out", png, "--layers", "lines,trees"}, 2, "unknown layer"},
        {{"--map", "Town map", "--out", png, "--layers", ",,,"}, 2, "names no layer"},
        {{"--map", "Town map", "--out", png, "--layers", ""}, 2, "names no layer"},
        {{"--map", "Town map", "--out", png, "--width", "0.5"}, 2, "whole number of pixels"},
        {{"--map", "Town map", "--out", png, "--height", "300.7"}, 2, "whole number of pixels"},
        {{"--map", "Town map", "--out", png, "--width", "0"}, 2, "whole number of pixels"},
        {{"--map", "Town map", "--out", png, "--width", "30000", "--height", "20000"},
         2,
         "only one of"},
        {{"--map", "Town map", "--out", png, "--width", "40000"}, 1, "530 megapixels"},
        // A zoom that makes one side alone too long: refused before any size is computed.
        {{"--map", "Town map", "--out", png, "--zoom", "1000000"},
         2,
         "--zoom 1e+06 makes the map of 800x600 pixels 800000000x600000000 pixels, more than the "
         "maximum image size of 530 megapixels\nusage: "},
        {{"--list", "--map", "Town map"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        const CliResult run = runRuvitrax(QStringList{"map", project_} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // Every case writes to the same x.png, and every case must fail. Finding no file therefore
        // holds after each run.
        EXPECT_FALSE(QFile::exists(png)) << c.args.join(' ').toStdString();
    }
}

} // namespace

// This uses the sample project shipped beside the program rather than a copy, so the test must not
// change it.
TEST(CliMapSample, DrawsTheSampleTownMapWithoutFaults) {
    QTemporaryDir dir;
    const QString project = QDir(RUVITRAX_PROGRAM_DIR).filePath("SampleTown/SampleTown.ppr");
    const CliResult list = runRuvitrax({"map", project, "--list"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, "1\tLiniennetz Lindenau\t1600x960\t6 lines\n");
    const QString out = dir.filePath("sample.png");
    const CliResult run =
        runRuvitrax({"map", project, "--map", "Liniennetz Lindenau", "--out", out, "--verbose"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // No line with the command's prefix means no fault was reported.
    EXPECT_FALSE(run.err.contains("ruvitrax map:")) << run.err.toStdString(); // no faults
    // Drawn for publishing: every name found a place clear of lines, marks and other names.
    EXPECT_TRUE(run.out.contains("names placed automatically")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("label overlaps: 0\n")) << run.out.toStdString();
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(1600, 960));
    // Line 1 runs red along y = 500 between Rathaus and its turn to the north-east.
    EXPECT_EQ(image.pixel(700, 500) & 0xFFFFFF, 0xC81E1Eu);
}
