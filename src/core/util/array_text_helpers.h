#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace ruvitrax {

// The searches and the sort look at the elements 0 … `last` only. A `last` beyond the end of
// the array is taken as the last element, so a stale count never reads past the array; a
// negative `last` means an empty range.

// The first index 0 … `last` whose element equals `key`, else -1.
int IndexOfInteger(const QList<int>& array, int last, int key);

// As IndexOfInteger, starting at `first` (a negative `first` starts at 0); -1 when
// `first` > `last`.
int IndexOfIntegerFrom(const QList<int>& array, int last, int key, int first);

// The first index 0 … `last` whose text equals `text` exactly (case matters), else -1.
int IndexOfText(const QStringList& array, int last, const QString& text);

// Sorts the elements 0 … `last` ascending in place; the elements after `last` stay as they are.
void SortIntegers(QList<int>& array, int last);

// Appends the pieces of `text` between `separator` characters to `list` and returns how many
// were appended. Empty pieces between two separators and before the first one are kept; a
// separator at the very end adds no empty piece, and an empty text adds nothing.
int SplitText(const QString& text, QStringList& list, QChar separator);

// The text with its first character in upper or lower case; an empty text stays empty.
QString CapitalizeFirst(const QString& text);
QString LowercaseFirst(const QString& text);

} // namespace ruvitrax
