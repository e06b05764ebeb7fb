#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

namespace ruvitrax {

// The editors list stations and lines sorted by name as people read them: without regard to
// case and in the order of the user's language; names that differ only in case follow their
// exact order. The list boxes keep this order themselves through these helpers.

bool nameLessThan(const QString& a, const QString& b);

// Replaces the entries with `names`, sorted.
void setSortedNames(QListWidget* list, QStringList names);
// Inserts a name at its sorted place and returns its row.
int addSortedName(QListWidget* list, const QString& name);
// Gives entry `row` a new name, moves it to its sorted place and returns the new row.
int renameSortedEntry(QListWidget* list, int row, const QString& name);

QStringList listNames(const QListWidget* list);
// Whether an entry equals `name` when case is ignored.
bool listHoldsNoCase(const QListWidget* list, const QString& name);

} // namespace ruvitrax
