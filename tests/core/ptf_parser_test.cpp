/*
 * Tests the PTF reader. ParsePtfText and parsePtfBytes read a new Array(...) list whose items are
 * the column names, then the row values, then a final column count. The first failure is reported
 * as a code through PtfLastError, with the offending item through PtfLastErrorText.
 * InferPtfColumns derives each column's type and text size from the parsed items and their kinds.
 * PtfDocument keeps integers exactly and counts rows.
 */
#include "store/ptf_parser.h"

#include <gtest/gtest.h>

using namespace ruvitrax;

namespace {

// Wraps the items in the assignment form, with CRLF line ends.
QString wrap(const QString& items) {
    return QStringLiteral("porTables[porTables.length] = new Array(\r\n") + items +
           QStringLiteral(");\r\n");
}

} // namespace

TEST(PtfParser, ReadsItemsWithTheirKinds) {
    PtfParseResult r;
    // Two names, rows (1, "x") and (2, "y"), and the count 2. kinds has six entries for seven
    // items because the final count gets none. Quoted items get 24 and numbers 6.
    ASSERT_TRUE(ParsePtfText(wrap(R"("A","B",1,"x",2,"y",2)"), r));
    EXPECT_EQ(r.items, (QStringList{"A", "B", "1", "x", "2", "y", "2"}));
    EXPECT_EQ(r.kinds, (QList<int>{24, 24, 6, 24, 6, 24}));
    EXPECT_EQ(PtfLastError(), 0);

    // Single quotes work like double quotes. true and false get 5, null gets 0, and -1.5e3 counts
    // as a number.
    ASSERT_TRUE(ParsePtfText(wrap("'A','B',true,null,-1.5e3,false,2"), r));
    EXPECT_EQ(r.items, (QStringList{"A", "B", "true", "null", "-1.5e3", "false", "2"}));
    EXPECT_EQ(r.kinds, (QList<int>{24, 24, 5, 0, 6, 5}));
}

TEST(PtfParser, RejectsMalformedTextWithTheFirstFailingReason) {
    struct Case {
        QString text;
        int reason;
        QString errorText;
    };
    // Going by the cases: 1 is a wrong keyword, 2 a missing opening bracket, 3 brackets in the
    // wrong order, 4 an empty item, 5 an unknown word (and only 5 fills the error text), 6 a last
    // item that is not a positive integer count, 7 a count that does not match the leading names,
    // and 8 values that do not fill whole rows.
    const Case cases[] = {
        {"new Arr(\"A\",1)", 1, ""},
        {"new Array \"A\",1)", 2, ""},
        {")new Array(\"A\",1", 3, ""},
        {wrap("\"A\",,1"), 4, ""},
        {wrap("\"A\",abc,1"), 5, "abc"},
        {wrap("\"A\",True,1"), 5, "True"}, // exact case only
        {wrap("\"A\",abc,,1"), 4, ""},     // the empty item is checked first
        {wrap(""), 6, ""},
        {wrap("\"A\",\"B\""), 6, ""}, // the last item is no count
        {wrap("\"A\",1.0"), 6, ""},
        {wrap("\"A\",0"), 6, ""}, // a count of zero
        {wrap("\"A\",-1"), 6, ""},
        {wrap("\"A\",1,\"B\",2"), 7, ""}, // the second name is a number
        {wrap("\"A\",\"B\",3"), 7, ""},   // more columns than items
        {wrap("\"A\",\"B\",1,2,3,2"), 8, ""},
        {wrap("\"A\",\"unterminated,1"), 6, ""},
    };
    for (const Case& c : cases) {
        PtfParseResult r;
        EXPECT_FALSE(ParsePtfText(c.text, r)) << c.text.toStdString();
        EXPECT_EQ(PtfLastError(), c.reason) << c.text.toStdString();
        EXPECT_EQ(PtfLastErrorText(), c.errorText) << c.text.toStdString();
    }
}

TEST(PtfParser, StringsHandleEscapesQuotesAndCommas) {
    PtfParseResult r;
    const QString text =
        wrap(QStringLiteral(R"("T",)") + QStringLiteral(R"("C:\\Daten\\\"neu\"\n",)") +
             QStringLiteral(R"('say "hi", \'x\'',)") + QStringLiteral(R"("a)b(c",)") +
             QStringLiteral("1"));
    ASSERT_TRUE(ParsePtfText(text, r)) << PtfLastError();
    ASSERT_EQ(r.items.size(), 5);
    EXPECT_EQ(r.items[1], QStringLiteral("C:\\Daten\\\"neu\"\r\n"));
    EXPECT_EQ(r.items[2], QStringLiteral("say \"hi\", 'x'"));
    EXPECT_EQ(r.items[3], QStringLiteral("a)b(c"));
}

// Text before new Array( and after the closing bracket is ignored, even a comment with brackets.
// Non-ASCII spaces and line separators count as white space between items.
TEST(PtfParser, SkipsUnicodeWhiteSpaceAndTextAroundTheArray) {
    PtfParseResult r;
    const QString text = QStringLiteral("\uFEFF/* comment with ( and ) */ x = new Array(\r\n"
                                        "\"A\" ,\u00A0\"B\",\r\n\t 1,\u2028\u0085 \"x\" ,\u3000\r\n"
                                        " 2\r\n); // trailing");
    ASSERT_TRUE(ParsePtfText(text, r)) << PtfLastError();
    EXPECT_EQ(r.items, (QStringList{"A", "B", "1", "x", "2"}));
}

// A column of numbers is Float with size 0, and one of booleans is Boolean. Any string makes it
// Text sized to its longest item, numbers and the four letters of null included: "ab" with 12345
// gives 5. Only nulls, or no rows at all, give Text 16, while null beside a number stays Float.
TEST(PtfParser, InfersColumnTypesAndSizes) {
    struct Case {
        QString items;
        FieldType type;
        int size;
    };
    const Case cases[] = {
        {R"("C",1,2.5,-3,1)", FieldType::Float, 0},
        {R"("C",true,false,1)", FieldType::Boolean, 0},
        {R"("C","abcdefghij",5,1)", FieldType::Text, 10}, // the number keeps the text type
        {R"("C",5,"abc",1)", FieldType::Text, 3},         // text from the first string on
        {R"("C",5,"ab",12345,1)", FieldType::Text, 5},
        {R"("C",null,null,1)", FieldType::Text, 16}, // 32 once loaders add 16
        {R"("C",null,"abcdefgh",null,1)", FieldType::Text, 8},
        {R"("C","ab",null,1)", FieldType::Text, 4}, // null counts as its 4 letters
        {R"("C",null,7,1)", FieldType::Float, 0},
        {R"("C",1)", FieldType::Text, 16}, // no rows at all
    };
    for (const Case& c : cases) {
        PtfParseResult r;
        ASSERT_TRUE(ParsePtfText(wrap(c.items), r)) << c.items.toStdString();
        const QList<PtfColumn> cols = InferPtfColumns(r.items, r.kinds);
        ASSERT_EQ(cols.size(), 1);
        EXPECT_EQ(cols[0].name, "C");
        EXPECT_EQ(cols[0].type, c.type) << c.items.toStdString();
        EXPECT_EQ(cols[0].size, c.size) << c.items.toStdString();
    }
}

// Each invalid byte inside a string becomes one U+FFFD. items holds three entries because, unlike
// ParsePtfText's list, it leaves out the final count.
TEST(PtfParser, InvalidUtf8BecomesReplacementCharactersAndTheFileStillLoads) {
    QByteArray bytes("new Array(\"Name\",\"Gr\xFC\xDF Gott\",\"ok\",1)");
    PtfDocument doc;
    ASSERT_TRUE(parsePtfBytes(bytes, doc));
    ASSERT_EQ(doc.items.size(), 3u);
    EXPECT_EQ(doc.itemText(doc.items[1]), QStringLiteral("Gr\uFFFD\uFFFD Gott"));
    // outside a string such bytes make an invalid item
    PtfDocument bad;
    EXPECT_FALSE(parsePtfBytes(QByteArray("new Array(\"N\",\xFF,1)"), bad));
    EXPECT_EQ(PtfLastError(), 5);
}

// Four values over two columns give two rows. 123456789012345678 is above 2^53, so only an integer
// field keeps it exact. 0.1 is not integral and goes to number.
TEST(PtfParser, DocumentKeepsNumbersExactAndCountsRows) {
    PtfDocument doc;
    ASSERT_TRUE(parsePtfBytes("new Array(\"A\",\"B\",-1,2879,123456789012345678,0.1,2)", doc));
    EXPECT_EQ(doc.rowCount(), 2u);
    EXPECT_TRUE(doc.items[2].integral);
    EXPECT_EQ(doc.items[2].integer, -1);
    EXPECT_EQ(doc.items[3].integer, 2879);
    EXPECT_EQ(doc.items[4].integer, 123456789012345678);
    EXPECT_FALSE(doc.items[5].integral);
    EXPECT_DOUBLE_EQ(doc.items[5].number, 0.1);
}
