#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ruvitrax {

// A small tag scanner for the HTML of operator web pages: enough to find their tables and read
// the cells, without a full HTML parser. Every function only reads the text it is given; nothing
// in the text is run or fetched.

// One tag: its name in lower case ("td", "/td", "br/") and the positions of its "<" and ">".
struct HtmlTag {
    QString name;
    qsizetype start = -1;
    qsizetype end = -1;
};

// The next tag at or after `from`, or a tag with start -1 when there is none. Outside tags a
// double quote starts quoted text, in which "<" starts nothing, up to the next double quote.
// Empty tags ("<>") and comments ("<!-- … -->") are skipped. Inside a tag quotes are not
// respected: the tag ends at the next ">".
HtmlTag FindNextTag(const QString& text, qsizetype from);

// The first element named `name` (case-insensitive) at or after `from`: from its opening tag's
// "<" to the ">" of the first closing tag after it. Elements are not nested: an inner element of
// the same name ends the outer one. Start and end -1 when either tag is missing.
struct HtmlSpan {
    qsizetype start = -1;
    qsizetype end = -1;
    bool found() const { return start >= 0; }
};
HtmlSpan FindElement(const QString& text, const QString& name, qsizetype from = 0);

// Every element named `name`, in order, each as its full text.
QStringList CollectElements(const QString& text, const QString& name);

// The text without its tags: every span from a "<" to the next ">" after it is removed. Entities,
// line breaks and blanks stay as they are.
QString RemoveTags(const QString& text);

// The text with its character references replaced by the characters they stand for: the
// named ones a timetable page uses (&nbsp; &amp; &lt; &gt; &quot; &apos;) and numeric ones
// (&#160; &#xA0;). Anything else that starts with "&" stays as it is.
QString DecodeCharacterReferences(const QString& text);

// How many of `names` occur in `text` (case-sensitive); each entry counts, so a name listed
// twice counts twice. Empty names occur nowhere.
int CountMentionedNames(const QString& text, const QStringList& names);

// The index of the table that mentions the most names; the first among equals. -1 when no table
// mentions a single one.
int ChooseTableByNames(const QStringList& tables, const QStringList& names);

// The rows of a table's text, each row its cells' texts with the tags removed and character
// references decoded (a "&nbsp;" cell is a no-break space, which counts as blank). "tr" starts a
// row, "td"/"th" inside an open row starts a cell and "/td"/"/th" ends it; a cell that is never
// ended is lost, as is anything outside an open row. A cell spanning several columns or rows
// ("colspan", "rowspan") is followed by empty cells in the columns it covers to its right, and
// the rows it covers below get an empty cell in its place, so that columns stay aligned.
QList<QStringList> ReadTableRows(const QString& table);

} // namespace ruvitrax
