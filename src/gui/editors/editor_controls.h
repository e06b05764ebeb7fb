#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace ruvitrax {

// Controls of the editor windows, each carrying its name so that the English texts and the
// tests find it.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption);
QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QString& caption);
QListWidget* makeListBox(QWidget* parent, const char* name);

// An edit with a label of its own; the label is the edit's buddy, which is how the English
// texts find it. The label is named after the edit with "Label" appended.
QLineEdit* makeLabelledEdit(QWidget* parent, const char* name, const QString& caption,
                            QLabel** label = nullptr);

// The width a list box needs to show its longest entry without scrolling sideways, with room
// for the vertical scroll bar and the frame.
int widthForEntries(const QListWidget* list);

// The current entry of a list box when it is also selected, else -1: an entry the user
// merely passed over does not count as chosen.
int selectedRow(const QListWidget* list);

} // namespace ruvitrax
