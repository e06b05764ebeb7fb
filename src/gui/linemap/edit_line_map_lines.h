#pragma once

#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/map_edit_command.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QUndoStack>

class QCheckBox;
class QShortcut;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTimer;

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
    // A click on the map, as the preview reports it (map pixels). In station mode a left click
    // places the station only after singleClickWait(), so that a double click ("Auto") can
    // take its place.
    void mapClicked(int x, int y, Qt::MouseButton button);
    void mapDoubleClicked(int x, int y);
    // Dragging with the left button (map pixels): from a line end a section is drawn, a station
    // mark goes along its line, a label of the open line text page is shifted. Each release
    // is one step to undo; a press that grabs nothing is a click.
    bool mapPressed(int x, int y);
    void mapDragged(int x, int y);
    void mapReleased(int x, int y);
    // The platform's double-click time, but at most 180 ms, so that placing never lags.
    static int singleClickWait();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void addSteeringKeys();
    void steerByKey(int degree);
    void reject() override;

private:
    void buildLinePage(QWidget* page);
    void buildStationPage(QWidget* page);
    void buildLineTextPage(QWidget* page);
    void buildMultiStationPage(QWidget* page);
    QWidget* buildDirectionPad(const char* prefix, QHash<int, QPushButton*>& buttons);

    // A colour of the open line on this map with its "from preferences" box; the line colour
    // and the vehicle colour work alike.
    struct ColorChoice {
        QCheckBox* fromPreferences;
        QComboBox* colors;
        bool LineDrawProperties::*useDefault;
        int LineDrawProperties::*color;
    };
    ColorChoice addColorChoice(QWidget* parent, QLayout* layout, const char* boxName,
                               const QString& caption, const char* colorsName,
                               bool LineDrawProperties::*useDefault,
                               int LineDrawProperties::*color);
    void showColorChoice(const ColorChoice& choice);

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
    QList<QShortcut*> steeringKeys_;
    QImage canvas_; // the preview's picture, drawn over for every change
    // What the preview's picture was drawn from. Over the same stored map, layers and line the
    // picture changes only where the editing state drew before and draws now.
    struct PreviewGround {
        int contentRevision = -1;
        TShowElements show = 0;
        int currentLine = -1;
        bool lineMode = false;
        bool stationMode = false;
        bool askingDirection = false;
        bool operator==(const PreviewGround&) const = default;
    };
    PreviewGround previewGround_;
    QRect previewEditArea_;
    bool filling_ = false;
    bool askingDirection_ = false;
    QTimer* pendingClick_; // a left click on the map in station mode, not yet placed
    QPoint pendingClickAt_;
    struct MouseDrag {
        enum Kind { NoDrag, DrawSection, MoveStation, ShiftLabel } kind = NoDrag;
        QPoint from;    // where the press was
        MapPoint start; // the line end a section is drawn from
        int entry = -1; // the station entry, or the label's position (1 start, 2 end)
        QRect box;      // the label's box when pressed
        bool moved = false;
    };
    MouseDrag drag_;
    QString deleteCaption_;
    QString deleteAllCaption_;

    QListWidget* lbLines;
    QPushButton* bbEditLine;
    QPushButton* bbEditLineText;
    QPushButton* bbEditStations;
    QPushButton* bbEditMultiStations;
    QLabel* lLineName;
    QFrame* shapeLineColor;
    QWidget* gbShow;
    QHash<TShowElement, QCheckBox*> showBoxes_;
    QScrollArea* scrollPreview;
    LineMapPreview* preview_;
    QStackedWidget* pages_;
    QWidget* rightPanel_;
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
    ColorChoice lineColor_;    // cbLineDefaultColor, cobLineColor
    ColorChoice vehicleColor_; // cbVehicleDefaultColor, cobVehicleColor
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
    QComboBox* cobLineTextColor;
    QComboBox* cobLineTextBackgroundColor;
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
