/*
 * Builds a modeless window with two tabs. The first shows a web page through WebPageView and
 * copies the HTML of its body to the clipboard. The second holds a QTableWidget work grid, filled
 * on paste from the clipboard text. On paste, the table elements are collected, ChooseTableByNames
 * picks one against the station texts asked of the callback, and that table's rows replace the
 * grid. Row and column actions tidy the grid. A selected block is handed out through selectedBlock
 * or copied to the clipboard as tab-separated text.
 */
#include "gui/timetable/web_copy.h"

#include "gui/editors/editor_controls.h"
#include "gui/timetable/web_page_view.h"
#include "gui/ui/grid_helpers.h"
#include "timetable/html_tag_scanner.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ruvitrax {

namespace {

// Sizes are in pixels; a new column, or any column of a freshly filled grid, starts 32 wide.
constexpr int kDefaultColumnWidth = 32;
constexpr int kRowHeight = 18;
// The space a cell keeps between its text and each side.
constexpr int kCellMargin = 2;

// Both enums follow the item order of cbActionArea and cbAction, whose current indexes are
// compared with them directly.
enum ActionArea { AreaRow, AreaColumn };
enum Action { ActionInsert, ActionDuplicate, ActionDelete };

// The page is owned by the tab widget and appears as a tab with the given caption.
QWidget* makePage(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, caption);
    return page;
}

QComboBox* makeChoice(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

} // namespace

TfmWebCopy::TfmWebCopy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmWebCopy"));
    setWindowTitle(QStringLiteral("Fahrplan Kopier-Bereich"));
    // Modeless, so the windows behind it stay usable while it is open.
    setModal(false);

    pcWebCopy = new QTabWidget(this);
    pcWebCopy->setObjectName(QStringLiteral("pcWebCopy"));
    tsWebsite = makePage(pcWebCopy, "tsWebsite", QStringLiteral("Website"));
    tsTableGrid = makePage(pcWebCopy, "tsTableGrid", QStringLiteral("Tabellen-Kopie"));

    leURL = makeLabelledEdit(tsWebsite, "leURL", QStringLiteral("Adresse:"), &leURLLabel);
    btShowURL = makeButton(tsWebsite, "btShowURL", QStringLiteral("Website anzeigen"));
    btCopy = makeButton(tsWebsite, "btCopy", QStringLiteral("HTML kopieren"));
    wbWebCopy = new WebPageView(tsWebsite);
    wbWebCopy->setObjectName(QStringLiteral("wbWebCopy"));
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(leURLLabel);
    addressRow->addWidget(leURL, 1);
    addressRow->addWidget(btShowURL);
    addressRow->addWidget(btCopy);
    auto* websitePage = new QVBoxLayout(tsWebsite);
    websitePage->addLayout(addressRow);
    websitePage->addWidget(wbWebCopy, 1);

    btPaste = makeButton(tsTableGrid, "btPaste", QStringLiteral("HTML einfügen"));
    btSelCopy = makeButton(tsTableGrid, "btSelCopy",
                           QStringLiteral("Selektieren Bereich in Zwischenablage kopieren"));
    cbActionArea = makeChoice(tsTableGrid, "cbActionArea",
                              {QStringLiteral("Zeile"), QStringLiteral("Spalte")});
    cbAction = makeChoice(
        tsTableGrid, "cbAction",
        {QStringLiteral("einfügen"), QStringLiteral("duplizieren"), QStringLiteral("löschen")});
    btAction = makeButton(tsTableGrid, "btAction", QStringLiteral("Aktion ausführen"));
    sgWorkGrid = new QTableWidget(tsTableGrid);
    sgWorkGrid->setObjectName(QStringLiteral("sgWorkGrid"));
    sgWorkGrid->horizontalHeader()->setMinimumSectionSize(8);
    sgWorkGrid->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    sgWorkGrid->verticalHeader()->setMinimumSectionSize(8);
    sgWorkGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    sgWorkGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sgWorkGrid->setWordWrap(false);
    // The argument order matches fillWorkGrid's call, so the grid starts with five empty rows and
    // five empty columns.
    setupGrid(sgWorkGrid, 5, 5, 0, 0);
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(btPaste);
    actionRow->addWidget(btSelCopy);
    actionRow->addStretch(1);
    actionRow->addWidget(cbActionArea);
    actionRow->addWidget(cbAction);
    actionRow->addWidget(btAction);
    auto* tablePage = new QVBoxLayout(tsTableGrid);
    tablePage->addLayout(actionRow);
    tablePage->addWidget(sgWorkGrid, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcWebCopy);
    // The table tab is the one shown first.
    pcWebCopy->setCurrentWidget(tsTableGrid);

    // Enter in the address shows the page; it must not also press a button of the window.
    for (QPushButton* button : {btShowURL, btCopy, btPaste, btSelCopy, btAction})
        button->setAutoDefault(false);
    // Pressing Enter in the address field and clicking the button both load the typed text.
    connect(leURL, &QLineEdit::returnPressed, this, &TfmWebCopy::btShowURLClick);
    connect(btShowURL, &QPushButton::clicked, this, &TfmWebCopy::btShowURLClick);
    connect(btCopy, &QPushButton::clicked, this, &TfmWebCopy::btCopyClick);
    connect(btPaste, &QPushButton::clicked, this, &TfmWebCopy::btPasteClick);
    connect(btSelCopy, &QPushButton::clicked, this, &TfmWebCopy::btSelCopyClick);
    connect(btAction, &QPushButton::clicked, this, &TfmWebCopy::btActionClick);

    resize(820, 560);
}

// Only stored: the texts are asked for at each paste, so they match the editor's grid at that
// moment.
void TfmWebCopy::setStationTextsSource(std::function<QStringList()> source) {
    stationTexts_ = std::move(source);
}

QVector<QStringList> TfmWebCopy::selectedBlock() const {
    // ContiguousSelection gives at most one range, but the bounding rectangle of all ranges is
    // taken in any case.
    const QList<QTableWidgetSelectionRange> ranges = sgWorkGrid->selectedRanges();
    if (ranges.isEmpty())
        return {};
    int top = ranges.first().topRow();
    int bottom = ranges.first().bottomRow();
    int left = ranges.first().leftColumn();
    int right = ranges.first().rightColumn();
    for (const QTableWidgetSelectionRange& range : ranges) {
        top = std::min(top, range.topRow());
        bottom = std::max(bottom, range.bottomRow());
        left = std::min(left, range.leftColumn());
        right = std::max(right, range.rightColumn());
    }
    QVector<QStringList> block;
    // A selection over rows 2 to 4 and columns 1 to 3 yields three lists of three trimmed texts.
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column)
            cells.append(gridCellText(sgWorkGrid, row, column).trimmed());
        block.append(cells);
    }
    return block;
}

void TfmWebCopy::showEvent(QShowEvent* event) {
    // Only a show made by the program resets the choices to column insert. A show from the window
    // system, such as restoring a minimised window, keeps the last choice.
    if (!event->spontaneous()) {
        cbActionArea->setCurrentIndex(AreaColumn);
        cbAction->setCurrentIndex(ActionInsert);
    }
    QDialog::showEvent(event);
}

void TfmWebCopy::btShowURLClick() {
    wbWebCopy->navigate(leURL->text());
}

void TfmWebCopy::btCopyClick() {
    // Asynchronous: the clipboard is set only when the browser hands back the HTML, and not at all
    // without a loaded page.
    wbWebCopy->requestBodyHtml(
        [](const QString& html) { QApplication::clipboard()->setText(html); });
}

void TfmWebCopy::btPasteClick() {
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    // Nothing happens without text on the clipboard.
    if (!clipboard || !clipboard->hasText())
        return;
    const QStringList tables = CollectElements(clipboard->text(), QStringLiteral("table"));
    // Without a station source, an empty list is passed. A negative choice means no table was
    // chosen, and the grid keeps its content.
    const int chosen = ChooseTableByNames(tables, stationTexts_ ? stationTexts_() : QStringList());
    if (chosen < 0)
        return;
    fillWorkGrid(ReadTableRows(tables[chosen]));
}

void TfmWebCopy::fillWorkGrid(const QList<QStringList>& rows) {
    // The widest row sets the column count: rows of 3, 5 and 4 cells give 5 columns, and the
    // shorter rows' last cells stay empty.
    int columns = 0;
    for (const QStringList& cells : rows)
        columns = std::max(columns, int(cells.size()));
    // Emptied first, widths included: the new table's columns start from the default width.
    sgWorkGrid->setRowCount(0);
    sgWorkGrid->setColumnCount(0);
    setupGrid(sgWorkGrid, int(rows.size()), columns, 0, 0);
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            setGridCellText(sgWorkGrid, row, column, rows[row][column]);
    widenColumnsToTexts();
    if (!rows.isEmpty() && columns > 0)
        sgWorkGrid->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
}

void TfmWebCopy::widenColumnsToTexts() {
    const QFontMetrics metrics(sgWorkGrid->font());
    for (int column = 0; column < sgWorkGrid->columnCount(); ++column) {
        // Each column starts from its current width, so it is only ever widened: a 50-pixel text
        // in a 32-pixel column makes it 58.
        int widest = sgWorkGrid->columnWidth(column);
        for (int row = 0; row < sgWorkGrid->rowCount(); ++row) {
            const QString text = gridCellText(sgWorkGrid, row, column);
            if (!text.isEmpty())
                widest = std::max(widest, metrics.horizontalAdvance(text) + 4 * kCellMargin);
        }
        sgWorkGrid->setColumnWidth(column, widest);
    }
}

void TfmWebCopy::btActionClick() {
    const int action = cbAction->currentIndex();
    int row = sgWorkGrid->currentRow();
    int column = sgWorkGrid->currentColumn();
    if (cbActionArea->currentIndex() == AreaRow) {
        // An empty grid has no current cell; a row can still be inserted at the top.
        if (row < 0 && action != ActionInsert)
            return;
        // With no current cell, the row is inserted at index 0.
        row = std::max(row, 0);
        if (action == ActionDelete) {
            DeleteGridRow(sgWorkGrid, row);
        } else {
            InsertGridRow(sgWorkGrid, row);
            if (action == ActionDuplicate)
                for (int c = 0; c < sgWorkGrid->columnCount(); ++c)
                    setGridCellText(sgWorkGrid, row, c, gridCellText(sgWorkGrid, row + 1, c));
        }
    } else {
        if (column < 0 && action != ActionInsert)
            return;
        column = std::max(column, 0);
        if (action == ActionDelete) {
            DeleteGridColumn(sgWorkGrid, column);
        } else {
            InsertGridColumn(sgWorkGrid, column);
            if (action == ActionDuplicate) {
                for (int r = 0; r < sgWorkGrid->rowCount(); ++r)
                    setGridCellText(sgWorkGrid, r, column, gridCellText(sgWorkGrid, r, column + 1));
                // A duplicated column also takes the width of the column it copies; a plain insert
                // gets the default 32.
                sgWorkGrid->setColumnWidth(column, sgWorkGrid->columnWidth(column + 1));
            } else {
                sgWorkGrid->setColumnWidth(column, kDefaultColumnWidth);
            }
        }
    }
    // The current cell stays at its place in the grid rather than following the moved cells.
    row = std::min(row, sgWorkGrid->rowCount() - 1);
    column = std::min(column, sgWorkGrid->columnCount() - 1);
    // Deleting the current row 4 of 5 makes row 3 current; a grid left with no rows or no columns
    // gets no current cell.
    if (row >= 0 && column >= 0)
        sgWorkGrid->setCurrentCell(row, column);
}

void TfmWebCopy::btSelCopyClick() {
    const QVector<QStringList> block = selectedBlock();
    if (block.isEmpty())
        return;
    QStringList lines;
    for (const QStringList& cells : block)
        lines.append(cells.join(u'\t'));
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

} // namespace ruvitrax
