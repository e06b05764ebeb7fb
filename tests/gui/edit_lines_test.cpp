/*
 * Drives the lines editor window through simulated clicks and keys, then checks both its widgets
 * and the stored project. The fixture builds stations A, B and C with line "1" (A, B, C) and line
 * "2" (C, A), shows the window and finds its widgets by object name. Its helpers move the window
 * between the Browsing, New and Change modes that the tests assert. A recording message sink and
 * an asker that answers Yes are installed for the whole test, so messages and questions compare as
 * plain text and confirmations need no user. A signal spy counts linesSaved, and tests reload the
 * project before reading lines, colours, stops and timetable files back.
 */
#include "gui/editors/edit_lines.h"
#include "gui/ui/frame_color_choice_2.h"
#include "store/line_colors.h"
#include "store/line_edits.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"
#include "project_fixture.h"
#include "test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace ruvitrax {
namespace {

using test::child;
using test::offered;

class LinesEditor : public ::testing::Test {
protected:
    // Lines created here take the first two ids, so the tests below expect the next new line to
    // get id 3.
    void SetUp() override {
        a = project.addStation(QStringLiteral("A"));
        b = project.addStation(QStringLiteral("B"));
        c = project.addStation(QStringLiteral("C"));
        line1 = project.addLine(QStringLiteral("1"), {a, b, c});
        line2 = project.addLine(QStringLiteral("2"), {c, a});
        test::showActive(&window);
        list = child<QListWidget>(&window, "lbLines");
        name = child<QLineEdit>(&window, "leLineName");
        standard = child<QCheckBox>(&window, "cbStandardColor");
        frame = child<TFrameColorChoice2>(&window, "fLineColorChoice");
    }

    QPushButton* button(const char* objectName) { return child<QPushButton>(&window, objectName); }
    // Types six hexadecimal digits into the colour frame and leaves the field.
    void chooseColor(const QString& hex) {
        auto* hexEdit = child<QLineEdit>(frame, "eHexColor");
        test::clickOn(hexEdit);
        // Selecting all first makes the typed digits replace the frame's current value rather than
        // being added to it.
        hexEdit->selectAll();
        QTest::keyClicks(hexEdit, hex);
        test::clickOn(name);
    }
    // Shared check that the window is back in Browsing mode: list buttons offered, edit group
    // withheld, list enabled. It is called after every save, cancel and refusal.
    void browsingOffered() {
        for (const char* shown : {"btNewLine", "btLineEdit", "btLineDelete", "btClose"})
            EXPECT_TRUE(offered(&window, shown)) << shown;
        EXPECT_FALSE(offered(&window, "gbLineEdit"));
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(window.mode(), TfmEditLines::Mode::Browsing);
    }
    // The ASSERT_EQ ends only this helper on failure, so the calling test goes on and reports its
    // own failures too.
    void openForChange(const QString& line) {
        test::clickEntry(list, line);
        test::clickOn(button("btLineEdit"));
        ASSERT_EQ(window.mode(), TfmEditLines::Mode::Change);
    }
    // Select-all plus Delete empties the field before typing, so an empty text leaves the name
    // blank, which the QString() refusal case needs.
    void retype(const QString& text) {
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, text);
    }

    test::ProjectFixture project;
    RecordingMessageSink messages;
    FixedAnswerAsker yes{Answer::Yes};
    // Declared before window, so the sink and the Yes asker exist when the window is built and,
    // since members are destroyed in reverse order, outlive it.
    ScopedMessageSink guard{&messages, &yes};
    TfmEditLines window;
    // Built after window, which it connects to, and counts linesSaved over the whole test.
    QSignalSpy saved{&window, &TfmEditLines::linesSaved};
    int a = 0, b = 0, c = 0, line1 = 0, line2 = 0;
    QListWidget* list = nullptr;
    QLineEdit* name = nullptr;
    QCheckBox* standard = nullptr;
    TFrameColorChoice2* frame = nullptr;
};

TEST_F(LinesEditor, NewLineGetsItsOwnColourAndLaterTheStandardOneAgain) {
    test::clickOn(button("btNewLine"));
    EXPECT_EQ(window.mode(), TfmEditLines::Mode::New);
    // A fresh New mode withholds the browsing buttons, Save and the colour panel; Save and the
    // panel appear only after a name is typed and Standard is unticked.
    for (const char* hidden :
         {"btNewLine", "btLineEdit", "btLineDelete", "btClose", "btSave", "pLineColorChoice"})
        EXPECT_FALSE(offered(&window, hidden)) << hidden;
    EXPECT_TRUE(offered(&window, "stLineEdit"));
    EXPECT_TRUE(standard->isChecked());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), name);

    QTest::keyClicks(name, QStringLiteral("Tram 7"));
    EXPECT_TRUE(offered(&window, "btSave"));
    test::clickOn(standard);
    EXPECT_TRUE(offered(&window, "pLineColorChoice"));
    // ff8000 is red 255, green 128, blue 0, the triple checked after the reload below.
    chooseColor(QStringLiteral("ff8000"));
    test::clickOn(button("btSave"));

    browsingOffered();
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(test::itemTexts(list), QStringList({"1", "2", "Tram 7"}));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
    test::reloadProject();
    const int tram = LineIdByName(QStringLiteral("Tram 7"));
    EXPECT_EQ(tram, 3);
    int red = -1, green = -1, blue = -1;
    ASSERT_TRUE(LineOwnColor(tram, red, green, blue));
    EXPECT_EQ(QList<int>({red, green, blue}), QList<int>({255, 128, 0}));

    // Changing it shows the colour; "Standard" removes the line's own colour again.
    openForChange(QStringLiteral("Tram 7"));
    EXPECT_FALSE(standard->isChecked());
    EXPECT_TRUE(offered(&window, "pLineColorChoice"));
    EXPECT_EQ(child<QLineEdit>(frame, "eHexColor")->text(), "FF8000");
    // Opening an unchanged line withholds Save; unticking Standard below counts as a change and
    // offers it.
    EXPECT_FALSE(offered(&window, "btSave"));
    test::clickOn(standard);
    EXPECT_FALSE(offered(&window, "pLineColorChoice"));
    EXPECT_TRUE(offered(&window, "btSave"));
    test::clickOn(button("btSave"));
    EXPECT_EQ(saved.count(), 2);
    test::reloadProject();
    // Saving with Standard ticked drops the own colour but keeps the line's id.
    EXPECT_FALSE(LineOwnColor(tram, red, green, blue));
    EXPECT_EQ(LineIdByName(QStringLiteral("Tram 7")), tram);
}

TEST_F(LinesEditor, TheColourFrameNeverKeepsTheLineShownBefore) {
    // The project's standard colour of the fixture, as the frame writes it.
    const QString standardHex = QStringLiteral("0066CC");
    auto* hexEdit = child<QLineEdit>(frame, "eHexColor");
    test::clickOn(button("btNewLine"));
    QTest::keyClicks(name, QStringLiteral("Red"));
    test::clickOn(standard);
    chooseColor(QStringLiteral("ff0000"));
    test::clickOn(button("btSave"));

    // A new line and a line with the standard colour start from the standard colour, so
    // unticking "Standard" offers that, not red.
    test::clickOn(button("btNewLine"));
    EXPECT_EQ(hexEdit->text(), standardHex);
    test::clickOn(button("btCancel"));
    openForChange(QStringLiteral("Red"));
    EXPECT_EQ(hexEdit->text(), "FF0000");
    test::clickOn(button("btCancel"));
    openForChange(QStringLiteral("1"));
    EXPECT_EQ(hexEdit->text(), standardHex);
}

TEST_F(LinesEditor, NewLineNamesThatAreTakenOrBlankKeepTheWindowInNewMode) {
    struct Case {
        QString typed;
        QString message;
    };
    // "tram" clashes with "Tram" despite the case difference, and three spaces count as an empty
    // name.
    const Case cases[] = {
        {QStringLiteral("tram"), QStringLiteral("Line already exists")},
        {QStringLiteral("   "), QStringLiteral("The name must not be empty")},
    };
    // The line is created outside the window, so FormShow is called before the list is expected to
    // include "Tram".
    ASSERT_TRUE(CreateLine(QStringLiteral("Tram")).created());
    window.FormShow();
    for (const Case& c : cases) {
        messages.messages.clear();
        test::clickOn(button("btNewLine"));
        QTest::keyClicks(name, c.typed);
        test::clickOn(button("btSave"));
        EXPECT_EQ(messages.messages, QStringList({c.message}));
        EXPECT_EQ(window.mode(), TfmEditLines::Mode::New);
        EXPECT_EQ(test::itemTexts(list), QStringList({"1", "2", "Tram"}));
        // Cancel returns to Browsing, so each case starts from the same state.
        test::clickOn(button("btCancel"));
        browsingOffered();
    }
    // No refused name emitted linesSaved or added a line to the store.
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(lineNamesInIdOrder(), QStringList({"1", "2", "Tram"}));
}

TEST_F(LinesEditor, NewLineThatCannotBeWrittenGetsNoColour) {
    // A directory in place of lines.ptf makes writing the line list fail.
    QFile::remove(project.path(QStringLiteral("lines.ptf")));
    ASSERT_TRUE(QDir(project.dir()).mkdir(QStringLiteral("lines.ptf")));
    test::clickOn(button("btNewLine"));
    QTest::keyClicks(name, QStringLiteral("Bus"));
    test::clickOn(standard);
    chooseColor(QStringLiteral("00FF00"));
    test::clickOn(button("btSave"));

    EXPECT_EQ(messages.messages, QStringList({"Error saving the file lines.ptf"}));
    EXPECT_EQ(window.mode(), TfmEditLines::Mode::New);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(LineIdByName(QStringLiteral("Bus")), -1);
    EXPECT_EQ(test::itemTexts(list), QStringList({"1", "2"}));
    // The chosen colour is not written either, so a failed new line leaves neither a colour file
    // nor a colour for id 3.
    EXPECT_FALSE(QFileInfo::exists(project.path(QStringLiteral("line_graphic.ptf"))));
    int red = -1, green = -1, blue = -1;
    EXPECT_FALSE(LineOwnColor(3, red, green, blue));
}

TEST_F(LinesEditor, ChangeShowsTheStationsAndRenamesOrRefuses) {
    openForChange(QStringLiteral("1"));
    auto* stations = child<QListWidget>(&window, "lbLineStations");
    EXPECT_EQ(test::itemTexts(stations), QStringList({"A", "B", "C"}));
    // The stops are shown but disabled, so this window does not edit them.
    EXPECT_FALSE(stations->isEnabled());
    EXPECT_EQ(name->text(), "1");
    EXPECT_TRUE(standard->isChecked());
    EXPECT_FALSE(offered(&window, "pLineColorChoice"));
    EXPECT_FALSE(offered(&window, "btSave"));
    retype(QStringLiteral("1E"));
    EXPECT_TRUE(offered(&window, "btSave"));
    // Return saves just like btSave, returning the window to Browsing.
    QTest::keyClick(name, Qt::Key_Return);
    browsingOffered();
    EXPECT_EQ(test::itemTexts(list), QStringList({"1E", "2"}));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();

    struct Refusal {
        QString typed;
        QString message;
    };
    // A taken name gives a message naming both the old and new name; blanks and an empty text
    // share one message.
    const Refusal refusals[] = {
        {QStringLiteral("2"), QStringLiteral("Error changing the line 1E in 2")},
        {QStringLiteral("  "), QStringLiteral("The name must not be empty")},
        {QString(), QStringLiteral("The name must not be empty")},
    };
    for (const Refusal& r : refusals) {
        messages.messages.clear();
        openForChange(QStringLiteral("1E"));
        retype(r.typed);
        test::clickOn(button("btSave"));
        EXPECT_EQ(messages.messages, QStringList({r.message}));
        browsingOffered();
        EXPECT_EQ(test::itemTexts(list), QStringList({"1E", "2"}));
    }
    // 4 is the rename by Return plus one for each of the three refusals, so each refused save
    // still emits linesSaved.
    EXPECT_EQ(saved.count(), 4);
    test::reloadProject();
    EXPECT_EQ(LineNameById(line1), "1E");
    EXPECT_EQ(LineNameById(line2), "2");
    // Renaming kept the line's stops.
    EXPECT_EQ(lineStationNames(line1), QStringList({"A", "B", "C"}));
}

TEST_F(LinesEditor, DeleteAsksThenRemovesStopsTimetablesAndColourAndCtrlZTakesItBack) {
    const std::vector<TripValues> trips = {{420, 425, 430}};
    const int lc1 = project.addTimetable(line1, 1, 1, {a, b, c}, trips);
    const int lc2 = project.addTimetable(line1, 2, 1, {a, b, c}, trips);
    const int lc3 = project.addTimetable(line1, 1, 2, {c, b, a}, trips);
    ASSERT_TRUE(SetLineColor(line1, 10, 20, 30));
    const QStringList ttFiles = {timetableFileName(lc1), timetableFileName(lc2),
                                 timetableFileName(lc3), timetableConnectionsFileName(line1)};
    const QString kQuestion =
        "1 stops at 3 stations and has 3 timetables; they are deleted with it.\n\n"
        "Do you really want delete the line 1?\n(Ctrl+Z in this window takes the deletion back.)";
    // Every project file is snapshotted by content, so undo can be checked byte for byte.
    std::map<QString, QByteArray> before;
    for (const QString& file : QDir(project.dir()).entryList(QDir::Files))
        before[file] = test::readBytes(project.path(file));
    for (const QString& file : ttFiles)
        ASSERT_TRUE(QFileInfo::exists(project.path(file))) << file.toStdString();

    FixedAnswerAsker no{Answer::No};
    {
        // Inside this block the question is answered No; the list stays unchanged and the later
        // delete is answered by yes again.
        ScopedMessageSink answerNo(&messages, &no);
        test::clickEntry(list, QStringLiteral("1"));
        test::clickOn(button("btLineDelete"));
    }
    EXPECT_EQ(no.questions, QStringList({kQuestion}));
    EXPECT_EQ(test::itemTexts(list), QStringList({"1", "2"}));

    test::clickEntry(list, QStringLiteral("1"));
    test::clickOn(button("btLineDelete"));
    EXPECT_EQ(yes.questions, QStringList({kQuestion}));
    EXPECT_EQ(test::itemTexts(list), QStringList({"2"}));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
    // The three timetable files and the line's connections file are removed along with the line.
    for (const QString& file : ttFiles)
        EXPECT_FALSE(QFileInfo::exists(project.path(file))) << file.toStdString();
    test::reloadProject();
    EXPECT_EQ(LineIdByName(QStringLiteral("1")), -1);
    EXPECT_TRUE(project.lineStops(line1).isEmpty());
    EXPECT_EQ(project.lineStops(line2), QList<int>({c, a}));
    int red = -1, green = -1, blue = -1;
    EXPECT_FALSE(LineOwnColor(line1, red, green, blue));

    // Ctrl+Z brings back the line with its stops, timetables and colour, file for file.
    window.FormShow();
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test::itemTexts(list), QStringList({"1", "2"}));
    // The restored line becomes the current item.
    EXPECT_EQ(list->currentItem() ? list->currentItem()->text() : QString(), "1");
    std::map<QString, QByteArray> after;
    for (const QString& file : QDir(project.dir()).entryList(QDir::Files))
        after[file] = test::readBytes(project.path(file));
    // Equal maps mean the same file names with the same bytes, so the undo neither leaves extra
    // files nor changes any content.
    EXPECT_EQ(after, before);
    EXPECT_EQ(LineIdByName(QStringLiteral("1")), line1);
    EXPECT_EQ(lineStationNames(line1), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(LineOwnColor(line1, red, green, blue));
    EXPECT_EQ(project.tripsOf(lc3), trips);
    // Nothing more to take back: a second Ctrl+Z changes nothing.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test::itemTexts(list), QStringList({"1", "2"}));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

TEST_F(LinesEditor, TheWindowClosesOnlyWhileBrowsing) {
    openForChange(QStringLiteral("2"));
    retype(QStringLiteral("Unsaved"));
    {
        // Answering Cancel to "Save changes?" keeps the window open and in Change mode.
        FixedAnswerAsker stay(Answer::Cancel);
        ScopedMessageSink guard(&messages, &stay);
        window.close();
        EXPECT_EQ(stay.questions, QStringList({"Save changes?"}));
        EXPECT_TRUE(window.isVisible());
    }
    // Escape drops the unsaved rename, so "Unsaved" never reaches the store.
    QTest::keyClick(name, Qt::Key_Escape);
    browsingOffered();
    EXPECT_EQ(LineIdByName(QStringLiteral("Unsaved")), -1);
    test::clickOn(button("btClose"));
    EXPECT_FALSE(window.isVisible());
    // Closing from Browsing hides the window and empties its line list.
    EXPECT_EQ(list->count(), 0);
}

} // namespace
} // namespace ruvitrax
