/*
 * Keeps per-map style flags in their own table file, one row per map keyed by LineMapID with one
 * Boolean column per flag. The kFlags list pairs each column name with a member pointer, so field
 * definitions, defaults, reading and writing all walk the same list and stay in step. Both public
 * functions build a fresh table and load the whole file. Read copies one row's flags. Store
 * changes one row and writes the whole file back.
 */
#include "store/line_map_style.h"

#include "store/project_paths.h"
#include "store/ptf_table_io.h"
#include "store/table.h"

#include <QFileInfo>

namespace ruvitrax {

namespace {

constexpr const char* kFileName = "line_map_style.ptf";

struct Flag {
    const char* field;
    bool TLineMapStyle::*member;
};
// List order is the column order after LineMapID; each member pointer lets the loops read or set
// the struct field without naming it.
constexpr Flag kFlags[] = {
    {"StationMarks", &TLineMapStyle::StationMarks},
    {"LabelHalo", &TLineMapStyle::LabelHalo},
    {"AutoLabels", &TLineMapStyle::AutoLabels},
    {"ScaledLabelDistance", &TLineMapStyle::ScaledLabelDistance},
    {"RoundedBends", &TLineMapStyle::RoundedBends},
    {"Title", &TLineMapStyle::Title},
    {"Legend", &TLineMapStyle::Legend},
};

void defineFields(Table& table) {
    table.addFieldDef(QStringLiteral("LineMapID"), FieldType::Integer);
    for (const Flag& flag : kFlags)
        table.addFieldDef(QString::fromLatin1(flag.field), FieldType::Boolean);
    table.addIndexDef(QStringLiteral("idxLineMapID"), QStringLiteral("LineMapID"), true);
    table.createEmpty();
}

// The file's rows; false when it exists but cannot be read. Columns a later version adds are
// left out, columns the file lacks are off.
bool loadStyles(Table& table) {
    defineFields(table);
    const QString path = projectFilePath(QString::fromLatin1(kFileName));
    // Without a project folder, or a file, no map has a style yet.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    // One default per flag, each in the form "Legend=false".
    QStringList defaults;
    for (const Flag& flag : kFlags)
        defaults.append(QString::fromLatin1(flag.field) + QStringLiteral("=false"));
    return LoadPtfWithDefaults(path, table, false, defaults);
}

} // namespace

bool ReadLineMapStyle(int mapID, TLineMapStyle& style) {
    // Reset first, so a missing row or a failed load leaves the plain style.
    style = TLineMapStyle{};
    Table table(QStringLiteral("cdsLineMapStyle"));
    if (!loadStyles(table))
        return false;
    table.open();
    table.setIndexName(QStringLiteral("idxLineMapID"));
    if (table.findKey({FieldValue(qint64(mapID))}))
        for (const Flag& flag : kFlags)
            style.*flag.member = table.fieldByName(QString::fromLatin1(flag.field)).asBoolean();
    table.close();
    return true;
}

bool StoreLineMapStyle(int mapID, const TLineMapStyle& style) {
    Table table(QStringLiteral("cdsLineMapStyle"));
    if (!loadStyles(table))
        return false;
    table.open();
    table.setIndexName(QStringLiteral("idxLineMapID"));
    const bool found = table.findKey({FieldValue(qint64(mapID))});
    // A style with every flag off is kept as no row at all, which Read turns back into the plain
    // style; with no row to remove there is nothing to write.
    if (!style.any()) {
        if (!found) {
            table.close();
            return true;
        }
        table.remove();
    } else {
        if (found)
            table.edit();
        else
            table.append();
        table.fieldByName(QStringLiteral("LineMapID")).setInteger(mapID);
        for (const Flag& flag : kFlags)
            table.fieldByName(QString::fromLatin1(flag.field)).setBoolean(style.*flag.member);
        table.post();
    }
    table.close();
    const QString path = projectFilePath(QString::fromLatin1(kFileName));
    // The whole table, with every map's row, is written back; without a project folder the change
    // cannot be kept and false is returned.
    return !path.isEmpty() && SavePtfTable(path, table);
}

} // namespace ruvitrax
