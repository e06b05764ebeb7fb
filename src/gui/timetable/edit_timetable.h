#pragma once

#include "gui/editors/editor_window.h"
#include "timetable/timetable_edit_session.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace ruvitrax {

class TfmTimeTableEditorHelp;
class TfmWebCopy;
class TimetableGridView;

// The timetable editor: a line, day group and direction are chosen, their timetable is edited
// in a grid of positions and courses with the entry shorthand, and saved to the timetable files.
class TfmEditTimeTable : public TEditorWindow {
    Q_OBJECT
public:
    explicit TfmEditTimeTable(QWidget* parent = nullptr);

    // The paste window and the help window, created beside this one.
    void setWebCopy(TfmWebCopy* webCopy);
    void setHelpWindow(TfmTimeTableEditorHelp* help) { help_ = help; }

    TimetableEditSession& session() { return session_; }

    void FormShow() override;
    void btTimeTableEditClick();
    void btSaveClick();
    void btCancelClick();
    void sbTimeTableDeleteClick();
    void sbInsertColumnClick();
    void sbDeleteColumnClick();
    void bbWebCopyClick();
    void sbPasteClick();
    void btHelpClick();
    void undo();
    void redo();

protected:
    void cancelEditing() override;
    void FormHide() override;

private:
    // `saved`: the timetable was stored; otherwise its history of edits ends here.
    void endEditing(bool saved);
    // Judges the cell being typed in before a button acts on the grid; false when it was
    // refused (the old text is back, the cell selected) and the button must not act.
    bool commitPendingCell();
    // Beeps and says why an entry was refused, or clears the last reason.
    void showRefusal(bool refused, const QString& typed);
    // Save changes is offered while the timetable differs from how it was opened.
    void offerSaving();
    void cellLeft(const QModelIndex& left, bool byEnter);
    void moveTo(int course, int position);
    int currentCourse() const;

    TimetableEditSession session_;
    TfmWebCopy* webCopy_ = nullptr;
    TfmTimeTableEditorHelp* help_ = nullptr;

    QLabel* lLinie;
    QComboBox* cbLines;
    QLabel* lDays;
    QComboBox* cbDays;
    QLabel* lDirection;
    QComboBox* cbDirection;
    QPushButton* btTimeTableEdit;
    QWidget* pTimeTableEdit;
    QPushButton* bbWebCopy;
    QPushButton* sbPaste;
    QPushButton* sbInsertColumn;
    QPushButton* sbDeleteColumn;
    QPushButton* sbTimeTableDelete;
    QToolButton* tbUndo;
    QToolButton* tbRedo;
    QPushButton* btHelp;
    TimetableGridView* sgTimeTable;
    QPushButton* btSave;
    QLabel* lRefused; // why the last entry was refused
    QPushButton* btCancel;
    QPushButton* btClose;
};

} // namespace ruvitrax
