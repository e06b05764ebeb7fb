#pragma once

#include <QString>
#include <QStringList>

#include "store/station_edits.h"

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

// Shows how renaming entry `row` to `name` went: the entry moves to its sorted place and
// stays current, or the user reads why it was not renamed (`failureMessage` for a refused or
// failed rename).
void showRenameResult(QListWidget* list, int row, const QString& name, RenameResult result,
                      const QString& failureMessage);

QStringList listNames(const QListWidget* list);
// Whether an entry equals `name` when case is ignored.
bool listHoldsNoCase(const QListWidget* list, const QString& name);

} // namespace ruvitrax
