#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace ruvitrax {

// The embedded browser of the timetable paste window: shows a web page and hands out the HTML
// of its body. The engine is created the first time the view is shown, so that building the
// window costs nothing; a build without Qt WebEngine shows a notice instead and never has a
// document.
class WebPageView : public QWidget {
    Q_OBJECT
public:
    explicit WebPageView(QWidget* parent = nullptr);

    static bool browserAvailable();

    // Shows the page at `address` as a user would type it ("www.example.org/plan" included).
    void navigate(const QString& address);
    QUrl url() const { return url_; }
    // Whether a page has finished loading and is shown.
    bool showsDocument() const { return showsDocument_; }
    // Hands the outer HTML of the shown document's body to `done`, later, once the browser has
    // it. Without a document, or when the page has no body, `done` is not called.
    void requestBodyHtml(std::function<void(const QString&)> done);

Q_SIGNALS:
    void pageLoaded(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createBrowser();

    QVBoxLayout* layout_;
    QWidget* browser_ = nullptr;
    QWidget* notice_ = nullptr;
    QUrl url_;
    bool showsDocument_ = false;
};

} // namespace ruvitrax
