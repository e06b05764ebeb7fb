#pragma once

#include <QStringList>

namespace ruvitrax {

class TfmMain;
class WindowRegistry;

// Start-up after the application exists: the application title, every window in the start
// order, the English texts on all of them. Returns the main window, not yet shown.
TfmMain* startUp(WindowRegistry& registry);

// "RuvitraxShow PATH.ppr": opens the project named by the first argument (the program's own
// name left out), if any. A path that names no file is reported and nothing is opened.
void openStartProject(TfmMain& main, const QStringList& arguments);

} // namespace ruvitrax
