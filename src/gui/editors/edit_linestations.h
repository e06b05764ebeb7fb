#pragma once

#include "gui/editors/editor_window.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ruvitrax {

// Assigns stations to a line in serving order. Saving a changed list of a line with
// timetables remaps them, so that every time stays with its station.
class TfmEditLineStations : public TEditorWindow {
    Q_OBJECT
public:
    explicit TfmEditLineStations(QWidget* parent = nullptr);

    // Whether a line is open for assignment.
    bool assigning() const { return lineId_ >= 0; }
    int openLineId() const { return lineId_; }

    void FormShow() override;
    void btStationEditClick(); // the left ">>": opens the selected line
    void btStationToLineClick();
    void btSelectAllStationsClick();
    void btStationUpClick();
    void btStationDownClick();
    void btDeleteStationClick();
    void btSaveClick();
    void btCancelClick();

Q_SIGNALS:
    // A line's stations were saved: timetables can follow.
    void lineStationsSaved();

protected:
    // Escape or closing the window drops the open line's unsaved list.
    void cancelEditing() override { btCancelClick(); }

private:
    void loadOfferedStations();
    void swapCurrentWith(int offset);
    void returnToBrowsing();

    int lineId_ = -1;

    QLabel* lLinien;
    QListWidget* lbLines;
    QPushButton* btStationEdit;
    QGroupBox* gbLineAssign;
    QGroupBox* gbStations;
    QRadioButton* rbAllStations;
    QRadioButton* rbNewStations;
    QListWidget* lbStations;
    QPushButton* btSelectAllStations;
    QPushButton* btStationToLine;
    QGroupBox* gbLineStations;
    QLabel* lLineName;
    QListWidget* lbLineStations;
    QPushButton* btStationUp;
    QPushButton* btStationDown;
    QPushButton* btDeleteStation;
    QPushButton* btSave;
    QPushButton* btCancel;
    QPushButton* btClose;
};

} // namespace ruvitrax
