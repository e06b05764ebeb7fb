/*
 * Applies the shared caption and count-list helpers to Qt widgets.
 */
#include "gui/planner/result_views.h"

#include "planner/query_texts.h"

#include <QComboBox>
#include <QWidget>

namespace ruvitrax {

void SetResultViewCaption(QWidget* window, const TSetting& setting, const QString& viewName) {
    window->setWindowTitle(ResultViewCaption(setting, viewName));
}

void FillViewCountList(QComboBox* list, int connectionCount) {
    list->clear();
    list->addItems(ViewCountEntries(connectionCount));
    // Selects the last entry; with no entries count() − 1 is −1, which leaves nothing selected.
    list->setCurrentIndex(list->count() - 1);
}

} // namespace ruvitrax
