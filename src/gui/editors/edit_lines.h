#pragma once

#include "gui/editors/editor_window.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ruvitrax {
class DeletionHistory;
}

namespace ruvitrax {

class TFrameColorChoice2;

// The project's lines: creates and renames a line, gives it a colour of its own or the
// project's standard colour, deletes it with its stations, timetables and colour.
class TfmEditLines : public TEditorWindow {
    Q_OBJECT
public:
    explicit TfmEditLines(QWidget* parent = nullptr);

    enum class Mode { Browsing, New, Change };
    Mode mode() const { return Mode(editKind()); }

    void FormShow() override;
    void btNewLineClick();
    void btLineEditClick();
    void btLineDeleteClick();
    void btSaveClick();
    void btCancelClick();

Q_SIGNALS:
    // A save returned to browsing: the project has lines, so stations can be assigned.
    void linesSaved();

protected:
    void FormHide() override;
    void cancelEditing() override { btCancelClick(); }

private:
    void enterEditMode(Mode mode);
    bool saveNewLine();
    void saveChangedLine();
    void storeColor(int lineId);
    void cbStandardColorClick();
    void showStandardColor();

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
    DeletionHistory* deletions_;
};

} // namespace ruvitrax
