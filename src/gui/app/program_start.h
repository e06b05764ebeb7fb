#pragma once

namespace ruvitrax {

class TfmMain;
class WindowRegistry;

// Start-up after the application exists: the application title, every window in the start
// order, the English texts on all of them. Returns the main window, not yet shown.
TfmMain* startUp(WindowRegistry& registry);

} // namespace ruvitrax
