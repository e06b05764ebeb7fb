/*
 * Builds every window through the registry, puts the English table on them and logs as a warning
 * each entry that could not be applied. A project named on the command line is loaded afterwards.
 */
#include "gui/app/program_start.h"

#include "gui/app/app_title.h"
#include "gui/app/main_window.h"
#include "gui/app/translations.h"
#include "gui/app/window_registry.h"
#include "util/messages.h"

#include <QFileInfo>
#include <QtGlobal>

namespace ruvitrax {

TfmMain* startUp(WindowRegistry& registry) {
    setApplicationTitle(QStringLiteral("Ruvitrax Show"));
    registry.createWindows();
    const QStringList unresolved = ApplyEnglishTexts(registry.windows());
    for (const QString& entry : unresolved)
        qWarning("English text without its control: %s", qPrintable(entry));
    return registry.mainWindow();
}

void openStartProject(TfmMain& main, const QStringList& arguments) {
    if (arguments.isEmpty())
        return;
    const QString path = arguments.constFirst();
    // A directory also fails isFile and is reported like a missing file.
    if (!QFileInfo(path).isFile()) {
        ShowMessage(QStringLiteral("Project-file %1 not found").arg(path));
        return;
    }
    main.LoadProject(path);
}

} // namespace ruvitrax
