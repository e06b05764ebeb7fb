/*
 * Scans HTML text for tags by hand and reads table cells out of it. FindNextTag is the step every
 * other function repeats. FindElement walks tags to an opening name and then a closing one, and
 * CollectElements repeats that from each element's end. ReadTableRows walks every tag of a table,
 * turning tr, td/th and their closers into rows of cell texts cleaned by RemoveTags and
 * DecodeCharacterReferences. ChooseTableByNames picks among collected tables by how many given
 * names each one contains.
 */
#include "timetable/html_tag_scanner.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace ruvitrax {

namespace {

// Saved pages break long tags across lines, so every kind of white space ends a tag name.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isCellStart(const QString& name) {
    return name == u"td" || name == u"th";
}

bool isCellEnd(const QString& name) {
    return name == u"/td" || name == u"/th";
}

// The number a cell's tag gives for `attribute` ("rowspan", "colspan"): 1 when it gives none,
// and never more than `most`, so that a page cannot make the grid explode.
int spanOf(const QString& table, const HtmlTag& tag, const QString& attribute, int most) {
    // Looks only inside the tag's own text; "rowspan=0" and a missing attribute both give 1, and
    // larger numbers are cut to `most`.
    const QRegularExpression pattern(
        QStringLiteral("\\b%1\\s*=\\s*[\"']?\\s*(\\d{1,6})").arg(attribute),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match =
        pattern.match(QStringView(table).mid(tag.start, tag.end - tag.start + 1));
    return match.hasMatch() ? std::clamp(match.captured(1).toInt(), 1, most) : 1;
}

} // namespace

HtmlTag FindNextTag(const QString& text, qsizetype from) {
    const qsizetype length = text.size();
    // A negative start is read from the beginning.
    qsizetype i = std::max<qsizetype>(from, 0);
    bool quoted = false;
    while (i < length) {
        const QChar c = text[i];
        // While quoted, every character, "<" included, is passed over until the closing quote.
        if (quoted || c == u'"') {
            if (c == u'"')
                quoted = !quoted;
            ++i;
            continue;
        }
        if (c != u'<') {
            ++i;
            continue;
        }
        const qsizetype open = i;
        qsizetype j = open + 1;
        while (j < length && isBlank(text[j]))
            ++j;
        // A "<" followed only by blanks ends the text without a tag.
        if (j >= length)
            return {};
        if (text[j] == u'>') { // "<>" names nothing
            i = j + 1;
            continue;
        }
        const qsizetype nameStart = j;
        // The name runs to the first blank or ">", so "<TD class=x>" gives "td" and "<br/>" gives
        // "br/".
        while (j < length && !isBlank(text[j]) && text[j] != u'>')
            ++j;
        const QStringView name = QStringView(text).mid(nameStart, j - nameStart);
        // A comment may hold anything, tags included, up to its "-->"; "<!--x-->" is one as
        // well as "<!-- x -->".
        if (name.startsWith(u"!--")) {
            const qsizetype close = text.indexOf(u"-->", open + 2);
            // An unclosed comment hides every tag after it.
            if (close < 0)
                return {};
            i = close + 3;
            continue;
        }
        const qsizetype close = text.indexOf(u'>', j);
        if (close < 0)
            return {};
        return {name.toString().toLower(), open, close};
    }
    return {};
}

HtmlSpan FindElement(const QString& text, const QString& name, qsizetype from) {
    const QString opening = name.toLower();
    const QString closing = u'/' + opening;
    HtmlTag tag = FindNextTag(text, from);
    // Names are compared after lowering, and a tag's name is only its first word, so attributes
    // never prevent a match.
    while (tag.start >= 0 && tag.name != opening)
        tag = FindNextTag(text, tag.end + 1);
    if (tag.start < 0)
        return {};
    const qsizetype start = tag.start;
    tag = FindNextTag(text, tag.end + 1);
    while (tag.start >= 0 && tag.name != closing)
        tag = FindNextTag(text, tag.end + 1);
    if (tag.start < 0)
        return {};
    return {start, tag.end};
}

QStringList CollectElements(const QString& text, const QString& name) {
    QStringList elements;
    // Each search resumes after the previous element's closing ">", so elements never overlap.
    for (HtmlSpan span = FindElement(text, name); span.found();
         span = FindElement(text, name, span.end + 1))
        elements.append(text.mid(span.start, span.end - span.start + 1));
    return elements;
}

QString RemoveTags(const QString& text) {
    // Left of the scan position no "<" is left, so one pass removes what repeated passes would.
    const qsizetype lastClose = text.lastIndexOf(u'>');
    QString kept;
    kept.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'<', i);
        // A "<" after the last ">" can never close, so everything from it on is kept: "a<b>c<d"
        // gives "ac<d".
        if (open < 0 || open > lastClose) {
            kept.append(QStringView(text).mid(i));
            break;
        }
        kept.append(QStringView(text).mid(i, open - i));
        // Always found, because `open` lies before the last ">".
        i = text.indexOf(u'>', open) + 1;
    }
    return kept;
}

int CountMentionedNames(const QString& text, const QStringList& names) {
    return int(std::count_if(names.begin(), names.end(), [&text](const QString& name) {
        return !name.isEmpty() && text.contains(name, Qt::CaseSensitive);
    }));
}

int ChooseTableByNames(const QStringList& tables, const QStringList& names) {
    // Starting at 0 with a strict comparison keeps the first of equal tables and never picks one
    // that mentions no name.
    int chosen = -1;
    int most = 0;
    for (int i = 0; i < tables.size(); ++i) {
        const int count = CountMentionedNames(tables[i], names);
        if (count > most) {
            most = count;
            chosen = i;
        }
    }
    return chosen;
}

QString DecodeCharacterReferences(const QString& text) {
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|nbsp|amp|lt|gt|quot|apos);"));
    static const std::pair<const char16_t*, char16_t> named[] = {
        {u"nbsp", 0x00A0}, {u"amp", u'&'},  {u"lt", u'<'},
        {u"gt", u'>'},     {u"quot", u'"'}, {u"apos", u'\''}};
    QString decoded;
    qsizetype from = 0;
    // Text between references is copied as it stands; `from` only moves past a reference that was
    // replaced.
    for (QRegularExpressionMatchIterator it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        QString character;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            // "&#xA0;" reads "A0" in base 16, giving 160, the no-break space.
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, surrogates and what lies past Unicode stand for nothing: kept as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            // Named references match case-sensitively, and the pattern lists them in lower case
            // only.
            for (const auto& [entity, c] : named)
                if (name == QStringView(entity))
                    character = QChar(c);
        }
        if (character.isEmpty())
            continue;
        decoded += QStringView(text).mid(from, match.capturedStart() - from);
        decoded += character;
        from = match.capturedEnd();
    }
    decoded += QStringView(text).mid(from);
    return decoded;
}

QList<QStringList> ReadTableRows(const QString& table) {
    QList<QStringList> rows;
    bool rowOpen = false;
    qsizetype cellStart = -1; // the first character of the started cell's content
    HtmlTag cellTag;
    // Columns covered by a cell of a row above, with the last row it covers. Such places get an
    // empty cell, so that every time stays under its trip.
    std::map<qsizetype, qsizetype> coveredUntil;
    for (HtmlTag tag = FindNextTag(table, 0); tag.start >= 0;
         tag = FindNextTag(table, tag.end + 1)) {
        if (tag.name == u"tr") {
            rows.append(QStringList());
            rowOpen = true;
            cellStart = -1;
            // Drops coverings whose last row lies above the new row, whose index is rows.size() -
            // 1.
            std::erase_if(coveredUntil, [&](const auto& c) { return c.second < rows.size() - 1; });
        } else if (tag.name == u"/tr") {
            rowOpen = false;
            cellStart = -1;
        } else if (rowOpen && isCellStart(tag.name)) {
            // The content starts after the opening tag's ">"; the tag is kept so that its spans
            // can be read at the cell's end.
            cellStart = tag.end + 1;
            cellTag = tag;
        } else if (cellStart >= 0 && isCellEnd(tag.name)) {
            QStringList& row = rows.last();
            const qsizetype rowIndex = rows.size() - 1;
            // Empty cells fill every column that a cell above still covers, before this cell is
            // placed.
            for (auto it = coveredUntil.find(row.size());
                 it != coveredUntil.end() && it->second >= rowIndex;
                 it = coveredUntil.find(row.size()))
                row.append(QString());
            const int columns = spanOf(table, cellTag, QStringLiteral("colspan"), 1000);
            const int rowsDown = spanOf(table, cellTag, QStringLiteral("rowspan"), 65534);
            // Row 0 "<td rowspan=2>A</td><td>B</td>" marks column 0 as covered up to row 1, so row
            // 1's "<td>C</td>" is read as "", "C".
            for (int k = 0; k < columns; ++k) {
                if (rowsDown > 1)
                    coveredUntil[row.size()] = rowIndex + rowsDown - 1;
                // Only the first covered column holds the text; the others are empty.
                row.append(k == 0 ? DecodeCharacterReferences(
                                        RemoveTags(table.mid(cellStart, tag.start - cellStart)))
                                  : QString());
            }
            cellStart = -1;
        }
    }
    return rows;
}

} // namespace ruvitrax
