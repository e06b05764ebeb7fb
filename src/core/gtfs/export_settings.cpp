/*
 * Stores the GTFS export options as a one-row table file in the project folder and reads them
 * back. Both functions define the same six fields. Saving first loads the existing file, so a file
 * that cannot be read is never overwritten. It then writes a fresh single-row table.
 */
#include "gtfs/export_settings.h"

#include "store/project_paths.h"
#include "store/ptf_table_io.h"

#include <QFileInfo>

namespace ruvitrax::gtfs {

namespace {

QString settingsPath() {
    return projectFilePath(QStringLiteral("gtfs_export.ptf"));
}

void defineSettings(Table& table) {
    table.addFieldDef(QStringLiteral("StartDate"), FieldType::Text, 10);
    table.addFieldDef(QStringLiteral("EndDate"), FieldType::Text, 10);
    table.addFieldDef(QStringLiteral("AgencyName"), FieldType::Text, 120);
    table.addFieldDef(QStringLiteral("AgencyUrl"), FieldType::Text, 255);
    table.addFieldDef(QStringLiteral("Timezone"), FieldType::Text, 64);
    table.addFieldDef(QStringLiteral("RouteType"), FieldType::Integer);
    table.createEmpty();
}

} // namespace

bool LoadExportSettings(ExportOptions& options) {
    // Options are reset first, so a missing file or an empty table leaves the defaults.
    options = ExportOptions();
    const QString path = settingsPath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return true;
    Table table(QStringLiteral("cdsGtfsExport"));
    defineSettings(table);
    if (!LoadPtfIntoTable(path, table))
        return false;
    table.open();
    table.first();
    if (table.eof())
        return true;
    // Dates are kept as ISO text; empty or unreadable text gives an invalid date.
    options.start = QDate::fromString(table.fieldByName("StartDate").asString(), Qt::ISODate);
    options.end = QDate::fromString(table.fieldByName("EndDate").asString(), Qt::ISODate);
    options.agencyName = table.fieldByName("AgencyName").asString();
    options.agencyUrl = table.fieldByName("AgencyUrl").asString();
    options.timezone = table.fieldByName("Timezone").asString();
    // An empty RouteType keeps the default type.
    if (!table.fieldByName("RouteType").isNull())
        options.routeType = int(table.fieldByName("RouteType").asInteger());
    return true;
}

bool SaveExportSettings(const ExportOptions& options) {
    ExportOptions stored;
    // The loaded values are not used; the load is there only to refuse writing over a file that
    // cannot be read.
    if (settingsPath().isEmpty() || !LoadExportSettings(stored))
        return false;
    Table table(QStringLiteral("cdsGtfsExport"));
    defineSettings(table);
    table.open();
    // An invalid date is written as empty text.
    table.appendValues({FieldValue(options.start.toString(Qt::ISODate)),
                        FieldValue(options.end.toString(Qt::ISODate)),
                        FieldValue(options.agencyName), FieldValue(options.agencyUrl),
                        FieldValue(options.timezone), FieldValue(qint64(options.routeType))});
    return SavePtfTable(settingsPath(), table);
}

} // namespace ruvitrax::gtfs
