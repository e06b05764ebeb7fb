/*
 * Small drawing helpers the result views share: how many connections to show, the clock format of
 * the query, a font sized in pixels, and a text writer that can record each box it fills.
 */
#include "planner/result_view_drawing.h"

#include "planner/found_connections.h"
#include "planner/time_texts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace ruvitrax {

int ResultViewInput::shownCount(int count) const {
    // Without connections nothing is shown. A negative count gives 0, and with 5 found a count of
    // 8 gives 5.
    return Found ? std::clamp(count, 0, int(Found->size())) : 0;
}

QString ResultViewInput::timeText(int minutes) const {
    return View12Hours ? MinutesToTimeString12(minutes, true) : MinutesToTimeString(minutes);
}

QFont resultViewFont(int pixels, bool bold, const QString& family) {
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    // A pixel size below 1 is raised to 1.
    font.setPixelSize(std::max(pixels, 1));
    font.setBold(bold);
    return font;
}

QRect drawTextAt(QPainter& painter, QPoint topLeft, const QString& text, DrawnTexts* texts,
                 const QColor& background) {
    const QFontMetrics metrics(painter.font());
    // The box is exactly the text's advance wide and one font line high, so a background fill
    // covers the text and nothing more.
    const QRect box(topLeft, QSize(metrics.horizontalAdvance(text), metrics.height()));
    if (background.isValid())
        painter.fillRect(box, background);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    if (texts)
        texts->push_back({box, text});
    return box;
}

} // namespace ruvitrax
