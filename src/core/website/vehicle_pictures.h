#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ruvitrax {

// How the pictures of the website's vehicle simulation are named and shared.
struct VehiclePictureSettings {
    QString ImageName = QStringLiteral("vehicle");
    QString ImageFormat = QStringLiteral("gif"); // lower case
    int ImageSize = 24;
    bool IsImageByMap = true;
    bool IsImageByLine = true;
    bool MapWhenTransparent = true;
};

// One picture the simulation needs: for which map and line, and its file name.
struct VehiclePictureRow {
    QString mapName;
    QString lineName;
    QString fileName;
};

// The pictures for the line maps and lines of dm1() (cdsLineMaps, cdsLineMapLines, cdsLines):
// per line drawn on a map, per map, per line drawn on some map, or one for everything.
QList<VehiclePictureRow> VehiclePictureRows(const VehiclePictureSettings& settings);

// The text report of the settings and the pictures. `websiteDir` is the folder of the website
// window; its line is left out when it is empty.
QStringList VehicleTextReport(const VehiclePictureSettings& settings,
                              const QList<VehiclePictureRow>& rows, const QString& projectFile,
                              const QString& websiteDir);

} // namespace ruvitrax
