/*
 * Renames old column names in the third line of a table file's text and leaves every other byte as
 * it was. thirdLine finds the byte range of that line under any of four line-break forms.
 * renameInThirdLine applies a list of substring replacements to that range, but only when a
 * trigger name appears in it. The two public byte functions supply the trigger and the rename
 * list. An empty result means no change is needed, which migrateMapStationPrefsFile uses to skip
 * the write.
 */
#include "store/line_map_key_migration.h"

#include "util/safe_file.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace ruvitrax {

namespace {

using Renames = std::initializer_list<std::pair<const char*, const char*>>;

// Start and end (before its line break) of the third line; nullopt when there is none.
std::optional<std::pair<qsizetype, qsizetype>> thirdLine(const QByteArray& bytes) {
    qsizetype start = 0;
    for (int line = 0; line < 3; ++line) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        if (line == 2)
            return std::make_pair(start, end);
        // A file whose first or second line has no break after it has no third line.
        if (end >= bytes.size())
            return std::nullopt;
        // CR LF, LF CR, a lone CR or a lone LF end one line.
        qsizetype next = end + 1;
        // A second break character is taken into the same break only if it differs from the first,
        // so "\n\n" ends two lines and counts an empty line.
        if (next < bytes.size() && (bytes[next] == '\r' || bytes[next] == '\n') &&
            bytes[next] != bytes[end])
            ++next;
        start = next;
    }
    return std::nullopt;
}

QByteArray renameInThirdLine(const QByteArray& bytes, const char* trigger, Renames renames) {
    const auto range = thirdLine(bytes);
    if (!range)
        return {};
    // The names line is taken without its break, and the rest of the file is joined around it
    // unchanged.
    QByteArray names = bytes.mid(range->first, range->second - range->first);
    if (!names.contains(trigger))
        return {};
    // Each pair replaces every occurrence of its old text in the line, in list order.
    for (const auto& [from, to] : renames)
        names.replace(from, to);
    return bytes.left(range->first) + names + bytes.mid(range->second);
}

} // namespace

QByteArray migratedLineMapPrefsBytes(const QByteArray& fileBytes) {
    // The trigger is the first old name, so a file with no StationWELineDistanceH left gives empty
    // and is not rewritten.
    return renameInThirdLine(fileBytes, "StationWELineDistanceH",
                             {
                                 {"StationWELineDistanceH", "StationWEOffsetX"},
                                 {"StationWELineDistanceV", "StationWEOffsetY"},
                                 {"StationNSLineDistanceH", "StationNSOffsetX"},
                                 {"StationNSLineDistanceV", "StationNSOffsetY"},
                                 {"StationNWSELineDistanceH", "StationNWSEOffsetX"},
                                 {"StationNWSELineDistanceV", "StationNWSEOffsetY"},
                                 {"StationSWNELineDistanceH", "StationSWNEOffsetX"},
                                 {"StationSWNELineDistanceV", "StationSWNEOffsetY"},
                                 {"MultiStationDistanceH", "MultiStationOffsetX"},
                                 {"MultiStationDistanceV", "MultiStationOffsetY"},
                             });
}

QByteArray migratedMapStationPrefsBytes(const QByteArray& fileBytes) {
    // Example: a column LineDistanceH becomes OffsetX and LineDistanceV becomes OffsetY.
    return renameInThirdLine(fileBytes, "LineDistanceH",
                             {
                                 {"LineDistanceH", "OffsetX"},
                                 {"LineDistanceV", "OffsetY"},
                             });
}

bool migrateMapStationPrefsFile(const QString& path) {
    QFile file(path);
    // A missing path, a folder or an unopenable file counts as nothing to migrate and gives true.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray migrated = migratedMapStationPrefsBytes(file.readAll());
    file.close();
    // Empty means there was no third line or no trigger in it, so nothing is written.
    if (migrated.isEmpty())
        return true;
    return writeFileSafely(path, migrated);
}

} // namespace ruvitrax
