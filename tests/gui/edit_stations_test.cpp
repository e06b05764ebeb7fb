/*
 * Tests for the stations editor, which has three modes. In Browsing the sorted station list is
 * shown; New offers a memo of names, one a line; Rename edits one station's name and place. The
 * fixture adds "Main Street" and "Other", shows the window, and answers every question Yes. Tests
 * type and click as a user would, then check the mode, the offered controls, the messages raised,
 * the saved signal and the store. Some tests replace the stations file with a folder, so that
 * every write of it fails. Deletion can be undone with Ctrl+Z in the list, which puts back every
 * project file unchanged.
 */
#include "gui/editors/edit_stations.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "store/station_edits.h"
#include "store/station_places.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"
#include "project_fixture.h"
#include "test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>

namespace ruvitrax {
namespace {

using test::child;
using test::offered;

class StationsEditor : public ::testing::Test {
protected:
    void SetUp() override {
        mainStreet = project.addStation(QStringLiteral("Main Street"));
        other = project.addStation(QStringLiteral("Other"));
        test::showActive(&window);
        list = child<QListWidget>(&window, "lbStations");
        memo = child<QPlainTextEdit>(&window, "mStationNames");
        name = child<QLineEdit>(&window, "leStationName");
    }

    QPushButton* button(const char* objectName) { return child<QPushButton>(&window, objectName); }
    // Types one name a line into the memo, Return between the lines.
    void typeLines(const QString& text) {
        // Splits on newlines and presses Return between the parts, so an empty part becomes an
        // empty line in the memo.
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, lines[i]);
        }
    }
    // Types the memo's text and saves, the way a user does it.
    void createFromMemo(const QString& text) {
        test::clickOn(button("btNewStation"));
        typeLines(text);
        test::clickOn(button("btSave"));
    }
    void browsingOffered() {
        for (const char* shown : {"btNewStation", "btStationEdit", "btStationDelete", "btClose"})
            EXPECT_TRUE(offered(&window, shown)) << shown;
        EXPECT_FALSE(offered(&window, "gbStationEdit"));
        EXPECT_TRUE(list->isEnabled());
        // The mode is checked as well as the controls, because a refused edit can leave the
        // controls looking alike.
        EXPECT_EQ(window.mode(), TfmEditStations::Mode::Browsing);
    }

    test::ProjectFixture project;
    RecordingMessageSink messages;
    FixedAnswerAsker yes{Answer::Yes};
    ScopedMessageSink guard{&messages, &yes};
    TfmEditStations window;
    QSignalSpy saved{&window, &TfmEditStations::stationsSaved};
    int mainStreet = 0;
    int other = 0;
    QListWidget* list = nullptr;
    QPlainTextEdit* memo = nullptr;
    QLineEdit* name = nullptr;
};

TEST_F(StationsEditor, ShowsTheStationsSortedAndStartsBrowsing) {
    EXPECT_EQ(test::itemTexts(list), QStringList({"Main Street", "Other"}));
    browsingOffered();
    EXPECT_FALSE(offered(&window, "cbStationNewLineClear"));
}

TEST_F(StationsEditor, NewModeOffersTheMemoAndSaveOnlyWhileItHoldsText) {
    test::clickOn(button("btNewStation"));
    EXPECT_EQ(window.mode(), TfmEditStations::Mode::New);
    for (const char* hidden :
         {"btNewStation", "btStationEdit", "btStationDelete", "btClose", "leStationName", "btSave"})
        EXPECT_FALSE(offered(&window, hidden)) << hidden;
    for (const char* shown :
         {"gbStationEdit", "stStationEdit", "lStationNames", "mStationNames", "cbStationNewLine"})
        EXPECT_TRUE(offered(&window, shown)) << shown;
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), memo);

    // Lines of spaces alone do not count as text, so Save stays hidden until a real character is
    // typed.
    typeLines(QStringLiteral("  \n "));
    EXPECT_FALSE(offered(&window, "btSave"));
    QTest::keyClicks(memo, QStringLiteral("x"));
    EXPECT_TRUE(offered(&window, "btSave"));
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_FALSE(offered(&window, "btSave"));

    // The second check box is offered only while the first one is checked.
    auto* remember = child<QCheckBox>(&window, "cbStationNewLine");
    test::clickOn(remember);
    EXPECT_TRUE(offered(&window, "cbStationNewLineClear"));
    test::clickOn(remember);
    EXPECT_FALSE(offered(&window, "cbStationNewLineClear"));
}

TEST_F(StationsEditor, MemoCreatesEachNewNameOnceAndReportsTheOthers) {
    // Leading and trailing spaces are trimmed and the blank line is skipped. "main street" matches
    // "Main Street" regardless of case, and the second Alpha repeats the first.
    createFromMemo(QStringLiteral("  Alpha \n\nBeta\nmain street\nAlpha"));

    EXPECT_EQ(messages.messages,
              QStringList({"The following stations already existed: \"main street\",Alpha"}));
    // After saving, the memo keeps the trimmed lines, including the names that were not created.
    EXPECT_EQ(memo->toPlainText(), "Alpha\nBeta\nmain street\nAlpha");
    EXPECT_EQ(test::itemTexts(list), QStringList({"Alpha", "Beta", "Main Street", "Other"}));
    browsingOffered();
    EXPECT_EQ(QApplication::focusWidget(), button("btNewStation"));
    EXPECT_EQ(saved.count(), 1);

    test::reloadProject();
    EXPECT_EQ(stationNamesInIdOrder(), QStringList({"Main Street", "Other", "Alpha", "Beta"}));
    // New stations take the next ids in memo order: Alpha gets 3 and Beta gets 4.
    EXPECT_EQ(StationIdByName(QStringLiteral("Alpha")), 3);
    EXPECT_EQ(StationIdByName(QStringLiteral("Beta")), 4);
}

TEST_F(StationsEditor, RememberedStationsStartANewListOrJoinTheOldOne) {
    struct Case {
        bool startNewList;
        QString typed;
        QStringList remembered;
    };
    const Case cases[] = {
        {false, QStringLiteral("C\nD"), {"Main Street", "C", "D"}},
        {true, QStringLiteral("E\nF"), {"E", "F"}},
    };
    ASSERT_TRUE(RememberNewStation(mainStreet, false));
    auto* remember = child<QCheckBox>(&window, "cbStationNewLine");
    auto* startNew = child<QCheckBox>(&window, "cbStationNewLineClear");
    for (const Case& c : cases) {
        test::clickOn(button("btNewStation"));
        // "Remember" stays ticked from one visit to the next; "start new list" does not.
        if (!remember->isChecked())
            test::clickOn(remember);
        EXPECT_FALSE(startNew->isChecked());
        EXPECT_TRUE(offered(&window, "cbStationNewLineClear"));
        if (c.startNewList)
            test::clickOn(startNew);
        typeLines(c.typed);
        test::clickOn(button("btSave"));
        test::reloadProject();
        EXPECT_EQ(newStationNames(), c.remembered) << "start new list " << c.startNewList;
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

TEST_F(StationsEditor, NamesThatCannotBeWrittenStayInTheMemo) {
    // A folder in place of the stations file makes every write of it fail.
    QFile::remove(project.path(QStringLiteral("stations.ptf")));
    ASSERT_TRUE(QDir(project.dir()).mkdir(QStringLiteral("stations.ptf")));

    createFromMemo(QStringLiteral("North\nSouth station\nOther"));

    EXPECT_EQ(messages.messages,
              QStringList({"The following stations could not be saved: North,\"South station\"",
                           "The following stations already existed: Other"}));
    // Only the failed names stay in the memo. Other is dropped because it exists, and the editor
    // stays in New mode so the user can retry.
    EXPECT_EQ(memo->toPlainText(), "North\nSouth station");
    EXPECT_EQ(window.mode(), TfmEditStations::Mode::New);
    EXPECT_TRUE(offered(&window, "mStationNames"));
    EXPECT_EQ(test::itemTexts(list), QStringList({"Main Street", "Other"}));
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(StationIdByName(QStringLiteral("North")), -1);
}

TEST_F(StationsEditor, RenameKeepsTheIdAndRefusesTakenAndBlankNames) {
    struct Case {
        const char* from;
        QString typed;
        QString message; // empty: renamed without a message
        QStringList listed;
    };
    const Case cases[] = {
        {"Main Street", QStringLiteral("Main street"), QString(), {"Main street", "Other"}},
        {"Main street",
         QStringLiteral("Other"),
         QStringLiteral("Error changing the stationMain street in Other!"),
         {"Main street", "Other"}},
        {"Main street",
         QStringLiteral("   "),
         QStringLiteral("The name must not be empty"),
         {"Main street", "Other"}},
        {"Main street",
         QString(),
         QStringLiteral("The name must not be empty"),
         {"Main street", "Other"}},
        {"Other", QStringLiteral("Zoo"), QString(), {"Main street", "Zoo"}},
    };
    int saves = 0;
    // Every case leaves with Return, so the saved count is expected to rise on every case, the
    // refused ones too.
    for (const Case& c : cases) {
        // gtest names the failing case by its start name and the typed text, since the list of
        // names changes between cases.
        SCOPED_TRACE(c.from + (" -> '" + c.typed.toStdString() + "'"));
        messages.messages.clear();
        test::clickEntry(list, QString::fromLatin1(c.from));
        test::clickOn(button("btStationEdit"));
        EXPECT_EQ(window.mode(), TfmEditStations::Mode::Rename);
        EXPECT_EQ(name->text(), c.from);
        EXPECT_FALSE(offered(&window, "mStationNames"));
        EXPECT_FALSE(offered(&window, "cbStationNewLine"));
        EXPECT_FALSE(offered(&window, "btSave")) << "nothing changed yet";
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, c.typed);
        EXPECT_TRUE(offered(&window, "btSave"));
        QTest::keyClick(name, Qt::Key_Return);

        EXPECT_EQ(messages.messages,
                  c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        EXPECT_EQ(test::itemTexts(list), c.listed);
        browsingOffered();
        EXPECT_EQ(saved.count(), ++saves);
    }
    test::reloadProject();
    EXPECT_EQ(StationNameById(mainStreet), "Main street");
    EXPECT_EQ(StationNameById(other), "Zoo");
}

// The station's place beside its name: both numbers or neither, each in its range; a refused
// place keeps the editing open with what was typed and writes nothing.
TEST_F(StationsEditor, PlaceIsEditedWithTheNameBothOrNeitherInRange) {
    // The station starts with a stored place, so the refused cases can show that it stays
    // unchanged.
    ASSERT_TRUE(SetStationPlace(mainStreet, StationPlace{52.5, 13.25}));
    auto* latitude = child<QLineEdit>(&window, "leLatitude");
    auto* longitude = child<QLineEdit>(&window, "leLongitude");
    struct Case {
        QString latitude, longitude;
        QString message; // empty: saved
        std::optional<StationPlace> stored;
    };
    // Refused in turn: latitude 95, longitude -181, and only one field filled.
    const Case cases[] = {
        {"95", "13", "The latitude must be a number from -90 to 90.", StationPlace{52.5, 13.25}},
        {"52", "-181", "The longitude must be a number from -180 to 180.",
         StationPlace{52.5, 13.25}},
        {"", "13", "Give both latitude and longitude, or neither.", StationPlace{52.5, 13.25}},
        {"-33,9", "151.2", QString(), StationPlace{-33.9, 151.2}},
        {"", "", QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latitude.toStdString() + " / " + c.longitude.toStdString());
        messages.messages.clear();
        // A refused case leaves the editor in Rename mode with the typed text, so the station is
        // reopened only after a case that saved.
        if (window.mode() == TfmEditStations::Mode::Browsing) {
            test::clickEntry(list, QStringLiteral("Main Street"));
            test::clickOn(button("btStationEdit"));
        }
        for (auto [field, text] : {std::pair{latitude, c.latitude}, {longitude, c.longitude}}) {
            EXPECT_TRUE(offered(&window, field->objectName().toLatin1().constData()));
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, text);
        }
        EXPECT_TRUE(offered(&window, "btSave"));
        test::clickOn(button("btSave"));
        EXPECT_EQ(messages.messages,
                  c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        EXPECT_EQ(window.mode(), c.message.isEmpty() ? TfmEditStations::Mode::Browsing
                                                     : TfmEditStations::Mode::Rename);
        EXPECT_EQ(StationPlaceOf(mainStreet), c.stored);
    }
    // What was saved is read back when the station is opened again.
    test::clickEntry(list, QStringLiteral("Main Street"));
    // The place is changed in the store after selecting the station but before opening it. The
    // fields must therefore show what is read when editing begins.
    ASSERT_TRUE(SetStationPlace(mainStreet, StationPlace{48.1375, 11.575}));
    test::clickOn(button("btStationEdit"));
    EXPECT_EQ(latitude->text(), "48.1375");
    EXPECT_EQ(longitude->text(), "11.575");
    test::reloadProject();
    EXPECT_EQ(StationPlaceOf(mainStreet), (StationPlace{48.1375, 11.575}));
}

TEST_F(StationsEditor, DeleteSaysWhatGoesAndCtrlZBringsItAllBack) {
    const int a = project.addStation(QStringLiteral("A"));
    const int b = project.addStation(QStringLiteral("B"));
    const int c = project.addStation(QStringLiteral("C"));
    const int d = project.addStation(QStringLiteral("D"));
    const int e = project.addStation(QStringLiteral("E"));
    const int line = project.addLine(QStringLiteral("1"), {a, b, c, d, e});
    const int quiet = project.addLine(QStringLiteral("2"), {c, a});
    const int tt = project.addTimetable(line, 1, 1, {a, b, c, d, e},
                                        {{420, 422, 424, 426, 428}, {480, 482, 484, 486, 488}});
    window.FormShow();
    const QString kQuestion =
        "C is served by 2 lines and 1 timetable; its times are removed from them.\n\n"
        "Do you really want delete the station C\n(Ctrl+Z in this window takes the deletion "
        "back.)";
    // Every project file is snapshotted, so the undo can be checked byte for byte later.
    std::map<QString, QByteArray> before;
    for (const QString& file : QDir(project.dir()).entryList(QDir::Files))
        before[file] = test::readBytes(project.path(file));

    FixedAnswerAsker no{Answer::No};
    {
        ScopedMessageSink answerNo(&messages, &no);
        test::clickEntry(list, QStringLiteral("C"));
        test::clickOn(button("btStationDelete"));
    }
    EXPECT_EQ(no.questions, QStringList({kQuestion}));
    EXPECT_TRUE(test::itemTexts(list).contains(QStringLiteral("C")));
    EXPECT_EQ(project.lineStops(line), QList<int>({a, b, c, d, e}));

    test::clickEntry(list, QStringLiteral("C"));
    test::clickOn(button("btStationDelete"));
    EXPECT_EQ(yes.questions, QStringList({kQuestion}));
    EXPECT_FALSE(test::itemTexts(list).contains(QStringLiteral("C")));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();

    test::reloadProject();
    EXPECT_EQ(StationIdByName(QStringLiteral("C")), -1);
    EXPECT_EQ(project.lineStops(line), QList<int>({a, b, d, e}));
    EXPECT_EQ(project.lineStops(quiet), QList<int>({a}));
    EXPECT_EQ(lineStationNames(line), QStringList({"A", "B", "D", "E"}));
    EXPECT_EQ(project.positionsOf(line, 1, 1), QList<int>({a, b, d, e}));
    const std::vector<TripValues> trips = project.tripsOf(tt);
    ASSERT_EQ(trips.size(), 2u);
    // The first trip loses C's 424 and keeps the other four times.
    EXPECT_EQ(trips[0], TripValues({420, 422, 426, 428}));

    window.FormShow();
    // Ctrl+Z in the list restores the files exactly as they were, C's id, both lines' stops and
    // the timetable's times. C becomes current again.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(test::itemTexts(list).contains(QStringLiteral("C")));
    EXPECT_EQ(list->currentItem() ? list->currentItem()->text() : QString(), "C");
    std::map<QString, QByteArray> after;
    for (const QString& file : QDir(project.dir()).entryList(QDir::Files))
        after[file] = test::readBytes(project.path(file));
    EXPECT_EQ(after, before);
    EXPECT_EQ(StationIdByName(QStringLiteral("C")), c);
    EXPECT_EQ(project.lineStops(line), QList<int>({a, b, c, d, e}));
    EXPECT_EQ(project.lineStops(quiet), QList<int>({c, a}));
    EXPECT_EQ(project.tripsOf(tt)[0], TripValues({420, 422, 424, 426, 428}));
}

TEST_F(StationsEditor, CtrlZWhileEditingANameLeavesDeletionsAlone) {
    test::clickEntry(list, QStringLiteral("Other"));
    test::clickOn(button("btStationDelete"));
    ASSERT_FALSE(test::itemTexts(list).contains(QStringLiteral("Other")));
    test::clickEntry(list, QStringLiteral("Main Street"));
    test::clickOn(button("btStationEdit"));
    QTest::keyClicks(name, QStringLiteral("x"));
    // In the name field Ctrl+Z only undoes the typing, and the deletion of Other stays.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name->text(), QStringLiteral("Main Street")); // the field's own undo
    EXPECT_FALSE(test::itemTexts(list).contains(QStringLiteral("Other")));
    QTest::keyClick(name, Qt::Key_Escape);
    // Once Escape has left Rename mode, Ctrl+Z in the list brings Other back.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(test::itemTexts(list).contains(QStringLiteral("Other")));
}

TEST_F(StationsEditor, DeleteFailureIsReported) {
    QFile::remove(project.path(QStringLiteral("stations.ptf")));
    ASSERT_TRUE(QDir(project.dir()).mkdir(QStringLiteral("stations.ptf")));
    test::clickEntry(list, QStringLiteral("Other"));
    test::clickOn(button("btStationDelete"));
    // The failed delete is reported and Other stays in the list.
    EXPECT_EQ(messages.messages, QStringList({"Error deleting the station: Other !"}));
    EXPECT_TRUE(test::itemTexts(list).contains(QStringLiteral("Other")));
}

TEST_F(StationsEditor, ClosingWithChangesAsksWhetherToSaveThem) {
    struct Case {
        Answer answer;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {Answer::Cancel, false, false}, {Answer::No, true, false}, {Answer::Yes, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        if (!window.isVisible())
            test::showActive(&window);
        test::clickOn(button("btNewStation"));
        // Each answer types its own name, so the saved check cannot be met by an earlier case's
        // station.
        const QString name = QStringLiteral("Closed %1").arg(int(c.answer));
        QTest::keyClicks(memo, name);
        {
            FixedAnswerAsker asker(c.answer);
            ScopedMessageSink guard(&messages, &asker);
            window.close();
            EXPECT_EQ(asker.questions, QStringList({"Save changes?"}));
        }
        EXPECT_EQ(window.isVisible(), !c.closed);
        // Ids start at 1, and -1 means not found, so a positive id means that the station was
        // written.
        EXPECT_EQ(StationIdByName(name) > 0, c.saved);
        if (!c.closed)
            QTest::keyClick(memo, Qt::Key_Escape); // the fixture's Yes drops the changes
    }
}

TEST_F(StationsEditor, TheWindowClosesOnlyWhileBrowsing) {
    test::clickOn(button("btNewStation"));
    QTest::keyClicks(memo, QStringLiteral("Unsaved"));
    {
        FixedAnswerAsker stay(Answer::Cancel);
        ScopedMessageSink guard(&messages, &stay);
        window.close();
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.mode(), TfmEditStations::Mode::New);

    // Escape leaves new mode without saving, as "Schließen ohne Speichern" does.
    QTest::keyClick(memo, Qt::Key_Escape);
    browsingOffered();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(StationIdByName(QStringLiteral("Unsaved")), -1);

    // The close button hides the window and empties its list; nothing was saved.
    test::clickOn(button("btClose"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(saved.count(), 0);
}

} // namespace
} // namespace ruvitrax
