/*
 * Declares the window that edits the project's line maps. Edits go straight into aktMapPrefs_, and
 * the station controls work on the rule for the line direction held in aktLineDirection_. Several
 * edit handlers take the preference field they change as a reference, so one handler can serve
 * many controls. The print window and the line editor window are stored as raw pointers that are
 * set from outside. The font dialog goes through a static, replaceable FontPicker.
 */
#pragma once

#include "gui/editors/editor_window.h"
#include "store/line_map_prefs.h"
#include "store/line_map_style.h"

#include <QFont>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ruvitrax {

class ColorComboBox;
class FileDialogSettings;
class RadioGroup;
class TfmPrintLineMap;
class TfmEditLineMapLines;

// The project's line maps: creates, renames and deletes maps and sets each map's look (size,
// background, raster, lines, labels, station and interchange names) with a preview of the
// station names. Opens the print and export window for the chosen map.
class TfmEditLineNetworkPlans : public TEditorWindow {
    Q_OBJECT
public:
    explicit TfmEditLineNetworkPlans(QWidget* parent = nullptr);

    // Mode is made by casting editKind(), so these values must keep the same order and numbering
    // as the base class's edit kinds.
    enum class Mode { Browsing, New, Change };
    Mode mode() const { return Mode(editKind()); }

    // The window that prints and exports the chosen map.
    void setPrintWindow(TfmPrintLineMap* window) { printWindow_ = window; }
    void setEditorWindow(TfmEditLineMapLines* window);

    // Asks for a font; nothing when the user cancels. Tests replace it.
    using FontPicker = std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)>;
    // Static, so the replacement applies to every instance of this window at once.
    static void setFontPicker(FontPicker picker);

    // Read-only view of the preferences being edited, with the user's changes already in them.
    const TLineMapPrefs& AktMapPrefs() const { return aktMapPrefs_; }
    // The direction whose station rule aktRule() returns.
    TAlignment AktLineDirection() const { return aktLineDirection_; }

    void FormShow() override;
    void btNewLineMapClick();
    void btLineMapEditClick();
    void btLineMapDeleteClick();
    void btLineMapPrintClick();
    void bbLineMapWorkClick();
    // "Draw automatically...": a new map drawn by the core, then opened in the editor.
    void btLineMapAutoClick();
    void btSaveClick();
    void btCancelClick();

protected:
    void FormHide() override;
    // A cancel request from the base class takes the same path as the cancel button.
    void cancelEditing() override { btCancelClick(); }

private:
    void buildListColumn();
    QWidget* buildGeneralPage();
    QWidget* buildLinesPage();
    QWidget* buildStationsPage();
    QWidget* buildMultiStationsPage();
    void connectControls();

    void enterEditMode(Mode mode);
    void fitWindow(QSize size);
    bool saveNewMap();
    bool saveChangedMap();
    QString selectedMapName() const;

    // Controls from AktMapPrefs.
    void fillControls();
    void fillStationRule();
    void fillMultiStationRule();
    void showColor(QComboBox* box, int color);
    void showFontName(QLineEdit* field, const TLineMapFont& font);
    void showBackgroundImage();
    void drawPreview();
    // A user's change: stored already, so the save button appears and the preview follows.
    void changed(bool redraw = true);

    // Handlers of the edits.
    void eMapNameEdited(const QString& text);
    void eMapNameLeft();
    // member is a reference, so the parsed number lands directly in whichever int field the caller
    // passes and one handler can serve every numeric field.
    void numberEdited(QLineEdit* field, int& member, bool redraw);
    // The member is passed by value here, so this method can only read the stored value, never
    // change it.
    void numberLeft(QLineEdit* field, int member);
    // Like numberEdited, the chosen colour is written through the reference into the caller's
    // field.
    void colorChosen(ColorComboBox* box, int index, int& member);
    // The font is changed in place through the reference, so the caller's font field is what gets
    // updated.
    void chooseFont(QLineEdit* field, TLineMapFont& font, bool redraw);
    void sbBackgroundImageClick();
    void cbBackgroundImageOnClick();
    void orientationClick(TAlignment orientation);
    void rgStationPositionClick(int index);
    void stationDistanceEdited();
    void stationDistanceLeft(QLineEdit* field);
    void cbStationAlignChange(int index);
    void cbStationDirectionChange(int index);
    void cbMultiStationPositionChange(int index);
    void cbMultiStationAlignChange(int index);
    void cbMultiStationDirectionChange(int index);

    // Returned by reference, so station edits write straight into aktMapPrefs_; which of its rules
    // is touched depends only on aktLineDirection_ at the time of the call.
    TStationDirectionPrefs& aktRule() {
        return aktMapPrefs_.aStationDirectionPrefs[aktLineDirection_];
    }

    // Working copy of the chosen map's preferences; fillControls reads from it and the edit
    // handlers write into it.
    TLineMapPrefs aktMapPrefs_;

    TLineMapStyle aktStyle_; // the publishing style of the map being edited
    // WE is the direction whose rule is shown at first.
    TAlignment aktLineDirection_ = WE;
    bool filling_ = false;
    TfmPrintLineMap* printWindow_ = nullptr;
    TfmEditLineMapLines* editorWindow_ = nullptr;
    FileDialogSettings* dlgBackgroundImage;

    QLabel* lLines;
    QListWidget* lbMaps;
    QPushButton* btNewLineMap;
    QPushButton* btLineMapEdit;
    QPushButton* btLineMapDelete;
    QPushButton* bbLineMapWork;
    QPushButton* btLineMapPrint;
    QPushButton* btLineMapAuto;

    QGroupBox* gbLineMapEdit;
    QTabWidget* pcLineMapEdit;
    // General
    QLineEdit* eMapName;
    QLineEdit* eMapWidth;
    QLineEdit* eMapHeight;
    QLineEdit* eLineRasterWidth;
    ColorComboBox* cobBackgroundColor;
    QCheckBox* cbBackgroundImageOn;
    QCheckBox* cbPublishingStyle;
    QLabel* lMapFilename;
    QLineEdit* eBackgroundImage;
    QToolButton* sbBackgroundImage;
    // Lines
    QCheckBox* cbLineDefaultColor;
    QLabel* lLineColor;
    ColorComboBox* cobLineColor;
    QLineEdit* eLineWidth;
    ColorComboBox* cobVehicleColor;
    QCheckBox* cbLineTextStart;
    QCheckBox* cbLineTextEnd;
    QCheckBox* cbLineTextOther;
    QLineEdit* eLineTextFont;
    QToolButton* sbLineTextFont;
    QCheckBox* cbLineTextDefaultColor;
    QLabel* lLineTextColor;
    ColorComboBox* cobLineTextColor;
    QCheckBox* cbLineTextDefaultBackgroundColor;
    QLabel* lLineTextBackgroundColor;
    ColorComboBox* cobLineTextBackgroundColor;
    QLineEdit* eLineTextDistance;
    // Stations
    QLineEdit* eStationFont;
    QToolButton* sbStationFont;
    ColorComboBox* cobStationFontColor;
    QToolButton* bbLineWE;
    QToolButton* bbLineNS;
    QToolButton* bbLineNWSE;
    QToolButton* bbLineSWNE;
    RadioGroup* rgStationPosition;
    QLabel* lStationTextDistanceH;
    QLineEdit* eStationTextDistanceH;
    QLabel* lStationTextDistanceV;
    QLineEdit* eStationTextDistanceV;
    QLabel* lStationAlign;
    QComboBox* cbStationAlign;
    QLabel* lStationDirection;
    QComboBox* cbStationDirection;
    // Interchanges
    QLineEdit* eMultiStationFont;
    QToolButton* sbMultiStationFont;
    ColorComboBox* cobMultiStationFontColor;
    QCheckBox* cbMultiStationRoundSelfPos;
    QCheckBox* cbMultiStationTextInheritSelfPos;
    QCheckBox* cbMultiStationRoundParallel;
    QCheckBox* cbMultiStationAutoPos;
    QComboBox* cbMultiStationPosition;
    QComboBox* cbMultiStationAlign;
    QComboBox* cbMultiStationDirection;
    QLineEdit* eMultiStationDistanceH;
    QLineEdit* eMultiStationDistanceV;
    // Preview
    QLabel* pbPreview;
    QLabel* iBackgroundImage;

    QPushButton* btSave;
    QPushButton* btCancel;
    QPushButton* btClose;
};

} // namespace ruvitrax
