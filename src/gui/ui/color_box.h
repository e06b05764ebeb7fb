#pragma once

#include <QColor>
#include <QComboBox>

#include <functional>

namespace ruvitrax {

// A colour choice list: a combo box whose items carry their colour value
// (red + 256 × green + 65536 × blue) as item data. Announces the opening of its list, which
// the colour choice frame needs before the user picks.
class ColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorComboBox(QWidget* parent = nullptr);
    void showPopup() override;
    void hidePopup() override;

    // Asks the user for a colour of their own; returns an invalid colour when they cancel.
    // Replaceable so that tests choose without a dialog.
    using CustomColorPicker = std::function<QColor(const QColor& initial, QWidget* parent)>;
    static void setCustomColorPicker(CustomColorPicker picker);
    static QColor pickCustomColor(const QColor& initial, QWidget* parent);

Q_SIGNALS:
    void popupAboutToShow();
    void popupHidden();
};

// The first entry of a prepared list: the user's own colour.
inline constexpr int kCustomColorIndex = 0;

// Fills the list with the custom entry "Individual" followed by the standard colours under
// their plain names ("Black", "Maroon", ... "White"), each with a colour swatch.
void PrepareColorBox(QComboBox* box);

// The colour value of an entry, -1 when the index is out of range.
int colorBoxValue(const QComboBox* box, int index);

// Selects the standard entry of `color`; a colour without one becomes the custom entry's
// colour and the custom entry is selected. A negative colour clears the selection.
void selectColorInBox(QComboBox* box, int color);

// Gives the custom entry a new colour and swatch.
void setCustomColorOfBox(QComboBox* box, int color);

} // namespace ruvitrax
