#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace ruvitrax {

// The timetable editor's help: a table of the entry shorthand with its meaning and examples.
class TfmTimeTableEditorHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfmTimeTableEditorHelp(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();

    QTableWidget* sgHelp;
    QPushButton* btClose;
};

} // namespace ruvitrax
