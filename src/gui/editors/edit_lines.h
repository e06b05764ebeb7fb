#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ruvitrax {

class TFrameColorChoice2;

// The project's lines: creates and renames a line, gives it a colour of its own or the
// project's standard colour, deletes it with its stations, timetables and colour.
class TfmEditLines : public QDialog {
    Q_OBJECT
public:
    explicit TfmEditLines(QWidget* parent = nullptr);

    enum class Mode { Browsing, New, Change };
    Mode mode() const { return mode_; }

    void FormShow();
    void btNewLineClick();
    void btLineEditClick();
    void btLineDeleteClick();
    void btSaveClick();
    void btCancelClick();

Q_SIGNALS:
    // A save returned to browsing: the project has lines, so stations can be assigned.
    void linesSaved();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

public Q_SLOTS:
    // Escape leaves an edit mode without saving; while browsing it closes the window.
    void reject() override;

private:
    void enterEditMode(Mode mode);
    void returnToBrowsing();
    bool saveNewLine();
    void saveChangedLine();
    void storeColor(int lineId);
    void cbStandardColorClick();
    void markChanged();
    bool browsing() const { return mode_ == Mode::Browsing; }

    Mode mode_ = Mode::Browsing;

    QLabel* lLines;
    QListWidget* lbLines;
    QPushButton* btNewLine;
    QPushButton* btLineEdit;
    QPushButton* btLineDelete;
    QGroupBox* gbLineEdit;
    QLabel* stLineEdit;
    QLabel* leLineNameLabel;
    QLineEdit* leLineName;
    QLabel* lStationList;
    QListWidget* lbLineStations;
    QLabel* lLineColor;
    QCheckBox* cbStandardColor;
    QFrame* pLineColorChoice;
    TFrameColorChoice2* fLineColorChoice;
    QPushButton* btSave;
    QPushButton* btCancel;
    QPushButton* btClose;
};

} // namespace ruvitrax
