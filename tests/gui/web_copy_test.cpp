/*
 * Tests the timetable copy window. Clipboard HTML is pasted into the work grid, and the table to
 * take is chosen by the station names the editor supplies. The tests also cover selecting and
 * copying cell blocks, row and column actions at the current cell, the remembered action choice,
 * the English texts and the full path through the built-in browser. The fixture gives the window
 * its station names through a lambda over the stations field, so a test can change them between
 * pastes. gridText and blockText flatten cells into bracketed rows, so each expectation is a
 * single string.
 */
#include "gui/timetable/web_copy.h"
#include "test_paths.h"

#include "gui/app/translations.h"
#include "gui/timetable/web_page_view.h"
#include "gui/ui/grid_helpers.h"

#include "editor_test_support.h"
#include "gui_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruvitrax {
namespace {

using test::child;

// The names the editor offers by default; the stations field starts from them.
const QStringList kStations = {"Stations", "Markt", "Rathaus", "Schloßstraße", "Bahnhof"};

// The fixture's timetable in the work grid: ragged rows filled up (the row under the header
// that spans two rows starts one column early), bold and span tags gone, the entity and the
// blanks around the times as the page has them.
const std::string kFixtureGrid = "[Haltestelle|Montag bis Freitag||]"
                                 "[|Fahrt 1|Fahrt 2|Fahrt 3]"
                                 "[Markt|06:10|06:40|\u00A0]"
                                 "[Rathaus|06:14\n      |06:44|07:14]"
                                 "[Schloßstraße|06:19|06:49|07:19]"
                                 "[Bahnhof| 06:25 |06:55|07:25]";

QString fixturePath() {
    // The macro and the file name are joined by literal concatenation into one path string.
    return QStringLiteral(RUVITRAX_FIXTURES_DIR "/operator_timetable_page.html");
}

// Each row is bracketed and its cells joined with |, keeping empty cells. For example, a grid a,b
// over c,d gives [a|b][c|d], and a blank cell shows as ||.
std::string gridText(const QTableWidget* grid) {
    std::string out;
    for (int row = 0; row < grid->rowCount(); ++row) {
        out += "[";
        for (int column = 0; column < grid->columnCount(); ++column)
            out += (column ? "|" : "") + gridCellText(grid, row, column).toStdString();
        out += "]";
    }
    return out;
}

// Uses the same row format as gridText; an empty block gives an empty string.
std::string blockText(const QVector<QStringList>& block) {
    std::string out;
    for (const QStringList& cells : block)
        out += "[" + cells.join(u'|').toStdString() + "]";
    return out;
}

class WebCopy : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads stations at each call, so assigning stations later changes what the
        // next paste matches.
        window.setStationTextsSource([this] { return stations; });
        test::showActive(&window);
        grid = child<QTableWidget>(&window, "sgWorkGrid");
    }

    QPushButton* button(const char* name) { return child<QPushButton>(&window, name); }

    // Puts plain text on the clipboard and clicks btPaste, which reads the HTML from that text.
    void pasteClipboard(const QString& text) {
        QApplication::clipboard()->setText(text);
        test::clickOn(button("btPaste"));
    }

    // A table that names a station in an attribute, so that it is taken with just these cells.
    void pasteTable(const QList<QStringList>& rows) {
        // For the rows {{a,b}} this builds <table
        // summary="Markt"><tr><td>a</td><td>b</td></tr></table>.
        QString html = QStringLiteral("<table summary=\"Markt\">");
        for (const QStringList& cells : rows)
            html += QStringLiteral("<tr><td>") + cells.join(QStringLiteral("</td><td>")) +
                    QStringLiteral("</td></tr>");
        pasteClipboard(html + QStringLiteral("</table>"));
    }

    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QModelIndex index = grid->model()->index(row, column);
        // scrollTo comes first so that visualRect lies inside the viewport; a click on an
        // off-screen rectangle would miss the cell.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->visualRect(index).center());
    }

    // A click, then a shift-click, selects the rectangle between the two cells, both included.
    void selectRectangle(int top, int left, int bottom, int right) {
        clickCell(top, left);
        clickCell(bottom, right, Qt::ShiftModifier);
    }

    void runAction(const QString& area, const QString& action) {
        auto* areaBox = child<QComboBox>(&window, "cbActionArea");
        auto* actionBox = child<QComboBox>(&window, "cbAction");
        // Items are found by their visible text, so this works only while the German texts are
        // shown. A missing text gives index -1, and the asserts stop before btAction is clicked.
        areaBox->setCurrentIndex(areaBox->findText(area));
        actionBox->setCurrentIndex(actionBox->findText(action));
        ASSERT_GE(areaBox->currentIndex(), 0) << area.toStdString();
        ASSERT_GE(actionBox->currentIndex(), 0) << action.toStdString();
        test::clickOn(button("btAction"));
    }

    // Tests overwrite this to change the names offered to the next paste.
    QStringList stations = kStations;
    TfmWebCopy window;
    QTableWidget* grid = nullptr;
};

TEST_F(WebCopy, PastingASavedOperatorPageFillsTheWorkGridWithItsTimes) {
    pasteClipboard(QString::fromUtf8(test::readFile(fixturePath())));

    // The timetable, not the layout table that names two of the stations as well.
    EXPECT_EQ(gridText(grid), kFixtureGrid);
    // Each column must be at least as wide as its widest text in the grid font. Column 3, which
    // holds times and a no-break space, is checked against a fixed minimum.
    const QFontMetrics metrics(grid->font());
    EXPECT_GE(grid->columnWidth(1),
              metrics.horizontalAdvance(QStringLiteral("Montag bis Freitag")));
    EXPECT_GE(grid->columnWidth(2), metrics.horizontalAdvance(QStringLiteral("Fahrt 3")));
    EXPECT_GE(grid->columnWidth(3), 32);

    // Nothing is selected right after a paste, so the block is empty.
    EXPECT_TRUE(window.selectedBlock().isEmpty());
    // Rows 2 to 5 by columns 1 to 3 cover the times only. The block trims blanks around each cell:
    // " 06:25 " becomes 06:25, "06:14" plus newline and spaces becomes 06:14, and the no-break
    // space becomes empty.
    selectRectangle(2, 1, 5, 3);
    EXPECT_EQ(blockText(window.selectedBlock()), "[06:10|06:40|]"
                                                 "[06:14|06:44|07:14]"
                                                 "[06:19|06:49|07:19]"
                                                 "[06:25|06:55|07:25]");
    // Cells are separated by tabs and rows by newlines, with no newline after the last row.
    test::clickOn(button("btSelCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), "06:10\t06:40\t\n06:14\t06:44\t07:14\n"
                                                 "06:19\t06:49\t07:19\n06:25\t06:55\t07:25");
}

TEST_F(WebCopy, AClipboardWithoutATableOfTheStationsLeavesTheWorkGridAsItWas) {
    // A known grid is set up first, so each bad clipboard can be checked against it.
    pasteTable({{"Markt", "06:10"}});
    const std::string before = gridText(grid);
    ASSERT_EQ(before, "[Markt|06:10]");

    struct Case {
        const char* what;
        const char* text; // nullptr: the clipboard holds an image only
        QStringList stations;
    };
    const std::vector<Case> cases = {
        {"no text", nullptr, kStations},
        {"no table", "<p>Markt 07:00</p>", kStations},
        {"tables naming none of the stations", "<table><tr><td>Hauptwache</td></tr></table>",
         kStations},
        {"a table never closed", "<table><tr><td>Markt</td></tr>", kStations},
        {"no stations in the editor", "<table><tr><td>Markt</td></tr></table>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case empties the names, so even a table naming Markt is refused.
        stations = c.stations;
        if (c.text) {
            pasteClipboard(QString::fromUtf8(c.text));
        } else {
            // setMimeData takes ownership of the QMimeData, so it is not deleted here.
            auto* image = new QMimeData;
            image->setImageData(QImage(4, 4, QImage::Format_RGB32));
            QApplication::clipboard()->setMimeData(image);
            test::clickOn(button("btPaste"));
        }
        EXPECT_EQ(gridText(grid), before);
    }
}

TEST_F(WebCopy, RowAndColumnActionsWorkAtTheCurrentCell) {
    struct Case {
        const char* area;
        const char* action;
        const char* result;
    };
    // The current cell is the middle row's third column.
    const std::vector<Case> cases = {
        {"Zeile", "einfügen", "[a|b|c|d][|||][e|f|g|h][i|j|k|l]"},
        {"Zeile", "duplizieren", "[a|b|c|d][e|f|g|h][e|f|g|h][i|j|k|l]"},
        {"Zeile", "löschen", "[a|b|c|d][i|j|k|l]"},
        {"Spalte", "einfügen", "[a|b||c|d][e|f||g|h][i|j||k|l]"},
        {"Spalte", "duplizieren", "[a|b|c|c|d][e|f|g|g|h][i|j|k|k|l]"},
        {"Spalte", "löschen", "[a|b|d][e|f|h][i|j|l]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + c.action);
        pasteTable({{"a", "b", "c", "d"}, {"e", "f", "g", "h"}, {"i", "j", "k", "l"}});
        clickCell(1, 2);
        runAction(QString::fromUtf8(c.area), QString::fromUtf8(c.action));
        EXPECT_EQ(gridText(grid), c.result);
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), 2);
    }

    // Deleting the last row and column keeps a current cell in the grid.
    pasteTable({{"a", "b"}, {"c", "d"}});
    clickCell(1, 1);
    // [a|b][c|d] loses row 1 to give [a|b], then column 1 to give [a].
    runAction(QStringLiteral("Zeile"), QStringLiteral("löschen"));
    runAction(QStringLiteral("Spalte"), QStringLiteral("löschen"));
    EXPECT_EQ(gridText(grid), "[a]");
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 0);
}

TEST_F(WebCopy, ShowsTheTablePageWithColumnInsertAndReadsInEnglish) {
    auto* area = child<QComboBox>(&window, "cbActionArea");
    auto* action = child<QComboBox>(&window, "cbAction");
    EXPECT_EQ(child<QTabWidget>(&window, "pcWebCopy")->currentWidget()->objectName(),
              "tsTableGrid");
    // The window opens on tsTableGrid with Spalte and einfügen chosen, and hiding and showing
    // returns to that choice after other items were picked.
    EXPECT_EQ(area->currentText(), "Spalte");
    EXPECT_EQ(action->currentText(), "einfügen");
    area->setCurrentIndex(0);
    action->setCurrentIndex(2);
    window.hide();
    window.show();
    EXPECT_EQ(area->currentText(), "Spalte");
    EXPECT_EQ(action->currentText(), "einfügen");

    // Returns an empty list for this window. Afterwards the title, buttons and combo items read in
    // English, including the current area.
    EXPECT_EQ(ApplyEnglishTexts({&window}), QStringList());
    EXPECT_EQ(window.windowTitle(), "Timetable copy area");
    EXPECT_EQ(button("btPaste")->text(), "Paste HTML");
    EXPECT_EQ(button("btAction")->text(), "Perform action");
    EXPECT_EQ(area->currentText(), "Column");
    EXPECT_EQ(action->itemText(1), "Duplicate");
    const QString websiteLabel =
        window.findChild<QWidget*>(QStringLiteral("leURLLabel"))->property("text").toString();
    EXPECT_EQ(websiteLabel, "Web URL");
}

// The whole path with the real browser: a saved page is shown, its HTML copied and pasted.
TEST_F(WebCopy, CopiesTheShownPagesHtmlIntoTheWorkGrid) {
    if (!WebPageView::browserAvailable())
        GTEST_SKIP() << "built without Qt WebEngine";
    auto* pages = child<QTabWidget>(&window, "pcWebCopy");
    pages->setCurrentWidget(child<QWidget>(&window, "tsWebsite"));
    auto* view = child<WebPageView>(&window, "wbWebCopy");
    // A marker on the clipboard shows whether btCopy wrote anything; the short wait gives a late
    // copy time to arrive.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    test::clickOn(button("btCopy")); // nothing shown yet: nothing copied
    QTest::qWait(50);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    // The spy is connected before Return is pressed, so pageLoaded cannot be missed. The first
    // argument of its first emission must be true.
    QSignalSpy loaded(view, &WebPageView::pageLoaded);
    auto* address = child<QLineEdit>(&window, "leURL");
    address->setText(QUrl::fromLocalFile(fixturePath()).toString());
    address->setFocus();
    QTest::keyClick(address, Qt::Key_Return);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.first().first().toBool());

    test::clickOn(button("btCopy"));
    // The copy arrives later, so this waits up to ten seconds for clipboard text that begins with
    // <body.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QApplication::clipboard()->text().startsWith(QStringLiteral("<body")); },
        10000));
    // The browser writes the page anew (lower-case tags, the entity for the no-break space
    // again); the work grid receives the same cells as from the saved file.
    pages->setCurrentWidget(child<QWidget>(&window, "tsTableGrid"));
    test::clickOn(button("btPaste"));
    EXPECT_EQ(gridText(grid), kFixtureGrid);
}

} // namespace
} // namespace ruvitrax
