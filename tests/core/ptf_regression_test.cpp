// Faults found by fuzzing the table file reader and writer, and the corners of the two-pass
// loader and the row storage that a wrong shortcut would get wrong.

#include "store/ptf_bytes_loader.h"
#include "store/ptf_parser.h"
#include "store/ptf_table_io.h"
#include "store/table.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

QStringList fieldNames(const Table& t) {
    QStringList names;
    for (int f = 0; f < t.fieldCount(); ++f)
        names.append(t.fieldAt(f).name);
    return names;
}

QList<QStringList> rowTexts(Table& t) {
    QList<QStringList> rows;
    t.open();
    for (t.first(); !t.eof(); t.next()) {
        QStringList row;
        for (int f = 0; f < t.fieldCount(); ++f)
            row.append(t.field(f).isNull() ? QStringLiteral("<null>") : t.field(f).asString());
        rows.append(row);
    }
    t.close();
    return rows;
}

} // namespace

// An apostrophe-quoted name may hold a double quote; written without escaping, the file could
// not be read back (found by fuzz/ptf_fuzz).
TEST(PtfRegression, FieldNamesWithQuotesBackslashesAndLineBreaksSurviveSaveAndLoad) {
    QTemporaryDir dir;
    const QString first = QDir(dir.path()).filePath("first.ptf");
    const QString second = QDir(dir.path()).filePath("second.ptf");
    writeBytes(first, ptfFile("\"ID\",'Say \"hi\"',\"C:\\\\Dir\",\"two\\nlines\",\r\n"
                              "1,\"a\",\"b\",\"c\",\r\n"
                              "4"));
    Table t;
    ASSERT_TRUE(LoadPtfAsTable(first, t));
    const QStringList names{"ID", "Say \"hi\"", "C:\\Dir", "two\r\nlines"};
    ASSERT_EQ(fieldNames(t), names);

    ASSERT_TRUE(SavePtfTable(second, t));
    const QList<QByteArray> lines = readBytes(second).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[2], QByteArray("\"ID\",\"Say \\\"hi\\\"\",\"C:\\\\Dir\",\"two\\nlines\",\r"));

    Table back;
    ASSERT_TRUE(LoadPtfAsTable(second, back));
    EXPECT_EQ(fieldNames(back), names);
    EXPECT_EQ(rowTexts(back), rowTexts(t));
}

// The loader reads the column count from the end of the text before its first pass and walks
// the text again when the real count differs; every such ending must load like a plain one.
TEST(PtfRegression, UnusualEndingsOfTheColumnCountLoadAlike) {
    struct Case {
        QByteArray items;
        int rows; // -1: rejected
    };
    const Case cases[] = {
        {"\"A\",\"B\",1,2,3,4,2", 2},
        {"\"A\",\"B\",1,2,3,4, 2 \r\n", 2},
        {"\"A\",\"B\",1,2,3,4,02", 2},
        {"\"A\",\"B\",1,2,3,4,2\\", 2},              // a backslash outside strings is skipped
        {"\"A\",\"B\",1,2,3,4,\xC2\xA0 2", 2},       // no-break space before the count
        {"\"A\",\"B\",1,2,3,4,\xEF\xBB\xBF\x32", 2}, // byte order mark before the count
        {"\"A\",\"B\",1,2,3,4,1 2", -1},             // "12" columns: more than there are items
        {"\"A\",\"B\",\"C\",1,2,\"x,2\"3", 1},       // the ",2" inside a string is no count
        {"\"A\",\"B\",1,2,3,4,\"2\"", -1},
    };
    for (const Case& c : cases) {
        Table t;
        const QByteArray bytes = ptfFile(c.items);
        if (c.rows < 0) {
            EXPECT_FALSE(loadPtfBytesAsTable(bytes, t)) << c.items.constData();
            continue;
        }
        ASSERT_TRUE(loadPtfBytesAsTable(bytes, t)) << c.items.constData();
        t.open();
        EXPECT_EQ(t.recordCount(), c.rows) << c.items.constData();
        EXPECT_EQ(t.fieldAt(0).type, FieldType::Float) << c.items.constData();
        EXPECT_EQ(t.fieldAt(0).name, "A");
    }
}

// A claimed column count far beyond the items was once used to size the first pass's column
// list before it was checked: an out-of-memory abort instead of a rejection (found by fuzzing).
TEST(PtfRegression, AHugeColumnCountIsRejectedWithoutSizingAnything) {
    const QByteArray endings[] = {
        "\"A\",\"B\",1,2,999999999",            // read by the guess before the first pass
        "\"A\",\"B\",1,2,1\r\n999999993\"open", // only the full walk finds this count
        "\"A\",\"B\",1,2,2147483647",
    };
    for (const QByteArray& items : endings) {
        Table t;
        EXPECT_FALSE(loadPtfBytesAsTable(ptfFile(items), t)) << items.constData();
        EXPECT_EQ(PtfLastError(), PtfBadColumnNames) << items.constData();
        PtfDocument document;
        EXPECT_FALSE(parsePtfBytes(ptfFile(items), document));
        EXPECT_EQ(PtfLastError(), PtfBadColumnNames) << items.constData();
    }
}

// A number among the column names left the first pass's column list short while it went on
// inferring the types of the values below (a read past its end, found by fuzzing).
TEST(PtfRegression, ANumberAmongTheNamesIsRejectedWithoutReadingPastTheColumns) {
    const QByteArray files[] = {
        "\"A\",5,\"x\",\"y\",2",
        "\"A\",null,\"x\",\"y\",\"z\",\"w\",2",
    };
    for (const QByteArray& items : files) {
        Table t;
        EXPECT_FALSE(loadPtfBytesAsTable(ptfFile(items), t)) << items.constData();
        EXPECT_EQ(PtfLastError(), PtfBadColumnNames) << items.constData();
    }
}

// Text column sizes count UTF-16 units of the decoded text; the loader counts bytes where they
// cannot raise the size and decodes where they might.
TEST(PtfRegression, TextColumnSizesCountDecodedCharacters) {
    struct Case {
        QByteArray values;
        int size; // the field size, 16 included
    };
    const Case cases[] = {
        {"\"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\"", 5 + 16},             // 10 bytes, 5 letters
        {"\"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\",\"abcdefg\"", 7 + 16}, // the longer second
        {"\"abcdefg\",\"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\"", 7 + 16},         // 8 bytes, 4 letters
        {"\"ab\",\"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\"", 6 + 16}, // surrogate pairs
        {"\"ab\",\"\\n\\n\\n\"", 6 + 16},       // each line break is CR LF
        {"\"ab\",\"\\\"\\\"\\\"\"", 3 + 16},    // escaped quotes: one letter each
        {"\"ab\",\"\xEF\xBB\xBFxyz\"", 3 + 16}, // a leading byte order mark is dropped
        {"\"ab\",\"\xFF\xFE\x41\"", 3 + 16},    // each bad byte is one replacement
        {"\"ab\",12345", 5 + 16},               // a number counts its digits
    };
    for (const Case& c : cases) {
        Table t;
        ASSERT_TRUE(loadPtfBytesAsTable(ptfFile("\"T\"," + c.values + ",1"), t))
            << c.values.constData();
        EXPECT_EQ(t.fieldAt(0).type, FieldType::Text) << c.values.constData();
        EXPECT_EQ(t.fieldAt(0).size, c.size) << c.values.constData();
    }
}

// Rows keep texts as references to the strings' own blocks; strings that own no block, or
// whose characters start far into it, and null against empty texts must all come back as they
// went in, also after edits, removals and reuse of a removed row's memory.
TEST(PtfRegression, TextCellsComeBackAsStoredThroughEditsAndRemovals) {
    Table t;
    t.addFieldDef("ID", FieldType::Integer);
    t.addFieldDef("Name", FieldType::Text, 0);
    t.addIndexDef("idxName", "Name");
    t.createEmpty();

    QChar buffer[3] = {u'a', u'b', u'c'};
    QString farIntoItsBlock = QString(70000, u'x') + QStringLiteral("tail");
    farIntoItsBlock.remove(0, 70000);
    const QList<QString> stored{QString::fromRawData(buffer, 3),
                                farIntoItsBlock,
                                QString(),
                                QLatin1String(""),
                                QStringLiteral("Bahnhof"),
                                QString::fromUtf8("Gr\xC3\xBC\xC3\x9F Gott")};
    for (qsizetype i = 0; i < stored.size(); ++i) {
        ASSERT_TRUE(t.append());
        t.field(0).setInteger(i);
        t.field(1).setString(stored[i]);
        ASSERT_TRUE(t.post());
    }
    buffer[0] = u'z'; // the row keeps its own copy of characters it did not own

    auto nameOf = [&](qint64 id) {
        for (t.first(); !t.eof(); t.next())
            if (t.field(0).asInteger() == id)
                return t.field(1).value();
        return FieldValue(QStringLiteral("<missing>"));
    };
    EXPECT_EQ(std::get<QString>(nameOf(0)), "abc");
    EXPECT_EQ(std::get<QString>(nameOf(1)), "tail");
    EXPECT_TRUE(std::get<QString>(nameOf(2)).isNull());
    EXPECT_FALSE(std::get<QString>(nameOf(3)).isNull());
    EXPECT_TRUE(std::get<QString>(nameOf(3)).isEmpty());
    EXPECT_EQ(std::get<QString>(nameOf(5)), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F Gott"));

    // A value read out stays valid when the row changes or goes.
    nameOf(4);
    const QString held = t.field(1).asString();
    ASSERT_TRUE(t.edit());
    t.field(1).setString(QStringLiteral("Markt"));
    ASSERT_TRUE(t.post());
    nameOf(4);
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(held, "Bahnhof");

    // The freed row's memory serves the next row without traces of the old values.
    ASSERT_TRUE(t.append());
    t.field(0).setInteger(9);
    ASSERT_TRUE(t.post());
    EXPECT_TRUE(t.field(1).isNull());

    ASSERT_TRUE(t.setIndexName("idxName"));
    QStringList order;
    for (t.first(); !t.eof(); t.next())
        order.append(t.field(1).isNull() ? QStringLiteral("<null>") : t.field(1).asString());
    // Null first; the null and the empty text compare equal and keep their insertion order.
    EXPECT_EQ(order, (QStringList{"<null>", "", "", QString::fromUtf8("Gr\xC3\xBC\xC3\x9F Gott"),
                                  "abc", "tail"}));
}
