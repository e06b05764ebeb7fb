#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QWidget;

namespace ruvitrax {

// The user manual that comes with the program (the folder "manual" beside it) and the section of
// it that explains each window.

// The section (an anchor of the manual's page) for a window class such as "TfmEditStations";
// empty for a class the manual does not know.
QString manualSectionFor(const QString& windowClassName);

// The manual's start page beside the program.
QString manualFilePath();
// The local address of the manual, at `section` when one is given.
QUrl manualUrl(const QString& section = QString());

// Opens the manual in the desktop's browser; says so when it is missing or cannot be opened.
void openManual(const QString& section = QString());

// F1 in each window opens the manual at that window's section.
void installManualKeys(const QList<QWidget*>& windows);

} // namespace ruvitrax
