/*
 * Implements the scripted modal runner and file chooser that the GUI tests install, along with
 * settings and file helpers. Modal windows and file questions are answered from values the test
 * prepares, and settings changes are written out at once.
 */
#include "gui_test_support.h"
#include "test_paths.h"

#include "gui/app/translations.h"
#include "gui/app/update_settings.h"

#include <QDialog>
#include <QFile>
#include <QSettings>

namespace ruvitrax::test {

int ScriptedModalRunner::run(QDialog& dialog) {
    // The class name is recorded before onShow runs, so it is listed even when onShow stops on a
    // failed assertion.
    shown.append(windowClassName(&dialog));
    if (onShow)
        onShow(dialog);
    return result;
}

QString ScriptedFileChooser::choose(QWidget*, const FileDialogSettings& dialog) {
    filtersSeen.append(dialog.qtFilter());
    // Each question takes one queued answer; an empty queue gives an empty path, which callers
    // read as cancelled.
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

void clearProgramSettings() {
    auto settings = openProgramSettings();
    settings->clear();
    // sync writes the change to storage so that a settings object opened afterwards sees it.
    settings->sync();
}

void setProgramSetting(const QString& key, const QVariant& value) {
    auto settings = openProgramSettings();
    settings->setValue(key, value);
    settings->sync();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString& testSettingsDir() {
    // Returned by reference so that main can store the folder once and every test can read it.
    static QString dir;
    return dir;
}

QString programDir() {
    return QStringLiteral(RUVITRAX_PROGRAM_DIR "/");
}

} // namespace ruvitrax::test
