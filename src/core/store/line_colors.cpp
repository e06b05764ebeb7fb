/*
 * Reads and sets a line's own drawing colour in cdsLineGraphic, falling back to the colour stored
 * in cdsPrefs. Each function finds the row, reads or writes, and closes the tables it used before
 * returning.
 */
#include "store/line_colors.h"

#include "store/data_module.h"
#include "store/project_savers.h"
#include "store/table_row_helpers.h"
#include "util/color_helpers.h"

namespace ruvitrax {

namespace {

int colorOfRow(Table& table, const QString& prefix) {
    // For prefix "Color" this reads ColorRed, ColorGreen and ColorBlue and combines them into one
    // colour value.
    return MakeColor(int(table.fieldByName(prefix + QStringLiteral("Red")).asInteger()),
                     int(table.fieldByName(prefix + QStringLiteral("Green")).asInteger()),
                     int(table.fieldByName(prefix + QStringLiteral("Blue")).asInteger()));
}

bool findLine(Table& graphic, int lineID) {
    return openAndFind(graphic, QStringLiteral("idxLineID"), {FieldValue(qint64(lineID))});
}

} // namespace

int LineColor(int lineID) {
    Table& graphic = dm1().cdsLineGraphic;
    if (findLine(graphic, lineID)) {
        const int color = colorOfRow(graphic, QStringLiteral("Color"));
        graphic.close();
        return color;
    }
    // Closed on this path too, just as on the found path.
    graphic.close();
    Table& prefs = dm1().cdsPrefs;
    prefs.open();
    prefs.first();
    // An empty preferences table gives black, 0.
    const int color = prefs.eof() ? 0 : colorOfRow(prefs, QStringLiteral("LineColor"));
    prefs.close();
    return color;
}

bool SetLineColor(int lineID, int red, int green, int blue) {
    Table& graphic = dm1().cdsLineGraphic;
    const bool existed = findLine(graphic, lineID);
    // Old values are captured only for an existing row, so that a failed save can put them back.
    std::vector<FieldValue> before;
    if (existed) {
        before = graphic.currentValues();
        graphic.edit();
    } else {
        graphic.append();
        graphic.fieldByName(QStringLiteral("LineID")).setInteger(lineID);
    }
    graphic.fieldByName(QStringLiteral("ColorRed")).setInteger(red);
    graphic.fieldByName(QStringLiteral("ColorGreen")).setInteger(green);
    graphic.fieldByName(QStringLiteral("ColorBlue")).setInteger(blue);
    graphic.post();
    graphic.close();
    if (SaveLineGraphic())
        return true;
    // Keep memory and file in agreement.
    if (findLine(graphic, lineID)) {
        if (existed)
            restoreCurrentRow(graphic, before);
        else
            graphic.remove();
    }
    graphic.close();
    return false;
}

} // namespace ruvitrax
