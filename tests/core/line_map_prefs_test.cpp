/*
 * Tests the line map preference tables and their files: older column names renamed with signs
 * converted, defaults for missing columns, missing or unreadable files, renamed columns in the
 * per-map text files, a full preferences object stored and read back, the default files shipped
 * with the program, font conversion and size checks. The fixture reads fields back from
 * cdsLineMapPrefs in map ID order. oldFile gives two rows in the older layout, and migrated holds
 * the offsets expected after conversion. distinctPrefs gives every field its own number, so a
 * field written to or read from the wrong column makes the comparison fail.
 */
#include "store/data_module.h"
#include "store/line_map_prefs.h"
#include "store/project_emptiers.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"
#include "store/ptf_table_io.h"
#include "test_support.h"
#include "util/color_helpers.h"

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Fixture for loading line_map_prefs.ptf in the test's project folder; its helpers read cells back
// as text.
class LineMapPrefsFile : public ProjectFolderTest {
protected:
    // The values of some fields in every row of cdsLineMapPrefs, rows by ascending map ID.
    static QStringList values(const QStringList& fields) {
        Table& table = dm1().cdsLineMapPrefs;
        table.open();
        // The index on map ID makes the rows come out in ascending ID order, whatever order the
        // file holds them in.
        table.setIndexName("idxMapID");
        QStringList rows;
        for (table.first(); !table.eof(); table.next()) {
            QStringList cells;
            for (const QString& f : fields)
                cells << cellText(table.fieldByName(f));
            rows << cells.join(',');
        }
        table.close();
        return rows;
    }

    // The third line of a file holds the column names. value(2) gives an empty array when the file
    // is shorter, so a check then fails instead of crashing.
    static QByteArray namesLine(const QByteArray& file) { return file.split('\n').value(2); }

    // A file of an older version: distances instead of offsets, no line text columns.
    QByteArray oldFile() const {
        // Traced: in map 1, WE distance V 3 becomes offset Y -3, NS H 4 becomes X -4, NWSE H 6
        // becomes -6, and SWNE H 5 becomes -5 (that rule has position 0, the others 1). The
        // multi-station values 10 and 11 keep their signs. Map 2 has the opposite positions and
        // keeps every sign.
        return ptfTable(
            {"LineMapID", "StationWEPosition", "StationWELineDistanceH", "StationWELineDistanceV",
             "StationNSPosition", "StationNSLineDistanceH", "StationNSLineDistanceV",
             "StationNWSEPosition", "StationNWSELineDistanceH", "StationNWSELineDistanceV",
             "StationSWNEPosition", "StationSWNELineDistanceH", "StationSWNELineDistanceV",
             "MultiStationDistanceH", "MultiStationDistanceV"},
            {"1,1,2,3,1,4,5,1,6,7,0,5,9,10,11", "2,0,2,3,0,4,5,0,6,7,1,5,9,10,11"});
    }

    // The column order matches the values in each string of migrated.
    const QStringList offsets = {"StationWEOffsetX",   "StationWEOffsetY",   "StationNSOffsetX",
                                 "StationNSOffsetY",   "StationNWSEOffsetX", "StationNWSEOffsetY",
                                 "StationSWNEOffsetX", "StationSWNEOffsetY", "MultiStationOffsetX",
                                 "MultiStationOffsetY"};
    // Map 1 meets every condition for a changed sign, map 2 none.
    const QStringList migrated = {"2,-3,-4,5,-6,7,-5,9,10,11", "2,3,4,5,6,7,5,9,10,11"};
};

// Each call starts over at 1, so two calls give equal objects. next counts up, so every number is
// used once. The order in which the three arguments of one colour are evaluated is not fixed, but
// all three are new numbers.
TLineMapPrefs distinctPrefs() {
    TLineMapPrefs p;
    int n = 1;
    const auto next = [&] { return n++; };
    const auto color = [&] { return MakeColor(next(), next(), next()); };
    p.Width = next();
    p.Height = next();
    p.BackgroundColor = color();
    p.BackgroundImageOn = true;
    // Backslashes, a space and double quotes in the path test that the file writer's quoting gives
    // back the same text.
    p.BackgroundImage = "C:\\Bilder\\Stadt \"alt\".bmp";
    p.LineRasterWidth = next();
    p.LineDefaultColor = true;
    p.LineColor = color();
    p.LineDrawWidth = next();
    p.LineTextPosStart = true;
    p.LineTextPosOther = true;
    p.LineTextFont = {next(), 0, "Verdana", next(), true, false, true, false};
    p.LineTextDefaultColor = true;
    p.LineTextColor = color();
    p.LineTextBackgroundColor = color();
    p.LineTextDistance = next();
    p.VehicleColor = color();
    p.StationFont = {next(), color(), "Arial", next(), false, true, false, true};
    for (auto& rule : p.aStationDirectionPrefs)
        rule = {TStationPosition(next() % 4), next(), -next(), TTextDirection(next() % 3), next()};
    p.MultiStationFont = {next(), color(), "Tahoma", next(), true, true, true, true};
    p.MultiStationTextInheritSelfPos = true;
    p.MultiStationAutoPos = true;
    p.MultiStationPosition = BOTTOM_MIDDLE_POS;
    p.MultiStationAlign = DIRBOTTOM;
    p.MultiStationOffsetX = -next();
    p.MultiStationOffsetY = next();
    p.MultiStationRotation = -90;
    return p;
}

} // namespace

TEST_F(LineMapPrefsFile, OldColumnNamesAreRenamedAndTheirSignsConverted) {
    // The old layout gets converted during LoadLineMapPrefs itself.
    write("line_map_prefs.ptf", oldFile());
    MessageRecorder recorder;
    ASSERT_TRUE(LoadLineMapPrefs(path("line_map_prefs.ptf")));
    // The conversion gives no message to the user.
    EXPECT_TRUE(recorder.messages().isEmpty());
    EXPECT_EQ(values(offsets), migrated);

    // The file on disk has the new names and the converted values together, so that loading
    // it again (by the next run, without any save in between) gives the same offsets.
    const QByteArray rewritten = read("line_map_prefs.ptf");
    EXPECT_FALSE(namesLine(rewritten).contains("DistanceH"));
    EXPECT_FALSE(namesLine(rewritten).contains("DistanceV"));
    EXPECT_TRUE(namesLine(rewritten).contains("\"StationSWNEOffsetX\""));
    // Emptying the table makes the second load read only the rewritten file; had the signs been
    // converted a second time, the offsets would differ.
    EmptyLineMapPrefs();
    ASSERT_TRUE(LoadLineMapPrefs(path("line_map_prefs.ptf")));
    EXPECT_EQ(values(offsets), migrated);
    EXPECT_EQ(read("line_map_prefs.ptf"), rewritten);
}

TEST_F(LineMapPrefsFile, AnOldFileInAReadOnlyFolderStillLoadsRight) {
    write("line_map_prefs.ptf", oldFile());
    // The folder cannot be written, so the converted file cannot be saved; the offsets must still
    // be converted in memory, and the file keeps its old bytes.
    WriteProtectedFolder guard(dir_.path());
    // Skipped when the guard cannot protect the folder, so the test never reports a result it did
    // not check.
    if (!guard.effective())
        GTEST_SKIP() << "cannot make a folder read-only for root here (no chattr)";
    ASSERT_TRUE(LoadLineMapPrefs(path("line_map_prefs.ptf")));
    EXPECT_EQ(values(offsets), migrated);
    EXPECT_EQ(read("line_map_prefs.ptf"), oldFile());
}

TEST_F(LineMapPrefsFile, MissingLineTextColumnsTakeTheirDefaultsInEveryRow) {
    write("line_map_prefs.ptf", oldFile());
    ASSERT_TRUE(LoadLineMapPrefs(path("line_map_prefs.ptf")));
    // One value for each field in the list below, in the same order; both old rows must get the
    // same defaults.
    const QString defaults = "true,true,false,1,Arial,8,false,false,false,false,true,0,0,0,false,"
                             "255,255,255,0";
    EXPECT_EQ(
        values({"LineTextPosStart", "LineTextPosEnd", "LineTextPosOther", "LineTextFontCharset",
                "LineTextFontName", "LineTextFontSize", "LineTextFontStyleBold",
                "LineTextFontStyleItalic", "LineTextFontStyleUnderline",
                "LineTextFontStyleStrikeOut", "LineTextDefaultColor", "LineTextColorRed",
                "LineTextColorGreen", "LineTextColorBlue", "LineTextDefaultBackgroundColor",
                "LineTextBackgroundColorRed", "LineTextBackgroundColorGreen",
                "LineTextBackgroundColorBlue", "LineTextDistance"}),
        QStringList({defaults, defaults}));
    // Fields without a default stay empty; a column the file has keeps even its null.
    write("line_map_prefs.ptf",
          ptfTable({"LineMapID", "LineTextFontName", "Width"}, {"1,null,800"}));
    // LineTextFontName is in the file and stays null, the missing LineTextDistance gets its
    // default 0, and Height has no default, so it stays null.
    ASSERT_TRUE(LoadLineMapPrefs(path("line_map_prefs.ptf")));
    EXPECT_EQ(values({"LineTextFontName", "LineTextDistance", "Width", "Height"}),
              QStringList("null,0,800,null"));
}

TEST_F(LineMapPrefsFile, AFileWithTheCurrentNamesIsNeitherRewrittenNorConverted) {
    const QByteArray current =
        ptfTable({"LineMapID", "StationSWNEPosition", "StationSWNEOffsetX"}, {"1,0,5"});
    write("line_map_prefs.ptf", current);
    ASSERT_TRUE(LoadLineMapPrefs(path("line_map_prefs.ptf")));
    EXPECT_EQ(values({"StationSWNEOffsetX"}), QStringList("5"));
    EXPECT_EQ(read("line_map_prefs.ptf"), current);
}

TEST_F(LineMapPrefsFile, AMissingOrUnreadableFileIsReportedAndGivesAnEmptyTable) {
    write("line_map_prefs.ptf", oldFile());
    // A first load fills the table, so its emptiness after each failed load shows that a failure
    // clears it.
    ASSERT_TRUE(LoadLineMapPrefs(path("line_map_prefs.ptf")));
    // A file that is missing and one that cannot be parsed give the same message, and the message
    // names line_map_prefs.ptf whatever path was passed.
    for (const char* name : {"none.ptf", "bad.ptf"}) {
        write("bad.ptf", "porTables[porTables.length] = new Array(\"LineMapID\",,1);");
        MessageRecorder recorder;
        EXPECT_FALSE(LoadLineMapPrefs(path(name)));
        EXPECT_EQ(recorder.messages(),
                  QStringList("File line_map_prefs.ptf (line-map-preferences) not found"));
        EXPECT_TRUE(values({"LineMapID"}).isEmpty());
    }
}

TEST_F(LineMapPrefsFile, PerMapTextFilesGetTheirColumnsRenamedOnly) {
    openProjectFile();
    const QByteArray old = ptfTable({"LineID", "IDType", "IDValue", "Position", "LineDistanceH",
                                     "LineDistanceV", "TextDirection", "Rotation"},
                                    {"1,0,7,1,-3,4,0,45"});
    write("lmisp_3.ptf", old);
    write("lmimsp_3.ptf", ptfTable({"StationID", "Position", "LineDistanceH", "LineDistanceV",
                                    "TextDirection", "Rotation"},
                                   {"7,2,-3,4,1,0"}));
    // Map 3's station and multi-station files are loaded; each has its two distance columns
    // renamed.
    ASSERT_TRUE(LoadMapStationPrefs(3));
    ASSERT_TRUE(LoadMapMultiStationPrefs(3));
    QByteArray renamed = old;
    // The expected file is the old bytes with the names swapped, so every value, -3 included, must
    // stay as it was, with no sign conversion.
    renamed.replace("LineDistanceH", "OffsetX").replace("LineDistanceV", "OffsetY");
    EXPECT_EQ(read("lmisp_3.ptf"), renamed);
    EXPECT_TRUE(namesLine(read("lmimsp_3.ptf")).contains("\"OffsetX\",\"OffsetY\""));
    Table& prefs = dm1().cdsLineMapIndividualStationPrefs;
    prefs.first();
    EXPECT_EQ(prefs.fieldByName("OffsetX").asInteger(), -3);
    EXPECT_EQ(dm1().cdsLineMapIndividualMultiStationPrefs.fieldByName("OffsetY").asInteger(), 4);
}

TEST_F(LineMapPrefsFile, PreferencesMoveBetweenObjectRowAndFileWithoutLoss) {
    openProjectFile();
    const TLineMapPrefs stored = distinctPrefs();
    // The second store for the same ID fails: StoreNewLineMapPrefs only adds rows.
    ASSERT_TRUE(StoreNewLineMapPrefs(3, stored));
    EXPECT_FALSE(StoreNewLineMapPrefs(3, TLineMapPrefs()));
    // Emptying and reloading makes the object go through the file, not just through the table.
    EmptyLineMapPrefs();
    ASSERT_TRUE(LoadLineMapPrefs(path("line_map_prefs.ptf")));

    TLineMapPrefs read;
    // A name is set before the read, to show that reading leaves it alone.
    read.Name = "Karte 3";
    ASSERT_TRUE(ReadLineMapPrefs(3, read));
    EXPECT_EQ(read.Name, QString("Karte 3")); // not part of the row
    read.Name.clear();
    EXPECT_TRUE(read == stored);
    EXPECT_EQ(read.StationFont.Color, stored.StationFont.Color);
    EXPECT_EQ(read.aStationDirectionPrefs[SWNE].OffsetY,
              stored.aStationDirectionPrefs[SWNE].OffsetY);

    TLineMapPrefs changed = stored;
    changed.Width = 4000;
    changed.aStationDirectionPrefs[NS].Rotation = -45;
    changed.LineTextBackgroundColor = MakeColor(255, 254, 253);
    // Updating needs an existing row: ID 3 has one, ID 4 has none.
    EXPECT_TRUE(UpdateLineMapPrefs(3, changed));
    EXPECT_FALSE(UpdateLineMapPrefs(4, changed));
    EmptyLineMapPrefs();
    ASSERT_TRUE(LoadLineMapPrefs(path("line_map_prefs.ptf")));
    ASSERT_TRUE(ReadLineMapPrefs(3, read));
    EXPECT_TRUE(read == changed);
    // Colours are stored as separate channel columns, so the 255 and 253 of the changed colour
    // appear directly.
    EXPECT_EQ(values({"LineTextBackgroundColorRed", "LineTextBackgroundColorBlue"}),
              QStringList("255,253"));

    TLineMapPrefs untouched = distinctPrefs();
    // A failed read leaves the object as it was, and distinctPrefs gives the same values on every
    // call, so it still equals stored.
    EXPECT_FALSE(ReadLineMapPrefs(4, untouched));
    EXPECT_TRUE(untouched == stored);
}

TEST(DefaultFiles, LoadIntoTheirTablesAndAreWrittenBackByteForByte) {
    // Resetting before and after keeps this test's tables out of the other tests.
    resetProjectState();
    QTemporaryDir dir;
    Tdm1& dm = dm1();
    struct DefaultFile {
        const char* name;
        Table* table;
        int rows;
    };
    // Each default file with its table and the number of rows it must give.
    for (const DefaultFile& f : {DefaultFile{"default_prefs.ptf", &dm.cdsPrefs, 1},
                                 DefaultFile{"default_daygroups.ptf", &dm.cdsDayGroups, 3},
                                 DefaultFile{"line_map_prefs.ptf", &dm.cdsLineMapPrefs, 1}}) {
        const QString source = programFilePath(f.name);
        ASSERT_TRUE(LoadPtfIntoTable(source, *f.table)) << f.name;
        f.table->open();
        EXPECT_EQ(f.table->recordCount(), f.rows) << f.name;
        const QString copy = dir.filePath(f.name);
        // Saving the loaded table must give back exactly the source bytes, so loading and saving
        // lose nothing and reorder nothing.
        ASSERT_TRUE(SavePtfTable(copy, *f.table));
        EXPECT_EQ(readBytes(copy), readBytes(source)) << f.name;
    }
    // A new map starts from the row of map 1 of the template.
    ASSERT_TRUE(LoadLineMapPrefs(programFilePath("line_map_prefs.ptf")));
    TLineMapPrefs prefs;
    ASSERT_TRUE(ReadLineMapPrefs(1, prefs));
    EXPECT_GT(prefs.Width, 0);
    EXPECT_GT(prefs.Height, 0);
    EXPECT_GT(prefs.LineDrawWidth, 0);
    EXPECT_EQ(prefs.StationFont.Name, QString("Arial"));
    // The template's background and station text colours must differ.
    EXPECT_NE(prefs.BackgroundColor, prefs.StationFont.Color);
    resetProjectState();
}

TEST(LineMapFont, GivesTheDrawingFont) {
    const QFont font = TLineMapFont{1, 0, "Arial", 9, true, false, true, false}.toQFont();
    EXPECT_EQ(font.family(), QString("Arial"));
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(font.underline());
    // A size never set keeps the default instead of an invalid one.
    const TLineMapFont unsized{1, 0, "Arial", 0, false, false, false, false};
    // A size of 0 is not passed on; the font keeps its positive default size.
    EXPECT_GT(unsized.toQFont().pointSize(), 0);
}

TEST(LineMapSize, UnusableSizesAreRefusedWithTheirCause) {
    struct Case {
        int width;
        int height;
        int raster;
        const char* drawFault;   // part of LineMapSizeFault, empty when none
        const char* chosenFault; // part of LineMapSizeChoiceFault, empty when none
    };
    const Case cases[] = {
        {800, 600, 20, "", ""},
        {10000, 10000, 10000, "", ""},
        {0, 600, 20, "0 x 600 pixels", "0 x 600 pixels"},
        {800, 0, 20, "800 x 0 pixels", "800 x 0 pixels"},
        {-5, -5, 20, "-5 x -5", "-5 x -5"},
        {800, 600, 0, "raster width is 0", "raster width is 0"},
        {100000, 100000, 20, "", "at most 10000 pixels"},
        {10001, 600, 20, "", "at most 10000 pixels"},
        {800, 600, 601, "", "raster width 601 is larger"},
    };
    for (const Case& c : cases) {
        TLineMapPrefs prefs;
        prefs.Width = c.width;
        prefs.Height = c.height;
        prefs.LineRasterWidth = c.raster;
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " raster " << c.raster);
        const QString drawFault = LineMapSizeFault(prefs);
        const QString chosenFault = LineMapSizeChoiceFault(prefs);
        // *c.drawFault == 0 tests for an empty string, which marks a size the drawing accepts;
        // 10001 x 600 is accepted for drawing but refused when the size is chosen.
        EXPECT_EQ(drawFault.isEmpty(), *c.drawFault == 0) << drawFault.toStdString();
        // contains with an empty string is always true, so for accepted sizes only the emptiness
        // check above decides.
        EXPECT_TRUE(drawFault.contains(QString::fromUtf8(c.drawFault)));
        EXPECT_EQ(chosenFault.isEmpty(), *c.chosenFault == 0) << chosenFault.toStdString();
        EXPECT_TRUE(chosenFault.contains(QString::fromUtf8(c.chosenFault)));
    }
}
