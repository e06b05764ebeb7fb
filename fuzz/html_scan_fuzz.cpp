// Feeds arbitrary text to the tag scanner of the timetable paste, as it comes from the clipboard:
// the tags it finds must be real tags of the text in order, the elements pieces of it, the texts
// without tags must hold no tag, and the chosen table must name the most of the given names.
// Anything else aborts.

#include "timetable/html_tag_scanner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace ruvitrax;

namespace {

[[noreturn]] void fail(const char* what, const QString& text) {
    std::fprintf(stderr, "%s\n--- text ---\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

// Whether a "<" stands somewhere before a ">".
bool holdsTag(const QString& text) {
    const qsizetype open = text.indexOf(u'<');
    return open >= 0 && text.indexOf(u'>', open) >= 0;
}

void checkTags(const QString& text) {
    qsizetype previousEnd = -1;
    int count = 0;
    for (HtmlTag tag = FindNextTag(text, 0); tag.start >= 0; tag = FindNextTag(text, tag.end + 1)) {
        if (tag.start <= previousEnd || tag.end <= tag.start || tag.end >= text.size())
            fail("a tag out of order or outside the text", text);
        if (text[tag.start] != u'<' || text[tag.end] != u'>')
            fail("a tag that does not run from \"<\" to \">\"", text);
        if (tag.name.isEmpty() || tag.name != tag.name.toLower() || tag.name.contains(u'>'))
            fail("a tag name that is empty, not lower case or holds \">\"", text);
        // Lowered as a whole, since lowering one letter can give two ("İ").
        if (!text.mid(tag.start + 1, tag.end - tag.start - 1).toLower().contains(tag.name))
            fail("a tag name that is not in its tag", text);
        previousEnd = tag.end;
        if (++count > text.size())
            fail("more tags than characters", text);
    }
}

void checkRemoval(const QString& text) {
    const QString removed = RemoveTags(text);
    if (holdsTag(removed))
        fail("a tag left after removing the tags", text);
    if (removed.size() > text.size() || RemoveTags(removed) != removed)
        fail("removing tags grew the text or changed a text without tags", text);
    if (!holdsTag(text) && removed != text)
        fail("removing tags changed a text without tags", text);
}

void checkTables(const QString& text, const QStringList& names) {
    const QStringList tables = CollectElements(text, QStringLiteral("table"));
    qsizetype from = 0;
    for (const QString& table : tables) {
        const qsizetype at = text.indexOf(table, from);
        if (at < 0)
            fail("a table that is not a piece of the text, in order", text);
        if (!table.startsWith(u'<') || !table.endsWith(u'>'))
            fail("a table that does not run from \"<\" to \">\"", text);
        from = at + table.size();
        for (const QStringList& row : ReadTableRows(table))
            for (const QString& cell : row)
                if (holdsTag(cell) || cell.size() >= table.size())
                    fail("a cell that holds a tag or is as long as its table", text);
    }
    const int chosen = ChooseTableByNames(tables, names);
    if (chosen < -1 || chosen >= tables.size())
        fail("a chosen table out of range", text);
    const int best = chosen < 0 ? 0 : CountMentionedNames(tables[chosen], names);
    for (int i = 0; i < tables.size(); ++i) {
        const int count = CountMentionedNames(tables[i], names);
        if (count > best || (count == best && count > 0 && i < chosen))
            fail("not the first table naming the most names", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first line gives the names to look for, one per "|", the rest is the page.
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QStringList names =
        lineEnd < 0 ? QStringList() : QString::fromUtf8(bytes.left(lineEnd)).split(u'|');
    const QString text = QString::fromUtf8(lineEnd < 0 ? bytes : bytes.mid(lineEnd + 1));
    checkTags(text);
    checkRemoval(text);
    checkTables(text, names);
    return 0;
}
