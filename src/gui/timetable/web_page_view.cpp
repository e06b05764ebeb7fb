/*
 * Wraps an optional Qt WebEngine view in a widget with a zero-margin layout. createBrowser makes
 * the engine, or a notice in builds without it, on the first show or navigate. url_ keeps the last
 * valid address and is loaded once the engine exists. showsDocument_ follows the engine's load
 * signals and gates requestBodyHtml.
 */
#include "gui/timetable/web_page_view.h"

#include <QLabel>
#include <QVBoxLayout>

#ifdef RUVITRAX_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#endif

namespace ruvitrax {

WebPageView::WebPageView(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    setMinimumSize(200, 150);
}

// Decided at compile time by RUVITRAX_HAVE_WEBENGINE.
bool WebPageView::browserAvailable() {
#ifdef RUVITRAX_HAVE_WEBENGINE
    return true;
#else
    return false;
#endif
}

void WebPageView::navigate(const QString& address) {
    // Invalid input is ignored, and the previous address is kept.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!url.isValid())
        return;
    url_ = url;
    // Stays false until loadFinished reports success, so requestBodyHtml does nothing in the
    // meantime.
    showsDocument_ = false;
    // Also created here when navigate comes before the first show; without WebEngine only the
    // address is stored.
    if (!browser_ && !notice_)
        createBrowser();
#ifdef RUVITRAX_HAVE_WEBENGINE
    if (auto* view = qobject_cast<QWebEngineView*>(browser_))
        view->setUrl(url_);
#endif
}

void WebPageView::requestBodyHtml(std::function<void(const QString&)> done) {
#ifdef RUVITRAX_HAVE_WEBENGINE
    auto* view = qobject_cast<QWebEngineView*>(browser_);
    if (!view || !showsDocument_)
        return;
    // Runs in a world of its own, so the page's scripts can neither see nor replace it.
    view->page()->runJavaScript(QStringLiteral("document.body ? document.body.outerHTML : null"),
                                QWebEngineScript::ApplicationWorld,
                                [done = std::move(done)](const QVariant& result) {
                                    // A page without a body yields null, which is not a string, so
                                    // done is not called.
                                    if (result.typeId() == QMetaType::QString)
                                        done(result.toString());
                                });
#else
    (void)done;
#endif
}

void WebPageView::showEvent(QShowEvent* event) {
    if (!browser_ && !notice_)
        createBrowser();
    QWidget::showEvent(event);
}

void WebPageView::createBrowser() {
#ifdef RUVITRAX_HAVE_WEBENGINE
    auto* view = new QWebEngineView(this);
    view->setObjectName(QStringLiteral("wbWebCopyBrowser"));
    // Each new load clears showsDocument_. loadFinished(true) sets it again, and pageLoaded
    // reports the result either way.
    connect(view, &QWebEngineView::loadStarted, this, [this] { showsDocument_ = false; });
    connect(view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        showsDocument_ = ok;
        Q_EMIT pageLoaded(ok);
    });
    browser_ = view;
    layout_->addWidget(view);
    if (url_.isValid())
        view->setUrl(url_);
#else
    auto* label = new QLabel(
        QStringLiteral("This build has no embedded browser (Qt WebEngine): save the page in a "
                       "browser, open its HTML as text and copy it."),
        this);
    label->setObjectName(QStringLiteral("lNoBrowser"));
    label->setWordWrap(true);
    notice_ = label;
    layout_->addWidget(label);
#endif
}

} // namespace ruvitrax
