/*
 * A dialog that collects the settings for a GTFS feed export and runs it. FormShow fills the
 * fields from the saved export settings, falling back to values taken from the current date, the
 * system time zone and the project file. btExportClick reads the fields back into
 * gtfs::ExportOptions and calls gtfs::ExportFeed. It saves the settings and closes the dialog only
 * when the export succeeds. FormShow is expected to run before the dialog is shown, because the
 * constructor leaves the fields empty.
 */
#include "gui/app/export_gtfs_dialog.h"

#include "gtfs/export_settings.h"
#include "gtfs/feed_export.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeZone>
#include <QVBoxLayout>

namespace ruvitrax {

// The widgets are children of the dialog, so Qt deletes them with it; the layouts take their place
// in the dialog's layout tree.
TfmExportGtfs::TfmExportGtfs(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmExportGtfs"));
    setWindowTitle(tr("Export GTFS feed"));
    auto* form = new QFormLayout;
    deStart = new QDateEdit(this);
    deStart->setObjectName(QStringLiteral("deStart"));
    deEnd = new QDateEdit(this);
    deEnd->setObjectName(QStringLiteral("deEnd"));
    for (QDateEdit* date : {deStart, deEnd}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    leAgencyName = new QLineEdit(this);
    leAgencyName->setObjectName(QStringLiteral("leAgencyName"));
    leAgencyUrl = new QLineEdit(this);
    leAgencyUrl->setObjectName(QStringLiteral("leAgencyUrl"));
    leAgencyUrl->setPlaceholderText(QStringLiteral("https://"));
    leTimezone = new QLineEdit(this);
    leTimezone->setObjectName(QStringLiteral("leTimezone"));
    seRouteType = new QSpinBox(this);
    seRouteType->setObjectName(QStringLiteral("seRouteType"));
    seRouteType->setRange(0, 1702);
    leFile = new QLineEdit(this);
    leFile->setObjectName(QStringLiteral("leFile"));
    auto* browse = new QPushButton(tr("Choose…"), this);
    browse->setObjectName(QStringLiteral("btChooseFile"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(leFile, 1);
    fileRow->addWidget(browse);
    form->addRow(tr("First day:"), deStart);
    form->addRow(tr("Last day:"), deEnd);
    form->addRow(tr("Agency name:"), leAgencyName);
    form->addRow(tr("Agency web address:"), leAgencyUrl);
    form->addRow(tr("Time zone:"), leTimezone);
    form->addRow(tr("Route type (3 = bus):"), seRouteType);
    form->addRow(tr("Zip file:"), fileRow);
    lResult = new QLabel(this);
    lResult->setObjectName(QStringLiteral("lResult"));
    lResult->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* exportButton = buttons->addButton(tr("Export"), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(QStringLiteral("btExport"));
    exportButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lResult);
    layout->addWidget(buttons);
    // Export is an accept-role button, but accepted runs btExportClick instead of closing the
    // dialog at once. The dialog closes only when btExportClick calls accept.
    connect(browse, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { btExportClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(480);
}

void TfmExportGtfs::FormShow() {
    gtfs::ExportOptions options;
    gtfs::LoadExportSettings(options);
    const QDate today = QDate::currentDate();
    // An invalid saved date means none was stored. The default period runs from today to the same
    // day next year.
    deStart->setDate(options.start.isValid() ? options.start : today);
    deEnd->setDate(options.end.isValid() ? options.end : today.addYears(1));
    // With no saved agency name, the project file's name without its last extension is used:
    // /data/city.rvp gives city.
    leAgencyName->setText(options.agencyName.isEmpty() ? QFileInfo(ProjectFile()).completeBaseName()
                                                       : options.agencyName);
    leAgencyUrl->setText(options.agencyUrl);
    leTimezone->setText(options.timezone.isEmpty()
                            ? QString::fromUtf8(QTimeZone::systemTimeZoneId())
                            : options.timezone);
    seRouteType->setValue(options.routeType);
    // The zip path is filled only while the field is empty, so a path chosen earlier keeps its
    // place when the dialog is shown again. The default sits beside the project file, for example
    // /data/city-gtfs.zip.
    if (leFile->text().isEmpty())
        leFile->setText(QFileInfo(ProjectFile())
                            .absoluteDir()
                            .filePath(QFileInfo(ProjectFile()).completeBaseName() +
                                      QStringLiteral("-gtfs.zip")));
    // Clears the error message of an earlier failed export.
    lResult->clear();
}

void TfmExportGtfs::chooseFile() {
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Export GTFS feed"),
                                                        leFile->text(), tr("Zip files (*.zip)"));
    if (!chosen.isEmpty())
        leFile->setText(chosen.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)
                            ? chosen
                            : chosen + QStringLiteral(".zip"));
}

void TfmExportGtfs::btExportClick() {
    gtfs::ExportOptions options;
    options.start = deStart->date();
    options.end = deEnd->date();
    options.agencyName = leAgencyName->text().trimmed();
    options.agencyUrl = leAgencyUrl->text().trimmed();
    options.timezone = leTimezone->text().trimmed();
    options.routeType = seRouteType->value();
    const QString file = leFile->text().trimmed();
    // Only the file name is checked here. The dates and the other fields go to ExportFeed as
    // entered, and ExportFeed reports any problem through error.
    if (file.isEmpty()) {
        ShowMessage(tr("Choose the zip file to write."));
        return;
    }
    gtfs::ExportSummary summary;
    QString error;
    if (!gtfs::ExportFeed(file, options, summary, &error)) {
        // On failure the dialog stays open with the reason shown under the form, so the user can
        // change a field and try again.
        lResult->setText(error);
        ShowMessage(tr("The feed was not written: %1").arg(error));
        return;
    }
    // Settings are saved only after a feed has been written, so a failed attempt does not replace
    // the stored values.
    gtfs::SaveExportSettings(options);
    ShowMessage(tr("The feed %1 holds %2 stops, %3 routes and %4 trips.")
                    .arg(file)
                    .arg(summary.stops)
                    .arg(summary.routes)
                    .arg(summary.trips));
    accept();
}

} // namespace ruvitrax
