/*
 * Keeps list boxes of names in reading order. nameLessThan compares case-folded names by the
 * user's locale and breaks ties with an exact comparison, so names differing only in case still
 * get a fixed order. setSortedNames sorts once; addSortedName and renameSortedEntry keep the order
 * by inserting at the fitting row. showRenameResult turns a rename outcome into either a moved,
 * current entry or a message.
 */
#include "gui/editors/sorted_names.h"

#include "gui/editors/editor_controls.h"
#include "util/messages.h"

#include <QListWidget>

#include <algorithm>

namespace ruvitrax {

bool nameLessThan(const QString& a, const QString& b) {
    const int folded = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
    if (folded != 0)
        return folded < 0;
    return QString::compare(a, b) < 0;
}

void setSortedNames(QListWidget* list, QStringList names) {
    std::stable_sort(names.begin(), names.end(), nameLessThan);
    list->clear();
    list->addItems(names);
}

int addSortedName(QListWidget* list, const QString& name) {
    int row = 0;
    // Walks past every entry that does not sort after the new name, so a name equal to existing
    // ones goes after them; one comparison per row.
    while (row < list->count() && !nameLessThan(name, list->item(row)->text()))
        ++row;
    list->insertItem(row, name);
    return row;
}

int renameSortedEntry(QListWidget* list, int row, const QString& name) {
    delete list->takeItem(row);
    return addSortedName(list, name);
}

void showRenameResult(QListWidget* list, int row, const QString& name, RenameResult result,
                      const QString& failureMessage) {
    switch (result) {
    case RenameResult::Renamed:
        list->setCurrentRow(renameSortedEntry(list, row, name));
        break;
    case RenameResult::Unchanged:
        break;
    case RenameResult::EmptyName:
        ShowMessage(kEmptyNameMessage);
        break;
    case RenameResult::Refused:
    case RenameResult::WriteFailed:
        ShowMessage(failureMessage);
        break;
    }
}

QStringList listNames(const QListWidget* list) {
    QStringList names;
    names.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->text());
    return names;
}

bool listHoldsNoCase(const QListWidget* list, const QString& name) {
    return listNames(list).contains(name, Qt::CaseInsensitive);
}

} // namespace ruvitrax
