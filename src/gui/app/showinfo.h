#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ruvitrax {

// The about box: program icon, product name, version, the vendor's notice.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

private:
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QPushButton* OKButton;
};

} // namespace ruvitrax
