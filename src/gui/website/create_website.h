#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ruvitrax {

class FileDialogSettings;
class TfmWebsiteVehicle;

// "Website erstellen": copies the web viewer and the open project's files into a folder the
// user chooses, from where the site can be opened or uploaded.
class TfmCreateWebsite : public QDialog {
    Q_OBJECT
public:
    explicit TfmCreateWebsite(QWidget* parent = nullptr);

    // The vehicle pictures window that "Einstellungen..." opens.
    void setVehicleWindow(TfmWebsiteVehicle* window) { vehicleWindow_ = window; }
    QString folderText() const;

    void bbWebsiteCopyClick();
    void bbWebsiteShowClick();

protected:
    // Each project opens with the folder its website was last written to.
    void showEvent(QShowEvent* event) override;

private:
    void sbOpenClick();
    void sbVehicleOptionsClick();
    void leDirNameChange();

    TfmWebsiteVehicle* vehicleWindow_ = nullptr;
    FileDialogSettings* folderDialog_;
    QString shownForProject_;

    QLabel* lDirName;
    QLineEdit* leDirName;
    QToolButton* sbOpen;
    QCheckBox* cbProjectDataCopy;
    QCheckBox* cbHTMLDataCopy;
    QCheckBox* cbShowVehicles;
    QPushButton* sbVehicleOptions;
    QPushButton* bbWebsiteCopy;
    QPushButton* bbWebsiteShow;
    QPushButton* bbClose;
    QLabel* lResult;
};

} // namespace ruvitrax
