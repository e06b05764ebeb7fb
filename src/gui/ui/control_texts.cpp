/*
 * Maps each kind of text change (caption, hint, item, tab, whole text, buddy label, file filter)
 * onto the setter that the control's concrete Qt class offers. Each function probes the control's
 * class with qobject_cast in a fixed order and returns false when no class matches.
 * setControlCaption and controlCaption use the same order, so a caption read back comes from the
 * property it was written to. A tab page has no caption of its own, so tabWidgetOf climbs to the
 * tab widget that shows it and its tab text is used instead.
 */
#include "gui/ui/control_texts.h"

#include "gui/ui/file_dialogs.h"
#include "gui/ui/radio_group.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace ruvitrax {

namespace {

// The tab widget that shows `page` as one of its pages.
QTabWidget* tabWidgetOf(QWidget* page) {
    // The page's direct parent can be an inner widget of the tab widget, so the loop climbs
    // ancestors. It stops at the first QTabWidget found, and returns it only if `page` is one of
    // its pages. A widget nested deeper inside a page gets nullptr, and the search does not go on
    // to outer tab widgets.
    for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs->indexOf(page) >= 0 ? tabs : nullptr;
    return nullptr;
}

} // namespace

// The order matters. A QMenu is also a QWidget and can be a window, so it is caught before
// isWindow, which would otherwise set a window title instead of the menu title. Any top-level
// widget gets its window title, whatever its class. The tab case comes last, so a button or label
// used as a tab page keeps its own text.
bool setControlCaption(QObject* control, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(text);
        return true;
    }
    if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(text);
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget)
        return false;
    if (widget->isWindow()) {
        widget->setWindowTitle(text);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
        return true;
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
        return true;
    }
    if (QTabWidget* tabs = tabWidgetOf(widget)) {
        tabs->setTabText(tabs->indexOf(widget), text);
        return true;
    }
    return false;
}

// Mirrors the order of setControlCaption. Null or an unmatched class gives an empty text. The
// const_casts only satisfy tabWidgetOf and indexOf; nothing is changed.
QString controlCaption(const QObject* control) {
    if (auto* action = qobject_cast<const QAction*>(control))
        return action->text();
    if (auto* menu = qobject_cast<const QMenu*>(control))
        return menu->title();
    auto* widget = qobject_cast<const QWidget*>(control);
    if (!widget)
        return QString();
    if (widget->isWindow())
        return widget->windowTitle();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (QTabWidget* tabs = tabWidgetOf(const_cast<QWidget*>(widget)))
        return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(widget)));
    return QString();
}

// Splits at the first bar only. "Open|Opens a project" gives tool tip "Open" and status "Opens a
// project". "Open" and "Open|" both give "Open" for both texts. Further bars stay inside the long
// part.
bool setControlHint(QObject* control, const QString& hint) {
    const int bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    const QString longPart = bar < 0 ? QString() : hint.mid(bar + 1);
    const QString longHint = longPart.isEmpty() ? shortHint : longPart;
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setToolTip(shortHint);
        action->setStatusTip(longHint);
        return true;
    }
    if (auto* widget = qobject_cast<QWidget*>(control)) {
        widget->setToolTip(shortHint);
        widget->setStatusTip(longHint);
        return true;
    }
    return false;
}

// An index outside 0..count-1 changes nothing and returns false.
bool setControlItem(QObject* control, int index, const QString& text) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (index < 0 || index >= combo->count())
            return false;
        combo->setItemText(index, text);
        return true;
    }
    if (auto* group = qobject_cast<RadioGroup*>(control)) {
        if (index < 0 || index >= group->count())
            return false;
        group->setItemText(index, text);
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        if (index < 0 || index >= list->count())
            return false;
        list->item(index)->setText(text);
        return true;
    }
    return false;
}

bool setControlItems(QObject* control, const QStringList& items) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        const int chosen = combo->currentIndex();
        // Blocking signals keeps listeners from seeing the transient empty list and the
        // reselection as user changes.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(items);
        // Chosen 3 with a new list of two items gives -1 (no selection); a previous -1 stays -1.
        combo->setCurrentIndex(chosen < combo->count() ? chosen : -1);
        return true;
    }
    if (auto* group = qobject_cast<RadioGroup*>(control)) {
        group->setItems(items);
        return true;
    }
    return false;
}

bool setControlTab(QObject* control, int index, const QString& text) {
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        if (index < 0 || index >= tabs->count())
            return false;
        tabs->setTabText(index, text);
        return true;
    }
    if (auto* bar = qobject_cast<QTabBar*>(control)) {
        if (index < 0 || index >= bar->count())
            return false;
        bar->setTabText(index, text);
        return true;
    }
    return false;
}

// A QTextEdit gets plain text too, so markup in `text` is shown literally.
bool setControlText(QObject* control, const QString& text) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(text);
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        return true;
    }
    return false;
}

bool setControlEditLabel(QWidget* window, QObject* control, const QString& text) {
    if (!window || !control)
        return false;
    // Searches every descendant label of the window; the first label whose buddy is the control
    // wins.
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->buddy() == control) {
            label->setText(text);
            return true;
        }
    }
    return false;
}

bool setControlFilter(QObject* control, const QString& filter) {
    auto* dialog = qobject_cast<FileDialogSettings*>(control);
    if (!dialog)
        return false;
    // Stores the "|"-separated form unchanged; FileDialogSettings::qtFilter converts it when a
    // dialog opens.
    dialog->filter = filter;
    return true;
}

} // namespace ruvitrax
