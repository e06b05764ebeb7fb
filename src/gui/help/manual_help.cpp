/*
 * Maps window classes to anchors of the manual page that sits beside the program, and opens that
 * page. installManualKeys gives each window a help-key action whose section is looked up once, at
 * install time, from the window's class name. openManual checks that the page exists, builds a
 * file URL with the section as its fragment and hands it to the desktop. A missing page or a
 * failed open is reported by message instead.
 */
#include "gui/help/manual_help.h"

#include "gui/app/translations.h"
#include "gui/ui/url_opener.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QWidget>

namespace ruvitrax {

namespace {

struct WindowSection {
    const char* windowClass;
    const char* section;
};

// Dialogs that only pass on to another window's work share that window's section.
const WindowSection kWindowSections[] = {
    {"TfmMain", "getting-started"},
    {"TDlgFirstSave", "new-project"},
    {"TfmEditProject", "project-options"},
    {"TfmEditStations", "stations"},
    {"TfmEditLines", "lines"},
    {"TfmEditLineStations", "line-stations"},
    {"TfmEditTimeTable", "timetables"},
    {"TfmTimeTableEditorHelp", "shorthand"},
    {"TfmWebCopy", "html-import"},
    {"TfmQuery", "journeys"},
    {"TfmQueryOptions", "query-options"},
    {"TfmConnectionTable", "connection-table"},
    {"TfmConnectionBar", "bar-chart"},
    {"TfmGraphicSchedule", "graphic-schedule"},
    {"TfmConnectionNetwork", "network-view"},
    {"TfmEditLineNetworkPlans", "line-maps"},
    {"TfmEditLineMapLines", "line-map-editor"},
    {"TfmPrintLineMap", "map-output"},
    {"TfmCreateWebsite", "website"},
    {"TfmWebsiteVehicle", "vehicles"},
    {"TfmWebView", "viewer"},
    {"TfmFehlerkorrektur", "repair"},
    {"TfmUpdatePrefs", "help-menu"},
    {"TAboutBox", "help-menu"},
};

} // namespace

// A linear search over kWindowSections in which the first match wins; an unlisted class yields an
// empty string, which manualUrl turns into the page without a fragment.
QString manualSectionFor(const QString& windowClassName) {
    for (const WindowSection& entry : kWindowSections)
        if (windowClassName == QLatin1String(entry.windowClass))
            return QString::fromLatin1(entry.section);
    return QString();
}

QString manualFilePath() {
    // cleanPath removes doubled separators and "." parts, so the path in the not-found message is
    // normalised.
    return QDir::cleanPath(QDir(ProgramDir()).filePath(QStringLiteral("manual/index.html")));
}

QUrl manualUrl(const QString& section) {
    QUrl url = QUrl::fromLocalFile(manualFilePath());
    if (!section.isEmpty())
        url.setFragment(section);
    return url;
}

void openManual(const QString& section) {
    if (!QFileInfo::exists(manualFilePath())) {
        ShowMessage(QStringLiteral("The manual was not found: %1").arg(manualFilePath()));
        return;
    }
    const QUrl url = manualUrl(section);
    if (!openUrl(url))
        ShowMessage(QStringLiteral("Could not open %1").arg(url.toString()));
}

void installManualKeys(const QList<QWidget*>& windows) {
    for (QWidget* window : windows) {
        auto* action = new QAction(window);
        action->setObjectName(QStringLiteral("aManualSection"));
        action->setShortcut(QKeySequence::HelpContents);
        // With a window shortcut the key works only while focus is inside this window, so each
        // window opens its own section.
        action->setShortcutContext(Qt::WindowShortcut);
        const QString section = manualSectionFor(windowClassName(window));
        QObject::connect(action, &QAction::triggered, window, [section] { openManual(section); });
        window->addAction(action);
    }
}

} // namespace ruvitrax
