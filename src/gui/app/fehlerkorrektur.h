#pragma once

#include <QDialog>

class QPushButton;
class QTextBrowser;

namespace ruvitrax {

// The data repair window: the viewer's page that explains the update of the project files,
// and the button that runs it.
class TfmFehlerkorrektur : public QDialog {
    Q_OBJECT
public:
    explicit TfmFehlerkorrektur(QWidget* parent = nullptr);

    void Button1Click();
    QTextBrowser* page() const { return WebBrowser1; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextBrowser* WebBrowser1;
    QPushButton* Button1;
};

} // namespace ruvitrax
