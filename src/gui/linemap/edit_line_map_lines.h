#pragma once

#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/map_edit_command.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QUndoStack>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QStatusBar;
class QTabBar;

namespace ruvitrax {

class LineMapPreview;

// The line map editor: one map, one line (or its stations, its labels, or the interchanges)
// at a time. Every step goes through the core's map editor as a command on the window's undo
// stack (Ctrl+Z, Ctrl+Y); opening, saving and closing a page empties the stack. The preview is
// the map renderer at scale 1 with the cursor on top.
class TfmEditLineMapLines : public QDialog {
    Q_OBJECT
public:
    explicit TfmEditLineMapLines(QWidget* parent = nullptr);
    ~TfmEditLineMapLines() override;

    // FormShow for a map: its preferences, station tables and lines. False without a map.
    bool openMap(int mapID);

    LineMapEditor& editor() { return editor_; }
    QUndoStack& undoStack() { return undo_; }
    const QImage& previewImage() const;

    void bbEditLineClick();
    void bbEditStationsClick();
    void bbEditLineTextClick();
    void bbEditMultiStationsClick();
    void directionClick(int degree);
    void bbLineDrawOnOffClick();
    void bbSaveLineClick();
    void bbCancelLineClick();
    void bbStationAutoClick();
    void bbStationsArrangeClick();
    void bbSaveStationClick();
    void bbCancelStationsClick();
    void bbSaveLineTextClick();
    void bbCancelLineTextClick();
    void bbSaveMultiStationsClick();
    void bbCancelMultiStationsClick();
    // A click on the map, as the preview reports it (map pixels).
    void mapClicked(int x, int y, Qt::MouseButton button);
    void mapDoubleClicked(int x, int y);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildLinePage(QWidget* page);
    void buildStationPage(QWidget* page);
    void buildLineTextPage(QWidget* page);
    void buildMultiStationPage(QWidget* page);
    QWidget* buildDirectionPad(const char* prefix, QHash<int, QPushButton*>& buttons);

    // Runs one editing step on the undo stack, then shows the new state.
    void push(MapEditCommandPtr command);
    void afterPageChange();
    void refresh();
    void redraw();
    void fillSectionLists();
    void fillStationRule();
    void fillLineText();
    void fillMultiStation();
    void resetLayers();
    StationRuleTarget ruleTab() const;

    LineMapEditor editor_;
    QUndoStack undo_;
    QImage canvas_; // the preview's picture, drawn over for every change
    bool filling_ = false;
    bool askingDirection_ = false;
    QString deleteCaption_;
    QString deleteAllCaption_;

    QListWidget* lbLines;
    QPushButton* bbEditLine;
    QPushButton* bbEditLineText;
    QPushButton* bbEditStations;
    QPushButton* bbEditMultiStations;
    QLabel* lLineName;
    QWidget* gbShow;
    QHash<TShowElement, QCheckBox*> showBoxes_;
    QScrollArea* scrollPreview;
    LineMapPreview* preview_;
    QStackedWidget* pages_;
    QStatusBar* InfoStatusBar;

    // tsLinePrefs
    QRadioButton* rbDraw;
    QRadioButton* rbMove;
    QRadioButton* rbModify;
    QListWidget* lbStepSize1;
    QHash<int, QPushButton*> lineDirections_;
    QPushButton* bbLineDrawOnOff;
    QListWidget* lbLineSections1;
    QPushButton* bbDeleteSection;
    QPushButton* bbDeleteAllSections;
    QCheckBox* cbLineDefaultColor;
    QComboBox* cobLineColor;
    QPushButton* bbSaveLine;
    QPushButton* bbCancelLine;

    // tsStationPrefs
    QListWidget* lbStations;
    QPushButton* bbStationAuto;
    QPushButton* bbStationsArrange;
    QPushButton* bbStationsDeleteAll;
    QRadioButton* rbStationOn;
    QRadioButton* rbStationOff;
    QHash<int, QPushButton*> stationDirections_;
    QListWidget* lbStepSize2;
    QListWidget* lbLineSections2;
    QTabBar* tcIndividualProperties;
    QCheckBox* cbStationDefaultProperties;
    QWidget* stationRuleFields_;
    QComboBox* cbStationTextPosition;
    QLineEdit* eStationTextDistanceH;
    QLineEdit* eStationTextDistanceV;
    QPushButton* bbSaveStation;
    QPushButton* bbCancelStations;

    // tsLineTextPrefs
    QCheckBox* cbLineTextDefaultVisible;
    QCheckBox* cbLineTextStart;
    QCheckBox* cbLineTextEnd;
    QCheckBox* cbLineTextColorDefault;
    QCheckBox* cbLineTextLineColor;
    QCheckBox* cbLineTextLineBackground;
    QComboBox* cbLineTextPosition;
    QCheckBox* cbLineTextNoChange;
    QLineEdit* eLineTextHorMove;
    QLineEdit* eLineTextVerMove;
    QPushButton* bbSaveLineText;
    QPushButton* bbCancelLineText;

    // tsMultiStationPrefs
    QListWidget* lbMultiStations;
    QCheckBox* cbMultiStationDefaultProperties;
    QComboBox* cbMultiStationPosition;
    QComboBox* cbMultiStationAlign;
    QComboBox* cbMultiStationDirection;
    QLineEdit* eMultiStationTextDistanceH;
    QLineEdit* eMultiStationTextDistanceV;
    QPushButton* bbSaveMultiStations;
    QPushButton* bbCancelMultiStations;
};

} // namespace ruvitrax
