#pragma once

#include "gui/app/update_settings.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class QAction;
class QFrame;
class QListWidget;
class QMenu;
class QPushButton;
class QSettings;
class QToolButton;

namespace ruvitrax {

class FileDialogSettings;
class WindowRegistry;

// The main window: new and open project, the work buttons that lead from an empty project
// to its timetables, the update preferences and the help actions. The work buttons open the
// editors that the window registry holds; each editor calls the progression methods below
// when it saves, so that the next step becomes visible.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(WindowRegistry* registry = nullptr);
    ~TfmMain() override;

    void FileNew();
    void FileOpen();
    void LoadProject(const QString& path);
    // Tells what is known about updates and records the day of the search.
    void MakeUpdate();

    // Work button progression.
    void stationsSaved();     // offers the lines
    void linesSaved();        // offers the assignment of stations to lines
    void lineStationsSaved(); // offers the timetables and the timetable information

    QString sampleProjectPath() const { return sampleProject_; }
    const TUpdatePrefs& updatePrefs() const { return updatePrefs_; }
    // Whether the start found an automatic update search due.
    bool updateSearchWasDue() const { return updateSearchDue_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The project joins the File menu's recent projects.
    void rememberProject(const QString& path);
    void fillRecentProjects();
    void FormCreate();
    void FormShow();
    void GetProgInfo();
    void buildToolBar(QWidget* central);
    void buildWorkPanel(QWidget* central);
    void buildMenus();
    QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption,
                         const QString& hint = QString());
    QAction* addActionItem(QMenu* menu, const char* itemName, QAction* action);
    QAction* makeAction(const char* name, const QString& caption);
    QPushButton* addWorkButton(const char* name, const QString& caption);
    QToolButton* addToolButton(const char* name, const QString& hint);

    void searchUpdates(bool recordDay);
    bool settingsFailed(SettingsOutcome outcome);
    void showWorkWindow(const QString& className);
    // Shows a work button when the project's data call for it and its window exists: a
    // button that opens nothing is never offered.
    void offerWork(QWidget* button, bool wanted);
    // The class of the window each work button opens.
    QHash<const QWidget*, QString> workWindows_;
    void openConfiguredAddress(const QString& key, const QString& missingMessage,
                               bool webViewFallback);
    bool projectLoaded();

    void OpenSampleProjectClick();
    void sbWebViewClick();
    void aCreateWebsiteExecute();
    void aRepairProjectExecute();
    void miExportGtfsClick();
    void offerProjectMenu(bool projectOpen);
    void fillRecentProjectList();
    void sbTimeTableInformationClick();
    void sbContactClick();
    void aHandbookExecute();
    void aWebsiteExecute();
    void aJournayPlannerExecute();
    void aAboutExecute();
    void aUpdatePrefsExecute();

    WindowRegistry* registry_;
    std::unique_ptr<QSettings> settings_;
    TUpdatePrefs updatePrefs_;
    bool formShown_ = false;
    bool updateSearchDue_ = false;
    QString sampleProject_;
    QString progName_;
    QString progVersion_;

    FileDialogSettings* SaveDialog;
    FileDialogSettings* OpenDialog;

    QFrame* tbMain;
    QToolButton* sbNew;
    QToolButton* sbOpen;
    QToolButton* sbSave;
    QToolButton* sbSaveAs;
    QToolButton* sbWebView;
    QToolButton* sbTimeTableInformation;
    QToolButton* sbQueryForShow;
    QToolButton* sbQuery;

    QFrame* paWorkChoice;
    QPushButton* sbEditProject;
    QPushButton* sbEditStations;
    QPushButton* sbEditLines;
    QPushButton* sbAssignStations;
    QPushButton* sbEditTimeTable;
    QPushButton* sbEditLineNetworkPlans;
    QPushButton* sbContact;
    QPushButton* sbWebUpdate;
    // While no project is open: the projects opened last, to open one with Enter or a click.
    QWidget* paRecentProjects;
    QListWidget* lbRecentProjects;

    QMenu* FileMenu;
    QMenu* RecentProjectsMenu;
    QMenu* MIProject;
    QMenu* HelpMenu;
    QAction* FileNewItem;
    QAction* FileOpenItem;
    QAction* FileSaveItem;
    QAction* FileSaveAsItem;
    QAction* OpenSampleProject;
    QAction* miImport;
    QAction* FileExitItem;
    QAction* MICreateWebsite;
    QAction* miRepairProject;
    QAction* Handbuch1;
    QAction* miWebsite;
    QAction* Fahrplanauskunft1;
    QAction* NachUpdatessuchen1;
    QAction* UpdateEinstellungen1;
    QAction* Info1;

    QAction* aImport;
    QAction* miExportGtfs;
    QAction* aCreateWebsite;
    QAction* aRepairProject;
    QAction* aHandbook;
    QAction* aWebsite;
    QAction* aJournayPlanner;
    QAction* aUpdateSearch;
    QAction* aUpdatePrefs;
    QAction* aAbout;
};

} // namespace ruvitrax
