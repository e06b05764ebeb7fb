/*
 * Checks the texts around a connection query. These are the lines kept when results are saved or
 * printed, the view caption, and the count choices offered for a view. They also cover how a typed
 * station name is matched to the station list, the message a field gets when the name matches none
 * or several, the first line of the results text, and InitSettings clearing ExactSearch. Most
 * tests build their setting from querySetting, a fixed query from Markt to Südkreuz at 14:30 on
 * working days.
 */
#include "planner/connections_text.h"
#include "planner/found_connections.h"
#include "planner/planner_settings.h"
#include "planner/query_texts.h"

#include <gtest/gtest.h>

using namespace ruvitrax;

namespace {

// Only the 12-hour flag varies; when it is set, 14:30 shows as 02:30 PM.
TSetting querySetting(bool twelveHours) {
    TSetting s;
    s.StartStation = QStringLiteral("Markt");
    s.EndStation = QStringLiteral("Südkreuz");
    s.DaysText = QStringLiteral("Working days");
    s.StartTime = QTime(14, 30);
    s.View12Hours = twelveHours;
    return s;
}

} // namespace

TEST(QueryTexts, SavedAndPrintedLinesLeaveOutTheSearchTime) {
    const QStringList output{"Search time: 00:00:01  -  Search ended because of search-depth 4", "",
                             "Connections:", "", "1) Arrival in 5 minutes, ..."};
    // Saving replaces the search time line with a day-and-time line (ending in a space) and a
    // from-to header, and keeps the blank line after it. Printing folds these into one header line
    // and drops that blank line as well.
    EXPECT_EQ(ConnectionsSaveLines(output, querySetting(false)),
              QStringList({"Working days, 14:30 ", "Connections from Markt to Südkreuz:", "",
                           "Connections:", "", "1) Arrival in 5 minutes, ..."}));
    EXPECT_EQ(ConnectionsPrintLines(output, querySetting(true)),
              QStringList({"Connections from Markt to Südkreuz, Working days, 02:30 PM",
                           "Connections:", "", "1) Arrival in 5 minutes, ..."}));
    EXPECT_EQ(ResultViewCaption(querySetting(false), "Bar Chart"),
              "Ruvitrax  14:30: Markt -> Südkreuz  [Bar Chart]");
    EXPECT_EQ(ResultViewCaption(querySetting(true), "Bar Chart"),
              "Ruvitrax  02:30 PM: Markt -> Südkreuz  [Bar Chart]");
}

TEST(QueryTexts, ViewCountEntriesEndWithTheCount) {
    // Entries run from 1 to 10, then 15, 20, 30, 50, 100, 200, 500 and 1000 while they stay below
    // the count, and end with the count itself unless it is already last. So 12 follows 10, and
    // 1000 is not repeated.
    const std::pair<int, QStringList> cases[] = {
        {1, {"1"}},
        {10, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {12, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12"}},
        {1000,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "30", "50", "100", "200",
          "500", "1000"}},
        {1200,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "30", "50", "100", "200",
          "500", "1000", "1200"}},
    };
    for (const auto& [count, entries] : cases)
        EXPECT_EQ(ViewCountEntries(count), entries) << count;
}

TEST(QueryTexts, TypedStationTextStandsForOneEntry) {
    // An entry equal to the text wins; otherwise only a single entry containing the text is
    // chosen. Any other outcome, including blank text, gives an empty string.
    const QStringList entries{"Am Markt", "Marktplatz", "Südkreuz", "Süd", "Schule"};
    const std::pair<const char*, const char*> cases[] = {
        {"schule", "Schule"},     // case ignored
        {"SUDKREUZ", "Südkreuz"}, // accents ignored
        {"sud", "Süd"},           // an equal entry wins over entries containing the text
        {"kreuz", "Südkreuz"},    // the only entry containing the text
        {"markt", ""},            // two entries contain it
        {"Bahnhof", ""},          // none
        {"  ", ""},
    };
    for (const auto& [typed, entry] : cases)
        EXPECT_EQ(ResolveStationText(QString::fromUtf8(typed), entries), QString::fromUtf8(entry))
            << typed;
}

TEST(QueryTexts, TheFirstLineSaysHowTheSearchEnded) {
    struct Case {
        bool exact;
        int result;
        const char* line;
    };
    // Exact searches report the number of departures, using the singular for one, while other
    // searches report the search depth. An empty list adds a blank line and the no-connections
    // message.
    const Case cases[] = {
        {false, 6, "Search time: 00:00:01  -  Search ended because of search-depth 6"},
        {true, 6, "Search time: 00:00:01  -  Fastest connections for 6 departures"},
        {true, 1, "Search time: 00:00:01  -  Fastest connections for 1 departure"},
    };
    for (const Case& c : cases) {
        TSetting s = querySetting(false);
        s.ExactSearch = c.exact;
        EXPECT_EQ(FormatConnectionsText({}, s, c.result, "00:00:01"),
                  QString::fromLatin1(c.line) + "\n\nNo connections found!");
    }
}

TEST(QueryTexts, FilterDefaultsTurnTheExactSearchOff) {
    TSetting s;
    s.ExactSearch = true;
    InitSettings(s);
    EXPECT_FALSE(s.ExactSearch);
}

TEST(QueryTexts, AStationFieldThatStandsForNoEntrySaysWhy) {
    const QStringList entries{"Am Markt", "Marktplatz", "Schule"};
    // An empty message means the text stands for exactly one entry. The text is trimmed before
    // matching, as the quoted markt shows, and the field's role word goes into each message.
    const std::pair<const char*, const char*> cases[] = {
        {"schule", ""},
        {"  ", "Please choose a destination station."},
        {"Rathaus", "No station on a line has \"Rathaus\" in its name. Please choose the "
                    "destination station from the list."},
        {" markt ", "Several stations have \"markt\" in their name. Please choose the "
                    "destination station from the list."},
    };
    for (const auto& [typed, message] : cases)
        EXPECT_EQ(StationFieldMessage(QString::fromUtf8(typed), entries, "destination"),
                  QString::fromUtf8(message))
            << typed;
}
