/*
 * Factories for editor-window widgets and layouts. Each widget is created as a child of the given
 * parent, and its objectName is set from a Latin-1 name. The labelled variants link the label to
 * its control through setBuddy. The layout helpers stack labels, lists and buttons into columns
 * and rows. Two helpers read list boxes: one measures the width needed for the entries, and one
 * returns the selected row.
 */
#include "gui/editors/editor_controls.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace ruvitrax {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QString& caption) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

QListWidget* makeListBox(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

QLabel* makeTitleLabel(QWidget* parent, const char* name, const QString& caption) {
    QLabel* label = makeLabel(parent, name, caption);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// label must not be null, because it is dereferenced unconditionally, unlike the optional label of
// makeLabelledEdit.
QListWidget* makeLabelledList(QWidget* parent, const char* labelName, const QString& caption,
                              const char* listName, QLabel** label) {
    QListWidget* list = makeListBox(parent, listName);
    *label = makeLabel(parent, labelName, caption);
    (*label)->setBuddy(list);
    return list;
}

std::pair<QPushButton*, QPushButton*> makeSaveCancelButtons(QWidget* parent) {
    QPushButton* save = makeButton(parent, "btSave", QStringLiteral("Änderungen speichern"));
    // As the default button, save is triggered by Enter anywhere in the dialog.
    save->setDefault(true);
    return {save, makeButton(parent, "btCancel", QStringLiteral("Schließen ohne Speichern"))};
}

QBoxLayout* makeListColumn(QLabel* label, QListWidget* list, const QList<QWidget*>& buttons) {
    auto* column = new QVBoxLayout;
    column->addWidget(label);
    column->addWidget(list, 1);
    // An empty button list adds no row at all.
    if (!buttons.isEmpty())
        column->addLayout(makeButtonRow(buttons));
    return column;
}

QBoxLayout* makeButtonRow(const QList<QWidget*>& buttons, bool toTheRight) {
    auto* row = new QHBoxLayout;
    // A stretch placed before the widgets pushes them to the right end.
    if (toTheRight)
        row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

// The window gets its top layout here, so this is called once per window. The columns take all
// spare height, and the close button sits alone at the bottom right.
void layOutEditorWindow(QDialog* window, QLayout* columns, QPushButton* close) {
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(columns, 1);
    layout->addLayout(makeButtonRow({close}, true));
}

QLineEdit* makeLabelledEdit(QWidget* parent, const char* name, const QString& caption,
                            QLabel** label) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    auto* editLabel = new QLabel(caption, parent);
    editLabel->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    editLabel->setBuddy(edit);
    // Without an out-pointer the label is still created as a child of parent; the caller just has
    // no handle to it.
    if (label)
        *label = editLabel;
    return edit;
}

// With a widest text of 150 px, a 16 px scroll bar and a 1 px frame, the result is 150 + 16 + 2 +
// 12 = 180. An empty list gives only the extras.
int widthForEntries(const QListWidget* list) {
    int widest = 0;
    for (int row = 0; row < list->count(); ++row)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(row)->text()));
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return widest + scrollBar + 2 * list->frameWidth() + 12;
}

int selectedRow(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

} // namespace ruvitrax
