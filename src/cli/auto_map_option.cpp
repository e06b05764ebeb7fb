/*
 * Runs the automatic line map from the command line. It turns the --lines text into line IDs,
 * creates the map, prints its figure lines to out and reports each name without a free place on
 * stderr. When an output file is given, it then loads the new map and exports it with the print
 * elements. It returns 2 for an unknown line and 1 when creating, loading or exporting fails.
 */
#include "auto_map_option.h"

#include "linemap/auto_layout/auto_line_map.h"
#include "linemap/line_map_content.h"
#include "linemap/line_map_export.h"
#include "store/lookups.h"
#include "util/messages.h"

namespace ruvitrax::cli {

namespace {

// Line names as the lines editor shows them; a number that names no line is taken as an ID.
bool lineIDsOf(const QString& text, std::vector<int>& ids) {
    // A name is looked up first, and only then read as a number. "abc" is rejected because toInt
    // gives 0 and isNumber stays false. "-1" is rejected, and a number names a line only if
    // LineNameById finds one. Repeated names are added twice.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        int id = LineIdByName(name);
        bool isNumber = false;
        if (id == -1)
            id = name.toInt(&isNumber);
        if (id == -1 || (id == 0 && !isNumber) || (isNumber && LineNameById(id).isEmpty())) {
            std::fprintf(stderr, "ruvitrax map: the project has no line \"%s\"\n",
                         qPrintable(name));
            return false;
        }
        ids.push_back(id);
    }
    // This holds only when the text has no non-empty part, such as "" or ",,".
    if (ids.empty()) {
        std::fprintf(stderr, "ruvitrax map: --lines names no line\n");
        return false;
    }
    return true;
}

} // namespace

int CreateAutoMapFromCommandLine(const QString& name, const QString& lines, int grid,
                                 const QString& outFile, std::FILE* out) {
    AutoMapRequest request;
    request.Name = name;
    request.Grid = grid;
    // A null text leaves LineIDs empty, while an empty but non-null text reaches lineIDsOf and
    // fails there.
    if (!lines.isNull() && !lineIDsOf(lines, request.LineIDs))
        return 2;
    const AutoMapResult result = CreateAutoLineMap(request);
    // A MapID of -1 marks failure, and the reason is in Error.
    if (result.MapID == -1) {
        std::fprintf(stderr, "ruvitrax map: %s\n", qPrintable(result.Error));
        return 1;
    }
    for (const QString& line : AutoMapFigureLines(result.Figures))
        std::fprintf(out, "%s\n", qPrintable(line));
    // Names without a free place are only warnings, and the command still succeeds.
    for (const QString& overlapping : result.Figures.OverlappingNames)
        std::fprintf(stderr, "ruvitrax map: no free place for \"%s\"\n", qPrintable(overlapping));
    if (outFile.isEmpty())
        return 0;
    TLineMapPrefs prefs;
    LineMapContent content;
    QString error;
    if (!LoadLineMapForDrawing(result.MapID, prefs, content, &error)) {
        std::fprintf(stderr, "ruvitrax map: %s\n", qPrintable(error));
        return 1;
    }
    LineMapDrawOptions options;
    options.ShowElements = kShowPrintElements;
    QString warning;
    if (!ExportLineMap(outFile, content, prefs, options, &error, &warning)) {
        std::fprintf(stderr, "ruvitrax map: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace ruvitrax::cli
