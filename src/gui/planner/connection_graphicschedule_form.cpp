/*
 * Builds the settings panel of the time-distance diagram window and keeps every edited value in
 * schedule_, which makePicture hands to GraphicSchedulePicture. Number and check settings write
 * straight into schedule_ through member pointers, so one lambda serves each kind. The colours
 * work by index: the list box picks an entry, kColorFields maps that index to a colour member of
 * schedule_, and the colour box both shows and edits that member. The line-colour group box sets
 * UseLineColors and redraws at once, while ConnectionCount is set only when a picture is made.
 */
#include "gui/planner/connection_graphicschedule_form.h"

#include "gui/ui/color_box.h"
#include "util/color_helpers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ruvitrax {

namespace {

// The colours of the list in its order.
QColor TGraphicSchedule::*const kColorFields[] = {
    &TGraphicSchedule::BackgroundColor, &TGraphicSchedule::StationTextColor,
    &TGraphicSchedule::TimeTextColor,   &TGraphicSchedule::StationLineColor,
    &TGraphicSchedule::TimeLineColor,   &TGraphicSchedule::TimeLineStepColor,
    &TGraphicSchedule::LineStartInside, &TGraphicSchedule::LineStartOutside,
    &TGraphicSchedule::LineEndInside,   &TGraphicSchedule::LineEndOutside,
    &TGraphicSchedule::LineInside,      &TGraphicSchedule::LineOutside,
};

} // namespace

TfmGraphicSchedule::TfmGraphicSchedule(QWidget* parent)
    : ResultViewWindow(parent, "fmGraphicSchedule", QStringLiteral("Graphic Schedule"),
                       "iGraphicSchedule", "sdGraphicSchedule") {
    QWidget* panel = settingsPanel();
    // Each setting starts at the field's current value in schedule_ and writes edits back to that
    // same field; the member pointer is captured by value, so each callback keeps its own field.
    auto number = [&](const char* labelName, const QString& caption, const char* name, int low,
                      int high, int TGraphicSchedule::*field) {
        addNumberSetting(labelName, caption, name, low, high, schedule_.*field,
                         [this, field](int value) { schedule_.*field = value; });
    };
    number("lGraphicScheduleWidth", QStringLiteral("Zeichenflächen-Breite:"),
           "seGraphicScheduleWidth", 200, 10000, &TGraphicSchedule::Width);
    number("lGraphicScheduleHeight", QStringLiteral("Zeichenflächen-Höhe:"),
           "seGraphicScheduleHeight", 100, 10000, &TGraphicSchedule::Height);
    number("lGraphicScheduleLineWidth", QStringLiteral("Linienbreite"),
           "seGraphicScheduleLineWidth", 1, 12, &TGraphicSchedule::LineWidth);

    gbUseLineColors = new QGroupBox(QStringLiteral("Linienfarben verwenden"), panel);
    gbUseLineColors->setObjectName(QStringLiteral("gbUseLineColors"));
    gbUseLineColors->setCheckable(true);
    gbUseLineColors->setChecked(schedule_.UseLineColors);
    // Unchecking the group only clears UseLineColors; the six check fields inside keep their
    // values for when it is checked again.
    connect(gbUseLineColors, &QGroupBox::toggled, this, [this](bool on) {
        schedule_.UseLineColors = on;
        redraw();
    });
    // The group box gets its own vertical layout before the check boxes below are created with it
    // as their parent.
    new QVBoxLayout(gbUseLineColors);
    auto check = [&](const char* name, const QString& caption, bool TGraphicSchedule::*field) {
        addCheckSetting(
            name, caption, schedule_.*field, [this, field](bool on) { schedule_.*field = on; },
            gbUseLineColors);
    };
    check("cbLineColorsForLines", QStringLiteral("Linien"), &TGraphicSchedule::LineColorsForLines);
    check("cbLineColorsForLinesOutside", QStringLiteral("Linien, Rahmen"),
          &TGraphicSchedule::LineColorsForLinesOutside);
    check("cbLineColorsForStart", QStringLiteral("Startpunkte"),
          &TGraphicSchedule::LineColorsForStart);
    check("cbLineColorsForStartOutside", QStringLiteral("Startpunkte, Rahmen"),
          &TGraphicSchedule::LineColorsForStartOutside);
    check("cbLineColorsForEnd", QStringLiteral("Endpunkte"), &TGraphicSchedule::LineColorsForEnd);
    check("cbLineColorsForEndOutside", QStringLiteral("Endpunkte, Rahmen"),
          &TGraphicSchedule::LineColorsForEndOutside);
    settingsForm()->addRow(gbUseLineColors);

    cbGraphicScheduleColors = new QComboBox(panel);
    cbGraphicScheduleColors->setObjectName(QStringLiteral("cbGraphicScheduleColors"));
    // The twelve captions must stay in the order of kColorFields, since chosenColor maps the
    // current index straight to that table; a reordered caption would edit the wrong colour.
    cbGraphicScheduleColors->addItems(
        {QStringLiteral("Hintergrund"), QStringLiteral("Stations-Text"),
         QStringLiteral("Zeit-Text"), QStringLiteral("Stations-Linien"),
         QStringLiteral("Zeit-Linien"), QStringLiteral("Zeit-Zwischenschritte"),
         QStringLiteral("Startpunkte"), QStringLiteral("Startpunktet, aussen"),
         QStringLiteral("Endpunkte"), QStringLiteral("Endpunkte, aussen"), QStringLiteral("Linien"),
         QStringLiteral("Linien, aussen")});
    auto* lColors = new QLabel(QStringLiteral("Farben:"), panel);
    lColors->setObjectName(QStringLiteral("lGraphicScheduleColors"));
    lColors->setBuddy(cbGraphicScheduleColors);
    settingsForm()->addRow(lColors, cbGraphicScheduleColors);
    cobGraphicScheduleColor = new ColorComboBox(panel);
    cobGraphicScheduleColor->setObjectName(QStringLiteral("cobGraphicScheduleColor"));
    PrepareColorBox(cobGraphicScheduleColor);
    settingsForm()->addRow(QString(), cobGraphicScheduleColor);
    // Changing the list entry only makes the colour box show that entry's stored colour; nothing
    // in schedule_ changes.
    connect(cbGraphicScheduleColors, &QComboBox::currentIndexChanged, this,
            [this] { showChosenColor(); });
    // activated is emitted only when the user picks an entry, so the box being set by
    // showChosenColor never writes back into schedule_.
    connect(cobGraphicScheduleColor, &QComboBox::activated, this,
            &TfmGraphicSchedule::cobColorChange);
    cbGraphicScheduleColors->setCurrentIndex(0);
    // Adding the first item already made index 0 current, so setCurrentIndex(0) emits no change
    // and the colour box is filled by this explicit call.
    showChosenColor();
}

// Points into schedule_, or null when no entry is chosen (index -1) or the index lies beyond
// kColorFields.
QColor* TfmGraphicSchedule::chosenColor() {
    const int index = cbGraphicScheduleColors->currentIndex();
    if (index < 0 || index >= int(std::size(kColorFields)))
        return nullptr;
    return &(schedule_.*kColorFields[index]);
}

void TfmGraphicSchedule::showChosenColor() {
    if (const QColor* color = chosenColor())
        selectColorInBox(cobGraphicScheduleColor, qColorToColorValue(*color));
}

void TfmGraphicSchedule::cobColorChange(int index) {
    QColor* color = chosenColor();
    if (!color)
        return;
    // The custom entry opens a picker seeded with the stored colour; cancelling gives an invalid
    // colour, and the box is set back to the stored one with schedule_ untouched.
    if (index == kCustomColorIndex) {
        const QColor picked = ColorComboBox::pickCustomColor(*color, this);
        if (!picked.isValid()) {
            showChosenColor();
            return;
        }
        // On success the custom entry takes the picked colour, so colorBoxValue below reads it
        // like any other entry.
        setCustomColorOfBox(cobGraphicScheduleColor, qColorToColorValue(picked));
    }
    const int value = colorBoxValue(cobGraphicScheduleColor, index);
    // A negative value leaves the stored colour and the picture unchanged.
    if (value < 0)
        return;
    *color = colorToQColor(value);
    redraw();
}

ResultViewPicture TfmGraphicSchedule::makePicture(const ResultViewInput& input, int count) {
    // The count is stored in schedule_ before building, so schedule_ keeps the count of the last
    // picture made.
    schedule_.ConnectionCount = count;
    return GraphicSchedulePicture(input, schedule_);
}

} // namespace ruvitrax
