#pragma once

#include <QByteArray>
#include <QString>

namespace ruvitrax {

// Writes two files that belong together (one is made from the other): both are written whole
// beside their targets first, and only then do they replace the targets, one right after the
// other. A failure while writing leaves both old files; only a crash between the two
// replacements can leave the first new and the second old, and then the second is the older.
bool writeFilePairSafely(const QString& firstPath, const QByteArray& firstBytes,
                         const QString& secondPath, const QByteArray& secondBytes,
                         QString* error = nullptr);

} // namespace ruvitrax
