#include "test_paths.h"
#include "timetable/html_tag_scanner.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ruvitrax;
using ruvitrax::test::joined;

namespace {

std::string rowsText(const QList<QStringList>& rows) {
    std::string out;
    for (const QStringList& row : rows)
        out += "[" + joined(row) + "]";
    return out;
}

QString fixturePage() {
    return QString::fromUtf8(
        test::readBytes(QStringLiteral(RUVITRAX_FIXTURES_DIR "/operator_timetable_page.html")));
}

TEST(HtmlTagScanner, FindsTheNextTagPastQuotesCommentsAndEmptyTags) {
    struct Case {
        const char* text;
        int from;
        const char* name; // nullptr: no tag
        int start;
        int end;
    };
    const std::vector<Case> cases = {
        {"<td>", 0, "td", 0, 3},
        {"x < TD class=a>", 0, "td", 2, 14},
        {"<td\r\n  class=\"x\">", 0, "td", 0, 16},
        {"</TH >", 0, "/th", 0, 5},
        {"<br/>", 0, "br/", 0, 4},
        {"<a><b>", 1, "b", 3, 5},
        {"<>< ><i>", 0, "i", 5, 7},
        {"\"<td>\"<b>", 0, "b", 6, 8},
        {"\"a<td>b", 0, nullptr, -1, -1},         // the quote never ends
        {"<a href=\"x>y\">", 0, "a", 0, 10},      // quotes inside a tag are not respected
        {"<!-- <td> --><i>", 0, "i", 13, 15},     // a comment with blanks
        {"<!--<td>x</td>--><i>", 0, "i", 17, 19}, // and one without
        {"<!-- a > b --><i>", 0, "i", 14, 16},    // ">" alone does not end a comment
        {"<!----><i>", 0, "i", 7, 9},
        {"<!-- never closed <td>", 0, nullptr, -1, -1},
        {"<td", 0, nullptr, -1, -1},
        {"a <", 0, nullptr, -1, -1},
        {"plain text", 0, nullptr, -1, -1},
        {"<td>", 4, nullptr, -1, -1},
        {"<td>", -3, "td", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " from " << c.from);
        const HtmlTag tag = FindNextTag(QString::fromUtf8(c.text), c.from);
        if (!c.name) {
            EXPECT_EQ(tag.start, -1);
            continue;
        }
        EXPECT_EQ(tag.name.toStdString(), c.name);
        EXPECT_EQ(tag.start, c.start);
        EXPECT_EQ(tag.end, c.end);
    }
}

TEST(HtmlTagScanner, CollectsElementsUntilTheirFirstClosingTag) {
    struct Case {
        const char* text;
        std::vector<const char*> tables;
    };
    const std::vector<Case> cases = {
        {"<TABLE a=1>x</Table> <table>y</table>", {"<TABLE a=1>x</Table>", "<table>y</table>"}},
        // An inner table ends the outer one; the outer closing tag is left over.
        {"<table>a<table>b</table>c</table>", {"<table>a<table>b</table>"}},
        {"<table>never closed", {}},
        {"</table><table>x", {}},
        {"<tables>x</tables><tablex>y</tablex>", {}},
        {"<p>\"<table>in quotes</table>\"</p><table>real</table>", {"<table>real</table>"}},
        {"<!-- <table>old</table> --><table>new</table>", {"<table>new</table>"}},
        {"no tables", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList expected;
        for (const char* table : c.tables)
            expected.append(QString::fromUtf8(table));
        EXPECT_EQ(joined(CollectElements(QString::fromUtf8(c.text), QStringLiteral("table"))),
                  joined(expected));
    }
    const QString text = QStringLiteral("<b>x</b><td>1</td>");
    const HtmlSpan cell = FindElement(text, QStringLiteral("TD"));
    EXPECT_EQ(cell.start, 8);
    EXPECT_EQ(cell.end, 17);
    EXPECT_FALSE(FindElement(text, QStringLiteral("td"), 9).found());
}

TEST(HtmlTagScanner, DecodesTheCharacterReferencesOfTimetablePages) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"&nbsp;", "\u00A0"},
        {"06:10&nbsp;&nbsp;", "06:10\u00A0\u00A0"},
        {"A &amp; B &lt;1&gt; &quot;x&quot; &apos;y&apos;", "A & B <1> \"x\" 'y'"},
        {"&#48;6:&#x31;0 &#X2014;", "06:10 \u2014"},
        {"&#128652;", "\U0001F68C"},
        // Unknown names, missing semicolons, zero, surrogates and what lies past Unicode stay.
        {"&auml; &nbsp &#0; &#xD800; &#x110000; &;", "&auml; &nbsp &#0; &#xD800; &#x110000; &;"},
        {"&amp;nbsp;", "&nbsp;"}, // decoded once
    };
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(DecodeCharacterReferences(QString::fromUtf8(text)), QString::fromUtf8(decoded))
            << text;
}

TEST(HtmlTagScanner, RemovesTagsAndNothingElse) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"<b>07:15</b>", "07:15"},
        {"<td><span class=\"x\"><B>07:15</B></span></td>", "07:15"},
        {"&nbsp;", "&nbsp;"},
        {" 06:14\r\n ", " 06:14\r\n "},
        {"a < b", "a < b"}, // no ">" after the "<"
        {"x > y", "x > y"},
        {"a < b <c> d", "a  d"}, // from a "<" to the next ">"
        {"<<a>b>", "b>"},
        {"x>y<", "x>y<"},
        {"<a>b<c", "b<c"},
        {"\"<b>\"", "\"\""}, // quotes mean nothing here
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RemoveTags(QString::fromUtf8(text)).toStdString(), expected);
    }
}

TEST(HtmlTagScanner, ChoosesTheTableNamingTheMostStations) {
    const QStringList names = {"Stations", "Markt", "Rathaus", "Bahnhof", "Bahnhof", ""};
    struct Case {
        QStringList tables;
        int chosen;
    };
    const std::vector<Case> cases = {
        {{"<table>Markt</table>", "<table>Markt Rathaus</table>"}, 1},
        {{"<table>Markt Rathaus</table>", "<table>Rathaus Markt</table>"}, 0}, // first of equals
        // A station that stands twice in the editor's rows (arrival and departure) counts twice.
        {{"<table>Markt Rathaus</table>", "<table>Bahnhof Stations</table>"}, 1},
        {{"<table>markt RATHAUS</table>"}, -1}, // names are case-sensitive
        {{"<table>Stations</table>"}, 0},       // the editor's header counts as a name
        {{"<table>none</table>", "<table></table>"}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.tables));
        EXPECT_EQ(ChooseTableByNames(c.tables, names), c.chosen);
    }
    EXPECT_EQ(ChooseTableByNames({"<table>Markt</table>"}, {}), -1);
}

TEST(HtmlTagScanner, ReadsRowsOfCells) {
    struct Case {
        const char* table;
        QList<QStringList> rows;
    };
    const std::vector<Case> cases = {
        {"<table><tr><td>a</td><td>b</td></tr><tr><th>1</th><td>2</td><td>3</td><td>4</td></tr>"
         "</table>",
         {{"a", "b"}, {"1", "2", "3", "4"}}},
        {"<table><tr><td><b>07:15</b></td><td>&nbsp;</td><td></td></tr></table>",
         {{"07:15", "\u00A0", ""}}},
        // A cell never ended is lost; "/tr" drops the cell it interrupts.
        {"<table><tr><td>lost<td>kept</td><td>cut</tr><td>outside</td></table>", {{"kept"}}},
        // Without "/tr" the next "tr" starts the next row.
        {"<table><tr><td>1</td><tr><td>2</td></table>", {{"1"}, {"2"}}},
        {"<table><tr></tr><tr><td>x</td></tr></table>", {{}, {"x"}}},
        // Cells outside an open row, and closing tags without a started cell, are ignored.
        {"<table><td>no row</td><tr></td><td>y</th></tr></table>", {{"y"}}},
        // A tag inside quotes in the text does not end the cell; removing tags still drops it.
        {"<table><tr><td>\"</td>\"</td><td>z</td></tr></table>", {{"\"\"", "z"}}},
        {"<table></table>", {}},
        // Spanned cells keep the columns aligned: empty places to the right and below.
        {"<table><tr><th rowspan=\"2\">Stop</th><th COLSPAN=3>Mo-Fr</th></tr>"
         "<tr><th>1</th><th>2</th><th>3</th></tr><tr><td>A</td><td>06:10</td></tr></table>",
         {{"Stop", "Mo-Fr", "", ""}, {"", "1", "2", "3"}, {"A", "06:10"}}},
        {"<table><tr><td>a</td><td rowspan='3'>x</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
         "<tr><td>e</td></tr><tr><td>f</td><td>g</td></tr></table>",
         {{"a", "x", "b"}, {"c", "", "d"}, {"e"}, {"f", "g"}}},
        // A span past any sensible size is cut, not followed.
        {"<table><tr><td colspan=\"99999999\">w</td></tr></table>",
         {QStringList{"w"} + QStringList(999, QString())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(rowsText(ReadTableRows(QString::fromUtf8(c.table))), rowsText(c.rows));
    }
}

TEST(HtmlTagScanner, ReadsTheTimetableOfASavedOperatorPage) {
    const QString page = fixturePage();
    ASSERT_FALSE(page.isEmpty());
    const QStringList tables = CollectElements(page, QStringLiteral("table"));
    // The table in the script's string and the one in the comment are no tables; the footer
    // table ends at its inner table's closing tag.
    ASSERT_EQ(tables.size(), 3);
    EXPECT_TRUE(tables[0].startsWith(QStringLiteral("<table class=\"layout\"")));
    EXPECT_TRUE(tables[2].endsWith(QStringLiteral("Stand 12/2026</td></tr></table>")));

    const QStringList stations = {"Stations", "Markt", "Rathaus", "Schloßstraße", "Bahnhof"};
    const int chosen = ChooseTableByNames(tables, stations);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(CountMentionedNames(tables[0], stations), 2);
    EXPECT_EQ(CountMentionedNames(tables[1], stations), 4);

    const QList<QStringList> expected = {
        {"Haltestelle", "Montag bis Freitag", "", ""},
        {"", "Fahrt 1", "Fahrt 2", "Fahrt 3"},
        {"Markt", "06:10", "06:40", "\u00A0"},
        {"Rathaus", "06:14\n      ", "06:44", "07:14"},
        {"Schloßstraße", "06:19", "06:49", "07:19"},
        {"Bahnhof", " 06:25 ", "06:55", "07:25"},
    };
    EXPECT_EQ(rowsText(ReadTableRows(tables[chosen])), rowsText(expected));
}

} // namespace
