/*
 * Keeps the shaped layout of each map name per thread, so repeated redraws reuse the glyph runs
 * instead of shaping again. The key is the caller's font key plus the text.
 */
#include "linemap/laid_out_map_text.h"

#include <QHash>
#include <QTextLayout>

#include <utility>

namespace ruvitrax {

namespace {

// Once the cache holds this many layouts, it is emptied entirely before the next one is added.
constexpr qsizetype kMaxKeptTexts = 8192;

// Width always comes from the metrics. Runs and Ascent are set, and Usable is true, only when the
// text fits on exactly one line that covers all of it.
LaidOutMapText layOut(const QFont& font, const QFontMetrics& metrics, const QString& text) {
    LaidOutMapText result;
    result.Width = metrics.horizontalAdvance(text);
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || layout.lineCount() != 1 || line.textLength() != text.size())
        return result;
    // Ascent is the baseline's distance from the top of the layout.
    result.Ascent = line.y() + line.ascent();
    result.Runs = layout.glyphRuns();
    result.Usable = true;
    return result;
}

} // namespace

LaidOutMapText LaidOutMapTextFor(const QFont& font, const QString& fontKey,
                                 const QFontMetrics& metrics, const QString& text) {
    // The font itself is not part of the key, so two fonts passed with the same fontKey share
    // their layouts.
    thread_local QHash<std::pair<QString, QString>, LaidOutMapText> kept;
    std::pair<QString, QString> key(fontKey, text);
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    if (kept.size() >= kMaxKeptTexts)
        kept.clear();
    return *kept.insert(std::move(key), layOut(font, metrics, text));
}

} // namespace ruvitrax
