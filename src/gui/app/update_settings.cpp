/*
 * Keeps the update preferences AU, UI and UD in QSettings under the "update" group, whose presence
 * marks that they were stored before. Reading creates the group on first start; saving AU and UI
 * writes nothing without it; recording the search day always writes. Each write path ends in
 * syncOutcome, so a flush failure surfaces as WriteFailed.
 */
#include "gui/app/update_settings.h"

#include <QSettings>

namespace ruvitrax {

namespace {

// Compared against childGroups() to tell a first start from a later one.
const QString kGroup = QStringLiteral("update");
const QString kAU = QStringLiteral("update/AU");
const QString kUI = QStringLiteral("update/UI");
const QString kUD = QStringLiteral("update/UD");

bool hasUpdateGroup(QSettings& settings) {
    return settings.childGroups().contains(kGroup);
}

// sync() flushes the pending writes; only the status after it shows whether they reached storage.
SettingsOutcome syncOutcome(QSettings& settings) {
    settings.sync();
    return settings.status() == QSettings::NoError ? SettingsOutcome::Ok
                                                   : SettingsOutcome::WriteFailed;
}

// Stored texts as QSettings gives them back from a config file: "true"/"false", digits.
bool readBool(const QVariant& value, bool& out) {
    // Case and surrounding spaces are ignored, so " True " gives true; any other text, such as
    // "yes", makes the read fail.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        out = true;
    else if (text == QLatin1String("false") || text == QLatin1String("0"))
        out = false;
    else
        return false;
    return true;
}

} // namespace

// NativeFormat with UserScope stores per user, in the registry on Windows.
std::unique_ptr<QSettings> openProgramSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Ruvitrax"), QStringLiteral("Ruvitrax Show"));
}

QString settingsMessage(SettingsOutcome outcome) {
    switch (outcome) {
    case SettingsOutcome::Ok:
        return QString();
    case SettingsOutcome::ReadFailed:
        return QStringLiteral("Registry error when reading the update settings");
    case SettingsOutcome::WriteFailed:
        return QStringLiteral("Registry error when writing the update settings");
    case SettingsOutcome::ReadWriteFailed:
        return QStringLiteral("Registry error when reading/writing the update settings");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

SettingsOutcome ReadUpdatePrefs(QSettings& settings, TUpdatePrefs& prefs, QDate today) {
    // An object already in error is reported without attempting any write.
    if (settings.status() != QSettings::NoError)
        return SettingsOutcome::ReadFailed;
    // First start: the caller's prefs, normally the defaults, are stored as they are, with today
    // as the search day.
    if (!hasUpdateGroup(settings)) {
        settings.setValue(kAU, prefs.AU);
        settings.setValue(kUI, prefs.UI);
        settings.setValue(kUD, today.toString(Qt::ISODate));
        prefs.UD = today;
        return syncOutcome(settings);
    }
    bool au = false;
    bool uiOk = false;
    const int ui = settings.value(kUI).toInt(&uiOk);
    // Only the first ten characters are parsed, so a stored date-time still yields its
    // "yyyy-MM-dd" day part.
    const QDate ud = QDate::fromString(settings.value(kUD).toString().left(10), Qt::ISODate);
    if (!readBool(settings.value(kAU), au) || !uiOk || !ud.isValid()) {
        // AU and UI keep the values passed in; only UD is set, to seven days before today.
        prefs.UD = today.addDays(-7);
        return SettingsOutcome::ReadWriteFailed;
    }
    prefs.AU = au;
    prefs.UI = ui;
    prefs.UD = ud;
    return SettingsOutcome::Ok;
}

SettingsOutcome SaveAutoUpdate(QSettings& settings, const TUpdatePrefs& prefs) {
    // Without the group nothing is written and the outcome is still Ok.
    if (!hasUpdateGroup(settings))
        return SettingsOutcome::Ok;
    settings.setValue(kAU, prefs.AU);
    settings.setValue(kUI, prefs.UI);
    return syncOutcome(settings);
}

SettingsOutcome RecordUpdateSearchDay(QSettings& settings, QDate today) {
    // No group check, so this also creates the group when it is missing.
    settings.setValue(kUD, today.toString(Qt::ISODate));
    return syncOutcome(settings);
}

QString settingsText(QSettings& settings, const QString& key) {
    // A missing key gives an empty text.
    return settings.value(key).toString().trimmed();
}

} // namespace ruvitrax
