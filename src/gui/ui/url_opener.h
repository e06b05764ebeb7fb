#pragma once

#include <QUrl>

namespace ruvitrax {

// Opens web addresses and documents with the desktop's default program. Replaceable so that
// tests never start a browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not open the address.
    virtual bool open(const QUrl& url) = 0;
};

bool openUrl(const QUrl& url);
void setUrlOpener(UrlOpener* opener);

class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(UrlOpener* opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    UrlOpener* previous_;
};

} // namespace ruvitrax
