#include "gui/app/program_start.h"

#include "gui/app/app_title.h"
#include "gui/app/main_window.h"
#include "gui/app/translations.h"
#include "gui/app/window_registry.h"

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

} // namespace ruvitrax
