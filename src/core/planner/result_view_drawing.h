#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace ruvitrax {

struct DetailConnectionItem;
struct ResultViewNames;

// What every result view draws from: the found connections, the names and colours of their
// stations and lines, the requested departure and the clock the query shows.
struct ResultViewInput {
    const std::vector<DetailConnectionItem>* Found = nullptr;
    const ResultViewNames* Names = nullptr;
    int RequestedMinutes = 0;
    bool View12Hours = false;

    // The first `count` connections (all when there are fewer).
    int shownCount(int count) const;
    // "hh:mm", or the 12-hour form with AM/PM.
    QString timeText(int minutes) const;
};

// A text a drawing wrote and the box it covers, so that a check can see where texts went.
struct DrawnText {
    QRect Box;
    QString Text;
};
using DrawnTexts = std::vector<DrawnText>;

// A font of `pixels` height: the drawings are laid out in pixels at 96 dpi, so that a picture,
// an SVG, a PDF page and the printer (scaled) show the same layout.
QFont resultViewFont(int pixels, bool bold = false, const QString& family = QString());

// Writes `text` with its box's top left corner at `topLeft` in the painter's font and pen;
// with a `background` brush the box is filled first. Returns the box.
QRect drawTextAt(QPainter& painter, QPoint topLeft, const QString& text, DrawnTexts* texts,
                 const QColor& background = QColor());

} // namespace ruvitrax
