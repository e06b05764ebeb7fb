/*
 * Tests the CSV reading used for feed files. CsvReader turns bytes into records and reports the
 * line on which each record starts. CsvTable adds lookup by header name and error messages that
 * name the file and line.
 */
#include "gtfs/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ruvitrax::gtfs::CsvReader;
using ruvitrax::gtfs::CsvTable;

namespace {

using Records = std::vector<std::vector<std::string>>;

// Collects records until next() returns false and expects the reader not to have failed, so a case
// fails on a reader error as well as on wrong records.
Records readAll(const QByteArray& bytes, std::vector<int>* lines = nullptr) {
    CsvReader reader(bytes);
    Records records;
    while (reader.next()) {
        records.emplace_back(reader.fields().begin(), reader.fields().end());
        if (lines)
            lines->push_back(reader.line());
    }
    EXPECT_FALSE(reader.failed()) << reader.error().toStdString();
    return records;
}

} // namespace

TEST(GtfsCsv, ReadsTheRulesOfFeedFiles) {
    struct Case {
        const char* what;
        QByteArray bytes;
        Records expected;
    };
    // Each case holds one rule: line ends, a leading byte order mark, quoting, spaces around
    // unquoted fields, blank lines and multi-byte text.
    const std::vector<Case> cases = {
        {"plain LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"CR LF and no last line end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a,b\n1,2\n",
         {{"a", "b"}, {"1", "2"}}},
        {"quoted comma and doubled quote",
         "x,\"Main St, North\",\"The \"\"Old\"\" Mill\"\n",
         {{"x", "Main St, North", "The \"Old\" Mill"}}},
        {"line break inside quotes", "\"Ferry\r\nLanding\",2\n", {{"Ferry\r\nLanding", "2"}}},
        {"empty fields and blanks around", " a , ,\"\"\n", {{"a", "", ""}}},
        {"blank lines are no records", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
        {"UTF-8 text",
         "Stra\xC3\x9F"
         "e\n",
         {{"Stra\xC3\x9F"
           "e"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.bytes), c.expected) << c.what;
}

TEST(GtfsCsv, RecordsKnowTheLineTheyBeginOn) {
    std::vector<int> lines;
    for (const char* bytes :
         {"h\n\"two\nlines\"\nthird\n\nfifth\n", "h\r\"two\rlines\"\rthird\r\rfifth\r",
          "h\r\n\"two\r\nlines\"\r\nthird\r\n\r\nfifth"}) {
        lines.clear();
        readAll(bytes, &lines);
        EXPECT_EQ(lines, (std::vector<int>{1, 2, 4, 6})) << bytes;
    }
}

TEST(GtfsCsv, AnUnclosedQuoteNamesItsLine) {
    CsvTable table(QStringLiteral("stops.txt"), "stop_id,stop_name\n1,Ok\n2,\"Open\n3,x\n");
    ASSERT_TRUE(table.next());
    EXPECT_FALSE(table.next());
    EXPECT_EQ(table.error(), QStringLiteral("stops.txt line 3: a quoted field is not closed"));
}

TEST(GtfsCsv, ColumnsInAnyOrderAndMissingOnesReadEmpty) {
    // The second row is short, so stop_id, its second column, reads empty just like a column the
    // header lacks (index -1).
    CsvTable table(QStringLiteral("stops.txt"), "stop_name,stop_id\nMarket,7\nShort\n");
    EXPECT_TRUE(table.requireColumns({"stop_id", "stop_name"}));
    EXPECT_EQ(table.column("stop_code"), -1);
    ASSERT_TRUE(table.next());
    EXPECT_EQ(table.value(table.column("stop_id")), "7");
    EXPECT_EQ(table.text(table.column("stop_name")), QStringLiteral("Market"));
    ASSERT_TRUE(table.next());
    EXPECT_EQ(table.value(table.column("stop_id")), "");
    EXPECT_EQ(table.value(table.column("stop_code")), "");
    // The error names the required column that is missing.
    EXPECT_FALSE(table.requireColumns({"stop_id", "parent_station"}));
    EXPECT_EQ(table.error(), QStringLiteral("stops.txt: the column parent_station is missing"));
}
