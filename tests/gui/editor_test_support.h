#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace ruvitrax::test {

// Shows a window on the offscreen screen and makes it the active one, so that focus, keys and
// mouse clicks reach its controls.
void showActive(QWidget* window);

template <class T> T* child(const QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Whether the control would be seen: neither it nor a container up to the window is hidden.
inline bool offered(const QWidget* window, const char* name) {
    const QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_TRUE(control) << name;
    return control && control->isVisibleTo(window);
}

QStringList itemTexts(const QListWidget* list);

// Clicks the entry with the mouse, as a user chooses it.
void clickEntry(QListWidget* list, const QString& text);
// Ctrl-clicks further entries into a multiple selection.
void addEntryToSelection(QListWidget* list, const QString& text);

// Clicks a control with the mouse.
void clickOn(QWidget* control);

// Reopens the current project from its folder, so that what a test sees next is what the
// editors wrote to the files.
void reloadProject();

} // namespace ruvitrax::test
