/*
 * Holds the message-box caption in a function-local static that starts with a default value and
 * can be replaced at run time.
 */
#include "gui/app/app_title.h"

namespace ruvitrax {

namespace {
QString& title() {
    static QString text = QStringLiteral("Ruvitrax Show");
    return text;
}
} // namespace

QString applicationTitle() {
    return title();
}

void setApplicationTitle(const QString& text) {
    title() = text;
}

} // namespace ruvitrax
