#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ruvitrax {

// The program's own browser window, shown without blocking its caller. The embedded browser
// is created the first time the window is shown, so that building the window costs nothing;
// a build without Qt WebEngine shows a notice with the address instead.
class TfmWebView : public QDialog {
    Q_OBJECT
public:
    explicit TfmWebView(QWidget* parent = nullptr);

    // Loads `url` now when the browser exists, else when the window is first shown.
    void navigate(const QUrl& url);
    QUrl url() const { return url_; }
    // Whether the embedded browser has been created.
    bool browserCreated() const { return browser_ != nullptr; }
    static bool browserAvailable();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createBrowser();

    QVBoxLayout* layout_;
    QWidget* browser_ = nullptr;
    QLabel* notice_ = nullptr;
    QPushButton* bbClose;
    QUrl url_;
};

} // namespace ruvitrax
