#pragma once

#include "planner/planner_settings.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ruvitrax {

// The filter window: which connections a search keeps. Every choice goes at once into the
// query window's settings record.
class TfmQueryOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfmQueryOptions(QWidget* parent = nullptr);

    // The record the choices go into (the query window's); without one, a record of its own.
    void setSetting(TSetting* setting);
    TSetting& setting() { return *setting_; }

    // Shows the record's values in the controls.
    void ViewSettings();
    void btSetDefaultClick();

private:
    struct LineWayChoice {
        QRadioButton* button;
        TFilterFlags selfStations;
        TFilterFlags differentStations;
    };
    struct DetailChoice {
        QRadioButton* button;
        TFilterFlags option;
    };

    void storeChecks();
    void cbMultipleLinesVisitClick();

    QGroupBox* gbGeneralSettings;
    QCheckBox* cbMultipleTransferStationsVisit;
    QCheckBox* cbMultiplePassStationsVisit;
    QCheckBox* cbMultipleLinesVisit;
    QCheckBox* cbMultipleCoursesVisit;
    QCheckBox* cbRedundantCoursesVisit;
    QCheckBox* cbExactSearch;
    QLabel* lExactSearchNote;
    QGroupBox* gbSelfLineWay;
    QGroupBox* gbDifferentStationsDetailOption;
    QComboBox* cbDetailEasyTransferMinutes;
    QLabel* lDetailEasyTransfer;
    QPushButton* btSetDefault;
    QPushButton* btClose;
    std::vector<LineWayChoice> lineWayChoices_;
    std::vector<DetailChoice> detailChoices_;

    TSetting ownSetting_;
    TSetting* setting_ = &ownSetting_;
    bool showing_ = false; // ViewSettings is filling the controls
};

} // namespace ruvitrax
