/*
 * Helpers shared by the GUI editor tests: showing a window as the active one, reading a list's
 * texts, clicking list entries by their text, clicking a control where it reacts, and loading the
 * current project file again.
 */
#include "editor_test_support.h"

#include "store/project_file.h"
#include "store/project_paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

namespace ruvitrax::test {

void showActive(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    // EXPECT, not ASSERT, so a window that never becomes active fails the test but lets it go on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

namespace {

// Clicks the centre of the first entry whose text matches exactly, after scrolling it into view;
// the ASSERT stops only this helper when no entry matches.
void clickItem(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->scrollToItem(found.first());
    const QRect rect = list->visualItemRect(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

} // namespace

void clickEntry(QListWidget* list, const QString& text) {
    clickItem(list, text, Qt::NoModifier);
}

// The Control modifier adds the entry to the selection instead of replacing it.
void addEntryToSelection(QListWidget* list, const QString& text) {
    clickItem(list, text, Qt::ControlModifier);
}

void clickOn(QWidget* control) {
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
    // A check box or radio button reacts only on its mark and text, which sit at its left.
    const bool markAtLeft =
        qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control);
    const QPoint where = markAtLeft ? QPoint(6, control->height() / 2) : control->rect().center();
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, where);
}

// Loads the project again from the path of its current file; fails when that path is empty or
// loading fails.
void reloadProject() {
    const QString path = ProjectFile();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(LoadProject(path));
}

} // namespace ruvitrax::test
