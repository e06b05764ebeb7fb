#pragma once

#include "store/prj_params.h"

#include "gui/editors/editor_window.h"
#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ruvitrax {

class TFrameColorChoice2;

// The options of the whole project: the standard line colour, the day groups and the longest
// drive time between two stations. Works on a copy that "Änderungen speichern" writes back.
class TfmEditProject : public TEditorWindow {
    Q_OBJECT
public:
    explicit TfmEditProject(QWidget* parent = nullptr);

    const QList<TDayGroup>& dayGroups() const { return DayGroups; }
    int currentIndex() const { return current_; }

    void FormShow() override;
    void btAddDayGroupClick();
    void btDeleteDayGroupClick();
    void btSaveClick();
    void btCancelClick();

protected:
    void FormHide() override;
    // Escape discards the changes, as the cancel button does; the close button ends the window.
    void escapeWhileBrowsing() override { btCancelClick(); }

private:
    void loadWorkingCopy();
    void showCurrentGroup();
    void cbDayGroupsSelect(int index);
    void leDayGroupExit();
    void leDayGroupTextExit();
    void lbDaysClick();
    void leMaxDriveMinutesExit();

    // The working list of day groups and the index of the one shown, -1 when there is none.
    QList<TDayGroup> DayGroups;
    int current_ = -1;
    bool filling_ = false;

    QTabWidget* pcRubrik;
    QWidget* tsLineOptions;
    QWidget* tsStationOptions;
    QWidget* tsDays;
    QWidget* tsTimeTable;
    QGroupBox* gbStandardColor;
    TFrameColorChoice2* fLineColorChoice;
    QGroupBox* gbDriveDays;
    QGroupBox* gbNewEntry;
    QLineEdit* leNewDaysName;
    QLineEdit* leNewDaysText;
    QListWidget* lbNewDays;
    QPushButton* btAddDayGroup;
    QGroupBox* gbEntries;
    QComboBox* cbDayGroups;
    QLabel* leDayGroupLabel;
    QLineEdit* leDayGroup;
    QLabel* leDayGroupTextLabel;
    QLineEdit* leDayGroupText;
    QListWidget* lbDays;
    QPushButton* btDeleteDayGroup;
    QGroupBox* gbTimeTable;
    QLineEdit* leMaxDriveMinutes;
    QPushButton* btSave;
    QPushButton* btCancel;
    QPushButton* btClose;
};

} // namespace ruvitrax
