#include "gui/app/translations.h"
#include "gui/timetable/edit_timetable.h"
#include "gui/timetable/timetable_grid_view.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "project_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

using test::child;
using test::offered;

class TimetableEditor : public ::testing::Test {
protected:
    void SetUp() override {
        a = project.addStation(QStringLiteral("Marktplatz"));
        b = project.addStation(QStringLiteral("Bahnhof"));
        c = project.addStation(QStringLiteral("Schule"));
        line = project.addLine(QStringLiteral("1"), {a, b, c});
        project.addLine(QStringLiteral("2 without stops"), {});
        test::showActive(&window);
        grid = child<TimetableGridView>(&window, "sgTimeTable");
    }

    QStringList course(int c) { return window.session().model().grid().course(c); }
    // Types a text into the current cell and presses Enter, as a user does.
    void typeAndEnter(const QString& text) {
        // The first key opens the cell's editor, which takes the keys after it.
        for (QChar key : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(key));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    test::ProjectFixture project;
    int a = 0, b = 0, c = 0, line = 0;
    TfmEditTimeTable window;
    TimetableGridView* grid = nullptr;
};

TEST_F(TimetableEditor, OffersLinesWithStopsAndDayGroupsByDays) {
    EXPECT_EQ(child<QComboBox>(&window, "cbLines")->count(), 1);
    EXPECT_EQ(child<QComboBox>(&window, "cbLines")->currentText(), "1");
    auto* days = child<QComboBox>(&window, "cbDays");
    ASSERT_EQ(days->count(), 3);
    EXPECT_EQ(days->itemText(0), "Mo-Fr");
    EXPECT_EQ(days->itemText(2), "Su/Hol");
    EXPECT_FALSE(offered(&window, "pTimeTableEdit"));
    EXPECT_TRUE(offered(&window, "btClose"));
    EXPECT_EQ(ApplyEnglishTexts({&window}), QStringList());
    EXPECT_EQ(child<QPushButton>(&window, "btTimeTableEdit")->text(), "Edit timetable");
    EXPECT_EQ(window.windowTitle(), "Edit timetable");
}

TEST_F(TimetableEditor, ShorthandTypedAndSavedComesBackAsTimes) {
    test::clickOn(child<QPushButton>(&window, "btTimeTableEdit"));
    ASSERT_TRUE(offered(&window, "pTimeTableEdit"));
    EXPECT_FALSE(offered(&window, "btClose"));
    EXPECT_FALSE(offered(&window, "btSave"));
    grid->setFocus();
    typeAndEnter("7.5");
    typeAndEnter("5");
    typeAndEnter("+4");
    EXPECT_EQ(course(0), QStringList({"07:50", "08:05", "08:09"}));
    EXPECT_EQ(grid->currentIndex(), window.session().model().cellIndex(1, 0))
        << "Enter in the last row goes on at the top of the next course";
    typeAndEnter("0750");
    EXPECT_EQ(grid->currentIndex(), window.session().model().cellIndex(1, 1));
    typeAndEnter("x");
    EXPECT_EQ(grid->currentIndex(), window.session().model().cellIndex(1, 1)) << "refused";
    EXPECT_EQ(course(1).value(1), "");
    typeAndEnter("=1");
    EXPECT_EQ(course(1), QStringList({"07:50", "08:05", "08:09"}));

    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(course(1), QStringList({"07:50", "", ""}));
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(course(1), QStringList({"07:50", "08:05", "08:09"})) << "Ctrl+Y redoes";
    test::clickOn(child<QToolButton>(&window, "tbUndo"));
    EXPECT_EQ(course(1), QStringList({"07:50", "", ""}));
    test::clickOn(child<QToolButton>(&window, "tbRedo"));
    EXPECT_EQ(course(1), QStringList({"07:50", "08:05", "08:09"}));
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(course(1), QStringList({"07:50", "", ""}));

    ASSERT_TRUE(offered(&window, "btSave"));
    FixedAnswerAsker yes(Answer::Yes);
    ScopedMessageSink guard(&messageSink(), &yes);
    test::clickOn(child<QPushButton>(&window, "btSave"));
    EXPECT_EQ(yes.questions, QStringList({"The timetable includes errors - save anyway?"}))
        << "course 2 holds a single time";
    EXPECT_FALSE(offered(&window, "pTimeTableEdit"));

    const int lc = LineConnectionIdOf(line, 1, 1);
    ASSERT_GT(lc, 0);
    const std::vector<TripValues> trips = project.tripsOf(lc);
    // The course with the single time holds only an invalid cell now: no trip.
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0], TripValues({470, 485, 489}));

    test::clickOn(child<QPushButton>(&window, "btTimeTableEdit"));
    EXPECT_EQ(course(0), QStringList({"07:50", "08:05", "08:09"}));
    EXPECT_EQ(course(1), QStringList({"", "", ""}));
}

TEST_F(TimetableEditor, ColumnsAndDeletingTheTimetable) {
    test::clickOn(child<QPushButton>(&window, "btTimeTableEdit"));
    grid->setFocus();
    typeAndEnter("0600");
    typeAndEnter("0605");
    typeAndEnter("0610");
    const QModelIndex first = window.session().model().cellIndex(0, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
    ASSERT_EQ(grid->currentIndex(), first);
    test::clickOn(child<QPushButton>(&window, "sbInsertColumn"));
    EXPECT_EQ(course(1), QStringList({"06:00", "06:05", "06:10"}));
    EXPECT_EQ(window.session().model().headerData(3, Qt::Horizontal, Qt::DisplayRole), "2");
    test::clickOn(child<QPushButton>(&window, "sbDeleteColumn"));
    EXPECT_EQ(course(0), QStringList({"06:00", "06:05", "06:10"}));
    FixedAnswerAsker yes(Answer::Yes);
    ScopedMessageSink guard(&messageSink(), &yes);
    test::clickOn(child<QPushButton>(&window, "btSave"));
    const int lc = LineConnectionIdOf(line, 1, 1);
    ASSERT_GT(lc, 0);

    test::clickOn(child<QPushButton>(&window, "btTimeTableEdit"));
    test::clickOn(child<QPushButton>(&window, "sbTimeTableDelete"));
    EXPECT_EQ(yes.questions.last(), "Delete the timetable of line 1?");
    EXPECT_EQ(LineConnectionIdOf(line, 1, 1), -1);
    EXPECT_FALSE(QFile::exists(project.path(QString("tt_%1.ptf").arg(lc))));
    EXPECT_TRUE(offered(&window, "btClose"));
}

} // namespace
} // namespace ruvitrax
