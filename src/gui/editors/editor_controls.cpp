#include "gui/editors/editor_controls.h"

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

QLineEdit* makeLabelledEdit(QWidget* parent, const char* name, const QString& caption,
                            QLabel** label) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    auto* editLabel = new QLabel(caption, parent);
    editLabel->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    editLabel->setBuddy(edit);
    if (label)
        *label = editLabel;
    return edit;
}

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
