#include "gui/planner/query.h"
#include "gui/planner/query_options.h"
#include "gui/planner/result_views.h"
#include "planner/connections_text.h"
#include "planner_test_network.h"
#include "test_support.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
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
        const QList<int> s = stations({"Am Markt", "Bahnhof", "Südkreuz", "Schule"});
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
        query.setOptionsWindow(&options);
        test::showActive(&query);
    }
    ~QueryWindow() { query.hide(); }
    void typeStation(const char* field, const QString& text) {
        QLineEdit* edit = child<QComboBox>(&query, field)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void ask(const QString& from, const QString& to, QTime time) {
        typeStation("cbStartStation", from);
        typeStation("cbZielStation", to);
        child<QTimeEdit>(&query, "dtpStartTime")->setTime(time);
        test::clickOn(child<QPushButton>(&query, "btStartQuery"));
    }
    QString memo() { return child<QPlainTextEdit>(&query, "mZeiten")->toPlainText(); }
};

TEST(QueryWindow, SearchShowsTheConnectionsAndSavesThemWithTheirHeading) {
    OneChangeNetwork net;
    QueryWindow w;
    EXPECT_EQ(child<QComboBox>(&w.query, "cbStartStation")->currentText(), "Am Markt");
    EXPECT_EQ(child<QComboBox>(&w.query, "cbZielStation")->currentText(), "Bahnhof");
    EXPECT_FALSE(child<QToolButton>(&w.query, "tbSave")->isEnabled());

    // Typed in part, without accents: the fields complete to their entries.
    w.ask("am mar", "schul", QTime(7, 50));
    EXPECT_EQ(w.query.setting().StartStation, "Am Markt");
    EXPECT_EQ(w.query.setting().EndStation, "Schule");
    const QString memo = w.memo();
    const QString results = memo.mid(memo.indexOf(QStringLiteral("\n\n")));
    EXPECT_TRUE(memo.startsWith("Search time: ")) << memo.toStdString();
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
    chooser.answers = {folder.filePath("connections.txt")};
    test::clickOn(child<QToolButton>(&w.query, "tbSave"));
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
    w.ask("markt", "Rathaus", QTime(7, 50));
    EXPECT_EQ(messages.messages(),
              QStringList{"\"Rathaus\" names no station with a line (or several). Please choose "
                          "the destination station from the list."});
    EXPECT_TRUE(w.memo().isEmpty());

    w.typeStation("cbZielStation", "schule");
    test::clickOn(child<QToolButton>(&w.query, "btSwapStations"));
    EXPECT_EQ(child<QComboBox>(&w.query, "cbStartStation")->currentText(), "schule");
    EXPECT_EQ(child<QComboBox>(&w.query, "cbZielStation")->currentText(), "Am Markt");
    test::clickOn(child<QPushButton>(&w.query, "btStartQuery"));
    EXPECT_EQ(w.query.setting().StartStation, "Schule");
    EXPECT_TRUE(w.memo().endsWith("No connections found!")) << w.memo().toStdString();
    EXPECT_TRUE(child<QToolButton>(&w.query, "tbSave")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(&w.query, "tbPrint")->isEnabled());
}

TEST(QueryWindow, FilterChoicesReachTheSettings) {
    OneChangeNetwork net;
    QueryWindow w;
    TSetting& s = w.query.setting();
    w.dialogs.onShow = [&](QDialog& dialog) {
        ASSERT_EQ(&dialog, &w.options);
        QWidget* o = &w.options;
        test::showActive(o);
        test::clickOn(child<QRadioButton>(o, "rbDetailShortest"));
        EXPECT_EQ(s.SelfLineWayDetailOption, TFilterFlags::SHORTEST);
        EXPECT_FALSE(child<QComboBox>(o, "cbDetailEasyTransferMinutes")->isEnabled());
        test::clickOn(child<QRadioButton>(o, "rbDifferentAndAll"));
        EXPECT_EQ(s.SelfLineWaySelfStations, TFilterFlags::DIFFERENT_DEPARTURE);
        EXPECT_EQ(s.SelfLineWayDifferentStations, TFilterFlags::ALL);
        test::clickOn(child<QRadioButton>(o, "rbAllAndAll"));
        EXPECT_EQ(s.SelfLineWaySelfStations, TFilterFlags::ALL);
        EXPECT_FALSE(test::offered(o, "gbDifferentStationsDetailOption"));

        test::clickOn(child<QCheckBox>(o, "cbMultipleCoursesVisit"));
        EXPECT_TRUE(s.MultipleCoursesVisit);
        test::clickOn(child<QCheckBox>(o, "cbMultipleLinesVisit"));
        EXPECT_FALSE(s.MultipleLinesVisit);
        EXPECT_FALSE(s.MultipleCoursesVisit);
        EXPECT_FALSE(test::offered(o, "cbMultipleCoursesVisit"));
        test::clickOn(child<QCheckBox>(o, "cbMultiplePassStationsVisit"));
        test::clickOn(child<QCheckBox>(o, "cbMultipleTransferStationsVisit"));
        EXPECT_TRUE(s.MultiplePassStationsVisit && s.MultipleTransferStationsVisit);

        test::clickOn(child<QPushButton>(o, "btSetDefault"));
        TSetting defaults = s;
        InitSettings(defaults);
        EXPECT_EQ(s.SelfLineWaySelfStations, TFilterFlags::LAST_DEPARTURE);
        EXPECT_TRUE(s.MultipleLinesVisit && !s.MultiplePassStationsVisit);
        EXPECT_TRUE(test::offered(o, "gbDifferentStationsDetailOption"));
        EXPECT_TRUE(child<QRadioButton>(o, "rbDetailEasyTransfer")->isChecked());
        auto* minutes = child<QComboBox>(o, "cbDetailEasyTransferMinutes");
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
    s.SelfLineWaySelfStations = TFilterFlags::ALL;
    s.SelfLineWayDifferentStations = TFilterFlags::ALL;
    auto* most = child<QComboBox>(&w.query, "cbMaxConnections");
    most->setCurrentIndex(most->findText("1000"));
    w.ask("A", "C", QTime(5, 0));
    const std::vector<DetailConnectionItem> everything = w.query.planner().FoundConnections;
    ASSERT_EQ(everything.size(), 1000u);

    // Pressed as soon as the search has found something; meanwhile nothing can start another.
    bool startOffered = true;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!w.query.searching() || w.query.planner().FoundConnections.empty())
            return;
        startOffered = child<QPushButton>(&w.query, "btStartQuery")->isEnabled();
        child<QPushButton>(&w.query, "bCancelSearch")->click();
        watch.stop();
    });
    watch.start();
    test::clickOn(child<QPushButton>(&w.query, "btStartQuery"));
    EXPECT_FALSE(startOffered);
    const std::vector<DetailConnectionItem>& kept = w.query.planner().FoundConnections;
    EXPECT_FALSE(kept.empty());
    EXPECT_NE(kept, everything);
    EXPECT_TRUE(w.memo().contains("\n\nConnections:\n\n1) ")) << w.memo().left(200).toStdString();
    EXPECT_TRUE(child<QPushButton>(&w.query, "btStartQuery")->isEnabled());
    EXPECT_FALSE(test::offered(&w.query, "pStatusAndCancel"));
}

TEST(QueryWindow, TwelveHourModeFollowsAndSetsTheTime) {
    OneChangeNetwork net;
    QueryWindow w;
    auto* time = child<QTimeEdit>(&w.query, "dtpStartTime");
    auto* sw = child<QComboBox>(&w.query, "cbAMPMSwitch");
    time->setTime(QTime(14, 30));
    EXPECT_FALSE(test::offered(&w.query, "cbAMPMSwitch"));
    test::clickOn(child<QCheckBox>(&w.query, "cbAMPM"));
    EXPECT_TRUE(w.query.setting().View12Hours);
    EXPECT_TRUE(test::offered(&w.query, "cbAMPMSwitch"));
    EXPECT_EQ(sw->currentText(), "PM");
    EXPECT_EQ(time->text(), "02:30 PM");
    sw->setFocus();
    QTest::keyClick(sw, Qt::Key_Up);
    EXPECT_EQ(time->time(), QTime(2, 30));
    time->setTime(QTime(13, 5));
    EXPECT_EQ(sw->currentText(), "PM");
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
    EXPECT_EQ(view.windowTitle(), "Ruvitrax  09:05: A -> C  [Bar Chart]");
    QComboBox counts;
    FillViewCountList(&counts, 12);
    EXPECT_EQ(counts.count(), 11);
    EXPECT_EQ(counts.currentText(), "12");
}

} // namespace
} // namespace ruvitrax
