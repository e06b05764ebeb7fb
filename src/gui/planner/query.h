#pragma once

#include "planner/planner.h"
#include "planner/planner_settings.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QSortFilterProxyModel;

namespace ruvitrax {

class FileDialogSettings;
class ResultViewWindow;
class TfmConnectionBar;
class TfmConnectionNetwork;
class TfmConnectionTable;
class TfmGraphicSchedule;
class TfmQueryOptions;
class TimeField;

// The timetable information: start and destination, day, time and the search limits, the
// found connections as text, saved or printed.
class TfmQuery : public QDialog {
    Q_OBJECT
public:
    explicit TfmQuery(QWidget* parent = nullptr);
    ~TfmQuery() override;

    void setOptionsWindow(TfmQueryOptions* options);
    // The windows that show the found connections; their buttons work once a search found some.
    void setResultViews(TfmConnectionTable* table, TfmConnectionBar* bar,
                        TfmGraphicSchedule* schedule, TfmConnectionNetwork* network);
    TSetting& setting() { return setting_; }
    TPlanner& planner() { return planner_; }
    bool searching() const { return searching_; }

    void btStartQueryClick();
    void bCancelSearchClick();
    void tbSaveClick();
    void tbPrintClick();
    void btFilterClick();
    void tbTableViewClick();
    void tbBarChartClick();
    void tbGraphicScheduleClick();
    // Writes the printout of the last search onto `printer`.
    void printConnections(QPrinter& printer);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class Progress;

    void FormShow();
    void FormHide();
    void cbDaysChange();
    void cbAMPMClick();
    void cbAMPMSwitchChange();
    void dtpStartTimeChange();
    void swapStations();
    // The station list entry the field's text stands for; shows why when there is none.
    bool resolveStationField(QComboBox* field, const QString& role);
    void enableResults(bool enabled, bool found);
    // The answer no longer fits the fields: the text and the connections go, and with them
    // the buttons that save, print and show them.
    void clearResult();
    // The search depth is offered only to the route search.
    void showSearchKind();
    // Shows a result view of the last search modally, centred on this window.
    void showResultView(ResultViewWindow* view);

    QComboBox* cbStartStation;
    QComboBox* cbZielStation;
    QToolButton* btSwapStations;
    QComboBox* cbDays;
    TimeField* dtpStartTime;
    QComboBox* cbAMPMSwitch;
    QCheckBox* cbAMPM;
    QPushButton* btStartQuery;
    QComboBox* cbSearchDepth;
    QComboBox* cbMaxTransfers;
    QComboBox* cbMaxConnections;
    QComboBox* cbMaxSearchTime;
    QPushButton* btFilter;
    QPlainTextEdit* mZeiten;
    QToolButton* tbSave;
    QToolButton* tbPrint;
    QToolButton* tbTableView;
    QToolButton* tbBarChart;
    QToolButton* tbGraphicSchedule;
    QToolButton* ToolButton1;
    QFrame* pStatusAndCancel;
    QProgressBar* pbQueryTime;
    QLabel* lSearchTime;
    QProgressBar* pbQueryProgress;
    QLabel* lSearchDepth;
    QPushButton* bCancelSearch;
    QTabWidget* pcQuery;
    FileDialogSettings* sdConnections;

    TfmQueryOptions* options_ = nullptr;
    TfmConnectionTable* tableView_ = nullptr;
    TfmConnectionBar* barChart_ = nullptr;
    TfmGraphicSchedule* graphicSchedule_ = nullptr;
    TfmConnectionNetwork* networkView_ = nullptr;
    TSetting setting_;
    TPlanner planner_;
    QStringList stationNames_;
    bool searching_ = false;
    bool cancelPressed_ = false;
};

} // namespace ruvitrax
