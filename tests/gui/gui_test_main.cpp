#include "gui_test_support.h"

#include "store/project_paths.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

// Widget tests need an application object; the offscreen platform lets them run without a
// display, and the settings go to a folder of their own instead of the user's.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As in the program: the embedded browser needs both before the application exists, and
    // its sandbox refuses to run for root (test containers often run as root).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ruvitrax"));
    QCoreApplication::setApplicationName(QStringLiteral("Ruvitrax Show Tests"));
    QStandardPaths::setTestModeEnabled(true);

    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    ruvitrax::test::testSettingsDir() = settingsDir.path();
    ruvitrax::SetProgramDir(ruvitrax::test::programDir());

    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
