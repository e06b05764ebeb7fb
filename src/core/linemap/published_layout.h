#pragma once

#include "linemap/line_map_content.h"

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <vector>

namespace ruvitrax {

// Where a map drawn in the publishing style (TLineMapStyle) puts its station marks, names,
// title and legend, worked out once for a drawing in output pixels.

struct PublishedMark {
    int StationID = 0;
    QPointF From; // a single place: From == To
    QPointF To;
    QRectF Bounds;       // the whole mark with its outline
    bool Joined = false; // one mark across the places of an interchange
    bool Box = false;    // places not in a row: a rounded box around them
    int Color = 0;       // the outline: the line's colour, dark for an interchange
};

struct PublishedName {
    QString Text;
    QRectF Box; // where the text stands, halo included
    bool Interchange = false;
    bool Free = true; // no free place was found: it stands where it covers least
};

struct LegendEntry {
    int Color = 0;
    QString Name;
    QString Termini;
};

struct PublishedLayout {
    double MarkDiameter = 0;
    double MarkOutline = 0;
    double Halo = 0; // width of the white edge around names
    double Padding = 0;
    std::vector<PublishedMark> Marks;
    std::vector<PublishedName> Names;
    QRectF TitleBox;  // empty: no title
    QRectF LegendBox; // empty: no legend
    std::vector<LegendEntry> Legend;
    QStringList Unplaced; // names that overlap something
};

struct PublishedFonts {
    QFont Name;
    QFont Interchange;
    QFont Title;
    QFont Legend;
};

// The diameter of a station mark at the zoom, in output pixels.
double PublishedMarkDiameter(const TLineMapPrefs& prefs, double zoom);

// The line width of a map line at the zoom, in output pixels.
double PublishedLineWidth(const MapLine& line, double zoom);

// Lays the map out: marks at every station place, names where they cover no line, mark, label
// or other name, the title and the legend where they cover nothing. `fixedBoxes` are the line
// labels, which keep their places. The line `skipLineID` (the one being edited) is left out.
PublishedLayout LayOutPublishedMap(const LineMapContent& content, const TLineMapPrefs& prefs,
                                   double zoom, QSize size, const PublishedFonts& fonts,
                                   const std::vector<QRectF>& fixedBoxes, int skipLineID = -1);

} // namespace ruvitrax
