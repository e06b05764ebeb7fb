/*
 * Tests for the project options window, which edits day groups, the maximum drive time and the
 * standard line colour on separate tab pages. The fixture shows the window with the project's
 * three day groups and finds the group controls. Its message sink answers every question Yes,
 * unless a test installs its own sink in an inner scope. Text fields are filled by retyping and
 * leaving them with Tab, which is when the window takes their value. Edits stay in the window
 * until Save, which writes them to disk for test::reloadProject. Cancel, Escape and closing all
 * drop the edits.
 */
#include "gui/editors/edit_project.h"
#include "gui/ui/frame_color_choice_2.h"
#include "store/network_reads.h"
#include "store/prj_params.h"
#include "store/project_options.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"
#include "project_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

using test::child;
using test::offered;

// The rows of a weekday list that are selected.
QList<int> selectedDays(const QListWidget* list) {
    QList<int> rows;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            rows.append(row);
    return rows;
}

class ProjectOptions : public ::testing::Test {
protected:
    void SetUp() override {
        test::showActive(&window);
        groups = child<QComboBox>(&window, "cbDayGroups");
        groupName = child<QLineEdit>(&window, "leDayGroup");
        groupText = child<QLineEdit>(&window, "leDayGroupText");
        days = child<QListWidget>(&window, "lbDays");
        newName = child<QLineEdit>(&window, "leNewDaysName");
        newText = child<QLineEdit>(&window, "leNewDaysText");
        newDays = child<QListWidget>(&window, "lbNewDays");
        driveTime = child<QLineEdit>(&window, "leMaxDriveMinutes");
    }

    QPushButton* button(const char* objectName) { return child<QPushButton>(&window, objectName); }
    // Clicks the tab of a page.
    void showPage(const char* page) {
        auto* tabs = child<QTabWidget>(&window, "pcRubrik");
        const int index = tabs->indexOf(child<QWidget>(&window, page));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }
    void clickDay(QListWidget* list, const char* day) {
        test::clickEntry(list, QString::fromLatin1(day));
    }
    // Types over an edit's text and leaves it with Tab.
    void retypeAndLeave(QLineEdit* edit, const QString& text) {
        test::clickOn(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Starts from no chosen weekdays and clicks each day given. This relies on clicks adding to
    // the list's selection, which the check of lbNewDays after an add shows.
    void addGroup(const QString& name, const QString& text, const QStringList& weekdays) {
        newDays->clearSelection();
        for (const QString& day : weekdays)
            test::clickEntry(newDays, day);
        retypeAndLeave(newName, name);
        retypeAndLeave(newText, text);
        test::clickOn(button("btAddDayGroup"));
    }
    // Chooses a group with the arrow keys in the drop-down list.
    void chooseGroup(const QString& name) {
        // The ASSERT stops a name that is not found (-1). Otherwise the second loop would keep
        // pressing Up with the index stuck at 0.
        const int index = groups->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        groups->setFocus();
        while (groups->currentIndex() < index)
            QTest::keyClick(groups, Qt::Key_Down);
        while (groups->currentIndex() > index)
            QTest::keyClick(groups, Qt::Key_Up);
    }
    // True only while all four controls of the current group are offered; they are hidden together
    // once no group is left.
    bool groupControlsOffered() {
        return offered(&window, "cbDayGroups") && offered(&window, "leDayGroup") &&
               offered(&window, "leDayGroupText") && offered(&window, "lbDays");
    }

    test::ProjectFixture project;
    RecordingMessageSink messages;
    // Records each question it is asked, so tests can count confirmations through yes.questions.
    FixedAnswerAsker yes{Answer::Yes};
    ScopedMessageSink guard{&messages, &yes};
    TfmEditProject window;
    QComboBox* groups = nullptr;
    QLineEdit* groupName = nullptr;
    QLineEdit* groupText = nullptr;
    QListWidget* days = nullptr;
    QLineEdit* newName = nullptr;
    QLineEdit* newText = nullptr;
    QListWidget* newDays = nullptr;
    QLineEdit* driveTime = nullptr;
};

TEST_F(ProjectOptions, ShowsTheProjectsOptionsWithTheFirstGroupCurrent) {
    EXPECT_EQ(window.dayGroups().size(), 3);
    EXPECT_EQ(groups->count(), 3);
    EXPECT_EQ(window.currentIndex(), 0);
    EXPECT_EQ(groups->currentText(), "Mo-Fr");
    EXPECT_EQ(groupName->text(), "Mo-Fr");
    EXPECT_EQ(groupText->text(), "Working days");
    // Rows 0 to 4 are Monday to Friday, which are the days of "Mo-Fr".
    EXPECT_EQ(selectedDays(days), QList<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(days->item(6)->text(), "Sunday");
    EXPECT_EQ(driveTime->text(), "720");
    EXPECT_EQ(child<QLineEdit>(&window, "eHexColor")->text(), "0066CC");
    EXPECT_FALSE(offered(&window, "btSave"));
    EXPECT_FALSE(offered(&window, "tsStationOptions")) << "a page without settings";
}

TEST_F(ProjectOptions, AddingADayGroupTakesTheChosenWeekdaysAndRefusesDuplicates) {
    showPage("tsDays");
    addGroup(QStringLiteral("Werktag"), QStringLiteral("Werktage"),
             {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"});
    ASSERT_EQ(window.dayGroups().size(), 4);
    const TDayGroup& added = window.dayGroups().last();
    // The new group takes id 4, the one after the three existing groups.
    EXPECT_EQ(added.ID, 4);
    // One character per weekday, starting with Monday: 1 means chosen, so the five workdays give
    // "1111100".
    EXPECT_EQ(added.Days, "1111100");
    EXPECT_FALSE(added.Used);
    EXPECT_EQ(window.currentIndex(), 3);
    EXPECT_EQ(groups->currentText(), "Werktag");
    EXPECT_EQ(groupName->text(), "Werktag");
    EXPECT_EQ(groupText->text(), "Werktage");
    EXPECT_EQ(selectedDays(days), QList<int>({0, 1, 2, 3, 4}));
    EXPECT_TRUE(offered(&window, "btDeleteDayGroup"));
    EXPECT_TRUE(newName->text().isEmpty());
    EXPECT_TRUE(newText->text().isEmpty());
    EXPECT_EQ(selectedDays(newDays), QList<int>({0, 1, 2, 3, 4})) << "the weekdays stay chosen";
    EXPECT_TRUE(offered(&window, "btSave"));

    struct Refused {
        QString name;
        QString text;
        QStringList weekdays;
    };
    // Each of these is refused: a name already taken, a text already taken, a blank text, an empty
    // name, and no weekdays chosen.
    const Refused refused[] = {
        {QStringLiteral("Werktag"), QStringLiteral("Anders"), {"Monday"}},
        {QStringLiteral("Anders"), QStringLiteral("Werktage"), {"Monday"}},
        {QStringLiteral("Anders"), QStringLiteral("   "), {"Monday"}},
        {QString(), QStringLiteral("Anders"), {"Monday"}},
        {QStringLiteral("Anders"), QStringLiteral("Anders"), {}},
    };
    for (const Refused& r : refused) {
        addGroup(r.name, r.text, r.weekdays);
        EXPECT_EQ(window.dayGroups().size(), 4)
            << r.name.toStdString() << "/" << r.text.toStdString();
    }

    test::clickOn(button("btSave"));
    // Save hides itself once nothing is left unsaved.
    EXPECT_FALSE(offered(&window, "btSave"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
    test::reloadProject();
    const QList<TDayGroup> stored = ReadDayGroupWorkingList();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[3].Group, "Werktag");
    EXPECT_EQ(stored[3].Text, "Werktage");
    EXPECT_EQ(stored[3].Days, "1111100");
}

TEST_F(ProjectOptions, RenamesAreTrimmedAndRefuseEmptyAndTakenNames) {
    showPage("tsDays");
    retypeAndLeave(groupName, QStringLiteral("Sa"));
    // "Sa" already belongs to another group, so the old name comes back.
    EXPECT_EQ(groupName->text(), "Mo-Fr") << "another group's name";
    retypeAndLeave(groupName, QStringLiteral("   "));
    EXPECT_EQ(groupName->text(), "Mo-Fr");
    retypeAndLeave(groupText, QString());
    EXPECT_EQ(groupText->text(), "Working days");
    EXPECT_FALSE(offered(&window, "btSave"));

    // Surrounding spaces are trimmed, and the drop-down list shows the new name at once.
    retypeAndLeave(groupName, QStringLiteral("  Werktage "));
    EXPECT_EQ(groupName->text(), "Werktage");
    EXPECT_EQ(groups->itemText(0), "Werktage");
    EXPECT_TRUE(offered(&window, "btSave"));
    retypeAndLeave(groupText, QStringLiteral(" Weekdays"));
    // The days were 1111100. Clicking Saturday adds it (1111110) and clicking Monday removes it,
    // which gives 0111110.
    clickDay(days, "Saturday");
    clickDay(days, "Monday");
    const TDayGroup& renamed = window.dayGroups().first();
    EXPECT_EQ(renamed.Group, "Werktage");
    EXPECT_EQ(renamed.Text, "Weekdays");
    EXPECT_EQ(renamed.Days, "0111110");

    test::clickOn(button("btSave"));
    test::reloadProject();
    const QList<TDayGroup> stored = ReadDayGroupWorkingList();
    ASSERT_EQ(stored.size(), 3);
    // The rename keeps the group's id of 1.
    EXPECT_EQ(stored[0].ID, 1);
    EXPECT_EQ(stored[0].Group, "Werktage");
    EXPECT_EQ(stored[0].Text, "Weekdays");
    EXPECT_EQ(stored[0].Days, "0111110");
}

TEST_F(ProjectOptions, DeletingMovesToTheNextOrLastGroupAndHidesTheControlsWhenNoneIsLeft) {
    showPage("tsDays");
    FixedAnswerAsker no{Answer::No};
    {
        // The inner sink answers No only for this click; the fixture's Yes sink applies again
        // after the brace.
        ScopedMessageSink answerNo(&messages, &no);
        test::clickOn(button("btDeleteDayGroup"));
    }
    EXPECT_EQ(no.questions, QStringList({"Really delete the day-group??"}));
    EXPECT_EQ(window.dayGroups().size(), 3);
    EXPECT_FALSE(offered(&window, "btSave"));

    // A group added in this visit can go again before it was ever saved.
    addGroup(QStringLiteral("Ferien"), QStringLiteral("Holidays"), {"Monday"});
    // A group added in this visit is deleted with nothing saved. The current index falls back to
    // the new last group.
    test::clickOn(button("btDeleteDayGroup"));
    EXPECT_EQ(window.dayGroups().size(), 3);
    EXPECT_EQ(window.currentIndex(), 2) << "the new last group";

    test::clickOn(button("btDeleteDayGroup"));
    EXPECT_EQ(window.currentIndex(), 1);
    EXPECT_EQ(groupName->text(), "Sa");
    // Deleting group 2 left Mo-Fr and Sa with Sa current; choosing Mo-Fr and deleting it moves Sa
    // up to index 0.
    chooseGroup(QStringLiteral("Mo-Fr"));
    test::clickOn(button("btDeleteDayGroup"));
    EXPECT_EQ(window.currentIndex(), 0) << "the following group moved up";
    EXPECT_EQ(groupName->text(), "Sa");
    EXPECT_TRUE(groupControlsOffered());
    test::clickOn(button("btDeleteDayGroup"));
    EXPECT_EQ(window.currentIndex(), -1);
    EXPECT_FALSE(offered(&window, "cbDayGroups"));
    EXPECT_FALSE(offered(&window, "leDayGroup"));
    EXPECT_FALSE(offered(&window, "lbDays"));
    EXPECT_FALSE(offered(&window, "btDeleteDayGroup"));
    EXPECT_TRUE(offered(&window, "btSave"));
    // Four deletions were confirmed by the Yes sink: Ferien, the third group, Mo-Fr and Sa.
    EXPECT_EQ(yes.questions.size(), 4);
}

TEST_F(ProjectOptions, AGroupWithATimetableCannotBeDeleted) {
    const int a = project.addStation(QStringLiteral("A"));
    const int b = project.addStation(QStringLiteral("B"));
    const int line = project.addLine(QStringLiteral("1"), {a, b});
    // The timetable is added with 2 as its second argument, and Sa is the group that then loses
    // its delete button.
    project.addTimetable(line, 2, 1, {a, b}, {{420, 425}});
    window.FormShow();
    showPage("tsDays");
    EXPECT_TRUE(offered(&window, "btDeleteDayGroup"));
    chooseGroup(QStringLiteral("Sa"));
    EXPECT_EQ(groupName->text(), "Sa");
    EXPECT_FALSE(offered(&window, "btDeleteDayGroup"));
    // Calling the slot directly gets past the hidden button. The group is still kept, and no
    // question is asked.
    window.btDeleteDayGroupClick();
    EXPECT_EQ(window.dayGroups().size(), 3);
    EXPECT_TRUE(yes.questions.isEmpty());
}

TEST_F(ProjectOptions, DriveTimeTakesDigitsOnlyAndAppliesWhenLeft) {
    showPage("tsTimeTable");
    test::clickOn(driveTime);
    driveTime->selectAll();
    // With the text selected, a letter is dropped instead of replacing it, so "720" stays
    // selected.
    QTest::keyClicks(driveTime, QStringLiteral("x"));
    EXPECT_EQ(driveTime->text(), "720") << "a letter changes nothing";
    EXPECT_FALSE(offered(&window, "btSave"));
    QTest::keyClicks(driveTime, QStringLiteral("4a-5"));
    // The 4 replaces the selected 720, and a, - are dropped, which leaves "45".
    EXPECT_EQ(driveTime->text(), "45");
    EXPECT_TRUE(offered(&window, "btSave"));
    // The value in the field does not reach the project parameters while the field still has
    // focus.
    EXPECT_EQ(prjParams().MaxDriveMinutes, 720) << "still in the field";
    QTest::keyClick(driveTime, Qt::Key_Tab);
    EXPECT_EQ(prjParams().MaxDriveMinutes, 45) << "the timetable editor checks with it at once";

    retypeAndLeave(driveTime, QString());
    EXPECT_EQ(driveTime->text(), "45") << "an empty field shows the limit again";

    test::clickOn(button("btSave"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
    // Resetting the parameter before the reload proves that the 45 comes back from disk.
    prjParams().MaxDriveMinutes = 720;
    test::reloadProject();
    EXPECT_EQ(prjParams().MaxDriveMinutes, 45);
}

TEST_F(ProjectOptions, DiscardingRestoresWhatWasLastSaved) {
    auto* hex = child<QLineEdit>(&window, "eHexColor");
    retypeAndLeave(hex, QStringLiteral("FF0000"));
    EXPECT_TRUE(offered(&window, "btSave"));
    test::clickOn(button("btSave"));
    test::reloadProject();
    const RgbColor saved = standardLineColor();
    // The hex text FF0000 is stored as red 255, green 0 and blue 0.
    EXPECT_EQ(QList<int>({saved.red, saved.green, saved.blue}), QList<int>({255, 0, 0}));

    retypeAndLeave(hex, QStringLiteral("00FF00"));
    showPage("tsDays");
    addGroup(QStringLiteral("Ferien"), QStringLiteral("Holidays"), {"Sunday"});
    showPage("tsTimeTable");
    retypeAndLeave(driveTime, QStringLiteral("30"));
    // The drive time was already applied on leaving the field, and Cancel below must undo that
    // too.
    ASSERT_EQ(prjParams().MaxDriveMinutes, 30);

    // Cancel undoes the changes on all three pages at once, back to the last save.
    test::clickOn(button("btCancel"));
    EXPECT_EQ(window.dayGroups().size(), 3);
    EXPECT_EQ(hex->text(), "FF0000");
    EXPECT_EQ(driveTime->text(), "720");
    EXPECT_EQ(prjParams().MaxDriveMinutes, 720);
    EXPECT_FALSE(offered(&window, "btSave"));

    // Escape discards as well and leaves the window open; the close button ends it.
    showPage("tsDays");
    addGroup(QStringLiteral("Ferien"), QStringLiteral("Holidays"), {"Sunday"});
    QTest::keyClick(groups, Qt::Key_Escape);
    EXPECT_EQ(window.dayGroups().size(), 3);
    EXPECT_TRUE(window.isVisible());
    test::clickOn(button("btClose"));
    EXPECT_FALSE(window.isVisible());
    // Closing clears the window's working list of day groups.
    EXPECT_TRUE(window.dayGroups().isEmpty());
}

} // namespace
} // namespace ruvitrax
