/*
 * Creates and renames rows of cdsLines and stores or reads a line's own colour in cdsLineGraphic.
 * Creating and renaming first refuse when cdsLines could not be read and check the name with
 * lineNameTaken. They then change the row and write lines.ptf; if that write fails, they return
 * the in-memory row to its state before the change. The colour choice either hands over to
 * SetLineColor or deletes the line's rows in cdsLineGraphic, so that LineColor falls back to the
 * preferences colour.
 */
#include "store/line_edits.h"

#include "store/data_module.h"
#include "store/line_colors.h"
#include "store/next_id.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "store/table_row_helpers.h"
#include "util/messages.h"

namespace ruvitrax {

namespace {

bool lineNameTaken(const QString& name) {
    // An exact match on idxLineName; the table is closed again before returning.
    const bool taken = openAndFind(dm1().cdsLines, QStringLiteral("idxLineName"), {name});
    dm1().cdsLines.close();
    return taken;
}

} // namespace

Creation CreateLine(const QString& name) {
    // An unreadable lines table is reported as WriteFailed.
    if (refuseUnreadableTables({&Tdm1::cdsLines}))
        return {CreateResult::WriteFailed};
    if (lineNameTaken(name))
        return {CreateResult::NameTaken};
    Table& lines = dm1().cdsLines;
    const int id = nextIdOf(lines);
    lines.append();
    lines.fieldByName("ID").setInteger(id);
    lines.fieldByName("Line").setString(name);
    // A failed post is cancelled so that the half-built row does not stay in the table.
    if (!lines.post()) {
        lines.cancel();
        lines.close();
        return {CreateResult::WriteFailed};
    }
    lines.close();
    if (!SaveLines()) {
        ShowMessage(QStringLiteral("Error saving the file %1").arg(QStringLiteral("lines.ptf")));
        // The new row is found by its ID and removed, leaving the table as it was before the call.
        if (openAndFind(lines, QStringLiteral("idxID"), {qint64(id)}))
            lines.remove();
        lines.close();
        return {CreateResult::WriteFailed};
    }
    return {CreateResult::Created, id};
}

RenameResult RenameLine(const QString& oldName, const QString& newName) {
    // Checked before any table check, so renaming to the same name never touches a file.
    if (oldName == newName)
        return RenameResult::Unchanged;
    if (refuseUnreadableTables({&Tdm1::cdsLines}))
        return RenameResult::WriteFailed;
    // Example: "  " trims to empty and is refused as EmptyName.
    if (newName.trimmed().isEmpty())
        return RenameResult::EmptyName;
    // A name held by any line gives Refused, before the old name is looked up.
    if (lineNameTaken(newName))
        return RenameResult::Refused;
    Table& lines = dm1().cdsLines;
    if (!openAndFind(lines, QStringLiteral("idxLineName"), {oldName})) {
        lines.close();
        return RenameResult::Refused;
    }
    const auto before = lines.currentValues();
    lines.edit();
    lines.fieldByName("Line").setString(newName);
    lines.post();
    lines.close();
    if (!SaveLines()) {
        // After the failed write the row carries the new name, so it is found by newName and given
        // its old values back.
        if (openAndFind(lines, QStringLiteral("idxLineName"), {newName}))
            restoreCurrentRow(lines, before);
        lines.close();
        return RenameResult::WriteFailed;
    }
    return RenameResult::Renamed;
}

bool StoreLineColorChoice(int lineId, bool useStandardColor, int red, int green, int blue) {
    if (refuseUnreadableTables({&Tdm1::cdsLineGraphic}))
        return false;
    if (!useStandardColor)
        return SetLineColor(lineId, red, green, blue);
    // Standard colour: the rows keyed by this line ID are deleted, then line_graphic.ptf is
    // written.
    deleteRowsWithKey(dm1().cdsLineGraphic, QStringLiteral("idxLineID"), {qint64(lineId)});
    dm1().cdsLineGraphic.close();
    return SaveLineGraphic();
}

bool LineOwnColor(int lineId, int& red, int& green, int& blue) {
    Table& g = dm1().cdsLineGraphic;
    // red, green and blue stay untouched when the line has no row of its own.
    const bool found = openAndFind(g, QStringLiteral("idxLineID"), {qint64(lineId)});
    if (found) {
        red = int(g.fieldByName("ColorRed").asInteger());
        green = int(g.fieldByName("ColorGreen").asInteger());
        blue = int(g.fieldByName("ColorBlue").asInteger());
    }
    g.close();
    return found;
}

} // namespace ruvitrax
