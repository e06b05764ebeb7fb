/*
 * Lists the vehicle image files the website simulation expects and formats them as a text report.
 * VehiclePictureRows reads maps and lines from the data module's tables. Depending on whether
 * images are split by map, by line or both, it yields one row per map, per drawn line, per drawn
 * (map, line) pair, or a single row. VehicleTextReport lays out rows built with the same settings
 * under a heading that summarises those settings. Each table is opened and closed within one read.
 */
#include "website/vehicle_pictures.h"

#include "store/data_module.h"
#include "store/lookups.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace ruvitrax {

namespace {

const QString kAllMaps = QStringLiteral("All maps");
const QString kAllLines = QStringLiteral("All lines");

struct NamedId {
    int id;
    QString name;
};

// Reads ID and one name field of every record in the order of the given index, opening and closing
// the table around the scan.
std::vector<NamedId> rowsByName(Table& table, const QString& index, const QString& nameField) {
    std::vector<NamedId> rows;
    table.open();
    table.setIndexName(index);
    for (table.first(); !table.eof(); table.next())
        rows.push_back({int(table.fieldByName(QStringLiteral("ID")).asInteger()),
                        table.fieldByName(nameField).asString()});
    table.close();
    return rows;
}

// The (map, line) pairs of cdsLineMapLines in file order.
std::vector<std::pair<int, int>> drawnLines() {
    Table& mapLines = dm1().cdsLineMapLines;
    std::vector<std::pair<int, int>> pairs;
    mapLines.open();
    mapLines.setIndexName(QString());
    for (mapLines.first(); !mapLines.eof(); mapLines.next())
        pairs.emplace_back(int(mapLines.fieldByName(QStringLiteral("LineMapID")).asInteger()),
                           int(mapLines.fieldByName(QStringLiteral("LineID")).asInteger()));
    mapLines.close();
    return pairs;
}

QString blanks(qsizetype count) {
    // A count of zero or less, from a file name longer than the column width, gives no padding.
    return count > 0 ? QString(count, u' ') : QString();
}

} // namespace

QList<VehiclePictureRow> VehiclePictureRows(const VehiclePictureSettings& s) {
    const QString ext = QLatin1Char('.') + s.ImageFormat;
    QList<VehiclePictureRow> rows;
    if (!s.IsImageByMap && !s.IsImageByLine) {
        rows.append({kAllMaps, kAllLines, s.ImageName + ext});
        return rows;
    }
    const auto pairs = drawnLines();
    if (s.IsImageByMap) {
        const auto maps =
            rowsByName(dm1().cdsLineMaps, QStringLiteral("idxMapName"), QStringLiteral("Name"));
        for (const NamedId& map : maps) {
            const QString prefix = s.ImageName + QStringLiteral("_m") + QString::number(map.id);
            if (!s.IsImageByLine) {
                rows.append({map.name, kAllLines, prefix + ext});
                continue;
            }
            // A map with no drawn lines gives no row here, and a pair listed twice gives two
            // identical rows.
            for (const auto& [mapId, lineId] : pairs)
                if (mapId == map.id)
                    rows.append({map.name, LineNameById(lineId),
                                 prefix + QStringLiteral("_l") + QString::number(lineId) + ext});
        }
        // Sorting by map name, then line name and file name, replaces the pair order and keeps
        // each map's rows together for the report.
        if (s.IsImageByLine)
            std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
                return std::tie(a.mapName, a.lineName, a.fileName) <
                       std::tie(b.mapName, b.lineName, b.fileName);
            });
        return rows;
    }
    // Only lines drawn on at least one map get a row, in line-name order; the set makes each line
    // appear once however many maps draw it.
    std::set<int> drawn;
    for (const auto& pair : pairs)
        drawn.insert(pair.second);
    const auto lines =
        rowsByName(dm1().cdsLines, QStringLiteral("idxLineName"), QStringLiteral("Line"));
    for (const NamedId& line : lines)
        if (drawn.count(line.id))
            rows.append({kAllMaps, line.name,
                         s.ImageName + QStringLiteral("_l") + QString::number(line.id) + ext});
    return rows;
}

QStringList VehicleTextReport(const VehiclePictureSettings& s, const QList<VehiclePictureRow>& rows,
                              const QString& projectFile, const QString& websiteDir) {
    QStringList lines{
        QStringLiteral("Current vehicle settings for the simulation:"),
        QString(),
        QStringLiteral("Project: ") + projectFile,
        QStringLiteral("Image name: ") + s.ImageName,
        QStringLiteral("Image format: ") + s.ImageFormat.toUpper(),
        QStringLiteral("Image size: ") + QString::number(s.ImageSize),
        QStringLiteral("Line maps: ") + (s.IsImageByMap
                                             ? QStringLiteral("Use separate images for each plan")
                                             : QStringLiteral("Use the same images for all maps")),
        QStringLiteral("Lines: ") + (s.IsImageByLine
                                         ? QStringLiteral("Use a separate image for each line")
                                         : QStringLiteral("Use the same image for all lines")),
        QStringLiteral("Background for transparent images: ") +
            (s.MapWhenTransparent ? QStringLiteral("Line map") : QStringLiteral("Vehicle Color")),
    };
    if (!websiteDir.isEmpty())
        lines << QStringLiteral("Directory for vehicle images: ") +
                     QDir::toNativeSeparators(websiteDir + QStringLiteral("/images/"));
    lines << QString() << QStringLiteral("------------------------------------------") << QString()
          << QStringLiteral("Required images for the simulation:");

    // A map heading is written whenever the map name changes from the previous row, which groups
    // the rows because VehiclePictureRows sorts them by map name first.
    if (s.IsImageByMap && s.IsImageByLine) {
        QString previousMap;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const VehiclePictureRow& row = rows[i];
            if (i == 0 || row.mapName != previousMap)
                lines << QString() << row.mapName + QLatin1Char(':');
            previousMap = row.mapName;
            // Padding aligns the line names. ImageName.size() - fileName.size() + 15 is 15 minus
            // the suffix length, so Bus and Bus_m3_l12.png (suffix 11 characters) get 4 blanks.
            lines << row.fileName + blanks(s.ImageName.size() - row.fileName.size() + 15) +
                         QLatin1Char('(') + row.lineName + QLatin1Char(')');
        }
    } else if (s.IsImageByMap) {
        for (const VehiclePictureRow& row : rows)
            lines << QString() << row.mapName + QLatin1Char(':')
                  << QStringLiteral("All lines: ") + row.fileName;
    } else if (s.IsImageByLine) {
        lines << QString() << QStringLiteral("All maps:");
        for (const VehiclePictureRow& row : rows)
            lines << row.fileName + blanks(s.ImageName.size() - row.fileName.size() + 10) +
                         QLatin1Char('(') + row.lineName + QLatin1Char(')');
    } else {
        lines << QString() << QStringLiteral("All maps + all lines:");
        // Without splits the rows hold the single shared image; an empty list prints only the
        // heading.
        if (!rows.isEmpty())
            lines << rows.first().fileName;
    }
    return lines;
}

} // namespace ruvitrax
