/*
 * Builds and runs the main window: a tool bar, a panel of work buttons with the recent projects
 * list, and the File, Project and Help menus. All of these are made in the constructor before
 * FormCreate fills in the program name, version and dialog filters. Creating or loading a project
 * enables the project menu, adds the path to the recent list and reveals the work buttons that the
 * project's files allow; the ...Saved methods reveal further buttons during a session. Work
 * windows are looked up by class name in the window registry and run modally when they are
 * dialogs. The first show centres the window and reads the update preferences, closing the window
 * if they cannot be read.
 */
#include "gui/app/main_window.h"

#include "gui/app/app_title.h"
#include "gui/app/export_gtfs_dialog.h"
#include "gui/app/fehlerkorrektur.h"
#include "gui/app/first_save_dlg.h"
#include "gui/app/showinfo.h"
#include "gui/app/update_prefs_form.h"
#include "gui/app/update_settings.h"
#include "gui/app/window_registry.h"
#include "gui/help/manual_help.h"
#include "gui/ui/control_texts.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/modal_runner.h"
#include "gui/ui/url_opener.h"
#include "gui/website/copy_progress.h"
#include "gui/website/create_website.h"
#include "gui/website/web_view.h"
#include "store/program_info.h"
#include "store/project_creation.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/sample_project.h"
#include "store/unreadable_files.h"
#include "store/web_loader.h"
#include "util/messages.h"
#include "util/recent_projects.h"
#include "util/special_folders.h"
#include "website/preview.h"
#include "website/website_files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ruvitrax {

namespace {

// Fixed size of the client area in pixels; FormCreate pins the central widget to it.
constexpr int kClientWidth = 318;
constexpr int kClientHeight = 547;

// Keys into the program settings for the addresses read by openConfiguredAddress and
// searchUpdates; an empty value counts as not configured.
const QString kContactKey = QStringLiteral("links/Contact");
const QString kWebsiteKey = QStringLiteral("links/Website");
const QString kJourneyPlannerKey = QStringLiteral("links/JourneyPlanner");
const QString kUpdateInformationKey = QStringLiteral("update/InformationAddress");

// Tests whether the named file exists in the project folder; LoadProject uses it to decide which
// work buttons to offer, e.g. a folder with lines.ptf gets the station assignment button.
bool projectFileExists(const QString& dir, const char* fileName) {
    return QFileInfo::exists(QDir(dir).filePath(QString::fromLatin1(fileName)));
}

// A menu item shows what its action says: caption, hints and whether it can be used.
void linkItemToAction(QAction* item, QAction* action) {
    // The item starts as a copy of the action and follows each later change to it; triggering the
    // item triggers the action, so the handler and the enabled state live in one place.
    const auto copy = [item, action] {
        item->setText(action->text());
        item->setToolTip(action->toolTip());
        item->setStatusTip(action->statusTip());
        item->setEnabled(action->isEnabled());
    };
    copy();
    QObject::connect(action, &QAction::changed, item, copy);
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
}

} // namespace

// settings_ is opened once here and serves the update preferences and configured addresses; the
// recent projects code opens its own settings on each use.
TfmMain::TfmMain(WindowRegistry* registry) : registry_(registry), settings_(openProgramSettings()) {
    setObjectName(QStringLiteral("fmMain"));
    SaveDialog =
        new FileDialogSettings(this, QStringLiteral("SaveDialog"), FileDialogSettings::Mode::Save);
    OpenDialog =
        new FileDialogSettings(this, QStringLiteral("OpenDialog"), FileDialogSettings::Mode::Open);
    SaveDialog->defaultExt = OpenDialog->defaultExt = QStringLiteral("ppr");

    // The central widget is a column with no margins or gaps: tool bar on top, work panel below.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pClient"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    // The order matters: the tool bar enters the column first so it sits above the panel, and both
    // the panel and the menus must exist before FormCreate touches sbContact and
    // OpenSampleProject.
    buildToolBar(central);
    buildWorkPanel(central);
    buildMenus();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);

    FormCreate();
}

TfmMain::~TfmMain() = default;

// Adds a flat tool button to the tool bar's row in call order, which is the order on screen; an
// empty hint leaves the button without one.
QToolButton* TfmMain::addToolButton(const char* name, const QString& hint) {
    auto* button = new QToolButton(tbMain);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    if (!hint.isEmpty())
        setControlHint(button, hint);
    tbMain->layout()->addWidget(button);
    return button;
}

void TfmMain::buildToolBar(QWidget* central) {
    tbMain = new QFrame(central);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(tbMain);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);

    sbNew = addToolButton("sbNew", QStringLiteral("Neu|"));
    sbNew->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    connect(sbNew, &QToolButton::clicked, this, &TfmMain::FileNew);
    sbOpen = addToolButton("sbOpen", QStringLiteral("Öffnen|"));
    sbOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(sbOpen, &QToolButton::clicked, this, &TfmMain::FileOpen);
    sbSave = addToolButton("sbSave", QStringLiteral("Speichern|"));
    sbSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    sbSaveAs = addToolButton("sbSaveAs", QStringLiteral("Speichern unter|"));
    sbSaveAs->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Saving is not offered from the tool bar: both buttons are created but kept hidden and
    // disabled.
    for (QToolButton* hidden : {sbSave, sbSaveAs}) {
        hidden->hide();
        hidden->setEnabled(false);
    }
    sbWebView = addToolButton("sbWebView", QStringLiteral("Vorschau"));
    sbWebView->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    connect(sbWebView, &QToolButton::clicked, this, &TfmMain::sbWebViewClick);
    // This button shows text instead of an icon and is registered under TfmQuery, so offerWork
    // shows it only when the registry has that window.
    sbTimeTableInformation = addToolButton("sbTimeTableInformation", QString());
    sbTimeTableInformation->setText(QStringLiteral("Auskunft  "));
    sbTimeTableInformation->setToolButtonStyle(Qt::ToolButtonTextOnly);
    sbTimeTableInformation->hide();
    connect(sbTimeTableInformation, &QToolButton::clicked, this,
            &TfmMain::sbTimeTableInformationClick);
    workWindows_.insert(sbTimeTableInformation, QStringLiteral("TfmQuery"));
    sbQueryForShow = addToolButton("sbQueryForShow", QString());
    sbQueryForShow->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sbQueryForShow->setEnabled(false);
    // sbQueryForShow runs the same handler as the information button.
    connect(sbQueryForShow, &QToolButton::clicked, this, &TfmMain::sbTimeTableInformationClick);
    sbQuery = addToolButton("sbQuery", QString());
    sbQuery->hide();
    // The stretch pushes the buttons to the left end of the tool bar.
    row->addStretch();
    central->layout()->addWidget(tbMain);
}

// Work buttons are large, hidden at first and stacked in creation order; project loading and the
// ...Saved methods decide which become visible.
QPushButton* TfmMain::addWorkButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, paWorkChoice);
    button->setObjectName(QString::fromLatin1(name));
    QFont font = button->font();
    font.setPointSize(14);
    button->setFont(font);
    button->setMinimumHeight(48);
    button->hide();
    paWorkChoice->layout()->addWidget(button);
    return button;
}

// Builds the panel under the tool bar: work buttons, the recent projects list, a stretch, then the
// contact and update buttons at the foot.
void TfmMain::buildWorkPanel(QWidget* central) {
    paWorkChoice = new QFrame(central);
    paWorkChoice->setObjectName(QStringLiteral("paWorkChoice"));
    auto* stack = new QVBoxLayout(paWorkChoice);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);

    sbEditProject = addWorkButton("sbEditProject", QStringLiteral("Projekt-Optionen"));
    sbEditStations = addWorkButton("sbEditStations", QStringLiteral("Stationen bearbeiten"));
    sbEditLines = addWorkButton("sbEditLines", QStringLiteral("Linien bearbeiten"));
    sbAssignStations = addWorkButton("sbAssignStations", QStringLiteral("Stationen zuweisen"));
    sbEditTimeTable = addWorkButton("sbEditTimeTable", QStringLiteral("Fahrpläne bearbeiten"));
    sbEditLineNetworkPlans =
        addWorkButton("sbEditLineNetworkPlans", QStringLiteral("Linien-Netzpläne"));

    // The recent projects list sits among the work buttons, takes the spare height and stays
    // hidden until fillRecentProjectList finds entries while no project is open.
    paRecentProjects = new QWidget(paWorkChoice);
    paRecentProjects->setObjectName(QStringLiteral("paRecentProjects"));
    auto* recent = new QVBoxLayout(paRecentProjects);
    recent->setContentsMargins(0, 0, 0, 0);
    auto* recentTitle = new QLabel(tr("&Recent projects:"), paRecentProjects);
    lbRecentProjects = new QListWidget(paRecentProjects);
    lbRecentProjects->setObjectName(QStringLiteral("lbRecentProjects"));
    lbRecentProjects->setWordWrap(true);
    lbRecentProjects->setSpacing(3);
    recentTitle->setBuddy(lbRecentProjects);
    recent->addWidget(recentTitle);
    recent->addWidget(lbRecentProjects, 1);
    paRecentProjects->hide();
    stack->addWidget(paRecentProjects, 1);
    // itemActivated fires on double-click or Enter; greyed entries, whose file is absent, are
    // ignored rather than loaded, and the full path comes from UserRole.
    connect(lbRecentProjects, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item->flags().testFlag(Qt::ItemIsEnabled))
            LoadProject(item->data(Qt::UserRole).toString());
    });
    stack->addStretch();

    sbContact = new QPushButton(paWorkChoice);
    sbContact->setObjectName(QStringLiteral("sbContact"));
    sbContact->setText(QStringLiteral("Kontakt"));
    stack->addWidget(sbContact);
    sbWebUpdate = new QPushButton(QStringLiteral("Update"), paWorkChoice);
    sbWebUpdate->setObjectName(QStringLiteral("sbWebUpdate"));
    setControlHint(sbWebUpdate, QStringLiteral("Nach Updates suchen"));
    sbWebUpdate->hide();
    sbWebUpdate->setEnabled(false);
    stack->addWidget(sbWebUpdate);

    // Each work button maps to the class name of the window it opens, which lets offerWork hide a
    // button whose window the registry does not have.
    const std::pair<QPushButton*, QString> windows[] = {
        {sbEditProject, QStringLiteral("TfmEditProject")},
        {sbEditStations, QStringLiteral("TfmEditStations")},
        {sbEditLines, QStringLiteral("TfmEditLines")},
        {sbAssignStations, QStringLiteral("TfmEditLineStations")},
        {sbEditTimeTable, QStringLiteral("TfmEditTimeTable")},
        {sbEditLineNetworkPlans, QStringLiteral("TfmEditLineNetworkPlans")},
    };
    for (const auto& [button, className] : windows) {
        workWindows_.insert(button, className);
        // Structured bindings cannot be captured directly before C++20, so className goes into an
        // init-capture, which also gives each lambda its own copy of the string.
        connect(button, &QPushButton::clicked, this,
                [this, className = className] { showWorkWindow(className); });
    }
    connect(sbContact, &QPushButton::clicked, this, &TfmMain::sbContactClick);
    connect(sbWebUpdate, &QPushButton::clicked, this, &TfmMain::MakeUpdate);
    // The panel fills the client area below the tool bar, the contact button at its foot.
    static_cast<QVBoxLayout*>(central->layout())->addWidget(paWorkChoice, 1);
    // Keeps the tool bar at the top while no project is open and the panel is hidden.
    static_cast<QVBoxLayout*>(central->layout())->addStretch(0);
}

// Adds a menu item owned by the window; a non-empty hint goes through setControlHint, as for the
// tool buttons.
QAction* TfmMain::addMenuItem(QMenu* menu, const char* name, const QString& caption,
                              const QString& hint) {
    auto* item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        setControlHint(item, hint);
    menu->addAction(item);
    return item;
}

QAction* TfmMain::makeAction(const char* name, const QString& caption) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Menu items for actions take their caption from the action and then stay in step with it through
// linkItemToAction.
QAction* TfmMain::addActionItem(QMenu* menu, const char* itemName, QAction* action) {
    QAction* item = addMenuItem(menu, itemName, action->text());
    linkItemToAction(item, action);
    return item;
}

void TfmMain::buildMenus() {
    // Actions hold the handlers and enabled states; the menu items below are thin copies of them.
    // Import and the journey planner start disabled.
    aImport = makeAction("aImport", QStringLiteral("Import"));
    aImport->setEnabled(false);
    aCreateWebsite = makeAction("aCreateWebsite", QStringLiteral("Website erstellen"));
    aRepairProject =
        makeAction("aRepairProject", QStringLiteral("Projektdateien aktualisieren..."));
    aHandbook = makeAction("aHandbook", QStringLiteral("Handbuch"));
    aWebsite = makeAction("aWebsite", QStringLiteral("Website"));
    aJournayPlanner = makeAction("aJournayPlanner", QStringLiteral("Fahrplanauskunft"));
    aJournayPlanner->setEnabled(false);
    aUpdateSearch = makeAction("aUpdateSearch", QStringLiteral("Nach Updates suchen"));
    aUpdatePrefs = makeAction("aUpdatePrefs", QStringLiteral("Update-Optionen..."));
    aAbout = makeAction("aAbout", QStringLiteral("Info"));

    FileMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileNewItem = addMenuItem(FileMenu, "FileNewItem", QStringLiteral("&Neu"),
                              QStringLiteral("Neue Datei erzeugen"));
    FileOpenItem = addMenuItem(FileMenu, "FileOpenItem", QStringLiteral("Projekt ö&ffnen..."),
                               QStringLiteral("Existierendes Projekt öffnen"));
    FileSaveItem = addMenuItem(FileMenu, "FileSaveItem", QStringLiteral("Projekt &speichern"),
                               QStringLiteral("Aktuelles Projekt speichern"));
    FileSaveAsItem =
        addMenuItem(FileMenu, "FileSaveAsItem", QStringLiteral("Projekt speichern &unter..."),
                    QStringLiteral("Aktuelles Projekt unter neuem Namen speichern"));
    FileSaveItem->setVisible(false);
    FileSaveAsItem->setVisible(false);
    FileMenu->addSeparator();
    OpenSampleProject =
        addMenuItem(FileMenu, "OpenSampleProject", QStringLiteral("Beispielprojekt öffnen"));
    // The import item follows aImport, which is disabled, and is hidden as well.
    miImport = addActionItem(FileMenu, "miImport", aImport);
    miImport->setVisible(false);
    // A plain menu action whose enabled state offerProjectMenu sets together with the Project
    // menu.
    miExportGtfs = FileMenu->addAction(tr("Export GTFS feed…"));
    miExportGtfs->setObjectName(QStringLiteral("miExportGtfs"));
    connect(miExportGtfs, &QAction::triggered, this, &TfmMain::miExportGtfsClick);
    // The submenu is rebuilt from the settings each time it opens, so projects remembered since
    // the last showing appear.
    RecentProjectsMenu = FileMenu->addMenu(tr("&Recent projects"));
    RecentProjectsMenu->setObjectName(QStringLiteral("miRecentProjects"));
    connect(RecentProjectsMenu, &QMenu::aboutToShow, this, &TfmMain::fillRecentProjects);
    FileMenu->addSeparator();
    FileExitItem = addMenuItem(FileMenu, "FileExitItem", QStringLiteral("&Beenden"),
                               QStringLiteral("Diese Anwendung beenden"));

    MIProject = menuBar()->addMenu(QStringLiteral("&Projekt"));
    MIProject->setObjectName(QStringLiteral("MIProject"));
    MICreateWebsite = addActionItem(MIProject, "MICreateWebsite", aCreateWebsite);
    miRepairProject = addActionItem(MIProject, "miRepairProject", aRepairProject);
    // The project menu works on the open project: it is offered once one is open.
    offerProjectMenu(false);

    HelpMenu = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    Handbuch1 = addActionItem(HelpMenu, "Handbuch1", aHandbook);
    miWebsite = addActionItem(HelpMenu, "miWebsite", aWebsite);
    Fahrplanauskunft1 = addActionItem(HelpMenu, "Fahrplanauskunft1", aJournayPlanner);
    Fahrplanauskunft1->setVisible(false);
    HelpMenu->addSeparator();
    NachUpdatessuchen1 = addActionItem(HelpMenu, "NachUpdatessuchen1", aUpdateSearch);
    UpdateEinstellungen1 = addActionItem(HelpMenu, "UpdateEinstellungen1", aUpdatePrefs);
    HelpMenu->addSeparator();
    Info1 = addActionItem(HelpMenu, "Info1", aAbout);

    connect(FileNewItem, &QAction::triggered, this, &TfmMain::FileNew);
    connect(FileOpenItem, &QAction::triggered, this, &TfmMain::FileOpen);
    connect(OpenSampleProject, &QAction::triggered, this, &TfmMain::OpenSampleProjectClick);
    // Exit goes through the window's normal close path rather than quitting the application
    // directly.
    connect(FileExitItem, &QAction::triggered, this, &QWidget::close);
    connect(aCreateWebsite, &QAction::triggered, this, &TfmMain::aCreateWebsiteExecute);
    connect(aRepairProject, &QAction::triggered, this, &TfmMain::aRepairProjectExecute);
    connect(aHandbook, &QAction::triggered, this, &TfmMain::aHandbookExecute);
    connect(aWebsite, &QAction::triggered, this, &TfmMain::aWebsiteExecute);
    connect(aJournayPlanner, &QAction::triggered, this, &TfmMain::aJournayPlannerExecute);
    // A search started from the menu does not record the day; only MakeUpdate does.
    connect(aUpdateSearch, &QAction::triggered, this, [this] { searchUpdates(false); });
    connect(aUpdatePrefs, &QAction::triggered, this, &TfmMain::aUpdatePrefsExecute);
    connect(aAbout, &QAction::triggered, this, &TfmMain::aAboutExecute);
}

// Fills in what depends on the program's folder and settings, once all widgets exist.
void TfmMain::FormCreate() {
    // An empty result hides the sample entry, and OpenSampleProjectClick also returns early on it.
    sampleProject_ = findSampleProject();
    OpenSampleProject->setVisible(!sampleProject_.isEmpty());

    sbContact->setText(QStringLiteral("Kontakt\n(Fehler melden, Verbesserungsvorschläge ...)"));
    SaveDialog->initialDir = SpecialFolderPath(SpecialFolder::LocalApplicationData);
    // Must run before the titles below, which read progName_ and progVersion_.
    GetProgInfo();
    SaveDialog->filter = QStringLiteral("Ruvitrax Project (*.ppr)|*.PPR");
    OpenDialog->filter = QStringLiteral("Ruvitrax Projects (*.ppr)|*.PPR");
    // The application title, used by message boxes, differs from the window title; FileNew and
    // LoadProject later replace the window title with the project's.
    setApplicationTitle(progName_ + QLatin1Char(' ') + progVersion_);
    setWindowTitle(QStringLiteral("Ruvitrax Show ") + progVersion_);

    // The client area keeps its size, like a window with a fixed single border.
    centralWidget()->setFixedSize(kClientWidth, kClientHeight);
    // SetFixedSize on the top layout gives the window its size hint and stops resizing around the
    // fixed client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Reads the program's name and version into members used for titles and update messages.
void TfmMain::GetProgInfo() {
    ProgramDir(); // fixed from the program file's folder on first use
    progName_ = ProgName();
    progVersion_ = ProgVersion();
}

// Only the first show centres the window and runs FormShow; formShown_ keeps later shows from
// repeating either.
void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (formShown_)
        return;
    formShown_ = true;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TfmMain::FormShow() {
    // The list is filled before the settings are read, so it is in place even when reading fails
    // and the window is about to close.
    fillRecentProjectList();
    const SettingsOutcome outcome = ReadUpdatePrefs(*settings_, updatePrefs_, QDate::currentDate());
    // On a failed read settingsFailed has already shown the message and scheduled the close, so
    // nothing after it runs.
    if (settingsFailed(outcome))
        return;
    // Computed from the preferences just read and today's date and kept in updateSearchDue_.
    updateSearchDue_ =
        UpdateSearchDue(updatePrefs_.AU, updatePrefs_.UI, updatePrefs_.UD, QDate::currentDate());
    // An automatic search would run MakeUpdate when the update information announced a newer
    // version. The program fetches no update information, so it never learns of one; the
    // search the user starts from the menu or the preferences tells where to look.
}

// Returns true when a settings operation failed: the message is shown and the window closes on the
// next turn of the event loop, so callers stop their own work.
bool TfmMain::settingsFailed(SettingsOutcome outcome) {
    if (outcome == SettingsOutcome::Ok)
        return false;
    ShowMessage(settingsMessage(outcome));
    // Closing from within a show or a click would cut the running handler short.
    QTimer::singleShot(0, this, &QWidget::close);
    return true;
}

void TfmMain::MakeUpdate() {
    searchUpdates(true);
}

// recordDay separates the run from MakeUpdate, which records today as the search day, from the
// menu search, which records nothing.
void TfmMain::searchUpdates(bool recordDay) {
    // The configured address only appears in the message; no request is made.
    const QString address = settingsText(*settings_, kUpdateInformationKey);
    if (address.isEmpty())
        ShowMessage(QStringLiteral("No update information is configured."));
    else
        ShowMessage(QStringLiteral("%1 %2 is installed. The program does not download updates; "
                                   "newer versions are announced at %3")
                        .arg(progName_, progVersion_, address));
    // The in-memory date changes only when writing it to the settings succeeds, keeping the two in
    // step.
    if (recordDay) {
        if (!settingsFailed(RecordUpdateSearchDay(*settings_, QDate::currentDate())))
            updatePrefs_.UD = QDate::currentDate();
    }
}

void TfmMain::FileNew() {
    // The notice, when the registry has one, runs before the save dialog so the user reads it
    // first.
    if (auto* notice = registry_ ? registry_->find<TDlgFirstSave>() : nullptr)
        runModal(*notice);
    // An empty path means the dialog was cancelled; the work panel is hidden and nothing is
    // created.
    const QString path = chooseFile(this, *SaveDialog);
    if (path.isEmpty()) {
        paWorkChoice->hide();
        return;
    }
    // Paths are made absolute so the title, the open dialog and the recent list all hold the same
    // form.
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(absolutePath).absolutePath();
    // The loaders and savers have shown what failed; the folder tells the user where.
    switch (CreateProject(absolutePath)) {
    case CreateProjectResult::Created:
        break;
    // When the defaults cannot be read or the write fails, SetProjectFile(QString()) empties
    // ProjectFile() so projectLoaded() reports no project; the folder case does not call it.
    case CreateProjectResult::DefaultsUnreadable:
        ShowMessage(QStringLiteral("The project could not be created: the default files in %1 "
                                   "cannot be read")
                        .arg(QDir::toNativeSeparators(ProgramDir())));
        SetProjectFile(QString());
        paWorkChoice->hide();
        return;
    case CreateProjectResult::FolderNotCreated:
        ShowMessage(QStringLiteral("The project could not be created: the folder %1 cannot be "
                                   "made")
                        .arg(QDir::toNativeSeparators(folder)));
        paWorkChoice->hide();
        return;
    case CreateProjectResult::WriteFailed:
        ShowMessage(QStringLiteral("The project could not be written into %1")
                        .arg(QDir::toNativeSeparators(folder)));
        SetProjectFile(QString());
        paWorkChoice->hide();
        return;
    }
    // A new project has no data yet, so only project options and stations are offered; the
    // ...Saved methods bring back the rest.
    paWorkChoice->show();
    sbEditProject->show();
    sbEditStations->show();
    // The later buttons are hidden again, e.g. when a project with lines and timetables was open
    // before.
    for (QWidget* later :
         std::initializer_list<QWidget*>{sbEditLines, sbAssignStations, sbEditLineNetworkPlans,
                                         sbEditTimeTable, sbTimeTableInformation})
        later->hide();

    OpenDialog->fileName = absolutePath;
    offerProjectMenu(true);
    setWindowTitle(ProjectWindowTitle(progName_ + QStringLiteral(":  "), absolutePath));
    rememberProject(absolutePath);
    paRecentProjects->hide();
    paWorkChoice->show();
    sbEditProject->setEnabled(true);
}

void TfmMain::FileOpen() {
    // A cancelled dialog returns an empty path and loads nothing.
    const QString path = chooseFile(this, *OpenDialog);
    if (!path.isEmpty())
        LoadProject(path);
}

// Opens a project and shows each work button whose prerequisite file exists, e.g. a folder with
// stations.ptf and lines.ptf but no line_stations.ptf gets lines, assignment and, if registered,
// network plans, but no timetable buttons.
void TfmMain::LoadProject(const QString& path) {
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    const QString dir = QFileInfo(absolutePath).absolutePath();
    // Qualified with the namespace so it calls the core's loader and does not recurse into this
    // method.
    ruvitrax::LoadProject(absolutePath);
    // Said once here; the windows that would write these files show that they only show.
    if (const QStringList unreadable = unreadableFiles(); !unreadable.isEmpty()) {
        QStringList names;
        for (const QString& file : unreadable)
            names.append(QDir::toNativeSeparators(file));
        ShowMessage(tr("These files of the project could not be read and are kept as they are:\n"
                       "%1\nThe windows that would write them stay read-only until the files "
                       "are repaired or replaced and the project is opened again.")
                        .arg(names.join(u'\n')));
    }

    SaveDialog->fileName = absolutePath;
    offerProjectMenu(true);
    setWindowTitle(ProjectWindowTitle(progName_ + QStringLiteral(": "), absolutePath));
    rememberProject(absolutePath);
    sbEditStations->show();
    sbEditProject->show();
    // Each button appears once the file it builds on exists: the lines button after stations.ptf,
    // the assignment button after lines.ptf.
    sbEditLines->setVisible(projectFileExists(dir, "stations.ptf"));
    sbAssignStations->setVisible(projectFileExists(dir, "lines.ptf"));
    // Maps draw lines: they are offered once the project has lines.
    offerWork(sbEditLineNetworkPlans, projectFileExists(dir, "lines.ptf"));
    // A project with line stations has timetables to edit and to ask.
    const bool hasLineStations = projectFileExists(dir, "line_stations.ptf");
    offerWork(sbEditTimeTable, hasLineStations);
    offerWork(sbTimeTableInformation, hasLineStations);
    paRecentProjects->hide();
    paWorkChoice->show();
}

// Reads the list, adds the path through WithRecentProject and writes it back, using settings
// opened just for this.
void TfmMain::rememberProject(const QString& path) {
    const std::unique_ptr<QSettings> settings = openProgramSettings();
    WriteRecentProjects(*settings, WithRecentProject(ReadRecentProjects(*settings), path));
}

void TfmMain::fillRecentProjects() {
    // Clearing first drops the actions, and with them their connections, from the last showing.
    RecentProjectsMenu->clear();
    const std::unique_ptr<QSettings> settings = openProgramSettings();
    const QStringList recent = ReadRecentProjects(*settings);
    // An empty list shows a disabled placeholder so the submenu never opens blank.
    if (recent.isEmpty())
        RecentProjectsMenu->addAction(tr("(none yet)"))->setEnabled(false);
    // Entries are numbered from 1 with an accelerator, e.g. the second project reads "&2 name.ppr
    // (folder)", so pressing 2 picks it.
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QFileInfo file(recent[i]);
        QAction* entry = RecentProjectsMenu->addAction(
            QStringLiteral("&%1 %2 (%3)")
                .arg(i + 1)
                .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
        entry->setData(recent[i]);
        // A project that is gone stays listed, greyed, rather than failing when picked.
        entry->setEnabled(file.isFile());
        // The path is captured by value, since the list is local and gone by the time the entry is
        // picked.
        connect(entry, &QAction::triggered, this, [this, path = recent[i]] { LoadProject(path); });
    }
}

// Fills the start panel's list: each row shows the file name over its folder, and the full path is
// kept in UserRole for the activation handler.
void TfmMain::fillRecentProjectList() {
    lbRecentProjects->clear();
    const std::unique_ptr<QSettings> settings = openProgramSettings();
    for (const QString& path : ReadRecentProjects(*settings)) {
        const QFileInfo file(path);
        auto* item = new QListWidgetItem(file.fileName() + u'\n' +
                                             QDir::toNativeSeparators(file.absolutePath()),
                                         lbRecentProjects);
        item->setData(Qt::UserRole, path);
        item->setToolTip(QDir::toNativeSeparators(path));
        // A project that is gone stays listed, greyed, as in the File menu.
        if (!file.isFile())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    // Row 0 is selected so that Enter has an item to activate.
    if (lbRecentProjects->count() > 0)
        lbRecentProjects->setCurrentRow(0);
    // Shown only when there are entries and no project is open; LoadProject and FileNew hide it
    // again.
    paRecentProjects->setVisible(lbRecentProjects->count() > 0 && ProjectFile().isEmpty());
    // Enter opens the newest at once.
    if (paRecentProjects->isVisibleTo(this))
        lbRecentProjects->setFocus();
}

// Mirrors during a session what LoadProject derives from stations.ptf: the lines button becomes
// available.
void TfmMain::stationsSaved() {
    sbEditLines->show();
}

// Mirrors the lines.ptf case of LoadProject.
void TfmMain::linesSaved() {
    sbAssignStations->show();
    offerWork(sbEditLineNetworkPlans, true);
}

// Mirrors the line_stations.ptf case of LoadProject.
void TfmMain::lineStationsSaved() {
    offerWork(sbEditTimeTable, true);
    offerWork(sbTimeTableInformation, true);
}

// A button not in workWindows_ yields an empty class and passes the window test; a mapped button
// stays hidden, even when wanted, if there is no registry or the registry has no window of that
// class.
void TfmMain::offerWork(QWidget* button, bool wanted) {
    const QString windowClass = workWindows_.value(button);
    const bool windowExists =
        windowClass.isEmpty() || (registry_ && registry_->window(windowClass));
    button->setVisible(wanted && windowExists);
}

// Dialogs run modally through runModal and other windows are shown modeless; an unknown class does
// nothing.
void TfmMain::showWorkWindow(const QString& className) {
    QWidget* window = registry_ ? registry_->window(className) : nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(window))
        runModal(*dialog);
    else if (window)
        window->show();
}

// Guard for project commands: tells the user when no project is loaded, so callers just return on
// false.
bool TfmMain::projectLoaded() {
    if (!ProjectFile().isEmpty())
        return true;
    ShowMessage(QStringLiteral("No project loaded"));
    return false;
}

// Loads the path that writableSampleProject returns for the sample and the application's writable
// data location.
void TfmMain::OpenSampleProjectClick() {
    if (sampleProject_.isEmpty())
        return;
    LoadProject(writableSampleProject(
        sampleProject_, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

// Both the menu and its menu-bar action are set, so the title in the menu bar is greyed as well as
// the items.
void TfmMain::offerProjectMenu(bool projectOpen) {
    miExportGtfs->setEnabled(projectOpen);
    MIProject->setEnabled(projectOpen);
    MIProject->menuAction()->setEnabled(projectOpen);
}

// The preview: the viewer's copy in the user's data folder, pointed at the open project, in the
// system's browser, or in the program's own browser window when the system cannot open it.
void TfmMain::sbWebViewClick() {
    const QString webFiles = WebFilesDir();
    QUrl url;
    {
        // The progress object is scoped so it is destroyed before any browser opens.
        CopyProgress progress(this, ViewerFiles(ProgramDir()));
        url = PreparePreview(webFiles, &progress);
    }
    // An empty URL means preparing failed and nothing opens; the program's own browser window is
    // used only when openUrl fails and the registry has that window.
    if (url.isEmpty() || openUrl(url))
        return;
    if (auto* webView = registry_ ? registry_->find<TfmWebView>() : nullptr) {
        webView->navigate(url);
        webView->show();
        webView->raise();
    }
}

// Like the other project commands, it checks projectLoaded first and does nothing when the
// registry lacks the window.
void TfmMain::aCreateWebsiteExecute() {
    if (!projectLoaded())
        return;
    if (auto* window = registry_ ? registry_->find<TfmCreateWebsite>() : nullptr)
        runModal(*window);
}

// The export dialog is made fresh on the stack for each use and filled by FormShow before it runs.
void TfmMain::miExportGtfsClick() {
    if (!projectLoaded())
        return;
    TfmExportGtfs dialog(this);
    dialog.FormShow();
    runModal(dialog);
}

void TfmMain::aRepairProjectExecute() {
    if (!projectLoaded())
        return;
    if (auto* window = registry_ ? registry_->find<TfmFehlerkorrektur>() : nullptr)
        runModal(*window);
}

// Both information tool buttons arrive here; the query window opens only with a project loaded.
void TfmMain::sbTimeTableInformationClick() {
    if (projectLoaded())
        showWorkWindow(QStringLiteral("TfmQuery"));
}

// Shared by the contact, website and journey planner commands. An empty setting shows
// missingMessage, and fromUserInput turns a bare host name into an http URL. The program's browser
// takes over only when the system cannot open the URL, the fallback is allowed and the window is
// registered; otherwise the failure is reported.
void TfmMain::openConfiguredAddress(const QString& key, const QString& missingMessage,
                                    bool webViewFallback) {
    const QString address = settingsText(*settings_, key);
    if (address.isEmpty()) {
        ShowMessage(missingMessage);
        return;
    }
    const QUrl url = QUrl::fromUserInput(address);
    if (openUrl(url))
        return;
    if (webViewFallback) {
        if (auto* webView = registry_ ? registry_->find<TfmWebView>() : nullptr) {
            webView->navigate(url);
            webView->show();
            webView->raise();
            return;
        }
    }
    ShowMessage(QStringLiteral("Could not open %1").arg(address));
}

void TfmMain::sbContactClick() {
    // Contact passes false, so a failure to open is reported rather than shown in the program's
    // browser window.
    openConfiguredAddress(kContactKey, QStringLiteral("No contact address is configured."), false);
}

void TfmMain::aHandbookExecute() {
    openManual();
}

void TfmMain::aWebsiteExecute() {
    openConfiguredAddress(kWebsiteKey, QStringLiteral("No website address is configured."), true);
}

void TfmMain::aJournayPlannerExecute() {
    openConfiguredAddress(kJourneyPlannerKey,
                          QStringLiteral("No journey planner address is configured."), true);
}

// Does nothing when the registry has no about box.
void TfmMain::aAboutExecute() {
    if (auto* about = registry_ ? registry_->find<TAboutBox>() : nullptr)
        runModal(*about);
}

// Runs the preferences form with the current values; nothing changes unless the form is accepted.
void TfmMain::aUpdatePrefsExecute() {
    auto* form = registry_ ? registry_->find<TfmUpdatePrefs>() : nullptr;
    if (!form)
        return;
    form->FormShow(updatePrefs_.AU, updatePrefs_.UI);
    if (runModal(*form) != QDialog::Accepted)
        return;
    // A negative interval from the form keeps the current one, e.g. -1 with a current interval of
    // 7 leaves 7.
    const int interval = form->searchInterval() < 0 ? updatePrefs_.UI : form->searchInterval();
    // Unchanged choices are not written, so the settings stay untouched.
    if (form->autoSearch() == updatePrefs_.AU && interval == updatePrefs_.UI)
        return;
    updatePrefs_.AU = form->autoSearch();
    updatePrefs_.UI = interval;
    // The in-memory values are already updated if saving fails; settingsFailed then reports it and
    // closes the window.
    settingsFailed(SaveAutoUpdate(*settings_, updatePrefs_));
}

} // namespace ruvitrax
