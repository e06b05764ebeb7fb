#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QString>

namespace ruvitrax {

// A map name shaped once: its glyph runs with their positions relative to the top of the
// line, where the baseline lies `Ascent` below, and its advance as QFontMetrics gives it.
struct LaidOutMapText {
    QList<QGlyphRun> Runs;
    qreal Ascent = 0;
    int Width = 0;
    // False when the text does not lay out as the single line drawText gives.
    bool Usable = false;
};

// The same names are drawn on every redraw of a map's preview, and shaping them is most of a
// name's cost. The layouts are kept per thread (glyph runs are not shared across threads) and
// dropped wholesale once there are many; only the time to draw depends on them.
LaidOutMapText LaidOutMapTextFor(const QFont& font, const QString& fontKey,
                                 const QFontMetrics& metrics, const QString& text);

} // namespace ruvitrax
