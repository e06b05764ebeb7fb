/*
 * Implements the map command, which lists a project's line maps, draws one stored map into a
 * picture, SVG or PDF file, or hands an --auto request to CreateAutoMapFromCommandLine.
 * readArguments first turns the options into a MapArguments, validating each value and refusing
 * contradictory combinations before the project is touched. runMapCommand then checks the project
 * file, loads it with messages recorded and echoed to standard error, and dispatches. Argument
 * mistakes and unknown maps give exit code 2; failures to read or draw give 1.
 */
#include "auto_map_option.h"
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

#include "linemap/line_map_content.h"
#include "linemap/line_map_export.h"
#include "linemap/output_size.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "util/messages.h"
#include "util/picture_export.h"

#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace ruvitrax::cli {

namespace {

constexpr const char* kUsage =
    "map PROJECT.ppr --list\n"
    "       ruvitrax map PROJECT.ppr --map NAME --out FILE.(png|jpg|bmp|svg|pdf)\n"
    "         [--zoom FACTOR | --width PIXELS | --height PIXELS]\n"
    "         [--layers raster,image,lines,stations,interchanges] [--verbose]\n"
    "       ruvitrax map PROJECT.ppr --auto NAME [--lines A,B,...] [--grid PIXELS] [--out FILE]";

// Options after validation. A value of 0 in zoom, width, height or grid means the option was not
// given, and a null autoName means no --auto.
struct MapArguments {
    QString project;
    bool list = false;
    QString map;
    QString out;
    double zoom = 0;
    int width = 0;
    int height = 0;
    TShowElements layers = kShowPrintElements;
    bool verbose = false;
    QString autoName; // --auto: a new map drawn automatically
    QString lines;    // null: all lines
    int grid = 0;
};

// Accepts any number in (0, 1e6], such as 0.25 or 3. Zero, negative numbers and text that is not a
// number are refused with a message naming the option.
bool positiveNumber(const QString& option, const QString& text, double& value) {
    bool ok = false;
    value = text.toDouble(&ok);
    if (ok && value > 0 && value <= 1e6)
        return true;
    std::fprintf(stderr, "ruvitrax map: %s takes a positive number\n", qPrintable(option));
    return false;
}

// Sizes in pixels: a fraction would be cut to a size of its own (0.5 to no size at all).
bool wholePixels(const QString& option, const QString& text, double& value) {
    // Example: " 800 " gives 800 after trimming, while 2.5 or 0 is refused, because toInt needs a
    // whole number and the range starts at 1.
    bool ok = false;
    const int pixels = text.trimmed().toInt(&ok);
    if (ok && pixels >= 1 && pixels <= 1'000'000) {
        value = pixels;
        return true;
    }
    std::fprintf(stderr, "ruvitrax map: %s takes a whole number of pixels from 1\n",
                 qPrintable(option));
    return false;
}

// Builds the layer bit set from a comma-separated list; the defaults in layers are replaced, not
// added to. Names must match exactly after each part is trimmed, so "lines, stations" gives those
// two bits and "Lines" is unknown. A repeated name only sets its bit again.
bool parseLayers(const QString& text, TShowElements& layers) {
    static const std::pair<const char*, TShowElement> names[] = {
        {"raster", SHOW_RASTER},
        {"image", SHOW_IMAGE},
        {"lines", SHOW_LINES},
        {"stations", SHOW_STATIONS},
        {"interchanges", SHOW_MULTIPLE_STATIONS},
    };
    layers = 0;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool known = false;
        for (const auto& [name, element] : names)
            if (part.trimmed() == QLatin1String(name)) {
                layers |= showElementBit(element);
                known = true;
            }
        if (!known) {
            std::fprintf(stderr,
                         "ruvitrax map: unknown layer \"%s\" (raster, image, lines, stations, "
                         "interchanges)\n",
                         qPrintable(part));
            return false;
        }
    }
    // Drawing nothing at all is never what was meant.
    if (layers == 0) {
        std::fprintf(stderr, "ruvitrax map: --layers names no layer (raster, image, lines, "
                             "stations, interchanges)\n");
        return false;
    }
    return true;
}

void defineOptions(CommandLine& line) {
    line.flag("list", "list the maps: ID, name, size and the number of lines drawn")
        .option("map", "NAME", "the map to draw, by its name or ID")
        .option("out", "FILE", "the picture, SVG or PDF file to draw into")
        .option("zoom", "FACTOR", "the map's size times this")
        .option("width", "PIXELS", "this width, the height in proportion")
        .option("height", "PIXELS", "this height, the width in proportion")
        .option("layers", "LIST", "what to draw: raster, image, lines, stations, interchanges")
        .flag("verbose", "say the size drawn and the names that found no free place")
        .option("auto", "NAME", "draw a new map of that name automatically")
        .option("lines", "A,B,...", "with --auto: the lines to draw, by name (all by default)")
        .option("grid", "PIXELS", "with --auto: the raster of the new map")
        .arguments({QStringLiteral("PROJECT.ppr")});
}

// False, with the refusal printed, when the options do not make a list or a drawing.
bool readArguments(const CommandLine& line, MapArguments& a) {
    a.project = line.argument(0);
    a.list = line.isSet("list");
    a.verbose = line.isSet("verbose");
    a.map = line.value("map");
    a.out = line.value("out");
    int sizeOptions = 0;
    // Each size option given is counted and checked on its own: --zoom as a positive number,
    // --width and --height as whole pixels. The count is compared only after --auto has been
    // handled.
    for (const char* option : {"zoom", "width", "height"}) {
        if (!line.isSet(option))
            continue;
        ++sizeOptions;
        const QString name = QStringLiteral("--") + QLatin1String(option);
        double number = 0;
        const bool zoom = option == std::string_view("zoom");
        if (!(zoom ? positiveNumber(name, line.value(option), number)
                   : wholePixels(name, line.value(option), number))) {
            line.printUsage(stderr);
            return false;
        }
        if (zoom)
            a.zoom = number;
        else if (option == std::string_view("width"))
            a.width = int(number);
        else
            a.height = int(number);
    }
    if (line.isSet("layers") && !parseLayers(line.value("layers"), a.layers)) {
        line.printUsage(stderr);
        return false;
    }
    // --auto returns here, before the list and size checks below. --out may be empty in this mode,
    // and combining --auto with --list, --map, a size option or --layers is refused.
    if (line.isSet("auto")) {
        a.autoName = line.value("auto");
        if (line.isSet("lines"))
            a.lines = line.value("lines");
        double grid = 0;
        if (line.isSet("grid") &&
            !wholePixels(QStringLiteral("--grid"), line.value("grid"), grid)) {
            line.printUsage(stderr);
            return false;
        }
        a.grid = int(grid);
        if (a.list || !a.map.isEmpty() || sizeOptions > 0 || line.isSet("layers")) {
            line.refuse(QStringLiteral("--auto takes only --lines, --grid and --out"));
            return false;
        }
        return true;
    }
    // Without --auto, --lines and --grid have no meaning, so they are refused rather than ignored.
    if (line.isSet("lines") || line.isSet("grid")) {
        line.refuse(QStringLiteral("--lines and --grid belong to --auto"));
        return false;
    }
    if (sizeOptions > 1) {
        line.refuse(QStringLiteral("give only one of --zoom, --width and --height"));
        return false;
    }
    // Exactly one mode must be chosen: --list alone, or --map together with --out. For example,
    // --list --out x.png fails the first test, --map M alone fails the second, and no option at
    // all fails the first, because list is false and map and out are both empty.
    if (a.list == !(a.map.isEmpty() && a.out.isEmpty()) ||
        (!a.list && (a.map.isEmpty() || a.out.isEmpty()))) {
        line.refuse(QStringLiteral("give --list, or --map with --out"));
        return false;
    }
    return true;
}

// Lines drawn on a map: those with at least one section on it.
int drawnLineCount(const LineMapContent& content) {
    int count = 0;
    for (const MapLine& line : content.Lines)
        count += line.Sections.empty() ? 0 : 1;
    return count;
}

// IDs and names are gathered and the table is closed before any map is loaded, so
// LoadLineMapForDrawing never runs while this loop walks cdsLineMaps. A map whose drawing data
// cannot be loaded is still listed, with "no preferences" and 0 lines; listing always returns 0.
int listMaps(std::FILE* out) {
    Tdm1& dm = dm1();
    std::vector<std::pair<int, QString>> maps;
    dm.cdsLineMaps.open();
    dm.cdsLineMaps.setIndexName(QStringLiteral("idxID"));
    for (dm.cdsLineMaps.first(); !dm.cdsLineMaps.eof(); dm.cdsLineMaps.next())
        maps.emplace_back(int(dm.cdsLineMaps.fieldByName(QStringLiteral("ID")).asInteger()),
                          dm.cdsLineMaps.fieldByName(QStringLiteral("Name")).asString());
    dm.cdsLineMaps.close();
    for (const auto& [id, name] : maps) {
        TLineMapPrefs prefs;
        LineMapContent content;
        if (LoadLineMapForDrawing(id, prefs, content))
            std::fprintf(out, "%d\t%s\t%dx%d\t%d lines\n", id, qPrintable(name), prefs.Width,
                         prefs.Height, drawnLineCount(content));
        else
            std::fprintf(out, "%d\t%s\tno preferences\t%d lines\n", id, qPrintable(name), 0);
    }
    return 0;
}

// LineMapIdByName is tried first. Only if it gives -1 are the maps scanned in ID order, and the
// first one whose name equals the text ignoring case, or whose ID equals the text read as a
// number, wins. For example, "7" finds the map with ID 7 unless a map earlier in ID order is named
// "7". Returns -1 when nothing matches.
int findMap(const QString& name) {
    const int id = LineMapIdByName(name);
    if (id != -1)
        return id;
    // Map names are told apart without regard to case, as the map list keeps them; a map may
    // also be named by its ID.
    bool isNumber = false;
    const int number = name.toInt(&isNumber);
    Tdm1& dm = dm1();
    Table& maps = dm.cdsLineMaps;
    maps.open();
    maps.setIndexName(QStringLiteral("idxID"));
    int found = -1;
    for (maps.first(); !maps.eof() && found == -1; maps.next()) {
        const int mapID = int(maps.fieldByName(QStringLiteral("ID")).asInteger());
        if (maps.fieldByName(QStringLiteral("Name"))
                    .asString()
                    .compare(name, Qt::CaseInsensitive) == 0 ||
            (isNumber && mapID == number))
            found = mapID;
    }
    maps.close();
    return found;
}

int drawMap(const MapArguments& a, std::FILE* out) {
    const int mapID = findMap(a.map);
    if (mapID == -1) {
        std::fprintf(stderr, "ruvitrax map: the project has no map \"%s\"\n", qPrintable(a.map));
        return 2;
    }
    // The file format is checked before the map is loaded, so a wrong extension costs no loading
    // and gives exit code 2, like an unknown map.
    if (PictureFileFormatOf(a.out) == PictureFileFormat::Unknown) {
        std::fprintf(stderr,
                     "ruvitrax map: %s: give a file ending in .png, .jpg, .bmp, .svg or "
                     ".pdf\n",
                     qPrintable(a.out));
        return 2;
    }
    TLineMapPrefs prefs;
    LineMapContent content;
    QString error;
    if (!LoadLineMapForDrawing(mapID, prefs, content, &error)) {
        std::fprintf(stderr, "ruvitrax map: %s\n", qPrintable(error));
        return 1;
    }
    // A map without a size explains every fault of its drawing: say so alone.
    if (const QString fault = LineMapSizeFault(prefs); !fault.isEmpty()) {
        std::fprintf(stderr, "ruvitrax map: %s\n", qPrintable(fault));
        return 1;
    }
    // Problems found in the content are reported but do not stop the drawing.
    for (const QString& problem : content.Problems)
        std::fprintf(stderr, "ruvitrax map: %s\n", qPrintable(problem));

    // A zoom that makes a side longer than any image can be is a mistake in the arguments.
    const double zoomedWidth = a.zoom * std::max(prefs.Width, 0);
    const double zoomedHeight = a.zoom * std::max(prefs.Height, 0);
    if (zoomedWidth > kMaxMapOutputPixels || zoomedHeight > kMaxMapOutputPixels) {
        std::fprintf(stderr,
                     "ruvitrax map: --zoom %g makes the map of %dx%d pixels %.0fx%.0f pixels, "
                     "more than the maximum image size of 530 megapixels\n",
                     a.zoom, prefs.Width, prefs.Height, zoomedWidth, zoomedHeight);
        std::fprintf(stderr, "usage: ruvitrax %s\n", kUsage);
        return 2;
    }
    // Without a size option, the stored size is drawn at zoom 1. Otherwise exactly one of zoom,
    // width or height applies, since readArguments refused more than one. Zoom is passed as a
    // percentage, so --zoom 1.5 becomes 150.
    MapOutputSize size{1.0, prefs.Width, prefs.Height};
    if (a.zoom > 0)
        size = OutputSizeFromZoomPercent(a.zoom * 100.0, prefs.Width, prefs.Height);
    else if (a.width > 0)
        size = OutputSizeFromWidth(a.width, prefs.Width, prefs.Height);
    else if (a.height > 0)
        size = OutputSizeFromHeight(a.height, prefs.Width, prefs.Height);
    // OutputSizeAllowed judges the computed size; the message tells an empty result, with a side
    // of 0 or less, apart from one that is too large.
    if (!OutputSizeAllowed(size)) {
        std::fprintf(stderr, "ruvitrax map: %dx%d: %s\n", size.Width, size.Height,
                     size.Width > 0 && size.Height > 0
                         ? "Value above maximum image size (width x height) of 530 megapixels"
                         : "the image would be empty");
        return 1;
    }
    LineMapDrawOptions options;
    options.ShowElements = a.layers;
    options.Zoom = size.Zoom;
    options.Width = size.Width;
    options.Height = size.Height;
    QStringList unplaced;
    // The exporter fills unplaced with the names that found no free place; it is read only for
    // --verbose.
    options.UnplacedNames = &unplaced;
    QString warning;
    if (!ExportLineMap(a.out, content, prefs, options, &error, &warning)) {
        std::fprintf(stderr, "ruvitrax map: %s\n", qPrintable(error));
        return 1;
    }
    // A warning is printed, but the export still counts as done and the exit code is 0.
    if (!warning.isEmpty())
        std::fprintf(stderr, "ruvitrax map: %s\n", qPrintable(warning));
    if (a.verbose) {
        std::fprintf(out, "%s: %dx%d pixels, %s\n", qPrintable(a.out), size.Width, size.Height,
                     content.Style.AutoLabels ? "names placed automatically"
                                              : "names placed by the map's rules");
        // Overlaps are reported as a number only when the map has a publishing style; without one
        // the count is not given, though the unplaced names are still listed.
        if (content.Style.any())
            std::fprintf(out, "label overlaps: %d\n", int(unplaced.size()));
        else
            std::fprintf(out, "label overlaps: not counted (the map has no publishing style)\n");
        for (const QString& name : unplaced)
            std::fprintf(out, "  no free place for \"%s\"\n", qPrintable(name));
    }
    return 0;
}

} // namespace

int runMapCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("map", kUsage,
                     "Lists the line maps, or draws one into a picture, an SVG or a PDF file; "
                     "an unknown map\ngives exit code 2.");
    defineOptions(line);
    if (!line.read(args))
        return line.exitCode();
    MapArguments a;
    // readArguments has already printed its refusal. Argument errors give exit code 2, while a
    // missing project file gives 1.
    if (!readArguments(line, a))
        return 2;
    if (!QFileInfo(a.project).isFile()) {
        std::fprintf(stderr, "ruvitrax map: %s is not a file\n", qPrintable(a.project));
        return 1;
    }
    RecordingMessageSink sink;
    bool loaded = false;
    {
        // The guard stays in place for the whole dispatch: messages from the load are printed to
        // standard error straight away, and the chosen action runs inside the same scope.
        ScopedMessageSink guard(&sink);
        loaded = LoadProject(QFileInfo(a.project).absoluteFilePath());
        for (const QString& message : sink.messages)
            std::fprintf(stderr, "ruvitrax map: %s\n", qPrintable(message));
        if (!loaded) {
            std::fprintf(stderr, "ruvitrax map: %s cannot be read\n", qPrintable(a.project));
            return 1;
        }
        if (a.list)
            return listMaps(out);
        if (!a.autoName.isNull())
            return CreateAutoMapFromCommandLine(a.autoName, a.lines, a.grid, a.out, out);
        return drawMap(a, out);
    }
}

} // namespace ruvitrax::cli
