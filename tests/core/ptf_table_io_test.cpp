/*
 * Tests the PTF table reader and writer end to end: tables are built with defineStations and
 * addStation, saved to files or turned into text, loaded back from a temporary folder and compared
 * row by row. Loading comes in several forms here: into a table whose fields are already defined,
 * as a table built from the file's own columns, with defaults for fields the file lacks, and
 * followed by a restructure. The fixture gives each test its own folder and a message recorder, so
 * a test can check that a failed load reported nothing.
 */
#include "store/ptf_parser.h"
#include "store/ptf_table_io.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Each test gets a fresh QTemporaryDir, which removes itself and every file written into it when
// the fixture is destroyed.
class PtfTableIo : public ::testing::Test {
protected:
    // Joins a bare file name onto the test's temporary folder.
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QTemporaryDir dir_;
    MessageRecorder messages_;
};

// Clears any earlier field and index definitions first, so the same helper can also reset a table
// that already has fields; the index on ID is the one whose duplicates the load tests expect to be
// refused.
void defineStations(Table& t) {
    t.clearFieldDefs();
    t.clearIndexDefs();
    t.addFieldDef("ID", FieldType::Integer);
    t.addFieldDef("Station", FieldType::Text, 64);
    t.addIndexDef("idxID", "ID", true);
    t.createEmpty();
}

// Return values of append and post are not checked, so a refused row shows up only in later
// comparisons.
void addStation(Table& t, qint64 id, const QString& name) {
    t.append();
    t.fieldByName("ID").setInteger(id);
    t.fieldByName("Station").setString(name);
    t.post();
}

// Opens the table and reads it in its current order; the table stays open afterwards.
QList<QPair<qint64, QString>> stationRows(Table& t) {
    QList<QPair<qint64, QString>> rows;
    t.open();
    for (t.first(); !t.eof(); t.next())
        rows.append({t.field(0).asInteger(), t.field(1).asString()});
    return rows;
}

} // namespace

// The expected bytes fix the whole layout: a UTF-8 byte order mark, a header comment, the array
// opener, the names row, one row per record each with a trailing comma, and finally the column
// count (2 here) before the closing bracket, with CR LF after every line.
TEST_F(PtfTableIo, WritesTheExactFileLayout) {
    Table t;
    defineStations(t);
    addStation(t, 1, "Markt");
    addStation(t, 2, "Am Bahnhof");
    ASSERT_TRUE(SavePtfTable(path("stations.ptf"), t));
    EXPECT_EQ(readBytes(path("stations.ptf")),
              QByteArray("\xEF\xBB\xBF/* Portable Table Format 1.0 */\r\n"
                         "porTables[porTables.length] = new Array(\r\n"
                         "\"ID\",\"Station\",\r\n"
                         "1,\"Markt\",\r\n"
                         "2,\"Am Bahnhof\",\r\n"
                         "2);\r\n"));
}

// Backslash and double quote are escaped, and every line break form (LF, CR LF, LF CR, bare CR) is
// written as one \n, so "a\r\nb\n\rc\rd" becomes "a\nb\nc\nd"; on reading, each \n comes back as
// CR LF.
TEST_F(PtfTableIo, EscapesTextAndReadsItBackWithCrLf) {
    Table t;
    defineStations(t);
    addStation(t, 1, QStringLiteral("C:\\Daten\\\"neu\"\n"));
    addStation(t, 2, QStringLiteral("a\r\nb\n\rc\rd"));
    addStation(t, 3, QString());
    const QString text = PtfTableText(t);
    EXPECT_TRUE(text.contains(QStringLiteral("1,\"C:\\\\Daten\\\\\\\"neu\\\"\\n\",\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("2,\"a\\nb\\nc\\nd\",\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("3,\"\",\r\n")));

    ASSERT_TRUE(SavePtfTable(path("s.ptf"), t));
    Table back;
    defineStations(back);
    ASSERT_TRUE(LoadPtfIntoTable(path("s.ptf"), back));
    const auto rows = stationRows(back);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].second, QStringLiteral("C:\\Daten\\\"neu\"\r\n"));
    EXPECT_EQ(rows[1].second, QStringLiteral("a\r\nb\r\nc\r\nd"));
    EXPECT_EQ(rows[2].second, QString());
}

TEST(PtfFloatForm, FifteenSignificantDigitsAndGeneralForm) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {7.5, "7.5"},
        {-1, "-1"},
        {2879, "2879"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {1234567890123456789.0, "1.23456789012346E18"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-2.5e-7, "-2.5E-7"},
        {100, "100"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatFloat(value), QString(text)) << value;
}

// The German locale uses a comma as decimal separator; both the Qt default and the C locale are
// switched, and both are restored at the end, so a reader or writer that followed either locale
// would fail on 7.5.
TEST_F(PtfTableIo, NumbersAreReadWithAPointWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string previous = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may be missing; the Qt default is set either way
    // One value is a bare number and one a quoted text; both must land in the Float field as 7.5
    // and be written back with a point.
    writeBytes(path("f.ptf"), ptfFile("\"V\",7.5,\"7.5\",1"));
    Table t;
    t.addFieldDef("V", FieldType::Float);
    ASSERT_TRUE(LoadPtfIntoTable(path("f.ptf"), t));
    t.open();
    t.first();
    EXPECT_EQ(t.field(0).asFloat(), 7.5);
    t.next();
    EXPECT_EQ(t.field(0).asFloat(), 7.5);
    EXPECT_EQ(PtfTableText(t).count(QStringLiteral("7.5,")), 2);
    std::setlocale(LC_ALL, previous.c_str());
    QLocale::setDefault(QLocale::c());
}

// The malformed file has two names but three values, which do not fill whole rows; the load must
// fail with error code 8, leave the already stored row in place and report no message.
TEST_F(PtfTableIo, MissingOrMalformedFilesLeaveTheTableAsItWas) {
    Table t;
    defineStations(t);
    addStation(t, 7, "Kept");
    t.close();
    EXPECT_FALSE(LoadPtfIntoTable(path("missing.ptf"), t));
    writeBytes(path("bad.ptf"), ptfFile("\"ID\",\"Station\",1,\"x\",3,2"));
    EXPECT_FALSE(LoadPtfIntoTable(path("bad.ptf"), t));
    EXPECT_EQ(PtfLastError(), 8);
    EXPECT_EQ(stationRows(t), (QList<QPair<qint64, QString>>{{7, "Kept"}}));
    EXPECT_TRUE(messages_.messages().isEmpty());
}

// Each bad file fails with exactly one message naming the file and leaves the table closed;
// rowsKept counts the rows stored before the bad one, so a fault in the second row leaves one row
// and a fault in the first leaves none.
TEST_F(PtfTableIo, AValueThatDoesNotFitItsFieldIsReportedWithThePath) {
    struct Case {
        QByteArray items;
        int rowsKept;
    };
    const Case cases[] = {
        {"\"ID\",\"Station\",1,\"a\",1.5,\"b\",2", 1}, // not a decimal integer
        {"\"ID\",\"Station\",\"x\",\"a\",2", 0},        {"\"ID\",\"Station\",true,\"a\",2", 0},
        {"\"ID\",\"Station\",1,\"a\",1,\"b\",2", 1},    // a duplicate unique key
        {"\"ID\",\"Station\",\"More\",1,\"a\",2,3", 0}, // more columns than fields
    };
    for (const Case& c : cases) {
        Table t;
        defineStations(t);
        writeBytes(path("v.ptf"), ptfFile(c.items));
        RecordingMessageSink sink;
        ScopedMessageSink guard(&sink);
        EXPECT_FALSE(LoadPtfIntoTable(path("v.ptf"), t)) << c.items.constData();
        EXPECT_EQ(sink.messages, QStringList{"Error by load PTF-File: " + path("v.ptf")});
        EXPECT_FALSE(t.isOpen());
        EXPECT_EQ(stationRows(t).size(), c.rowsKept) << c.items.constData();
    }
}

// The quoted "12" is converted into the Integer field, while the number 1.50 goes into the Text
// field as its own text rather than being reformatted as 1.5.
TEST_F(PtfTableIo, TextItemsFeedNumberFieldsAndNumbersFeedTextFields) {
    writeBytes(path("m.ptf"), ptfFile("\"ID\",\"Station\",\"12\",1.50,null,null,2"));
    Table t;
    defineStations(t);
    ASSERT_TRUE(LoadPtfIntoTable(path("m.ptf"), t));
    t.open();
    t.first();
    EXPECT_EQ(t.field(0).asInteger(), 12);
    EXPECT_EQ(t.field(1).asString(), "1.50"); // the item's own text
    t.next();
    EXPECT_TRUE(t.field(0).isNull());
    EXPECT_TRUE(t.field(1).isNull());
}

// With no fields defined, the types come from the values: the column "1" holds only whole numbers
// yet becomes Float, and the Note column's size is its longest text plus 16.
TEST_F(PtfTableIo, TableWithoutFieldsIsBuiltFromTheFile) {
    writeBytes(path("tt.ptf"),
               ptfFile("\"ID\",\"1\",\"2\",\"Note\",\r\n1,360,-1,null,\r\n2,-2,375,\"x\",\r\n4"));
    Table t;
    ASSERT_TRUE(LoadPtfIntoTable(path("tt.ptf"), t));
    ASSERT_EQ(t.fieldCount(), 4);
    EXPECT_EQ(t.fieldAt(1).type, FieldType::Float);
    EXPECT_EQ(t.fieldAt(3).type, FieldType::Text);
    EXPECT_EQ(t.fieldAt(3).size, 17); // a leading null sets no type: "x" (1) + 16

    // LoadPtfAsTable replaces whatever fields the table had
    Table fixed;
    defineStations(fixed);
    // The last row reads -2 through asInteger even though the field was inferred as Float.
    ASSERT_TRUE(LoadPtfAsTable(path("tt.ptf"), fixed));
    EXPECT_EQ(fixed.fieldCount(), 4);
    EXPECT_TRUE(fixed.indexDefs().isEmpty());
    fixed.open();
    fixed.last();
    EXPECT_EQ(fixed.field(1).asInteger(), -2);
    EXPECT_FALSE(LoadPtfAsTable(path("nothing.ptf"), fixed));
}

// The file names its first column "linemapid", which must match LineMapID regardless of case;
// fields the file lacks take the Name=value defaults, while a null the file does hold stays null.
TEST_F(PtfTableIo, DefaultsFillOnlyFieldsTheFileLacks) {
    Table prefs;
    prefs.addFieldDef("LineMapID", FieldType::Integer);
    prefs.addFieldDef("LineTextDistance", FieldType::Integer);
    prefs.addFieldDef("StationFontName", FieldType::Text, 64);
    prefs.addFieldDef("BackgroundImageOn", FieldType::Boolean);
    prefs.addIndexDef("idxMapID", "LineMapID");
    prefs.createEmpty();
    const QStringList defaults{"LineTextDistance=0", "StationFontName=Arial",
                               "BackgroundImageOn=true"};

    writeBytes(path("lacks.ptf"),
               ptfFile("\"linemapid\",\"StationFontName\",1,\"Verdana\",2,null,2"));
    ASSERT_TRUE(LoadPtfWithDefaults(path("lacks.ptf"), prefs, false, defaults));
    prefs.open();
    QList<qint64> ids;
    for (prefs.first(); !prefs.eof(); prefs.next()) {
        ids.append(prefs.field(0).asInteger());
        EXPECT_EQ(prefs.fieldByName("LineTextDistance").asInteger(), 0);
        EXPECT_FALSE(prefs.fieldByName("LineTextDistance").isNull());
        EXPECT_TRUE(prefs.fieldByName("BackgroundImageOn").asBoolean());
    }
    // Rows come out in reverse file order when no index is set.
    EXPECT_EQ(ids, (QList<qint64>{2, 1})); // reverse file order
    prefs.setIndexName("idxMapID");
    ASSERT_TRUE(prefs.findKey({qint64(2)}));
    EXPECT_TRUE(prefs.fieldByName("StationFontName").isNull()); // the file's null is kept
    ASSERT_TRUE(prefs.findKey({qint64(1)}));
    EXPECT_EQ(prefs.fieldByName("StationFontName").asString(), "Verdana");

    // a file with no rows gives an empty table; a missing file fails and empties it
    writeBytes(path("empty.ptf"), ptfFile("\"LineMapID\",1"));
    // A file with only a names row and a count loads as success with zero rows.
    ASSERT_TRUE(LoadPtfWithDefaults(path("empty.ptf"), prefs, false, defaults));
    prefs.open();
    EXPECT_EQ(prefs.recordCount(), 0);
    EXPECT_FALSE(LoadPtfWithDefaults(path("none.ptf"), prefs, false, defaults));

    // the flag adds the file's extra columns
    writeBytes(path("extra.ptf"), ptfFile("\"LineMapID\",\"Extra\",5,\"e\",2"));
    // With the flag set, the file's column "Extra", which the table never defined, is added as a
    // field.
    ASSERT_TRUE(LoadPtfWithDefaults(path("extra.ptf"), prefs, true, {}));
    prefs.open();
    prefs.first();
    EXPECT_EQ(prefs.fieldByName("Extra").asString(), "e");
}

// Entries "old;new;type" rename and retype, ";new;type" adds a field, a bare name keeps it, and an
// unlisted field such as "1" is dropped; added fields start null and kept values are converted,
// and the rows come out in reverse order.
TEST_F(PtfTableIo, RestructureKeepsRenamesRetypesAddsAndDrops) {
    writeBytes(path("tt.ptf"), ptfFile("\"ID\",\"1\",\"2\",\r\n1,360,361,\r\n2,420,-1,\r\n3"));
    Table t;
    ASSERT_TRUE(LoadPtfAsTable(path("tt.ptf"), t));
    // keep ID, drop "1", rename "2" to "1" as integer, add "2" as float
    ASSERT_TRUE(RestructureTable(t, {"ID", "2;1;3", ";2;6", ";Note;24"}));
    ASSERT_EQ(t.fieldCount(), 4);
    EXPECT_EQ(t.fieldAt(1).name, "1");
    EXPECT_EQ(t.fieldAt(1).type, FieldType::Integer);
    EXPECT_EQ(t.fieldAt(3).size, 128);
    t.open();
    t.first(); // rows come out reversed
    EXPECT_EQ(t.field(0).asInteger(), 2);
    EXPECT_EQ(t.field(1).asInteger(), -1);
    EXPECT_TRUE(t.field(2).isNull());
    t.next();
    EXPECT_EQ(t.field(1).asInteger(), 361);

    // bad specs fail with the table unchanged
    for (const QStringList& bad :
         {QStringList{"Nope"}, QStringList{";X"}, QStringList{";"}, QStringList{"ID;X;99"}}) {
        EXPECT_FALSE(RestructureTable(t, bad)) << bad.join('|').toStdString();
        EXPECT_EQ(t.fieldCount(), 4);
    }
}

// Loaded texts share blocks of characters and come from a mapped file: each must still read as
// QString::fromUtf8 reads its bytes alone, end in a zero for utf16() callers, and outlive the
// file and the other texts of its block.
TEST_F(PtfTableIo, LoadedTextsDecodeAloneAndOutliveTheFileAndTheirNeighbours) {
    // Each text is stored as quoted bytes in the file; the expected value is what
    // QString::fromUtf8 makes of those bytes alone after escapes are resolved.
    const QByteArray odd[] = {
        "Gr\xC3\xBC\xC3\x9F Gott", // two-byte sequences
        "\xEF\xBB\xBFMarkt",       // a byte order mark that starts the text
        "Ost\xEF\xBB\xBF",         // one that does not
        "cut \xE2\x82",            // a sequence cut off at the end
        "\xFF\xFE bad \xC3",       // bytes that are never UTF-8
        "\xF0\x9F\x9A\x8C Bus",    // outside the basic plane: two UTF-16 units
        "",
        "back\\\\slash \\\"q\\\" \\n", // escapes resolved before decoding
    };
    QList<QByteArray> rows;
    QStringList expected;
    // Enough rows to fill several blocks.
    for (int r = 0; r < 4000; ++r) {
        QByteArray text = odd[r % std::size(odd)];
        // Every third row gets r % 97 extra letters plus a two-byte letter, so text lengths vary
        // and texts land at varying offsets within the shared blocks.
        if (r % 3 == 0)
            text += QByteArray(r % 97, 'x') + "\xC3\xA4";
        rows.append(QByteArray::number(r) + ",\"" + text + "\"");
        // The escaped backslash is swapped for a placeholder byte first, so that in a sequence
        // like \\n the second backslash is not taken as the start of a line break escape.
        QByteArray plain = text;
        plain.replace("\\\\", "\x01")
            .replace("\\\"", "\"")
            .replace("\\n", "\r\n")
            .replace('\x01', '\\');
        expected.append(QString::fromUtf8(plain));
    }
    const QByteArray file = ptfTable({"ID", "Text"}, rows);
    Table table;
    {
        QFile out(path("texts.ptf"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    ASSERT_TRUE(LoadPtfAsTable(path("texts.ptf"), table));
    // Removing the file right after the load proves that no loaded text still depends on the
    // file's bytes.
    ASSERT_TRUE(QFile::remove(path("texts.ptf")));

    table.open();
    QStringList loaded;
    for (table.first(); !table.eof(); table.next())
        loaded.append(table.field(1).asString());
    ASSERT_EQ(loaded.size(), expected.size());
    for (qsizetype r = 0; r < loaded.size(); ++r) {
        EXPECT_EQ(loaded[r], expected[r]) << r;
        // The unit after the last character must be zero, as utf16() callers expect a terminated
        // string.
        EXPECT_EQ(loaded[r].utf16()[loaded[r].size()], 0) << r;
    }
    // Changing one text leaves the texts beside it in its block alone.
    table.first();
    table.edit();
    ASSERT_TRUE(table.field(1).setString(loaded[0] + QStringLiteral(" und mehr")));
    ASSERT_TRUE(table.post());
    // Appending to the copy of the second text must not change the stored second row, which shares
    // its block with the first.
    loaded[1].append(QStringLiteral("!"));
    table.next();
    EXPECT_EQ(table.field(1).asString(), expected[1]);
    table.close();
    // After createEmpty drops every row, the copy of the third text must still hold its
    // characters.
    table.createEmpty();
    EXPECT_EQ(loaded[2], expected[2]);
}
