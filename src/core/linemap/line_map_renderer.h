#pragma once

#include "linemap/line_map_content.h"
#include "linemap/line_map_model.h"
#include "store/line_map_prefs.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace ruvitrax {

// The map editor's unsaved state of the line it edits; the renderer draws it over the stored
// map in place of that line's stored rows.
struct LineMapEditState {
    int CurrentLineID = -1;
    int CurrentLineColor = 0;
    int CurrentLineWidth = 1;
    TLineSectionArray Sections;
    TLineStationArray Stations;
    TLineConnectionArray Junctions;
    bool StationMode = false;
    bool LineMode = false;
};

struct LineMapDrawOptions {
    TShowElements ShowElements = kShowAllElements;
    // Map pixels to output pixels. Line widths, fonts, offsets and symbols scale with it.
    double Zoom = 1.0;
    // Output size in pixels; 0 takes the map's size times the zoom.
    int Width = 0;
    int Height = 0;
    // When not empty, drawn instead of the map's own background image.
    QString BackgroundImageOverride;
    // Symbol outlines: 1 pixel in the editor's preview, proportional to the line width in
    // print and export.
    bool PrintOutlines = true;
    bool Antialiasing = true;
    // Only this part of the output is drawn, the rest of the device is left as it is; empty:
    // the whole output. A preview repaints what an edit changed.
    QRect Area;
    const LineMapEditState* Edit = nullptr;
    // The map's publishing style (its marks, names, bends, title and legend) is left out: the
    // editor shows the drawing its steps change.
    bool PlainStyle = false;
    // Filled by a drawing in the publishing style: the names that found no place free of
    // lines, marks, labels and other names.
    QStringList* UnplacedNames = nullptr;
};

// The output size the options give for a map.
QSize LineMapOutputSize(const TLineMapPrefs& prefs, const LineMapDrawOptions& options);

// Draws a map onto any painter (an image, an SVG or PDF writer, a printer) whose device
// covers the output size. Keeps nothing between calls. A background image that cannot be read
// is left out and named in `warning`; everything else is drawn.
void DrawLineMap(QPainter& painter, const LineMapContent& content, const TLineMapPrefs& prefs,
                 const LineMapDrawOptions& options, QString* warning = nullptr);

// The names a drawing in the publishing style would find no free place for (UnplacedNames of
// DrawLineMap), worked out without drawing.
QStringList LineMapUnplacedNames(const LineMapContent& content, const TLineMapPrefs& prefs,
                                 const LineMapDrawOptions& options);

// Where a drawing with these options puts what depends on the editing state (the sections of
// the line being edited, its stations with their names and the junction marks), in output
// pixels; empty without an editing state. Between two states over the same stored map and options
// only the union of their bounds changes, so a preview repaints just that area.
QRect LineMapEditLayerBounds(const LineMapContent& content, const TLineMapPrefs& prefs,
                             const LineMapDrawOptions& options);

// The map drawn into a new image of the output size (a null image when the size is empty or
// beyond what an image can hold).
QImage RenderLineMapImage(const LineMapContent& content, const TLineMapPrefs& prefs,
                          const LineMapDrawOptions& options, QString* warning = nullptr);

// Where the start (1) or end (2) label of a stored line stands in the editor (zoom 1, without
// the publishing style); none when the line is not on the map or the label is not shown.
std::optional<QRect> LineLabelRect(const LineMapContent& content, const TLineMapPrefs& prefs,
                                   int lineID, int position);

// The pixel size of a map font at a zoom, as the map's point sizes are meant for a 96 dpi
// screen.
int LineMapFontPixelSize(const TLineMapFont& font, double zoom);

} // namespace ruvitrax
