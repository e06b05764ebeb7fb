/*
 * Bounded linear searches, a partial sort and small text helpers; the searches and the sort clamp
 * `last` through boundedLast, so a stale count reads no further than the array.
 */
#include "util/array_text_helpers.h"

#include <algorithm>

namespace ruvitrax {

namespace {

// The last index that really exists within the requested range.
qsizetype boundedLast(qsizetype size, int last) {
    // An empty array gives -1, so every loop below runs zero times; for example size 5 and last 9
    // give 4.
    return std::min<qsizetype>(last, size - 1);
}

} // namespace

int IndexOfInteger(const QList<int>& array, int last, int key) {
    return IndexOfIntegerFrom(array, last, key, 0);
}

int IndexOfIntegerFrom(const QList<int>& array, int last, int key, int first) {
    const qsizetype end = boundedLast(array.size(), last);
    // A first above end leaves the loop empty, hence -1.
    for (qsizetype i = std::max(first, 0); i <= end; ++i) {
        if (array.at(i) == key)
            return static_cast<int>(i);
    }
    return -1;
}

int IndexOfText(const QStringList& array, int last, const QString& text) {
    const qsizetype end = boundedLast(array.size(), last);
    for (qsizetype i = 0; i <= end; ++i) {
        if (array.at(i) == text)
            return static_cast<int>(i);
    }
    return -1;
}

void SortIntegers(QList<int>& array, int last) {
    const qsizetype end = boundedLast(array.size(), last);
    // Zero or one element is already sorted; end < 1 also covers the empty and negative ranges.
    if (end < 1)
        return;
    std::sort(array.begin(), array.begin() + end + 1);
}

int SplitText(const QString& text, QStringList& list, QChar separator) {
    if (text.isEmpty())
        return 0;
    QStringList pieces = text.split(separator, Qt::KeepEmptyParts);
    // split() yields an empty last piece after a closing separator; that one does not count.
    if (text.endsWith(separator))
        pieces.removeLast();
    list.append(pieces);
    return static_cast<int>(pieces.size());
}

QString CapitalizeFirst(const QString& text) {
    if (text.isEmpty())
        return text;
    // Only the first UTF-16 unit is cased; the rest is copied unchanged.
    return text.left(1).toUpper() + text.mid(1);
}

QString LowercaseFirst(const QString& text) {
    if (text.isEmpty())
        return text;
    return text.left(1).toLower() + text.mid(1);
}

} // namespace ruvitrax
