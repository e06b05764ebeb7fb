/*
 * Turns the sections of distances.ini into distances.js, a script that sets one object per line
 * connection number holding the three integer lists. DistancesScriptText builds the text.
 * WriteDistancesScript writes it on its own, and SaveDistancesFiles writes it together with the
 * INI. RefreshDistancesScript rebuilds it from the INI on disk only when the script is missing or
 * not newer.
 */
#include "timetable/distances_script.h"

#include "util/file_pair.h"
#include "util/ini_file.h"
#include "util/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace ruvitrax {

namespace {

// Line connection IDs are small; a larger section number can only come from a damaged file
// and would otherwise make the script (one object per number) grow without bound.
constexpr qint64 kLargestSection = 1'000'000;

// The viewer runs distances.js as a script, so only lists of integers may reach it.
QString integerListOrEmpty(const QString& value) {
    // Accepts an empty value, or integers separated by commas with blanks around them; anything
    // else becomes an empty list.
    static const QRegularExpression list(QStringLiteral("^\\s*(-?\\d+\\s*(,\\s*-?\\d+\\s*)*)?$"));
    return list.match(value).hasMatch() ? value.trimmed() : QString();
}

} // namespace

bool DistancesScriptText(const IniFile& ini, QString& text, QString* error) {
    std::map<qint64, QString[3]> lists;
    qint64 largest = 0;
    for (const QString& name : ini.sections()) {
        bool ok = false;
        const qint64 number = name.trimmed().toLongLong(&ok);
        // One bad section name fails the whole text, and `text` is left as it was.
        if (!ok || number < 0 || number > kLargestSection) {
            if (error)
                *error = QStringLiteral("'%1' is not a valid section number").arg(name);
            return false;
        }
        largest = std::max(largest, number);
        // Section names that trim to the same number share one entry, and the later section's
        // lists replace the earlier one's.
        QString* entry = lists[number];
        entry[0] = integerListOrEmpty(ini.value(name, QStringLiteral("distance1")));
        entry[1] = integerListOrEmpty(ini.value(name, QStringLiteral("distance2")));
        entry[2] = integerListOrEmpty(ini.value(name, QStringLiteral("newcross")));
    }
    static const QString empty[3];
    text = QStringLiteral("var distances = new Array(%1);\r\n").arg(largest + 1);
    // Sections "2" and "5" give new Array(6) and objects 1 to 5, with objects 1, 3 and 4 holding
    // empty lists.
    for (qint64 i = 1; i <= largest; ++i) {
        auto it = lists.find(i);
        const QString* values = it == lists.end() ? empty : it->second;
        const QString n = QString::number(i);
        text += QStringLiteral("distances[%1] = new Object();\r\n").arg(n);
        text += QStringLiteral("distances[%1].distance1 = [%2];\r\n").arg(n, values[0]);
        text += QStringLiteral("distances[%1].distance2 = [%2];\r\n").arg(n, values[1]);
        text += QStringLiteral("distances[%1].newcross = [%2];\r\n").arg(n, values[2]);
    }
    return true;
}

bool WriteDistancesScript(const IniFile& ini, const QString& projectDir, QString* error) {
    QString text;
    if (!DistancesScriptText(ini, text, error))
        return false;
    return writeUtf8BomFile(QDir(projectDir).filePath(QStringLiteral("distances.js")), text, error);
}

bool SaveDistancesFiles(const IniFile& ini, const QString& projectDir, QString* error) {
    QString text;
    if (!DistancesScriptText(ini, text, error)) {
        // The INI is still saved on its own, though no script is written.
        ini.save();
        return false;
    }
    // The script bytes are prefixed with the UTF-8 byte order mark.
    return writeFilePairSafely(ini.path(), ini.text().toUtf8(),
                               QDir(projectDir).filePath(QStringLiteral("distances.js")),
                               QByteArray("\xEF\xBB\xBF") + text.toUtf8(), error);
}

bool RefreshDistancesScript(const QString& projectDir, QString* error) {
    const QDir dir(projectDir);
    const QFileInfo ini(dir.filePath(QStringLiteral("distances.ini")));
    const QFileInfo script(dir.filePath(QStringLiteral("distances.js")));
    // No INI means there is nothing to rebuild, and a script at least as new as the INI is taken
    // as current.
    if (!ini.isFile() || (script.exists() && script.lastModified() >= ini.lastModified()))
        return true;
    IniFile file(ini.filePath());
    if (!file.load()) {
        if (error)
            *error =
                QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(ini.filePath()));
        return false;
    }
    return WriteDistancesScript(file, projectDir, error);
}

} // namespace ruvitrax
