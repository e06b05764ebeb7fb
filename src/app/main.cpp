#include "gui/app/gui_message_sink.h"
#include "gui/app/main_window.h"
#include "gui/app/program_start.h"
#include "gui/app/window_registry.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <unistd.h>

int main(int argc, char** argv) {
    // The embedded browser shares its drawing context with the windows; Qt needs to know
    // before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser's sandbox refuses to run for root; without it the web view would stay
    // empty there.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ruvitrax"));
    QCoreApplication::setApplicationName(QStringLiteral("Ruvitrax Show"));
    // The desktop ties the windows to the menu entry by this name, and shows the same icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ruvitrax.RuvitraxShow"));
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("org.ruvitrax.RuvitraxShow"),
        QIcon(ruvitrax::programFilePath(QStringLiteral("org.ruvitrax.RuvitraxShow.svg")))));

    ruvitrax::GuiMessageSink sink;
    ruvitrax::GuiQuestionAsker asker;
    const ruvitrax::ScopedMessageSink messages(&sink, &asker);

    ruvitrax::WindowRegistry registry;
    ruvitrax::TfmMain* mainWindow = ruvitrax::startUp(registry);
    mainWindow->show();

    // "RuvitraxShow PATH.ppr" opens that project once the window is up, unless the start
    // already closed it.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QTimer::singleShot(0, mainWindow, [mainWindow, arguments] {
        if (mainWindow->isVisible())
            ruvitrax::openStartProject(*mainWindow, arguments);
    });
    return app.exec();
}
