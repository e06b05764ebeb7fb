/*
 * Typesets the connection lines in a rich-text document the size of a page, then paints it onto
 * the printer one page-sized slice at a time, asking the caller for each further page.
 */
#include "planner/connections_printout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ruvitrax {

int PrintConnectionLines(QPainter& painter, QPaintDevice* device, QSizeF page,
                         const QStringList& lines, const std::function<bool()>& newPage) {
    QTextDocument document;
    // Laying out against the target device measures the text in its pixels, the same units as
    // `page`.
    document.documentLayout()->setPaintDevice(device);
    // The page's margins are the printer's; the document adds none of its own.
    document.setDocumentMargin(0);
    QFont font = document.defaultFont();
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setPageSize(page);
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const QTextCharFormat plain;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines[i], i == 0 ? bold : plain);
    }
    // An empty list still prints one page.
    const int pages = std::max(1, document.pageCount());
    for (int p = 0; p < pages; ++p) {
        // If the next page can't be started, the count of pages already drawn is returned.
        if (p > 0 && !newPage())
            return p;
        const QRectF shown(0, p * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -shown.top());
        document.drawContents(&painter, shown);
        painter.restore();
    }
    return pages;
}

} // namespace ruvitrax
