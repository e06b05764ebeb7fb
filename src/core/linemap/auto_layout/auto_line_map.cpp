/*
 * Builds an automatic line map from the project's lines. ReadLayoutNetwork collects the chosen
 * lines as lists of indices into one shared station list, with station places projected to metres.
 * LayOutAutoMap runs the octilinear layout up to five times with growing station spacing and keeps
 * the try with the fewest names the renderer cannot place, using AutoLayoutContent to turn each
 * layout into renderer content for that check. CreateAutoLineMap chains these steps, then creates
 * the map and writes its style, drawn lines and station table in that order. Messages from the
 * store go into a sink, and that sink's text becomes the error when a step fails.
 */
#include "linemap/auto_layout/auto_line_map.h"

#include "linemap/editing/line_store.h"
#include "linemap/line_map_list.h"
#include "linemap/line_map_renderer.h"
#include "linemap/map_geometry.h"
#include "store/data_module.h"
#include "store/line_map_style.h"
#include "store/lookups.h"
#include "store/map_rows.h"
#include "store/project_savers.h"
#include "store/station_places.h"
#include "timetable/network_cascades.h"
#include "util/messages.h"

#include <QElapsedTimer>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace ruvitrax {

namespace {

// Where a station's point lies on a line's sections: the number of the first section that
// holds it, 0 for none.
int sectionHolding(const std::vector<MapSection>& sections, QPoint p) {
    // Sections are tried in vector order, so a point where two sections meet goes to the earlier
    // one. Sections built by sectionsOfChains number from 1, so 0 can only mean none.
    for (const MapSection& s : sections)
        if (PointOnSection(s.StartX, s.StartY, s.EndX, s.EndY, p.x(), p.y(), true))
            return s.SectionID;
    return 0;
}

// Each consecutive pair of points in a chain becomes one section. Every chain gets its own GroupID
// counted from 1, and SectionIDs run from 1 across all chains. Chains of 3 and 2 points give
// sections 1 and 2 in group 1 and section 3 in group 2; a one-point chain gives no section but
// still uses up a group number.
std::vector<MapSection> sectionsOfChains(const std::vector<std::vector<QPoint>>& chains) {
    std::vector<MapSection> sections;
    int group = 0;
    for (const auto& chain : chains) {
        ++group;
        for (size_t k = 0; k + 1 < chain.size(); ++k) {
            MapSection s;
            s.SectionID = int(sections.size()) + 1;
            s.GroupID = group;
            s.StartX = chain[k].x();
            s.StartY = chain[k].y();
            s.EndX = chain[k + 1].x();
            s.EndY = chain[k + 1].y();
            s.Degree = SectionDegree(s.StartX, s.StartY, s.EndX, s.EndY);
            sections.push_back(s);
        }
    }
    return sections;
}

// A new map's preferences where the defaults beside the program cannot be read.
void fillMissingPrefs(TLineMapPrefs& prefs) {
    // Only zero, negative or empty values are replaced, so anything read from the defaults is
    // kept.
    if (prefs.LineRasterWidth <= 0)
        prefs.LineRasterWidth = 20;
    if (prefs.LineDrawWidth <= 0)
        prefs.LineDrawWidth = 6;
    for (TLineMapFont* font : {&prefs.StationFont, &prefs.MultiStationFont, &prefs.LineTextFont})
        if (font->Name.isEmpty()) {
            font->Name = QStringLiteral("Arial");
            font->Size = 9;
        }
    if (prefs.BackgroundColor == 0)
        prefs.BackgroundColor = 0xFFFFFF;
}

// Room around the drawing for the widest name beside a station at its edge.
int nameMargin(const LayoutNetwork& network, const TLineMapPrefs& prefs) {
    QFont font = prefs.MultiStationFont.toQFont();
    // The size is taken at scale 1.0 and held at 1 pixel or more, so the metrics never come from a
    // zero-size font.
    font.setPixelSize(std::max(1, LineMapFontPixelSize(prefs.MultiStationFont, 1.0)));
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const LayoutNetwork::Station& s : network.Stations)
        widest = std::max(widest, metrics.horizontalAdvance(s.Name));
    // The widest name plus two line widths and 8 pixels: names up to 100 pixels wide with a line
    // width of 6 give 120.
    return widest + prefs.LineDrawWidth * 2 + 8;
}

} // namespace

QStringList AutoMapFigureLines(const AutoMapFigures& f) {
    return {
        QStringLiteral("off-grid sections: %1").arg(f.Layout.OffGridSections),
        QStringLiteral("corridor crossings: %1").arg(f.Layout.CorridorCrossings),
        QStringLiteral("line crossings: %1").arg(f.Layout.LineCrossings),
        QStringLiteral("bends per line: %1").arg(f.Layout.BendsPerLine, 0, 'f', 2),
        QStringLiteral("label overlaps: %1").arg(f.LabelOverlaps),
        QStringLiteral("smallest station spacing: %1").arg(f.Layout.SmallestStationSpacing),
        QStringLiteral("seconds: %1").arg(f.Seconds, 0, 'f', 3),
    };
}

bool ReadLayoutNetwork(const std::vector<int>& lineIDs, LayoutNetwork& network, QString& error) {
    // The network is cleared before anything else, so a false return leaves it empty; error is
    // only written on failure.
    network = {};
    std::vector<std::pair<int, QString>> lines;
    Table& table = dm1().cdsLines;
    table.open();
    // Reading through idxID gives the lines in ID order, which is the order kept when no IDs are
    // asked for.
    table.setIndexName(QStringLiteral("idxID"));
    for (table.first(); !table.eof(); table.next())
        lines.emplace_back(int(table.fieldByName(QStringLiteral("ID")).asInteger()),
                           table.fieldByName(QStringLiteral("Line")).asString());
    // Asked-for lines keep the order of the request, a repeated ID is kept once, and the first
    // unknown ID ends the read.
    if (!lineIDs.empty()) {
        std::vector<std::pair<int, QString>> chosen;
        for (const int id : lineIDs) {
            const auto it = std::find_if(lines.begin(), lines.end(),
                                         [&](const auto& line) { return line.first == id; });
            if (it == lines.end()) {
                error = QStringLiteral("The project has no line with the ID %1").arg(id);
                return false;
            }
            if (std::none_of(chosen.begin(), chosen.end(),
                             [&](const auto& line) { return line.first == id; }))
                chosen.push_back(*it);
        }
        lines = std::move(chosen);
    }
    std::map<int, int> stationIndex;
    std::vector<StationPlace> places;
    std::vector<int> placed;
    for (const auto& [id, name] : lines) {
        LayoutNetwork::Line line;
        line.LineID = id;
        line.Name = name;
        for (const int station : lineStationIds(id)) {
            // A station gets its index in network.Stations at its first stop on any line, and
            // later lines reuse that index, so shared stations are one entry. Its place is looked
            // up only then, and placed records which station each entry of places belongs to.
            auto [it, added] = stationIndex.try_emplace(station, int(network.Stations.size()));
            if (added) {
                LayoutNetwork::Station s;
                s.StationID = station;
                s.Name = StationNameById(station);
                network.Stations.push_back(s);
                if (const std::optional<StationPlace> place = StationPlaceOf(station)) {
                    places.push_back(*place);
                    placed.push_back(it->second);
                }
            }
            line.Stops.push_back(it->second);
        }
        network.Lines.push_back(std::move(line));
    }
    if (!places.empty()) {
        // Metres on a plane through the places' middle: near enough for a town or a region.
        double latitude = 0, longitude = 0;
        for (const StationPlace& p : places) {
            latitude += p.latitude;
            longitude += p.longitude;
        }
        latitude /= double(places.size());
        longitude /= double(places.size());
        // Metres per degree of latitude on a sphere of radius 6371 km, about 111195; a degree of
        // longitude shrinks by the cosine of the middle latitude.
        const double metresPerDegree = 6371000.0 * std::numbers::pi / 180.0;
        const double eastScale = metresPerDegree * std::cos(latitude * std::numbers::pi / 180.0);
        // x grows eastward and y southward from the middle, so north is up on screen: a station
        // 0.01 degrees north of the middle gets y of about -1112.
        for (size_t k = 0; k < places.size(); ++k)
            network.Stations[size_t(placed[k])].Place =
                QPointF((places[k].longitude - longitude) * eastScale,
                        (latitude - places[k].latitude) * metresPerDegree);
    }
    return true;
}

LineMapContent AutoLayoutContent(const LayoutNetwork& network, const OctilinearLayout& layout,
                                 const TLineMapPrefs& prefs) {
    // Layout line l takes its name from network.Lines[l], so the layout must keep the network's
    // line order.
    LineMapContent content;
    content.MapName = prefs.Name;
    content.Style = TLineMapStyle::publishable();
    for (const LayoutNetwork::Station& s : network.Stations)
        content.StationNames.insert(s.StationID, s.Name);
    for (size_t l = 0; l < layout.Lines.size(); ++l) {
        const LaidOutLine& laid = layout.Lines[l];
        // A line that got no chains is left out, its stops with it.
        if (laid.Chains.empty())
            continue;
        MapLine line;
        line.LineID = laid.LineID;
        line.Name = network.Lines[l].Name;
        line.Color = GetDefaultLineColor(prefs, laid.LineID);
        line.DrawWidth = prefs.LineDrawWidth;
        line.ShowStartLabel = prefs.LineTextPosStart;
        line.ShowEndLabel = prefs.LineTextPosEnd;
        line.LabelColor = line.Color;
        line.LabelBackgroundColor = prefs.LineTextBackgroundColor;
        line.Sections = sectionsOfChains(laid.Chains);
        // A stop is listed only when its point lies on one of the line's sections.
        for (const LaidOutLine::Stop& stop : laid.Stops)
            if (const int section = sectionHolding(line.Sections, stop.Point))
                content.Stations.push_back({network.Stations[size_t(stop.Station)].StationID,
                                            laid.LineID, section, stop.Point.x(), stop.Point.y()});
        content.Lines.push_back(std::move(line));
    }
    // Lines are sorted by ID, and stations by station and then line, so the content's order does
    // not follow the layout's line order.
    std::sort(content.Lines.begin(), content.Lines.end(),
              [](const MapLine& a, const MapLine& b) { return a.LineID < b.LineID; });
    std::sort(content.Stations.begin(), content.Stations.end(),
              [](const MapStationPlace& a, const MapStationPlace& b) {
                  return std::pair(a.StationID, a.LineID) < std::pair(b.StationID, b.LineID);
              });
    return content;
}

QStringList OverlappingNames(const LineMapContent& content, const TLineMapPrefs& prefs) {
    LineMapDrawOptions options;
    // The renderer is asked which names it leaves unplaced when the print elements are shown.
    options.ShowElements = kShowPrintElements;
    return LineMapUnplacedNames(content, prefs, options);
}

AutoLayoutOutcome LayOutAutoMap(const LayoutNetwork& network, const TLineMapPrefs& prefs,
                                bool followPlaces, const std::function<bool(int)>& progress) {
    QElapsedTimer timer;
    timer.start();
    OctilinearSettings settings;
    settings.Raster = std::max(prefs.LineRasterWidth, 1);
    settings.LineWidth = std::max(prefs.LineDrawWidth, 1);
    settings.FollowPlaces = followPlaces;
    const int margin = nameMargin(network, prefs);
    AutoLayoutOutcome best;
    bool first = true;
    int fruitless = 0; // tries in a row that placed no more names
    // Names that find no free place get more room: stations farther apart, a few times.
    constexpr int kTries = 5;
    // Spacing starts at two raster widths and grows by half on each try, using integer division:
    // with a raster of 20 the tries use 40, 60, 90, 135 and 202.
    int spacing = 2 * settings.Raster;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // Progress before each try is 0, 18, 36, 54 and 72. A cancel drops the layout, so the
        // caller finds no lines.
        if (progress && !progress(attempt * 90 / kTries)) {
            best.Cancelled = true;
            best.Layout = {};
            return best;
        }
        settings.StationSpacing = spacing;
        OctilinearLayout layout = LayOutOctilinear(network, settings, margin);
        // Names are checked on a copy of the preferences sized to this layout, so the renderer
        // tests them on the canvas this try would produce.
        TLineMapPrefs sized = prefs;
        sized.Width = layout.Size.width();
        sized.Height = layout.Size.height();
        const QStringList overlapping =
            OverlappingNames(AutoLayoutContent(network, layout, sized), sized);
        // The first try is always kept, and later ones only with strictly fewer overlapping names,
        // so a tie keeps the smaller spacing and the smaller map.
        const bool better = first || overlapping.size() < best.Figures.OverlappingNames.size();
        if (better) {
            best.Layout = std::move(layout);
            best.Figures.Layout = best.Layout.Figures;
            best.Figures.OverlappingNames = overlapping;
            best.Figures.LabelOverlaps = int(overlapping.size());
            first = false;
        }
        // More room that gains nothing only makes the map larger (and takes time).
        fruitless = better ? 0 : fruitless + 1;
        // The loop stops at once when every name is placed, or after two tries in a row that
        // improved nothing.
        if (best.Figures.LabelOverlaps == 0 || fruitless == 2)
            break;
        spacing = spacing * 3 / 2;
    }
    if (progress && !progress(95)) {
        best.Cancelled = true;
        best.Layout = {};
        return best;
    }
    // These seconds cover only the layout tries.
    best.Figures.Seconds = double(timer.nsecsElapsed()) / 1e9;
    return best;
}

AutoMapResult CreateAutoLineMap(const AutoMapRequest& request,
                                const std::function<bool(int)>& progress) {
    QElapsedTimer timer;
    timer.start();
    AutoMapResult result;
    // The name is checked after trimming, and the trimmed name is the one stored.
    const QString name = request.Name.trimmed();
    if (name.isEmpty()) {
        result.Error = QStringLiteral("The map needs a name");
        return result;
    }
    if (LineMapIdByName(name) != -1) {
        result.Error = QStringLiteral("Linemap already exists");
        return result;
    }
    LayoutNetwork network;
    if (!ReadLayoutNetwork(request.LineIDs, network, result.Error))
        return result;
    // Lines with fewer than two stops may stay in the network; the request is refused only when no
    // line has two.
    if (std::none_of(network.Lines.begin(), network.Lines.end(),
                     [](const LayoutNetwork::Line& l) { return l.Stops.size() >= 2; })) {
        result.Error = QStringLiteral("No chosen line has two stations to draw");
        return result;
    }

    TLineMapPrefs prefs;
    {
        // Without the defaults beside the program the map still gets a usable look.
        RecordingMessageSink quiet;
        ScopedMessageSink guard(&quiet);
        ReadDefaultLineMapPrefs(prefs);
    }
    fillMissingPrefs(prefs);
    prefs.Name = name;
    // A Grid of 0 or less keeps the raster from the preferences.
    if (request.Grid > 0)
        prefs.LineRasterWidth = request.Grid;

    AutoLayoutOutcome outcome = LayOutAutoMap(network, prefs, request.FollowPlaces, progress);
    // A cancel returns with MapID -1 and no Error, before anything is written.
    if (outcome.Cancelled)
        return result;
    prefs.Width = outcome.Layout.Size.width();
    prefs.Height = outcome.Layout.Size.height();

    RecordingMessageSink sink;
    {
        // Every store call in this block reports through sink, so its messages become the Error
        // text when a step fails.
        ScopedMessageSink guard(&sink);
        const int mapID = CreateLineMap(prefs);
        if (mapID == -1) {
            result.Error = sink.messages.isEmpty() ? QStringLiteral("The map cannot be created")
                                                   : sink.messages.join(QLatin1Char('\n'));
            return result;
        }
        result.MapID = mapID;
        // drawn holds only lines with at least one section. drawnIndex[d] is the layout line that
        // drawn[d] came from, so its stops can still be found after lines are skipped.
        std::vector<DrawnLine> drawn;
        std::vector<size_t> drawnIndex;
        for (size_t l = 0; l < outcome.Layout.Lines.size(); ++l) {
            const LaidOutLine& laid = outcome.Layout.Lines[l];
            DrawnLine line;
            line.LineID = laid.LineID;
            for (const auto& chain : laid.Chains) {
                for (size_t k = 0; k + 1 < chain.size(); ++k) {
                    TLineSection s;
                    s.StartX = chain[k].x();
                    s.StartY = chain[k].y();
                    s.EndX = chain[k + 1].x();
                    s.EndY = chain[k + 1].y();
                    s.Degree = SectionDegree(s.StartX, s.StartY, s.EndX, s.EndY);
                    s.Length = SectionLength(s.StartX, s.StartY, s.EndX, s.EndY);
                    line.Sections.push_back(s);
                }
            }
            if (line.Sections.empty())
                continue;
            drawn.push_back(std::move(line));
            drawnIndex.push_back(l);
        }
        std::vector<TLineSectionArray> stored;
        // The style is written before the lines. StoreDrawnLines fills stored with each drawn
        // line's sections as they were written, together with the groups they got there.
        bool written = StoreLineMapStyle(mapID, TLineMapStyle::publishable()) &&
                       StoreDrawnLines(mapID, drawn, stored);
        if (written) {
            LoadLineMapStationTables(mapID);
            for (size_t d = 0; d < drawn.size() && written; ++d) {
                // Section numbers are the position in stored plus one, so a station's section
                // refers to the section as written rather than to the layout's chains.
                std::vector<MapSection> sections;
                for (size_t k = 0; k < stored[d].size(); ++k) {
                    const TLineSection& s = stored[d][k];
                    sections.push_back(
                        {int(k) + 1, s.Group, s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
                }
                for (const LaidOutLine::Stop& stop : outcome.Layout.Lines[drawnIndex[d]].Stops)
                    if (const int section = sectionHolding(sections, stop.Point))
                        written = written &&
                                  AddMapStation(drawn[d].LineID, section,
                                                network.Stations[size_t(stop.Station)].StationID,
                                                stop.Point.x(), stop.Point.y());
            }
            written = written && SaveMapStations(mapID);
        }
        if (!written) {
            // When the store reported nothing, the error names the stations file.
            result.Error =
                sink.messages.isEmpty()
                    ? QStringLiteral("Error saving the file %1").arg(mapStationsFileName(mapID))
                    : sink.messages.join(QLatin1Char('\n'));
            return result;
        }
    }
    result.Figures = outcome.Figures;
    // Seconds are set again here to cover the whole call, including reading and writing, not only
    // the layout.
    result.Figures.Seconds = double(timer.nsecsElapsed()) / 1e9;
    if (progress)
        progress(100);
    return result;
}

} // namespace ruvitrax
