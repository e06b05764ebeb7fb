#pragma once

#include <QString>

namespace ruvitrax {

// The application title: what message boxes carry as their caption. Kept apart from Qt's
// display name, which Qt would append to every window caption.
QString applicationTitle();
void setApplicationTitle(const QString& title);

} // namespace ruvitrax
