/*
 * Keeps the radio buttons in a list and in an exclusive button group that numbers each button by
 * its list index. The group's checked id is therefore the chosen index, and a click passes that id
 * on as itemIndexChanged.
 */
#include "gui/ui/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ruvitrax {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    // idClicked fires only for clicks, so setItems and setItemIndex change the choice without
    // emitting itemIndexChanged.
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::itemIndexChanged);
}

void RadioGroup::setItems(const QStringList& items) {
    // This is read before the old buttons are deleted. With item 2 chosen and four new items, item
    // 2 is checked again; with only two new items, nothing is checked.
    const int chosen = itemIndex();
    for (QRadioButton* button : buttons_) {
        group_->removeButton(button);
        delete button;
    }
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        // The id given here is the list index, which lets itemIndex read checkedId directly.
        group_->addButton(button, i);
        layout()->addWidget(button);
        buttons_.append(button);
    }
    if (chosen >= 0 && chosen < buttons_.size())
        buttons_.at(chosen)->setChecked(true);
}

QStringList RadioGroup::items() const {
    QStringList texts;
    for (const QRadioButton* button : buttons_)
        texts.append(button->text());
    return texts;
}

int RadioGroup::count() const {
    return static_cast<int>(buttons_.size());
}

QString RadioGroup::itemText(int index) const {
    return index >= 0 && index < count() ? buttons_.at(index)->text() : QString();
}

void RadioGroup::setItemText(int index, const QString& text) {
    if (index >= 0 && index < count())
        buttons_.at(index)->setText(text);
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

// Any index outside 0 to count-1, for example -1, clears the choice; itemIndex then returns -1.
void RadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < count()) {
        buttons_.at(index)->setChecked(true);
        return;
    }
    // Exclusive groups refuse to uncheck their last button directly.
    group_->setExclusive(false);
    for (QRadioButton* button : buttons_)
        button->setChecked(false);
    group_->setExclusive(true);
}

QRadioButton* RadioGroup::button(int index) const {
    return index >= 0 && index < count() ? buttons_.at(index) : nullptr;
}

} // namespace ruvitrax
