#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace ruvitrax {

// The notice shown before a new project's file is chosen: a project is saved before any
// data is entered.
class TDlgFirstSave : public QDialog {
    Q_OBJECT
public:
    explicit TDlgFirstSave(QWidget* parent = nullptr);

private:
    QPlainTextEdit* mInfo;
    QPushButton* bbOK;
};

} // namespace ruvitrax
