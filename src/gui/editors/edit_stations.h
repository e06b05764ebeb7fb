#pragma once

#include "gui/editors/editor_window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace ruvitrax {
class DeletionHistory;
}

namespace ruvitrax {

// The project's stations: creates several at once from a memo with one name a line, renames
// one, deletes one with everything that refers to it. Every change is written at once.
class TfmEditStations : public TEditorWindow {
    Q_OBJECT
public:
    explicit TfmEditStations(QWidget* parent = nullptr);

    enum class Mode { Browsing, New, Rename };
    Mode mode() const { return Mode(editKind()); }

    void FormShow() override;
    void btNewStationClick();
    void btStationEditClick();
    void btStationDeleteClick();
    void btSaveClick();
    void btCancelClick();

Q_SIGNALS:
    // A save returned to browsing: the project has stations, so lines can follow.
    void stationsSaved();

protected:
    void FormHide() override;
    void cancelEditing() override { btCancelClick(); }

private:
    void enterEditMode(Mode mode);
    void saveNewStations();
    void renameStation();
    void mStationNamesChange();
    void cbStationNewLineClick();

    QLabel* lStations;
    QListWidget* lbStations;
    QPushButton* btNewStation;
    QPushButton* btStationEdit;
    QPushButton* btStationDelete;
    QGroupBox* gbStationEdit;
    QLabel* stStationEdit;
    QLabel* lStationNames;
    QPlainTextEdit* mStationNames;
    QLabel* leStationNameLabel;
    QLineEdit* leStationName;
    QLabel* leLatitudeLabel;
    QLineEdit* leLatitude;
    QLabel* leLongitudeLabel;
    QLineEdit* leLongitude;
    QCheckBox* cbStationNewLine;
    QCheckBox* cbStationNewLineClear;
    QPushButton* btSave;
    QPushButton* btCancel;
    QPushButton* btClose;
    DeletionHistory* deletions_;
};

} // namespace ruvitrax
