/*
 * Fills combo boxes with a custom-colour item and the sixteen named colours. Each item carries its
 * colour as int data and a swatch icon, and the box's colours are found, read or set through that
 * data. The helpers block the box's signals while they fill or select. One custom-colour picker
 * function is shared by all boxes, and ColorComboBox also signals when its popup opens and closes.
 */
#include "gui/ui/color_box.h"

#include "util/color_helpers.h"

#include <QColorDialog>
#include <QPixmap>

namespace ruvitrax {

namespace {

struct NamedColor {
    const char* name;
    int red;
    int green;
    int blue;
};

// The sixteen basic colours, as Qt knows them by name.
constexpr NamedColor kStandardColors[] = {
    {"Black", 0, 0, 0},       {"Maroon", 128, 0, 0},    {"Green", 0, 128, 0},
    {"Olive", 128, 128, 0},   {"Navy", 0, 0, 128},      {"Purple", 128, 0, 128},
    {"Teal", 0, 128, 128},    {"Gray", 128, 128, 128},  {"Silver", 192, 192, 192},
    {"Red", 255, 0, 0},       {"Lime", 0, 255, 0},      {"Yellow", 255, 255, 0},
    {"Blue", 0, 0, 255},      {"Fuchsia", 255, 0, 255}, {"Aqua", 0, 255, 255},
    {"White", 255, 255, 255},
};

QIcon swatch(int color) {
    // A 16 by 12 pixel swatch; a negative colour, the value for none, gives a transparent one.
    QPixmap pixmap(16, 12);
    pixmap.fill(color < 0 ? QColor(Qt::transparent) : colorToQColor(color));
    return QIcon(pixmap);
}

ColorComboBox::CustomColorPicker& customPicker() {
    // A single picker for the whole program: setCustomColorPicker replaces it for every
    // ColorComboBox.
    static ColorComboBox::CustomColorPicker picker;
    return picker;
}

} // namespace

ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent) {}

void ColorComboBox::showPopup() {
    // popupAboutToShow is emitted before the base handling and popupHidden after it.
    Q_EMIT popupAboutToShow();
    QComboBox::showPopup();
}

void ColorComboBox::hidePopup() {
    QComboBox::hidePopup();
    Q_EMIT popupHidden();
}

void ColorComboBox::setCustomColorPicker(CustomColorPicker picker) {
    customPicker() = std::move(picker);
}

QColor ColorComboBox::pickCustomColor(const QColor& initial, QWidget* parent) {
    if (customPicker())
        return customPicker()(initial, parent);
    // Without an installed picker the standard dialog is used, which returns an invalid QColor
    // when cancelled.
    return QColorDialog::getColor(initial, parent);
}

void PrepareColorBox(QComboBox* box) {
    // Signals are blocked so that clearing and filling the box emit no index changes.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(swatch(0), QStringLiteral("Individual"), 0);
    for (const NamedColor& c : kStandardColors) {
        const int value = MakeColor(c.red, c.green, c.blue);
        box->addItem(swatch(value), QString::fromLatin1(c.name), value);
    }
    // No item is selected until selectColorInBox picks one.
    box->setCurrentIndex(-1);
}

int colorBoxValue(const QComboBox* box, int index) {
    if (index < 0 || index >= box->count())
        return -1;
    bool ok = false;
    const int value = box->itemData(index).toInt(&ok);
    // Returns -1 for an index out of range or item data that is not an int.
    return ok ? value : -1;
}

void setCustomColorOfBox(QComboBox* box, int color) {
    // Does nothing on a box that has not been filled yet.
    if (box->count() == 0)
        return;
    box->setItemData(kCustomColorIndex, color);
    box->setItemIcon(kCustomColorIndex, swatch(color));
}

void selectColorInBox(QComboBox* box, int color) {
    const QSignalBlocker blocker(box);
    if (color < 0) {
        box->setCurrentIndex(-1);
        return;
    }
    // Only the entries after the custom item are searched, and the first match wins: a value equal
    // to MakeColor(255, 0, 0) selects Red.
    for (int i = kCustomColorIndex + 1; i < box->count(); ++i) {
        if (colorBoxValue(box, i) == color) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // A colour that matches no named entry becomes the custom item's value and swatch.
    setCustomColorOfBox(box, color);
    box->setCurrentIndex(kCustomColorIndex);
}

} // namespace ruvitrax
