/*
 * Builds a non-modal window holding only a close button and remembers the last address given to
 * navigate. On the first show it creates the browser, or a notice label in builds without
 * WebEngine, then replays the stored address into it.
 */
#include "gui/website/web_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifdef RUVITRAX_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

namespace ruvitrax {

TfmWebView::TfmWebView(QWidget* parent) : QDialog(parent), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("fmWebView"));
    setWindowTitle(QStringLiteral("Ruvitrax Home - Anwendungen"));
    setModal(false);
    bbClose = new QPushButton(QStringLiteral("Schließen"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    connect(bbClose, &QPushButton::clicked, this, &QDialog::close);
    // The browser or notice is later inserted above this button, at layout index 0.
    layout_->addWidget(bbClose, 0, Qt::AlignRight);
    resize(1000, 700);
}

bool TfmWebView::browserAvailable() {
#ifdef RUVITRAX_HAVE_WEBENGINE
    return true;
#else
    return false;
#endif
}

void TfmWebView::navigate(const QUrl& url) {
    url_ = url;
#ifdef RUVITRAX_HAVE_WEBENGINE
    if (auto* view = qobject_cast<QWebEngineView*>(browser_))
        view->setUrl(url);
#endif
    // notice_ exists only in builds without WebEngine; there the address is shown as text.
    if (notice_)
        notice_->setText(
            QStringLiteral("This build has no embedded browser (Qt WebEngine). Address: %1")
                .arg(url.toString()));
}

void TfmWebView::showEvent(QShowEvent* event) {
    // Either widget existing means the first show has already happened, so later shows reuse it.
    if (!browser_ && !notice_)
        createBrowser();
    QDialog::showEvent(event);
}

void TfmWebView::createBrowser() {
#ifdef RUVITRAX_HAVE_WEBENGINE
    auto* view = new QWebEngineView(this);
    view->setObjectName(QStringLiteral("wbWebView"));
    browser_ = view;
    layout_->insertWidget(0, view, 1);
#else
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("lNoBrowser"));
    notice_->setWordWrap(true);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout_->insertWidget(0, notice_, 1);
#endif
    // Loads the address stored by any navigate call made before the window was first shown.
    navigate(url_);
}

} // namespace ruvitrax
