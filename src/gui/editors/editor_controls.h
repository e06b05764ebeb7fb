#pragma once

#include <QList>
#include <QString>

#include <utility>

class QBoxLayout;
class QDialog;
class QGroupBox;
class QLabel;
class QLayout;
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

// The editors' message for a name left empty.
inline const QString kEmptyNameMessage = QStringLiteral("The name must not be empty");

// A bold heading inside an edit area.
QLabel* makeTitleLabel(QWidget* parent, const char* name, const QString& caption);

// A list box under its label, the label being its buddy.
QListWidget* makeLabelledList(QWidget* parent, const char* labelName, const QString& caption,
                              const char* listName, QLabel** label);

// The save button (the window's default button) and the cancel button of an edit area.
std::pair<QPushButton*, QPushButton*> makeSaveCancelButtons(QWidget* parent);

// A column: the label, the list taking the height, the buttons in one row below it.
QBoxLayout* makeListColumn(QLabel* label, QListWidget* list, const QList<QWidget*>& buttons);
// A row of widgets; with `toTheRight` they sit at the right end.
QBoxLayout* makeButtonRow(const QList<QWidget*>& buttons, bool toTheRight = false);

// The editor window's frame: its columns above, its close button at the bottom right.
void layOutEditorWindow(QDialog* window, QLayout* columns, QPushButton* close);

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
