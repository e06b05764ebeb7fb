/*
 * Keeps one process-wide opener pointer that openUrl checks before passing the address to
 * QDesktopServices. The scoped guard restores the previous pointer when destroyed, so guards can
 * nest.
 */
#include "gui/ui/url_opener.h"

#include <QDesktopServices>

namespace ruvitrax {

namespace {
UrlOpener* installedOpener = nullptr;
}

bool openUrl(const QUrl& url) {
    if (installedOpener)
        return installedOpener->open(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener* opener) {
    installedOpener = opener;
}

ScopedUrlOpener::ScopedUrlOpener(UrlOpener* opener) : previous_(installedOpener) {
    installedOpener = opener;
}

ScopedUrlOpener::~ScopedUrlOpener() {
    installedOpener = previous_;
}

} // namespace ruvitrax
