#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVector>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ruvitrax {

class WebPageView;

// The timetable paste window, shown beside the timetable editor: a web page is shown and its
// HTML copied, the table that names the editor's stations is read into a work grid, tidied
// there, and a selected block of it is pasted into the editor.
class TfmWebCopy : public QDialog {
    Q_OBJECT
public:
    explicit TfmWebCopy(QWidget* parent = nullptr);

    // Column-1 texts of the editor's grid, rows 1..last (the "Stations" header and every station
    // name), asked at paste time.
    void setStationTextsSource(std::function<QStringList()> source);
    // The work grid's selected rectangle, row by row, each cell trimmed; empty when nothing is
    // selected.
    QVector<QStringList> selectedBlock() const;

    void btShowURLClick();
    void btCopyClick();
    void btPasteClick();
    void btActionClick();
    void btSelCopyClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillWorkGrid(const QList<QStringList>& rows);
    void widenColumnsToTexts();

    std::function<QStringList()> stationTexts_;

    QTabWidget* pcWebCopy;
    QWidget* tsWebsite;
    QLabel* leURLLabel;
    QLineEdit* leURL;
    QPushButton* btShowURL;
    QPushButton* btCopy;
    WebPageView* wbWebCopy;
    QWidget* tsTableGrid;
    QPushButton* btPaste;
    QPushButton* btSelCopy;
    QTableWidget* sgWorkGrid;
    QComboBox* cbActionArea;
    QComboBox* cbAction;
    QPushButton* btAction;
};

} // namespace ruvitrax
