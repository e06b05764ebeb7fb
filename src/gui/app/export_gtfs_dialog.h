#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace ruvitrax {

// File > "Export GTFS feed...": the options of the feed and the zip file to write; the choices
// are kept in the project for the next export. The export itself is the core's.
class TfmExportGtfs : public QDialog {
public:
    explicit TfmExportGtfs(QWidget* parent = nullptr);

    // Fills the fields from the open project's last export (or the defaults).
    void FormShow();
    // Exports; on success the choices are remembered and the dialog closes.
    void btExportClick();

    QDateEdit* deStart;
    QDateEdit* deEnd;
    QLineEdit* leAgencyName;
    QLineEdit* leAgencyUrl;
    QLineEdit* leTimezone;
    QSpinBox* seRouteType;
    QLineEdit* leFile;
    QLabel* lResult;

private:
    void chooseFile();
};

} // namespace ruvitrax
