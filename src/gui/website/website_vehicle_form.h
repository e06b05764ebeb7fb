#pragma once

#include "website/vehicle_pictures.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ruvitrax {

class FileDialogSettings;
class RadioGroup;

// "Fahrzeugbilder - Einstellungen": how the pictures of the website's vehicles are named and
// shared, the files the open project needs, and a text report of both. Writes nothing into
// the project.
class TfmWebsiteVehicle : public QDialog {
    Q_OBJECT
public:
    explicit TfmWebsiteVehicle(QWidget* parent = nullptr);

    // The folder of the website window, named in the report.
    void setWebsiteDir(const QString& dir) { websiteDir_ = dir; }
    const VehiclePictureSettings& settings() const { return settings_; }
    const QStringList& TextInfoList() const { return textInfo_; }

    void UpdateInfoTable();
    void CreateTextInfo();
    void bbCopyToClipboardClick();
    void bbSaveAsTextClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readControls();

    VehiclePictureSettings settings_;
    QStringList textInfo_;
    QString websiteDir_;
    FileDialogSettings* saveDialog_;

    QGroupBox* gbImage;
    QLineEdit* eImageName;
    QComboBox* cbImageFormat;
    QLabel* lImageWidthHeight;
    QLineEdit* eSize;
    RadioGroup* rgImageByMap;
    RadioGroup* rgImageByLine;
    RadioGroup* rgTransparentBackground;
    QGroupBox* gbFiles;
    QTableWidget* sgFiles;
    QPushButton* bbCopyToClipboard;
    QPushButton* bbSaveAsText;
    QPushButton* bbClose;
};

} // namespace ruvitrax
