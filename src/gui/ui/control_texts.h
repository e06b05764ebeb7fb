#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace ruvitrax {

// Setting the texts of controls by what they mean rather than by their Qt class, for the
// window definitions and the English text table alike. Each returns false when the control
// has no such text.

// The visible text: a window's title, a button's, label's or action's text, a group box's or
// menu's title, a tab page's tab text.
bool setControlCaption(QObject* control, const QString& text);
QString controlCaption(const QObject* control);

// "short|long": the short part becomes the tool tip, the long part (or the short one when
// there is none) the status line text.
bool setControlHint(QObject* control, const QString& hint);

// Item `index` of a combo box, radio group or list.
bool setControlItem(QObject* control, int index, const QString& text);
// All items of a combo box or radio group; the chosen index stays.
bool setControlItems(QObject* control, const QStringList& items);
// Tab `index` of a tab widget or tab bar.
bool setControlTab(QObject* control, int index, const QString& text);
// The whole text of a memo or edit.
bool setControlText(QObject* control, const QString& text);
// The label attached to an edit: the QLabel whose buddy the edit is.
bool setControlEditLabel(QWidget* window, QObject* control, const QString& text);
// The file-type filter of a file dialog's settings.
bool setControlFilter(QObject* control, const QString& filter);

} // namespace ruvitrax
