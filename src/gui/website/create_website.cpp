/*
 * Builds the website dialog and fills its folder field from the place remembered for the open
 * project. On copy, it gathers the viewer and project files into a list, copies them under a
 * progress dialog and reports the outcome. The show button opens the folder's index.htm through
 * openUrl. Each change to the folder field re-evaluates the show button and clears the last result
 * text.
 */
#include "gui/website/create_website.h"

#include "gui/app/update_settings.h"
#include "gui/ui/control_texts.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/modal_runner.h"
#include "gui/ui/url_opener.h"
#include "gui/website/copy_progress.h"
#include "gui/website/website_vehicle_form.h"
#include "store/project_paths.h"
#include "util/messages.h"
#include "util/project_places.h"
#include "website/viewer_site_files.h"
#include "website/website_files.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ruvitrax {

TfmCreateWebsite::TfmCreateWebsite(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCreateWebsite"));
    setWindowTitle(QStringLiteral("Website erstellen"));
    // Folder mode; before each choice, sbOpenClick presets its fileName from the field.
    folderDialog_ = new FileDialogSettings(this, QStringLiteral("dlgDirName"),
                                           FileDialogSettings::Mode::Folder);
    folderDialog_->title = QStringLiteral("Verzeichnis auswählen");

    lDirName = new QLabel(QStringLiteral("Verzeichnis:"), this);
    leDirName = new QLineEdit(this);
    leDirName->setObjectName(QStringLiteral("leDirName"));
    leDirName->setMinimumWidth(300);
    lDirName->setBuddy(leDirName);
    sbOpen = new QToolButton(this);
    sbOpen->setObjectName(QStringLiteral("sbOpen"));
    sbOpen->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    setControlHint(sbOpen, QStringLiteral("Öffnen"));
    cbProjectDataCopy = new QCheckBox(QStringLiteral("Projekt-Daten kopieren"), this);
    cbProjectDataCopy->setObjectName(QStringLiteral("cbProjectDataCopy"));
    cbProjectDataCopy->setChecked(true);
    cbHTMLDataCopy = new QCheckBox(QStringLiteral("HTML-Dateien kopieren"), this);
    cbHTMLDataCopy->setObjectName(QStringLiteral("cbHTMLDataCopy"));
    cbHTMLDataCopy->setChecked(true);
    // The vehicle picture list is offered: checking the box opens the way to its settings.
    cbShowVehicles = new QCheckBox(QStringLiteral("Fahrzeugbilder verwenden"), this);
    cbShowVehicles->setObjectName(QStringLiteral("cbShowVehicles"));
    sbVehicleOptions = new QPushButton(QStringLiteral("Einstellungen..."), this);
    sbVehicleOptions->setObjectName(QStringLiteral("sbVehicleOptions"));
    // Stays disabled until cbShowVehicles is checked; the toggled connection below keeps the two
    // in step.
    sbVehicleOptions->setEnabled(false);
    bbWebsiteCopy = new QPushButton(QStringLiteral("Website erstellen"), this);
    bbWebsiteCopy->setObjectName(QStringLiteral("bbWebsiteCopy"));
    bbWebsiteCopy->setDefault(true);
    bbWebsiteShow = new QPushButton(QStringLiteral("Website anzeigen"), this);
    bbWebsiteShow->setObjectName(QStringLiteral("bbWebsiteShow"));
    // leDirNameChange enables it as soon as the folder field holds non-blank text.
    bbWebsiteShow->setEnabled(false);
    bbClose = new QPushButton(QStringLiteral("Schließen"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    lResult = new QLabel(this);
    lResult->setObjectName(QStringLiteral("lResult"));
    lResult->setWordWrap(true);

    connect(sbOpen, &QToolButton::clicked, this, &TfmCreateWebsite::sbOpenClick);
    connect(leDirName, &QLineEdit::textChanged, this, &TfmCreateWebsite::leDirNameChange);
    connect(cbShowVehicles, &QCheckBox::toggled, sbVehicleOptions, &QWidget::setEnabled);
    connect(sbVehicleOptions, &QPushButton::clicked, this,
            &TfmCreateWebsite::sbVehicleOptionsClick);
    connect(bbWebsiteCopy, &QPushButton::clicked, this, &TfmCreateWebsite::bbWebsiteCopyClick);
    connect(bbWebsiteShow, &QPushButton::clicked, this, &TfmCreateWebsite::bbWebsiteShowClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::close);

    auto* folder = new QHBoxLayout;
    folder->addWidget(leDirName, 1);
    folder->addWidget(sbOpen);
    auto* vehicles = new QHBoxLayout;
    vehicles->addWidget(cbShowVehicles);
    vehicles->addWidget(sbVehicleOptions);
    vehicles->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbWebsiteCopy);
    buttons->addWidget(bbWebsiteShow);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lDirName);
    layout->addLayout(folder);
    layout->addSpacing(6);
    layout->addWidget(cbProjectDataCopy);
    layout->addWidget(cbHTMLDataCopy);
    layout->addLayout(vehicles);
    layout->addStretch();
    layout->addWidget(lResult);
    layout->addLayout(buttons);
    resize(420, 283);
}

void TfmCreateWebsite::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The current project is compared with the one the field was last filled for, so showing the
    // dialog again for the same project keeps whatever the user typed.
    if (shownForProject_ == ProjectFile())
        return;
    // Another project: its own folder, never the one of the project before.
    shownForProject_ = ProjectFile();
    // setText emits textChanged only when the text differs; in that case leDirNameChange updates
    // the show button.
    const std::unique_ptr<QSettings> settings = openProgramSettings();
    leDirName->setText(QDir::toNativeSeparators(
        RememberedProjectPlace(*settings, ProjectFile(), ProjectPlace::WebsiteFolder)));
    // The result is cleared here as well, because a remembered folder equal to the current text
    // emits no change.
    lResult->clear();
}

QString TfmCreateWebsite::folderText() const {
    return leDirName->text();
}

void TfmCreateWebsite::sbOpenClick() {
    // A blank field leaves the previously set fileName untouched.
    if (!leDirName->text().trimmed().isEmpty())
        folderDialog_->fileName = leDirName->text().trimmed();
    const QString folder = chooseFile(this, *folderDialog_);
    // An empty result leaves the field as it was.
    if (!folder.isEmpty())
        leDirName->setText(QDir::toNativeSeparators(folder));
}

void TfmCreateWebsite::leDirNameChange() {
    bbWebsiteShow->setEnabled(!leDirName->text().trimmed().isEmpty());
    lResult->clear();
}

void TfmCreateWebsite::sbVehicleOptionsClick() {
    // Without a window set through setVehicleWindow, the button does nothing.
    if (!vehicleWindow_)
        return;
    // The window receives the trimmed folder each time it opens, so it follows later edits of the
    // field.
    vehicleWindow_->setWebsiteDir(leDirName->text().trimmed());
    runModal(*vehicleWindow_);
}

void TfmCreateWebsite::bbWebsiteCopyClick() {
    const QString folder = leDirName->text().trimmed();
    if (folder.isEmpty()) {
        ShowMessage(QStringLiteral("Please select directory!"));
        return;
    }
    // With both boxes unchecked there is nothing to copy, and the click returns without a message.
    if (!cbProjectDataCopy->isChecked() && !cbHTMLDataCopy->isChecked())
        return;
    QString error;
    // QTemporaryDir removes its folder when this method returns, so the viewer data prepared there
    // lasts only until the copy is done.
    QTemporaryDir viewerWork;
    QList<WebsiteFile> files;
    QStringList skipped;
    // Builds the list of files to copy and the names of skipped files. A false result stops here,
    // before publishWebsite runs.
    if (!WebsiteFilesWithViewerData(cbProjectDataCopy->isChecked(), cbHTMLDataCopy->isChecked(),
                                    folder, viewerWork.path(), &files, &error, &skipped)) {
        ShowMessage(QStringLiteral("Fehler beim Kopieren (%1)").arg(error));
        return;
    }
    CopyOutcome outcome;
    {
        CopyProgress progress(this, files);
        // The progress object is passed as the callback; its step result is false once the user
        // presses Cancel.
        outcome = publishWebsite(files, folder, &progress, &error);
    }
    switch (outcome) {
    case CopyOutcome::Copied:
        // Only a finished copy remembers the folder. It is stored as an absolute path under the
        // current project, for the next showEvent.
        RememberProjectPlace(*openProgramSettings(), ProjectFile(), ProjectPlace::WebsiteFolder,
                             QDir(folder).absolutePath());
        lResult->setText(QStringLiteral("%1 files copied to %2")
                             .arg(files.size())
                             .arg(QDir::toNativeSeparators(folder)));
        // Skipped files warn only after a successful copy. For example, 12 listed files with one
        // skipped shows the result text for 12, then the warning.
        if (!skipped.isEmpty())
            ShowMessage(SkippedFilesWarning(skipped));
        break;
    case CopyOutcome::Cancelled:
        lResult->setText(QStringLiteral("Copying cancelled; the folder is as it was."));
        break;
    case CopyOutcome::Failed:
        lResult->clear();
        ShowMessage(QStringLiteral("Fehler beim Kopieren (%1)").arg(error));
        break;
    }
}

void TfmCreateWebsite::bbWebsiteShowClick() {
    const QString folder = leDirName->text().trimmed();
    // The address is index.htm in the folder, made absolute so a relative entry still gives a file
    // URL. openUrl uses the installed opener when one is set.
    if (!openUrl(QUrl::fromLocalFile(QDir(folder).absoluteFilePath(QStringLiteral("index.htm")))))
        ShowMessage(QStringLiteral("error"));
}

} // namespace ruvitrax
