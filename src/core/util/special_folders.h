#pragma once

#include <QString>

namespace ruvitrax {

enum class SpecialFolder {
    // The user's own data folder (Windows: AppData\Local, Linux: ~/.local/share).
    LocalApplicationData,
    // The data folder shared by all users of the machine (Windows: ProgramData, Linux: the
    // first system data folder such as /usr/local/share, macOS: /Library/Application Support).
    CommonApplicationData,
};

// The folder's path with "/" separators and no trailing separator; empty when the system has
// no such folder.
QString SpecialFolderPath(SpecialFolder id);

} // namespace ruvitrax
