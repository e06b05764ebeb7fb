/*
 * The timetable query dialog builds its widgets in the constructor. On every program-driven show,
 * FormShow fills the station and day lists and builds the planner's search data; FormHide releases
 * the search tables. btStartQueryClick checks the fields, copies them into setting_ and runs
 * planner_.SearchConnections synchronously. A Progress object pumps events and reports a cancel
 * during the search. Afterwards the result text goes into mZeiten and the save, print and view
 * buttons are enabled. Changing a station, the day or the time calls clearResult, which drops the
 * found connections and disables those buttons again, but not while a search runs.
 */
#include "gui/planner/query.h"

#include "gui/planner/connection_graphicschedule_form.h"
#include "gui/planner/connection_network_form.h"
#include "gui/planner/connectionbar_form.h"
#include "gui/planner/connectiontable_form.h"
#include "gui/planner/query_options.h"
#include "gui/planner/station_completion.h"
#include "gui/planner/time_field.h"
#include "gui/planner/view_icons.h"
#include "gui/ui/control_texts.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/modal_runner.h"
#include "planner/connections_printout.h"
#include "planner/connections_text.h"
#include "planner/day_selection.h"
#include "planner/query_texts.h"
#include "store/data_module.h"
#include "store/project_choices.h"
#include "util/messages.h"
#include "util/safe_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ruvitrax {

namespace {

// One entry of the maximum search time list: its caption and the limit in seconds.
struct SearchTimeEntry {
    const char* text;
    int seconds;
};
// The combo box index is used directly as an index into this array, so the order here is the order
// of the list. FormShow's default index 4 picks the 60-second entry.
const SearchTimeEntry kSearchTimes[] = {
    {"1 Sekunde", 1},
    {"5 Sekunden", 5},
    {"15 Sekunden", 15},
    {"30 Sekunden", 30},
    {"1 Minute", 60},
    {"2 Minuten", 120},
    {"5 Minuten", 300},
    {"10 Minuten", 600},
    {"30 Minuten", 1800},
    {"1 Stunde", 3600},
    {"2 Stunden", 7200},
    {"5 Stunden", 18000},
    {"Unbegrenzt", TSetting::kUnlimitedSeconds},
};

// Returns the same pointer it was given, so a widget can be created and named in one expression.
template <class T> T* named(T* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// If `chosen` is not among the entries, findText yields -1 and the list starts with nothing
// selected.
QComboBox* numberList(QWidget* parent, const char* name, const QStringList& entries,
                      const QString& chosen) {
    auto* list = named(new QComboBox(parent), name);
    list->addItems(entries);
    list->setCurrentIndex(list->findText(chosen));
    return list;
}

} // namespace

// The progress panel and the event pump of a running search.
class TfmQuery::Progress : public ProgressCallback, public SearchProgressView {
public:
    // Holds a reference to the dialog; it lives only on the stack of btStartQueryClick for the
    // length of one search.
    explicit Progress(TfmQuery& window) : w_(window) {}

    // Pumping events here is what lets a click on the cancel button reach bCancelSearchClick
    // during the synchronous search. The cancel is consumed: the flag is reset, so only this call
    // returns false.
    bool step() override {
        QApplication::processEvents();
        if (!w_.cancelPressed_)
            return true;
        w_.cancelPressed_ = false;
        return false;
    }
    // Sets the depth bar to 0..maxDepth and the time bar to 0..maxSeconds, and resets both labels
    // for a new search.
    void begin(int maxDepth, int maxSeconds) override {
        w_.pbQueryProgress->setRange(0, maxDepth);
        w_.pbQueryProgress->setValue(0);
        w_.pbQueryTime->setRange(0, maxSeconds);
        w_.pbQueryTime->setValue(0);
        w_.lSearchDepth->setText(QStringLiteral("0"));
        w_.lSearchTime->setText(QStringLiteral("00:00:00"));
    }
    bool isPanelVisible() const override { return !w_.pStatusAndCancel->isHidden(); }
    void showPanel() override {
        QFrame* panel = w_.pStatusAndCancel;
        panel->adjustSize();
        // Centres the floating panel over the dialog. Example: a dialog 800 wide and a panel 300
        // wide put the panel's left edge at 400 - 150 = 250.
        panel->move(w_.width() / 2 - panel->width() / 2, w_.height() / 2 - panel->height() / 2);
        panel->show();
        panel->raise();
        // Gives the cancel button the keyboard focus while the search runs.
        w_.bCancelSearch->setFocus();
    }
    void update(int level, int elapsedSeconds, const QString& elapsedText) override {
        // QProgressBar ignores values outside its range, so both values are clamped to keep the
        // bar full. Example: with maxSeconds 60 and 61 seconds elapsed, the bar is set to 60 while
        // the label still shows the real time.
        w_.pbQueryProgress->setValue(std::min(level, w_.pbQueryProgress->maximum()));
        w_.pbQueryTime->setValue(std::min(elapsedSeconds, w_.pbQueryTime->maximum()));
        w_.lSearchDepth->setText(QString::number(level));
        w_.lSearchTime->setText(elapsedText);
    }

private:
    TfmQuery& w_;
};

TfmQuery::TfmQuery(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmQuery"));
    setWindowTitle(QStringLiteral("Ruvitrax Show - Timetable information"));
    setMinimumSize(800, 300);
    resize(800, 585);
    auto* layout = new QVBoxLayout(this);

    auto* tbTop = named(new QToolBar(this), "tbTop");
    tbTop->setIconSize(QSize(25, 25));
    // Every tool button starts disabled; enableResults turns them on after a search.
    auto toolButton = [&](const char* name, ViewIcon icon) {
        auto* button = named(new QToolButton(tbTop), name);
        button->setIcon(viewIcon(icon));
        button->setEnabled(false);
        tbTop->addWidget(button);
        return button;
    };
    tbSave = toolButton("tbSave", ViewIcon::Save);
    tbPrint = toolButton("tbPrint", ViewIcon::Print);
    tbTop->addSeparator();
    tbTableView = toolButton("tbTableView", ViewIcon::Table);
    tbBarChart = toolButton("tbBarChart", ViewIcon::BarChart);
    tbGraphicSchedule = toolButton("tbGraphicSchedule", ViewIcon::Schedule);
    // Shows the network of the found connections as text, for inspection; never visible.
    ToolButton1 = toolButton("ToolButton1", ViewIcon::Schedule);
    // A widget on a toolbar is shown through the action the toolbar made for it. Hiding the last
    // action, the one just added for ToolButton1, is what keeps the button out of sight.
    tbTop->actions().constLast()->setVisible(false);
    connect(tbTableView, &QToolButton::clicked, this, &TfmQuery::tbTableViewClick);
    connect(tbBarChart, &QToolButton::clicked, this, &TfmQuery::tbBarChartClick);
    connect(tbGraphicSchedule, &QToolButton::clicked, this, &TfmQuery::tbGraphicScheduleClick);
    // The network window is shown non-modally and without the found-connections check that
    // showResultView makes.
    connect(ToolButton1, &QToolButton::clicked, this, [this] {
        if (networkView_)
            networkView_->show();
    });
    connect(tbSave, &QToolButton::clicked, this, &TfmQuery::tbSaveClick);
    connect(tbPrint, &QToolButton::clicked, this, &TfmQuery::tbPrintClick);
    layout->addWidget(tbTop);

    pcQuery = named(new QTabWidget(this), "pcQuery");
    auto* tsQuery = named(new QWidget(pcQuery), "tsQuery");
    pcQuery->addTab(tsQuery, QStringLiteral("Fahrplanauskunft"));
    layout->addWidget(pcQuery, 1);
    auto* page = new QVBoxLayout(tsQuery);
    auto* grid = new QGridLayout;
    page->addLayout(grid);

    auto label = [&](const char* name, const QString& caption, QWidget* buddy) {
        auto* l = named(new QLabel(caption, tsQuery), name);
        l->setBuddy(buddy);
        return l;
    };
    cbStartStation = named(new QComboBox(tsQuery), "cbStartStation");
    cbZielStation = named(new QComboBox(tsQuery), "cbZielStation");
    for (QComboBox* field : {cbStartStation, cbZielStation}) {
        attachStationCompletion(field);
        field->setMaxVisibleItems(30);
        field->setMinimumContentsLength(24);
        field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // When editing ends, the typed text is resolved against the field's own items and the
        // match is selected. Without a match the text stays as typed, and resolveStationField
        // reports it when the search starts.
        connect(field->lineEdit(), &QLineEdit::editingFinished, this, [field] {
            const int index = field->findText(ResolveStationText(field->currentText(), [field] {
                QStringList entries;
                for (int i = 0; i < field->count(); ++i)
                    entries.append(field->itemText(i));
                return entries;
            }()));
            if (index >= 0)
                field->setCurrentIndex(index);
        });
    }
    btSwapStations = named(new QToolButton(tsQuery), "btSwapStations");
    btSwapStations->setText(QStringLiteral("⇅"));
    btSwapStations->setToolTip(QStringLiteral("Swap start and destination"));
    connect(btSwapStations, &QToolButton::clicked, this, &TfmQuery::swapStations);

    cbDays = named(new QComboBox(tsQuery), "cbDays");
    cbDays->setMinimumContentsLength(20);
    cbDays->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // cbDays has a second connection to clearResult below; both run on each index change, in the
    // order they were connected.
    connect(cbDays, &QComboBox::currentIndexChanged, this, [this] { cbDaysChange(); });
    dtpStartTime = named(new TimeField(tsQuery), "dtpStartTime");
    connect(dtpStartTime, &TimeField::timeChanged, this, [this] { dtpStartTimeChange(); });
    cbAMPMSwitch = named(new QComboBox(tsQuery), "cbAMPMSwitch");
    cbAMPMSwitch->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    cbAMPMSwitch->hide();
    // activated fires only on a user choice, not on the setCurrentIndex calls in cbAMPMClick and
    // dtpStartTimeChange. This keeps those calls from changing the time again.
    connect(cbAMPMSwitch, &QComboBox::activated, this, [this] { cbAMPMSwitchChange(); });
    cbAMPM = named(new QCheckBox(QStringLiteral("AM/PM"), tsQuery), "cbAMPM");
    connect(cbAMPM, &QCheckBox::clicked, this, [this] { cbAMPMClick(); });

    // The defaults 10, 3 and 5 chosen here match the values the constructor writes into setting_
    // after InitSettings.
    cbSearchDepth = numberList(tsQuery, "cbSearchDepth",
                               {"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"},
                               QStringLiteral("10"));
    // The entries run 0 to 9, so the index equals the number; btStartQueryClick reads this list by
    // index and the other two by text.
    cbMaxTransfers =
        numberList(tsQuery, "cbMaxTransfers", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
                   QStringLiteral("3"));
    cbMaxConnections = numberList(
        tsQuery, "cbMaxConnections",
        {"1", "2", "5", "10", "20", "30", "50", "100", "200", "500", "1000"}, QStringLiteral("5"));
    cbMaxSearchTime = named(new QComboBox(tsQuery), "cbMaxSearchTime");
    for (const SearchTimeEntry& entry : kSearchTimes)
        cbMaxSearchTime->addItem(QString::fromUtf8(entry.text));
    cbMaxSearchTime->setMaxVisibleItems(13);
    cbMaxSearchTime->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Starts with no selection; FormShow picks index 4 on the first showing and keeps any later
    // choice of the user.
    cbMaxSearchTime->setCurrentIndex(-1);
    connect(cbMaxSearchTime, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The range check skips index -1, which occurs while nothing is selected, so
        // MaxSearchSeconds is written only for a real entry.
        if (index >= 0 && index < int(std::size(kSearchTimes)))
            setting_.MaxSearchSeconds = kSearchTimes[index].seconds;
    });

    btFilter = named(new QPushButton(QStringLiteral("Filter..."), tsQuery), "btFilter");
    connect(btFilter, &QPushButton::clicked, this, &TfmQuery::btFilterClick);
    btStartQuery =
        named(new QPushButton(QStringLiteral("Abfrage starten"), tsQuery), "btStartQuery");
    // Enter in the dialog starts the search.
    btStartQuery->setDefault(true);
    connect(btStartQuery, &QPushButton::clicked, this, &TfmQuery::btStartQueryClick);

    // Start and destination with the swap button between them, then day and time, then the
    // limits; "AM/PM" at the top right.
    grid->addWidget(label("lStart", QStringLiteral("Start:"), cbStartStation), 0, 0);
    grid->addWidget(cbStartStation, 0, 1);
    // The swap button spans rows 0 and 1 in column 2, between the start and destination fields.
    grid->addWidget(btSwapStations, 0, 2, 2, 1);
    grid->addWidget(label("lEnd", QStringLiteral("Ziel:"), cbZielStation), 1, 0);
    grid->addWidget(cbZielStation, 1, 1);
    grid->addWidget(label("lDay", QStringLiteral("Tag:"), cbDays), 0, 3);
    grid->addWidget(cbDays, 0, 4);
    grid->addWidget(label("lFrom", QStringLiteral("Ab:"), dtpStartTime), 1, 3);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(dtpStartTime);
    timeRow->addWidget(cbAMPMSwitch);
    timeRow->addStretch();
    grid->addLayout(timeRow, 1, 4);
    grid->addWidget(cbAMPM, 0, 6, Qt::AlignRight);
    // The limits and the start button on a row of their own.
    auto* limits = new QHBoxLayout;
    limits->addWidget(label("lDepth", QStringLiteral("Suchtiefe:"), cbSearchDepth));
    limits->addWidget(cbSearchDepth);
    limits->addSpacing(12);
    limits->addWidget(label("lTransfer", QStringLiteral("Umsteigen (max.):"), cbMaxTransfers));
    limits->addWidget(cbMaxTransfers);
    limits->addSpacing(12);
    limits->addWidget(label("lMax", QStringLiteral("Maximal"), cbMaxConnections));
    limits->addWidget(cbMaxConnections);
    limits->addWidget(
        named(new QLabel(QStringLiteral("Verbindungen anzeigen"), tsQuery), "lConnectionsView"));
    limits->addStretch();
    page->addLayout(limits);
    auto* start = new QHBoxLayout;
    start->addWidget(label("lMaxTime", QStringLiteral("Maximale Suchzeit:"), cbMaxSearchTime));
    start->addWidget(cbMaxSearchTime);
    start->addStretch();
    start->addWidget(btFilter);
    start->addWidget(btStartQuery);
    page->addLayout(start);
    // Column 5 is left empty and takes the extra width, pushing the AM/PM box in column 6 to the
    // right edge.
    grid->setColumnStretch(5, 1);

    mZeiten = named(new QPlainTextEdit(tsQuery), "mZeiten");
    mZeiten->setReadOnly(true);
    QFont memoFont = mZeiten->font();
    memoFont.setPointSize(9);
    mZeiten->setFont(memoFont);
    page->addWidget(mZeiten, 1);

    // The panel is a child of the dialog but not part of its layout. It floats over the page at
    // the place Progress::showPanel gives it.
    pStatusAndCancel = named(new QFrame(this), "pStatusAndCancel");
    pStatusAndCancel->setFrameShape(QFrame::StyledPanel);
    pStatusAndCancel->setAutoFillBackground(true);
    auto* panel = new QGridLayout(pStatusAndCancel);
    pbQueryTime = named(new QProgressBar(pStatusAndCancel), "pbQueryTime");
    pbQueryTime->setTextVisible(false);
    lSearchTime = named(new QLabel(QStringLiteral("00:00:00"), pStatusAndCancel), "lSearchTime");
    pbQueryProgress = named(new QProgressBar(pStatusAndCancel), "pbQueryProgress");
    pbQueryProgress->setTextVisible(false);
    lSearchDepth = named(new QLabel(QStringLiteral("0"), pStatusAndCancel), "lSearchDepth");
    bCancelSearch =
        named(new QPushButton(QStringLiteral("Abbrechen"), pStatusAndCancel), "bCancelSearch");
    connect(bCancelSearch, &QPushButton::clicked, this, &TfmQuery::bCancelSearchClick);
    panel->addWidget(
        named(new QLabel(QStringLiteral("Suchzeit"), pStatusAndCancel), "lProgressBarSearchTime"),
        0, 0);
    panel->addWidget(pbQueryTime, 0, 1);
    panel->addWidget(lSearchTime, 0, 2);
    panel->addWidget(
        named(new QLabel(QStringLiteral("Suchtiefe"), pStatusAndCancel), "lProgressBarSearchDepth"),
        1, 0);
    panel->addWidget(pbQueryProgress, 1, 1);
    panel->addWidget(lSearchDepth, 1, 2);
    panel->addWidget(bCancelSearch, 2, 0, 1, 3, Qt::AlignHCenter);
    pbQueryTime->setMinimumWidth(240);
    // Hidden until a search shows it through showPanel; btStartQueryClick hides it again when the
    // search returns.
    pStatusAndCancel->hide();

    sdConnections = new FileDialogSettings(this, QStringLiteral("sdConnections"),
                                           FileDialogSettings::Mode::Save);
    sdConnections->filter = QStringLiteral("Textdatei|*.txt");
    sdConnections->defaultExt = QStringLiteral("txt");

    // Every change of station, day or start time drops the previous answer, since it no longer
    // matches the fields.
    for (QComboBox* field : {cbStartStation, cbZielStation})
        connect(field, &QComboBox::currentTextChanged, this, &TfmQuery::clearResult);
    connect(cbDays, &QComboBox::currentIndexChanged, this, &TfmQuery::clearResult);
    connect(dtpStartTime, &TimeField::timeChanged, this, &TfmQuery::clearResult);

    // FormCreate
    InitSettings(setting_);
    // After InitSettings, the three limits are set to the defaults shown in their lists.
    setting_.SearchDepth = 10;
    setting_.MaxTransfers = 3;
    setting_.MaxDetailConnections = 5;
    planner_.FreeTimetableCache();
}

TfmQuery::~TfmQuery() = default;

void TfmQuery::setOptionsWindow(TfmQueryOptions* options) {
    options_ = options;
    if (options_)
        options_->setSetting(&setting_);
}

void TfmQuery::setResultViews(TfmConnectionTable* table, TfmConnectionBar* bar,
                              TfmGraphicSchedule* schedule, TfmConnectionNetwork* network) {
    tableView_ = table;
    barChart_ = bar;
    graphicSchedule_ = schedule;
    networkView_ = network;
    // The casts give the initializer list one element type. The network window is set up on its
    // own below, with the same setting_ and FoundConnections pointers. Because all views hold
    // pointers rather than copies made here, each new search is visible to them without calling
    // this again.
    for (ResultViewWindow* view :
         {static_cast<ResultViewWindow*>(table), static_cast<ResultViewWindow*>(bar),
          static_cast<ResultViewWindow*>(schedule)})
        if (view)
            view->setResults(&setting_, &planner_.FoundConnections);
    if (network)
        network->setResults(&setting_, &planner_.FoundConnections);
}

void TfmQuery::showResultView(ResultViewWindow* view) {
    // Nothing opens when that view was never set or the last search found nothing.
    if (!view || planner_.FoundConnections.empty())
        return;
    // Places the view so that its centre lies on the centre of this dialog's frame.
    view->move(frameGeometry().center() - view->rect().center());
    runModal(*view);
}

void TfmQuery::tbTableViewClick() {
    showResultView(tableView_);
}

void TfmQuery::tbBarChartClick() {
    showResultView(barChart_);
}

void TfmQuery::tbGraphicScheduleClick() {
    showResultView(graphicSchedule_);
}

void TfmQuery::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show and hide events come from the window system, for example when the window is
    // minimised and restored. Only a show by the program reruns FormShow, which resets the fields
    // and rebuilds the search data.
    if (!event->spontaneous())
        FormShow();
}

void TfmQuery::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

// While a search runs, closing the window (its close button, Escape) cancels the search; the
// window stays with what the search found, and the next close closes it.
void TfmQuery::closeEvent(QCloseEvent* event) {
    if (searching_) {
        bCancelSearchClick();
        event->ignore();
    } else {
        QDialog::closeEvent(event);
    }
}

// Escape arrives here, not in closeEvent, so the same rule applies: during a search it cancels
// instead of closing.
void TfmQuery::reject() {
    if (searching_)
        bCancelSearchClick();
    else
        QDialog::reject();
}

void TfmQuery::FormShow() {
    // The old answer is dropped first, before the station and day lists are refilled.
    clearResult();
    // The 60-second entry is chosen only when nothing is selected, so the user's earlier choice
    // survives reopening.
    if (cbMaxSearchTime->currentIndex() < 0)
        cbMaxSearchTime->setCurrentIndex(4);
    pcQuery->setEnabled(true);
    // The search data is built on each showing; FormHide releases the search tables again.
    planner_.BuildSearchData();

    stationNames_ = StationNamesOnLines();
    setStationEntries(cbStartStation, stationNames_);
    setStationEntries(cbZielStation, stationNames_);
    // Start gets the first station and destination the second, so they differ whenever there are
    // two or more. With a single station both get index 0, and btStartQueryClick then reports that
    // start and destination are the same.
    cbStartStation->setCurrentIndex(stationNames_.isEmpty() ? -1 : 0);
    cbZielStation->setCurrentIndex(stationNames_.size() >= 2 ? 1
                                                             : (stationNames_.isEmpty() ? -1 : 0));

    // This flag decides which texts DayListTexts puts into the day list below.
    setting_.IsDoubleDays = DayGroupsOverlap();
    ProjectChoices choices;
    LoadProjectChoices(choices);
    setting_.ExactSearch = choices.exactSearch;
    {
        // Blocking keeps cbDaysChange and clearResult from running on each step of the refill.
        const QSignalBlocker blocker(cbDays);
        cbDays->clear();
        cbDays->addItems(DayListTexts(setting_.IsDoubleDays));
        // Index -1 means the project has no day groups; btStartQueryClick refuses to search then.
        cbDays->setCurrentIndex(cbDays->count() > 0 ? 0 : -1);
    }
    const QTime now = QTime::currentTime();
    // Seconds are dropped. Example: 14:37:52 becomes 14:37.
    dtpStartTime->setTime(QTime(now.hour(), now.minute()));
    setting_.StartTime = dtpStartTime->time();
    // Applies the ExactSearch choice just loaded to the search depth field.
    showSearchKind();
    cbStartStation->setFocus();
}

void TfmQuery::FormHide() {
    planner_.releaseSearchTables();
}

void TfmQuery::cbDaysChange() {
    // Both planner caches are dropped whenever the chosen day changes.
    planner_.FreeRoutePositionCache();
    planner_.FreeTimetableCache();
}

// On success the matching list entry is selected, so currentText becomes the exact station name.
// On failure a message names the field by `role`, focus goes to the field, and the result is
// false.
bool TfmQuery::resolveStationField(QComboBox* field, const QString& role) {
    const QString typed = field->currentText();
    const QString entry = ResolveStationText(typed, stationNames_);
    if (entry.isEmpty()) {
        ShowMessage(StationFieldMessage(typed, stationNames_, role));
        field->setFocus();
        return false;
    }
    // The entry comes from stationNames_, the same list the field was filled with, so findText
    // finds it.
    field->setCurrentIndex(field->findText(entry));
    return true;
}

void TfmQuery::enableResults(bool enabled, bool found) {
    tbSave->setEnabled(enabled);
    // Saving needs only a finished search, since even a search without connections has text to
    // save. Printing and the views also need found connections, and each view button needs its
    // window to be set.
    tbPrint->setEnabled(enabled && found);
    tbTableView->setEnabled(enabled && found && tableView_);
    tbBarChart->setEnabled(enabled && found && barChart_);
    tbGraphicSchedule->setEnabled(enabled && found && graphicSchedule_);
    ToolButton1->setEnabled(enabled && found && networkView_);
}

void TfmQuery::clearResult() {
    // While a search runs the found connections are left alone; the search replaces them when it
    // returns.
    if (searching_)
        return;
    planner_.FoundConnections.clear();
    mZeiten->clear();
    enableResults(false, false);
}

void TfmQuery::btStartQueryClick() {
    // Guards against a second start while processEvents in Progress::step delivers another click
    // or Enter.
    if (searching_)
        return;
    // The destination is resolved only if the start resolved.
    if (!resolveStationField(cbStartStation, QStringLiteral("start")) ||
        !resolveStationField(cbZielStation, QStringLiteral("destination")))
        return;
    // The comparison comes after resolution, so two different spellings of the same station are
    // caught too.
    if (cbStartStation->currentText() == cbZielStation->currentText()) {
        ShowMessage(QStringLiteral("The start and the destination are the same station. Please "
                                   "choose another destination."));
        cbZielStation->setFocus();
        return;
    }
    if (cbDays->currentIndex() < 0) {
        ShowMessage(QStringLiteral("The project has no day groups: there is no day to search."));
        return;
    }
    // Buttons and the query page go off and the flags are set before the search starts pumping
    // events.
    enableResults(false, false);
    pcQuery->setEnabled(false);
    searching_ = true;
    cancelPressed_ = false;

    // The time field is committed first so that the time read next is what the field shows.
    dtpStartTime->commit();
    setting_.StartTime = dtpStartTime->time();
    setting_.StartStation = cbStartStation->currentText();
    setting_.EndStation = cbZielStation->currentText();
    setting_.DaysText = cbDays->currentText();
    setting_.DaysIndex = cbDays->currentIndex();
    // Depth and maximum connections are read from the list text; transfers are read by index,
    // which equals the number.
    setting_.SearchDepth = cbSearchDepth->currentText().toInt();
    setting_.MaxTransfers = cbMaxTransfers->currentIndex();
    setting_.MaxDetailConnections = cbMaxConnections->currentText().toInt();

    Progress progress(*this);
    // The planner holds a pointer to the stack object only during the search; it is reset to
    // nullptr right after.
    planner_.setProgressCallback(&progress);
    // The search runs synchronously on this thread; the window reacts only through the events
    // pumped in Progress::step.
    const int result = planner_.SearchConnections(setting_, &progress);
    planner_.setProgressCallback(nullptr);

    const QString text = FormatConnectionsText(planner_.FoundConnections, setting_, result,
                                               durationText(planner_.elapsedMilliseconds()));
    // The text is replaced with updates off and repainted once when they are turned back on.
    mZeiten->setUpdatesEnabled(false);
    mZeiten->setPlainText(text);
    mZeiten->setUpdatesEnabled(true);

    // The panel is hidden even if the search never showed it. searching_ is cleared before
    // enableResults so the dialog is back in its normal state.
    pStatusAndCancel->hide();
    searching_ = false;
    enableResults(true, !planner_.FoundConnections.empty());
    pcQuery->setEnabled(true);
    mZeiten->setFocus();
}

void TfmQuery::bCancelSearchClick() {
    // Only sets the flag; the search sees it at its next step call, which also resets it.
    cancelPressed_ = true;
}

void TfmQuery::swapStations() {
    const QString start = cbStartStation->currentText();
    const QString destination = cbZielStation->currentText();
    // Both texts are read before either field changes. A text that is not in the list is written
    // as edit text, so an unresolved entry moves to the other field as typed.
    for (auto [field, text] : {std::pair{cbStartStation, destination}, {cbZielStation, start}}) {
        const int index = field->findText(text);
        if (index >= 0)
            field->setCurrentIndex(index);
        else
            field->setEditText(text);
    }
}

void TfmQuery::btFilterClick() {
    // Without an options window the filter button does nothing.
    if (!options_)
        return;
    options_->setSetting(&setting_);
    runModal(*options_);
    // The options dialog can change ExactSearch, so the search depth field is updated afterwards.
    showSearchKind();
}

void TfmQuery::showSearchKind() {
    cbSearchDepth->setEnabled(!setting_.ExactSearch);
    cbSearchDepth->setToolTip(
        setting_.ExactSearch ? QStringLiteral("The exact search has no search depth.") : QString());
}

void TfmQuery::tbSaveClick() {
    const QString path = chooseFile(this, *sdConnections);
    if (path.isEmpty())
        return;
    // The saved lines come from the text shown in mZeiten, not from the found connections. They
    // are joined with CRLF, the last line ends with CRLF too, and the file is written as UTF-8
    // with a BOM.
    const QStringList lines = ConnectionsSaveLines(mZeiten->toPlainText().split(u'\n'), setting_);
    QString error;
    if (!writeUtf8BomFile(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                          &error))
        ShowMessage(QStringLiteral("The file %1 could not be written: %2")
                        .arg(QDir::toNativeSeparators(path), error));
}

void TfmQuery::tbPrintClick() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // Nothing is printed unless the print dialog is accepted.
    if (runModal(dialog) != QDialog::Accepted)
        return;
    printConnections(printer);
}

void TfmQuery::printConnections(QPrinter& printer) {
    printer.setDocName(QStringLiteral("Connections"));
    printer.setFullPage(false);
    // Margins are 0.8 inch on the left and 0.5 inch on the other sides.
    printer.setPageMargins(QMarginsF(0.8, 0.5, 0.5, 0.5), QPageLayout::Inch);
    const QStringList lines = ConnectionsPrintLines(mZeiten->toPlainText().split(u'\n'), setting_);
    QPainter painter;
    // If the painter cannot start on the printer, the method returns without printing and without
    // a message.
    if (!painter.begin(&printer))
        return;
    // The printable area in device pixels at the printer's resolution; its size is what
    // PrintConnectionLines fills.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The callback lets PrintConnectionLines start new pages and passes on newPage's result.
    PrintConnectionLines(painter, &printer, page.size(), lines,
                         [&printer] { return printer.newPage(); });
    painter.end();
}

void TfmQuery::cbAMPMClick() {
    setting_.View12Hours = cbAMPM->isChecked();
    dtpStartTime->setTwelveHours(setting_.View12Hours);
    if (!setting_.View12Hours) {
        cbAMPMSwitch->hide();
        return;
    }
    // The AM/PM switch follows the current time. Example: 13:05 selects PM and 09:30 selects AM.
    cbAMPMSwitch->setCurrentIndex(dtpStartTime->time().hour() >= 12 ? 1 : 0);
    cbAMPMSwitch->show();
}

void TfmQuery::cbAMPMSwitchChange() {
    const QTime time = dtpStartTime->time();
    // Switching to PM adds 12 hours only to a morning time, for example 09:30 to 21:30. Switching
    // to AM subtracts 12 hours only from an afternoon time, for example 21:30 to 09:30. A time
    // already on the chosen side stays as it is.
    if (cbAMPMSwitch->currentIndex() == 1 && time.hour() < 12)
        dtpStartTime->setTime(time.addSecs(12 * 3600));
    else if (cbAMPMSwitch->currentIndex() == 0 && time.hour() > 11)
        dtpStartTime->setTime(time.addSecs(-12 * 3600));
}

void TfmQuery::dtpStartTimeChange() {
    // Keeps the switch in step when the time is edited. Example: 12:15 counts as PM because its
    // hour is above 11.
    if (setting_.View12Hours)
        cbAMPMSwitch->setCurrentIndex(dtpStartTime->time().hour() > 11 ? 1 : 0);
}

} // namespace ruvitrax
