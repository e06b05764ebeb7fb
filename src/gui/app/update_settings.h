#pragma once

#include "util/update_due.h"

#include <QDate>
#include <QString>

#include <memory>

class QSettings;

namespace ruvitrax {

// The program's settings, kept by QSettings under organisation "Ruvitrax", application
// "Ruvitrax Show" (the registry on Windows, a config file elsewhere):
//   update/AU, update/UI, update/UD   the update preferences
//   update/InformationAddress         where newer versions are announced (empty: none)
//   links/Website, links/Contact, links/JourneyPlanner, links/Manual
//                                     addresses the help menu and the contact button open
std::unique_ptr<QSettings> openProgramSettings();

struct TUpdatePrefs {
    bool AU = false;       // search automatically
    int UI = UpdateWeekly; // 0 at every start, 1 daily, 2 weekly
    QDate UD;              // day of the last search
};

enum class SettingsOutcome { Ok, ReadFailed, WriteFailed, ReadWriteFailed };

// The message for a failed outcome, empty for Ok.
QString settingsMessage(SettingsOutcome outcome);

// Reads the preferences; on first start creates them with the defaults and today as UD.
// A stored value of the wrong kind gives ReadWriteFailed, with UD a week back.
SettingsOutcome ReadUpdatePrefs(QSettings& settings, TUpdatePrefs& prefs, QDate today);
// Writes AU and UI, only where the preferences already exist.
SettingsOutcome SaveAutoUpdate(QSettings& settings, const TUpdatePrefs& prefs);
// Writes UD := today, creating the preferences when needed.
SettingsOutcome RecordUpdateSearchDay(QSettings& settings, QDate today);

QString settingsText(QSettings& settings, const QString& key);

} // namespace ruvitrax
