/*
 * Escapes each character of a text for display in a message, then shortens the escaped form and
 * wraps it in double quotes.
 */
#include "util/quoted_text.h"

namespace ruvitrax {

namespace {

QString escaped(QChar c) {
    switch (c.unicode()) {
    case u'\t':
        return QStringLiteral("\\t");
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    default:
        break;
    }
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
        return QStringLiteral("\\x%1").arg(uint(c.unicode()), c.unicode() > 0xFF ? 4 : 2, 16,
                                           QLatin1Char('0'));
    return QString(c);
}

} // namespace

QString QuotedForMessage(const QString& text, int maxLength) {
    QString inner;
    for (QChar c : text)
        inner += escaped(c);
    // Length is measured after escaping, so a tab counts as two. With maxLength 80 and 100 escaped
    // characters, 79 are kept plus the ellipsis.
    if (inner.size() > maxLength) {
        qsizetype keep = maxLength - 1;
        if (keep > 0 && inner[keep - 1].isHighSurrogate())
            --keep; // a character is not cut in half
        inner = inner.left(keep) + QChar(0x2026);
    }
    return u'"' + inner + u'"';
}

} // namespace ruvitrax
