/*
 * Gives an editable station combo box a popup of matching names: the names sit in a string model,
 * a proxy filters them by folded substring, and each edit updates the proxy's needle and opens the
 * popup.
 */
#include "gui/planner/station_completion.h"

#include "planner/query_texts.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStringListModel>

namespace ruvitrax {

namespace {

class FoldedContainsFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setNeedle(const QString& typed) {
        // The typed text is trimmed and folded once here; each row is folded as it is tested.
        needle_ = FoldForMatching(typed.trimmed());
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // An empty needle lets every row through.
        if (needle_.isEmpty())
            return true;
        const QString entry = sourceModel()->index(row, 0, parent).data().toString();
        return FoldForMatching(entry).contains(needle_);
    }

private:
    QString needle_;
};

} // namespace

void attachStationCompletion(QComboBox* field) {
    field->setEditable(true);
    field->setInsertPolicy(QComboBox::NoInsert);
    auto* names = new QStringListModel(field);
    names->setObjectName(QStringLiteral("stationNames"));
    auto* filter = new FoldedContainsFilter(field);
    filter->setSourceModel(names);
    auto* completer = new QCompleter(filter, field);
    // The completer shows the proxy's rows as they are, so matching happens only in the filter,
    // not by prefix.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(15);
    field->setCompleter(completer);
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, field,
                     [field, filter, completer](const QString& text) {
                         filter->setNeedle(text);
                         // Opens only for the focused field and only when something matched.
                         if (field->lineEdit()->hasFocus() && filter->rowCount() > 0)
                             completer->complete();
                     });
}

void setStationEntries(QComboBox* field, const QStringList& names) {
    field->clear();
    field->addItems(names);
    // Found by the object name set in attachStationCompletion; a field that was never attached
    // just gets its items.
    if (auto* model = field->findChild<QStringListModel*>(QStringLiteral("stationNames")))
        model->setStringList(names);
}

} // namespace ruvitrax
