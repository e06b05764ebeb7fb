/*
 * Tests the connection query window on small networks built through PlannerNetwork and, in one
 * test, on a town generated into a folder. QueryWindow pairs a TfmQuery with its TfmQueryOptions
 * filter window and a scripted modal runner. Its ask helper types both stations, sets the start
 * time and presses the search button, and the answer is then read from the mZeiten memo. The tests
 * cover completion of typed station names, refusal of unknown or equal stations, filter choices
 * written straight into the window's TSetting, cancelling a running search, 12-hour time entry,
 * and clearing an answer when its inputs change.
 */
#include "generator/network_generator.h"
#include "gui/planner/query.h"
#include "gui/planner/query_options.h"
#include "gui/planner/result_views.h"
#include "gui/planner/time_field.h"
#include "planner/connections_text.h"
#include "planner_test_network.h"
#include "test_support.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

using test::child;
using test::PlannerNetwork;

// A → B → X on line 1 and X → C on line 2.
struct OneChangeNetwork : PlannerNetwork {
    OneChangeNetwork() {
        // s holds the numbers returned for the four names, in the order given, and is used below
        // as the stops of each line.
        const QList<int> s = stations({"Am Markt", "Bahnhof", "Südkreuz", "Schule"});
        // Each trip gives one time per stop in minutes after midnight. For example, 480, 484, 490
        // is 08:00, 08:04, 08:10, as the expected result text shows.
        line("Line 1", {s[0], s[1], s[2]}, {{480, 484, 490}, {500, 504, 510}});
        line("Line 2", {s[2], s[3]}, {{491, 497}, {515, 520}});
    }
};

// The query window with its filter window, shown as the main window shows it.
struct QueryWindow {
    TfmQueryOptions options;
    TfmQuery query;
    test::ScriptedModalRunner dialogs;
    QueryWindow() {
        // The filter window is linked before the query window is shown, in the same order the main
        // window uses.
        query.setOptionsWindow(&options);
        test::showActive(&query);
    }
    ~QueryWindow() { query.hide(); }
    // Focuses the combo box's line edit, selects all of its text and replaces it by typing, so
    // completion reacts to real key presses.
    void typeStation(const char* field, const QString& text) {
        QLineEdit* edit = child<QComboBox>(&query, field)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The time is set directly, not typed. Clicking the search button runs the whole search before
    // returning.
    void ask(const QString& from, const QString& to, QTime time) {
        typeStation("cbStartStation", from);
        typeStation("cbZielStation", to);
        child<TimeField>(&query, "dtpStartTime")->setTime(time);
        test::clickOn(child<QPushButton>(&query, "btStartQuery"));
    }
    QString memo() { return child<QPlainTextEdit>(&query, "mZeiten")->toPlainText(); }
};

TEST(QueryWindow, SearchShowsTheConnectionsAndSavesThemWithTheirHeading) {
    OneChangeNetwork net;
    QueryWindow w;
    // A fresh window starts with the first station as start and the second as destination, and
    // there is nothing to save yet.
    EXPECT_EQ(child<QComboBox>(&w.query, "cbStartStation")->currentText(), "Am Markt");
    EXPECT_EQ(child<QComboBox>(&w.query, "cbZielStation")->currentText(), "Bahnhof");
    EXPECT_FALSE(child<QToolButton>(&w.query, "tbSave")->isEnabled());

    // Typed in part, without accents: the fields complete to their entries.
    w.ask("am mar", "schul", QTime(7, 50));
    EXPECT_EQ(w.query.setting().StartStation, "Am Markt");
    EXPECT_EQ(w.query.setting().EndStation, "Schule");
    const QString memo = w.memo();
    // The text from the first blank line on holds the results. The part before it starts with the
    // search time and is not compared.
    const QString results = memo.mid(memo.indexOf(QStringLiteral("\n\n")));
    EXPECT_TRUE(memo.startsWith("Search time: ")) << memo.toStdString();
    // Trace from 07:50: the first pair reaches Schule at 08:17, 27 minutes later, after 10 + 6 =
    // 16 minutes of driving. The second pair reaches it at 08:40, 50 minutes later, after 10 + 5 =
    // 15 minutes.
    const QString expected = "\n\nConnections:\n"
                             "\n1) Arrival in 27 minutes, Pure driving time: 16 minutes"
                             "\nLine 1: Am Markt to Südkreuz, departure: 08:00, arrival: 08:10"
                             "\nLine 2: Südkreuz to Schule, departure: 08:11, arrival: 08:17"
                             "\n\n2) Arrival in 50 minutes, Pure driving time: 15 minutes"
                             "\nLine 1: Am Markt to Südkreuz, departure: 08:20, arrival: 08:30"
                             "\nLine 2: Südkreuz to Schule, departure: 08:35, arrival: 08:40";
    EXPECT_EQ(results, expected);
    EXPECT_TRUE(child<QToolButton>(&w.query, "tbPrint")->isEnabled());
    // Without result view windows their buttons stay off.
    EXPECT_FALSE(child<QToolButton>(&w.query, "tbTableView")->isEnabled());

    QTemporaryDir folder;
    test::ScriptedFileChooser chooser;
    // The chooser answers the save dialog with a file in a temporary folder.
    chooser.answers = {folder.filePath("connections.txt")};
    test::clickOn(child<QToolButton>(&w.query, "tbSave"));
    // The saved body is the result text without its two leading newlines and with CRLF line ends.
    // It follows fixed leading bytes, the day group, the time and a heading naming both stations,
    // and is closed by one more CRLF.
    QString saved = expected.mid(2);
    saved.replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(test::readFile(folder.filePath("connections.txt")),
              "\xEF\xBB\xBF"
              "Working days, 07:50 \r\nConnections from Am Markt to Schule:\r\n\r\n" +
                  saved.toUtf8() + "\r\n");
}

TEST(QueryWindow, StationTextThatNamesNoEntryIsRefusedAndTheSwapExchanges) {
    OneChangeNetwork net;
    QueryWindow w;
    test::MessageRecorder messages;
    // "markt" completes, but no station name contains "Rathaus". The search is therefore refused
    // with a single message and the memo stays empty.
    w.ask("markt", "Rathaus", QTime(7, 50));
    EXPECT_EQ(messages.messages(),
              QStringList{"No station on a line has \"Rathaus\" in its name. Please choose the "
                          "destination station from the list."});
    EXPECT_TRUE(w.memo().isEmpty());

    w.typeStation("cbZielStation", "schule");
    // The swap exchanges the texts as typed, so the start shows "schule" until the search
    // completes it to "Schule".
    test::clickOn(child<QToolButton>(&w.query, "btSwapStations"));
    EXPECT_EQ(child<QComboBox>(&w.query, "cbStartStation")->currentText(), "schule");
    EXPECT_EQ(child<QComboBox>(&w.query, "cbZielStation")->currentText(), "Am Markt");
    test::clickOn(child<QPushButton>(&w.query, "btStartQuery"));
    EXPECT_EQ(w.query.setting().StartStation, "Schule");
    // From Schule to Am Markt runs against the direction of both lines, so nothing is found. The
    // message can still be saved but not printed.
    EXPECT_TRUE(w.memo().endsWith("No connections found!")) << w.memo().toStdString();
    EXPECT_TRUE(child<QToolButton>(&w.query, "tbSave")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(&w.query, "tbPrint")->isEnabled());

    // The same station at both ends is said and not searched.
    w.ask("Schule", "schule", QTime(7, 50));
    // Only the second message comes from this attempt.
    EXPECT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().last(),
              "The start and the destination are the same station. Please choose another "
              "destination.");
    EXPECT_TRUE(w.memo().isEmpty());
}

TEST(QueryWindow, FilterChoicesReachTheSettings) {
    OneChangeNetwork net;
    QueryWindow w;
    TSetting& s = w.query.setting();
    // Runs while the filter window is shown through the modal runner. Each click is checked at
    // once against the shared TSetting, so every choice reaches the settings without a confirming
    // step.
    w.dialogs.onShow = [&](QDialog& dialog) {
        ASSERT_EQ(&dialog, &w.options);
        QWidget* o = &w.options;
        test::showActive(o);
        test::clickOn(child<QRadioButton>(o, "rbDetailShortest"));
        EXPECT_EQ(s.SelfLineWayDetailOption, TFilterFlags::SHORTEST);
        // Choosing the shortest way turns off the minutes for easy transfers.
        EXPECT_FALSE(child<QComboBox>(o, "cbDetailEasyTransferMinutes")->isEnabled());
        test::clickOn(child<QRadioButton>(o, "rbDifferentAndAll"));
        EXPECT_EQ(s.SelfLineWaySelfStations, TFilterFlags::DIFFERENT_DEPARTURE);
        EXPECT_EQ(s.SelfLineWayDifferentStations, TFilterFlags::ALL);
        test::clickOn(child<QRadioButton>(o, "rbAllAndAll"));
        EXPECT_EQ(s.SelfLineWaySelfStations, TFilterFlags::ALL);
        // With ALL for both kinds of same-line stations, the group for different stations is no
        // longer offered.
        EXPECT_FALSE(test::offered(o, "gbDifferentStationsDetailOption"));

        test::clickOn(child<QCheckBox>(o, "cbMultipleCoursesVisit"));
        EXPECT_TRUE(s.MultipleCoursesVisit);
        // Turning off repeated line visits also turns off repeated course visits and hides that
        // choice.
        test::clickOn(child<QCheckBox>(o, "cbMultipleLinesVisit"));
        EXPECT_FALSE(s.MultipleLinesVisit);
        EXPECT_FALSE(s.MultipleCoursesVisit);
        EXPECT_FALSE(test::offered(o, "cbMultipleCoursesVisit"));
        test::clickOn(child<QCheckBox>(o, "cbMultiplePassStationsVisit"));
        test::clickOn(child<QCheckBox>(o, "cbMultipleTransferStationsVisit"));
        EXPECT_TRUE(s.MultiplePassStationsVisit && s.MultipleTransferStationsVisit);

        test::clickOn(child<QPushButton>(o, "btSetDefault"));
        // defaults is filled by InitSettings but not compared afterwards. The checks below name
        // the default values directly.
        TSetting defaults = s;
        InitSettings(defaults);
        EXPECT_EQ(s.SelfLineWaySelfStations, TFilterFlags::LAST_DEPARTURE);
        EXPECT_TRUE(s.MultipleLinesVisit && !s.MultiplePassStationsVisit);
        EXPECT_TRUE(test::offered(o, "gbDifferentStationsDetailOption"));
        EXPECT_TRUE(child<QRadioButton>(o, "rbDetailEasyTransfer")->isChecked());
        auto* minutes = child<QComboBox>(o, "cbDetailEasyTransferMinutes");
        // The easy-transfer minutes default to 5. One Down key steps the list to 6, and the
        // setting follows.
        EXPECT_EQ(minutes->currentText(), "5");
        minutes->setFocus();
        QTest::keyClick(minutes, Qt::Key_Down);
        EXPECT_EQ(s.SelfLineWayEasyTransferMinutes, 6);
    };
    test::clickOn(child<QPushButton>(&w.query, "btFilter"));
    EXPECT_EQ(w.dialogs.shown, QStringList{"TfmQueryOptions"});
    w.options.hide();
}

// A → X on line 1 and X → C on line 2 with 100 trips each: one route combines thousands of
// trip pairs.
struct ManyTripsNetwork : PlannerNetwork {
    ManyTripsNetwork() {
        const QList<int> s = stations({"A", "X", "C"});
        std::vector<TripValues> first;
        std::vector<TripValues> second;
        for (int i = 0; i < 100; ++i) {
            first.push_back({300 + i, 305 + i});
            second.push_back({400 + i, 410 + i});
        }
        line("Line 1", {s[0], s[1]}, first);
        line("Line 2", {s[1], s[2]}, second);
    }
};

TEST(QueryWindow, CancelDuringASearchKeepsWhatWasFound) {
    ManyTripsNetwork net;
    QueryWindow w;
    TSetting& s = w.query.setting();
    // ALL for both same-line filters keeps every trip pair instead of thinning them, so the uncut
    // search reaches the 1000 cap.
    s.SelfLineWaySelfStations = TFilterFlags::ALL;
    s.SelfLineWayDifferentStations = TFilterFlags::ALL;
    auto* most = child<QComboBox>(&w.query, "cbMaxConnections");
    most->setCurrentIndex(most->findText("1000"));
    w.ask("A", "C", QTime(5, 0));
    // The complete answer is kept to compare with the one cut short below.
    const std::vector<DetailConnectionItem> everything = w.query.planner().FoundConnections;
    ASSERT_EQ(everything.size(), 1000u);

    // Pressed as soon as the search has found something; meanwhile nothing can start another.
    bool startOffered = true;
    QTimer watch;
    watch.setInterval(0);
    // Fires on each pass of the event loop while the search lets it run. It acts only once a
    // search is running and has found at least one connection. It then records whether start could
    // be pressed, cancels, and stops itself so it acts only once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!w.query.searching() || w.query.planner().FoundConnections.empty())
            return;
        startOffered = child<QPushButton>(&w.query, "btStartQuery")->isEnabled();
        child<QPushButton>(&w.query, "bCancelSearch")->click();
        watch.stop();
    });
    watch.start();
    // Returns once the search has ended, cut short by the timer.
    test::clickOn(child<QPushButton>(&w.query, "btStartQuery"));
    EXPECT_FALSE(startOffered);
    const std::vector<DetailConnectionItem>& kept = w.query.planner().FoundConnections;
    EXPECT_FALSE(kept.empty());
    // A result that differs from the full one shows the search stopped early. What it found is
    // still written to the memo, start is offered again, and the status panel is gone.
    EXPECT_NE(kept, everything);
    EXPECT_TRUE(w.memo().contains("\n\nConnections:\n\n1) ")) << w.memo().left(200).toStdString();
    EXPECT_TRUE(child<QPushButton>(&w.query, "btStartQuery")->isEnabled());
    EXPECT_FALSE(test::offered(&w.query, "pStatusAndCancel"));
}

TEST(QueryWindow, TwelveHourModeFollowsAndSetsTheTime) {
    OneChangeNetwork net;
    QueryWindow w;
    auto* time = child<TimeField>(&w.query, "dtpStartTime");
    auto* sw = child<QComboBox>(&w.query, "cbAMPMSwitch");
    time->setTime(QTime(14, 30));
    // At 14:30, turning on the 12-hour mode shows the switch set to PM.
    EXPECT_FALSE(test::offered(&w.query, "cbAMPMSwitch"));
    test::clickOn(child<QCheckBox>(&w.query, "cbAMPM"));
    EXPECT_TRUE(w.query.setting().View12Hours);
    EXPECT_TRUE(test::offered(&w.query, "cbAMPMSwitch"));
    EXPECT_EQ(sw->currentText(), "PM");
    // The half of the day is shown once, beside the field.
    EXPECT_EQ(time->text(), "02:30");
    sw->setFocus();
    // Up moves the switch to AM, which turns 14:30 into 02:30.
    QTest::keyClick(sw, Qt::Key_Up);
    EXPECT_EQ(time->time(), QTime(2, 30));
    // An afternoon time set from code moves the switch back to PM.
    time->setTime(QTime(13, 5));
    EXPECT_EQ(sw->currentText(), "PM");
    // Turned off again, the switch is hidden and the field shows 24-hour text.
    test::clickOn(child<QCheckBox>(&w.query, "cbAMPM"));
    EXPECT_FALSE(test::offered(&w.query, "cbAMPMSwitch"));
    EXPECT_EQ(time->text(), "13:05");
}

TEST(QueryWindow, ResultViewCaptionAndCountList) {
    TSetting s;
    s.StartTime = QTime(9, 5);
    s.StartStation = "A";
    s.EndStation = "C";
    QWidget view;
    SetResultViewCaption(&view, s, "Bar Chart");
    // The caption holds the program name, two spaces, the start time, start and end joined by an
    // arrow, and the view name in brackets.
    EXPECT_EQ(view.windowTitle(), "Ruvitrax  09:05: A -> C  [Bar Chart]");
    QComboBox counts;
    FillViewCountList(&counts, 12);
    // A count of 12 gives 11 list entries, with 12 chosen.
    EXPECT_EQ(counts.count(), 11);
    EXPECT_EQ(counts.currentText(), "12");
}

TEST(QueryWindow, ATimeTypedAsPeopleTypeItAndSteppedByMinutes) {
    OneChangeNetwork net;
    QueryWindow w;
    auto* time = child<TimeField>(&w.query, "dtpStartTime");
    // Everything selected, the text typed, and on to the next field; keys go to the field as
    // they do when it has the focus.
    auto type = [&](const char* text, Qt::Key last = Qt::Key_Tab) {
        time->setFocus();
        QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(time, QString::fromLatin1(text));
        QTest::keyClick(time, last);
    };
    // Each form, with or without a colon and with one or two hour digits, turns 21:00 into 06:00,
    // so no part of the old time survives.
    for (const char* typed : {"06:00", "0600", "600", "6", "6:00"}) {
        time->setTime(QTime(21, 0));
        type(typed);
        EXPECT_EQ(time->time(), QTime(6, 0)) << typed;
        EXPECT_EQ(time->text(), "06:00") << typed;
    }
    // Typed and searched at once: the search takes what the field shows.
    type("750", Qt::Key_Return);
    EXPECT_EQ(w.query.setting().StartTime, QTime(7, 50));
    EXPECT_TRUE(w.memo().startsWith("Search time: ")) << w.memo().toStdString();
    // The arrow keys step minutes, over midnight too.
    time->setTime(QTime(6, 0));
    time->setFocus();
    QTest::keyClick(time, Qt::Key_Up);
    EXPECT_EQ(time->time(), QTime(6, 1));
    QTest::keyClick(time, Qt::Key_Down);
    QTest::keyClick(time, Qt::Key_Down);
    EXPECT_EQ(time->time(), QTime(5, 59));
    time->setTime(QTime(0, 0));
    // Stepping down from 00:00 wraps to 23:59.
    QTest::keyClick(time, Qt::Key_Down);
    EXPECT_EQ(time->time(), QTime(23, 59));
    // What is no time gives way to the time the field holds.
    type("99");
    EXPECT_EQ(time->time(), QTime(23, 59));
    EXPECT_EQ(time->text(), "23:59");

    // On a 12-hour clock "6" stays in the half of the day beside the field.
    test::clickOn(child<QCheckBox>(&w.query, "cbAMPM"));
    auto* half = child<QComboBox>(&w.query, "cbAMPMSwitch");
    EXPECT_EQ(half->currentText(), "PM");
    type("6");
    EXPECT_EQ(time->time(), QTime(18, 0));
    EXPECT_EQ(time->text(), "06:00");
    // "7am" names its own half of the day, so the switch follows it to AM.
    type("7am");
    EXPECT_EQ(time->time(), QTime(7, 0));
    EXPECT_EQ(half->currentText(), "AM");
}

TEST(QueryWindow, AnAnswerGoesWhenTheFieldsItAnsweredChange) {
    OneChangeNetwork net;
    QueryWindow w;
    // Runs the known query and checks that it found something and enabled printing, so each change
    // below starts from a shown answer.
    auto answered = [&] {
        w.ask("Am Markt", "Schule", QTime(7, 50));
        ASSERT_FALSE(w.query.planner().FoundConnections.empty());
        ASSERT_TRUE(child<QToolButton>(&w.query, "tbPrint")->isEnabled());
    };
    // An answer counts as gone when the memo, the found connections and the save, print and
    // table-view buttons are all cleared.
    auto expectCleared = [&](const char* change) {
        EXPECT_TRUE(w.memo().isEmpty()) << change;
        EXPECT_TRUE(w.query.planner().FoundConnections.empty()) << change;
        for (const char* button : {"tbSave", "tbPrint", "tbTableView"})
            EXPECT_FALSE(child<QToolButton>(&w.query, button)->isEnabled()) << change << button;
    };
    // Closed and opened again: the fields start afresh, so the answer goes.
    answered();
    w.query.hide();
    test::showActive(&w.query);
    expectCleared("reopened");

    answered();
    w.typeStation("cbZielStation", "Bahnhof");
    expectCleared("destination");
    answered();
    child<TimeField>(&w.query, "dtpStartTime")->setTime(QTime(9, 0));
    expectCleared("time");
    answered();
    auto* days = child<QComboBox>(&w.query, "cbDays");
    // Choosing the second day group must clear the answer too, so at least two entries are
    // required first.
    ASSERT_GT(days->count(), 1);
    days->setCurrentIndex(1);
    expectCleared("day");
}

TEST(QueryWindow, TheExactSearchSaysWhatItDidAndItsFiltersAreOff) {
    OneChangeNetwork net;
    QueryWindow w;
    TSetting& s = w.query.setting();
    auto* depth = child<QComboBox>(&w.query, "cbSearchDepth");
    // Turning on the exact search shows its note and disables every route-search filter, while
    // btSetDefault stays usable.
    w.dialogs.onShow = [&](QDialog& dialog) {
        QWidget* o = &dialog;
        test::showActive(o);
        EXPECT_FALSE(test::offered(o, "lExactSearchNote"));
        test::clickOn(child<QCheckBox>(o, "cbExactSearch"));
        EXPECT_TRUE(s.ExactSearch);
        EXPECT_TRUE(test::offered(o, "lExactSearchNote"));
        for (const char* filter :
             {"cbMultipleTransferStationsVisit", "cbMultiplePassStationsVisit",
              "cbMultipleLinesVisit", "gbSelfLineWay", "gbDifferentStationsDetailOption"})
            EXPECT_FALSE(child<QWidget>(o, filter)->isEnabled()) << filter;
        EXPECT_TRUE(child<QWidget>(o, "btSetDefault")->isEnabled());
    };
    test::clickOn(child<QPushButton>(&w.query, "btFilter"));
    w.options.hide();
    // Once the filter window is closed, the search depth list stays off for as long as the exact
    // search is chosen.
    EXPECT_FALSE(depth->isEnabled());
    w.ask("Am Markt", "Schule", QTime(7, 50));
    // The first memo line must end by naming the exact search and how many departures it covered,
    // one or more.
    const QString first = w.memo().section(u'\n', 0, 0);
    EXPECT_TRUE(
        first.contains(QRegularExpression("  -  Fastest connections for \\d+ departures?$")))
        << first.toStdString();

    // The defaults are the route search's.
    w.dialogs.onShow = [&](QDialog& dialog) {
        QWidget* o = &dialog;
        test::showActive(o);
        test::clickOn(child<QPushButton>(o, "btSetDefault"));
        EXPECT_FALSE(s.ExactSearch);
        EXPECT_FALSE(child<QCheckBox>(o, "cbExactSearch")->isChecked());
        EXPECT_TRUE(child<QWidget>(o, "gbSelfLineWay")->isEnabled());
    };
    test::clickOn(child<QPushButton>(&w.query, "btFilter"));
    w.options.hide();
    // The defaults restore the route search, so the depth list is usable again.
    EXPECT_TRUE(depth->isEnabled());
}

// A clock that the test can move ahead: the five seconds after which a search shows its panel
// pass at once.
class AheadClock : public SearchClock {
public:
    // Returns real elapsed milliseconds plus whatever the test has added. Since the planner reads
    // time through this clock, raising ahead makes a running search see that time has passed.
    qint64 milliseconds() override { return timer.elapsed() + ahead; }
    QElapsedTimer timer;
    qint64 ahead = 0;
};

// A generated town and the deepest search the window offers, without a time limit: the search
// spends seconds at a time combining the trips of single routes.
TEST(QueryWindow, ALongSearchShowsItsPanelAndEndsAtCancelOrAtClosingTheWindow) {
    QTemporaryDir folder;
    QString error;
    ASSERT_TRUE(GenerateNetwork({400, 40, 6, 42}, folder.filePath("town/Town.ppr"), &error))
        << error.toStdString();
    QueryWindow w;
    AheadClock clock;
    clock.timer.start();
    // From here on the planner reads time from clock, which must outlive every search below.
    w.query.planner().setClock(&clock);
    auto choose = [&](const char* list, const QString& entry) {
        auto* box = child<QComboBox>(&w.query, list);
        box->setCurrentIndex(box->findText(entry));
        ASSERT_GE(box->currentIndex(), 0) << list;
    };
    // The deepest depth, most transfers, most connections and, next, the last time-limit entry
    // make the search run long.
    choose("cbSearchDepth", "1000");
    choose("cbMaxTransfers", "9");
    choose("cbMaxConnections", "1000");
    auto* limit = child<QComboBox>(&w.query, "cbMaxSearchTime");
    limit->setCurrentIndex(limit->count() - 1);
    auto* from = child<QComboBox>(&w.query, "cbStartStation");
    auto* to = child<QComboBox>(&w.query, "cbZielStation");
    // From the first station in the list to the last.
    from->setCurrentIndex(0);
    to->setCurrentIndex(to->count() - 1);
    child<TimeField>(&w.query, "dtpStartTime")->setTime(QTime(7, 0));

    // The same search is run three times, ended in turn by the cancel button, by closing the
    // window, and by Escape.
    enum class Way { Button, Close, Escape };
    for (const Way way : {Way::Button, Way::Close, Way::Escape}) {
        SCOPED_TRACE(int(way));
        bool panelSeen = false;
        bool pressed = false;
        qint64 movedAheadAt = -1;
        QTimer watch;
        watch.setInterval(0);
        // The first tick of a running search moves the clock six seconds ahead, past the panel's
        // threshold, and notes the real time. Later ticks wait for the panel to show.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!w.query.searching())
                return;
            if (movedAheadAt < 0) {
                clock.ahead += 6000;
                movedAheadAt = clock.timer.elapsed();
                return;
            }
            if (!test::offered(&w.query, "pStatusAndCancel")) {
                // The panel must come up while the search works on; when it does not, the
                // search is ended by hand so that the test ends.
                if (clock.timer.elapsed() - movedAheadAt > 2000) {
                    watch.stop();
                    w.query.bCancelSearchClick();
                }
                return;
            }
            panelSeen = true;
            watch.stop();
            pressed = true;
            switch (way) {
            case Way::Button:
                QTest::mouseClick(child<QPushButton>(&w.query, "bCancelSearch"), Qt::LeftButton);
                break;
            case Way::Close:
                w.query.close();
                break;
            case Way::Escape:
                QTest::keyClick(&w.query, Qt::Key_Escape);
                break;
            }
        });
        watch.start();
        test::clickOn(child<QPushButton>(&w.query, "btStartQuery"));
        EXPECT_TRUE(panelSeen);
        EXPECT_TRUE(pressed);
        // Whichever way ended it, the search has stopped. The window stays visible without the
        // panel, showing a result, and start is offered again.
        EXPECT_FALSE(w.query.searching());
        // The window stays with what the search had found.
        EXPECT_TRUE(w.query.isVisible());
        EXPECT_FALSE(test::offered(&w.query, "pStatusAndCancel"));
        EXPECT_TRUE(w.memo().startsWith("Search time: ")) << w.memo().left(200).toStdString();
        EXPECT_TRUE(child<QPushButton>(&w.query, "btStartQuery")->isEnabled());
    }
    // With no search running, closing closes.
    w.query.close();
    EXPECT_FALSE(w.query.isVisible());
}

} // namespace
} // namespace ruvitrax
