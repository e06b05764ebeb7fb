/*
 * Tests the list and text helpers: searching an int or string list over an inclusive index range,
 * sorting a leading part of a list, splitting text onto an existing list, and changing the case of
 * the first character.
 */
#include "util/array_text_helpers.h"

#include <gtest/gtest.h>

using namespace ruvitrax;

namespace {

// array is searched from first to last inclusive for key; expected is the index found or -1.
struct IndexCase {
    QList<int> array;
    int last;
    int key;
    int first;
    int expected;
};

// The cases show last being cut to the array end, a negative first counting as 0, and first beyond
// last giving -1. IndexOfInteger must agree whenever first is 0.
TEST(UtilArrayText, IndexOfIntegerFromHonoursTheRange) {
    const QList<IndexCase> cases = {
        {{5, 7, 5, 9}, 3, 5, 0, 0},   // the first of two matches
        {{5, 7, 5, 9}, 3, 5, 1, 2},   // starting behind the first match
        {{5, 7, 5, 9}, 3, 9, 0, 3},   // match on `last` itself
        {{5, 7, 5, 9}, 2, 9, 0, -1},  // match just behind `last`
        {{5, 7, 5, 9}, 3, 4, 0, -1},  // no match at all
        {{5, 7, 5, 9}, 3, 5, 3, -1},  // no match from `first` on
        {{5, 7, 5, 9}, 1, 7, 2, -1},  // `first` > `last`
        {{5, 7, 5, 9}, 3, 9, 3, 3},   // `first` == `last`
        {{5, 7, 5, 9}, 10, 9, 0, 3},  // `last` beyond the array
        {{5, 7, 5, 9}, -1, 5, 0, -1}, // empty range
        {{5, 7, 5, 9}, 3, 5, -4, 0},  // negative `first`
        {{}, 0, 5, 0, -1},            // empty array
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "last " << c.last << " key " << c.key << " first " << c.first);
        EXPECT_EQ(IndexOfIntegerFrom(c.array, c.last, c.key, c.first), c.expected);
        if (c.first == 0) {
            EXPECT_EQ(IndexOfInteger(c.array, c.last, c.key), c.expected);
        }
    }
}

// Matching is exact and case-sensitive, trailing space included. last bounds the search, so markt
// at index 2 is missed with last 1, while 99 is cut to the list end.
TEST(UtilArrayText, IndexOfTextIsExact) {
    const QStringList names = {"Markt", "Bahnhof", "markt", "Bahnhof "};
    EXPECT_EQ(IndexOfText(names, 3, "Markt"), 0);
    EXPECT_EQ(IndexOfText(names, 3, "markt"), 2);
    EXPECT_EQ(IndexOfText(names, 3, "Bahnhof "), 3);
    EXPECT_EQ(IndexOfText(names, 3, "MARKT"), -1);
    EXPECT_EQ(IndexOfText(names, 1, "markt"), -1);
    EXPECT_EQ(IndexOfText(names, 99, "Bahnhof "), 3);
    EXPECT_EQ(IndexOfText({}, 0, ""), -1);
}

// last is the index of the last element sorted: 4 sorts the first five values and leaves 2 and 1
// behind them, while 0 and -1 change nothing.
TEST(UtilArrayText, SortIntegersSortsOnlyUpToLast) {
    QList<int> values = {9, -3, 4, 4, 0, 2, 1};
    SortIntegers(values, 4);
    EXPECT_EQ(values, (QList<int>{-3, 0, 4, 4, 9, 2, 1}));

    QList<int> all = {3, 1, 2};
    SortIntegers(all, 2);
    EXPECT_EQ(all, (QList<int>{1, 2, 3}));

    QList<int> beyond = {3, 1, 2};
    SortIntegers(beyond, 7);
    EXPECT_EQ(beyond, (QList<int>{1, 2, 3}));

    QList<int> untouched = {3, 1, 2};
    SortIntegers(untouched, 0);
    EXPECT_EQ(untouched, (QList<int>{3, 1, 2}));
    SortIntegers(untouched, -1);
    EXPECT_EQ(untouched, (QList<int>{3, 1, 2}));
}

struct SplitCase {
    QString text;
    QChar separator;
    QStringList pieces;
};

// Pieces are appended after what the list holds, and their count is returned. Only one trailing
// empty piece is dropped, so "a,," gives a and one empty piece, and empty text adds nothing.
TEST(UtilArrayText, SplitTextKeepsInnerAndLeadingEmptyPieces) {
    const QList<SplitCase> cases = {
        {"a,b,,c", ',', {"a", "b", "", "c"}},
        {"a,", ',', {"a"}},
        {",a", ',', {"", "a"}},
        {"a,,", ',', {"a", ""}},
        {",", ',', {""}},
        {",,", ',', {"", ""}},
        {"", ',', {}},
        {"abc", ',', {"abc"}},
        {"a;b,c", ';', {"a", "b,c"}},
        {" a | b ", '|', {" a ", " b "}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList list = {"kept"};
        EXPECT_EQ(SplitText(c.text, list, c.separator), c.pieces.size());
        EXPECT_EQ(list, QStringList{"kept"} + c.pieces);
    }
}

// Letters outside ASCII change case too, while a leading digit and empty text come back as they
// were.
TEST(UtilArrayText, FirstCharacterCase) {
    EXPECT_EQ(CapitalizeFirst("bahnhof süd"), "Bahnhof süd");
    EXPECT_EQ(CapitalizeFirst("ädorf"), "Ädorf");
    EXPECT_EQ(CapitalizeFirst("Markt"), "Markt");
    EXPECT_EQ(CapitalizeFirst("1a"), "1a");
    EXPECT_EQ(CapitalizeFirst(""), "");
    EXPECT_EQ(LowercaseFirst("BAHNHOF"), "bAHNHOF");
    EXPECT_EQ(LowercaseFirst("Übersee"), "übersee");
    EXPECT_EQ(LowercaseFirst("x"), "x");
    EXPECT_EQ(LowercaseFirst(""), "");
}

} // namespace
