/*
 * Presents a list of line network plans beside a tabbed settings panel that lets the user create,
 * change, delete, print, auto-draw or open a plan in a separate editor window. While a plan is
 * being edited, its settings live in aktMapPrefs_ and aktStyle_. New or Edit loads them,
 * enterEditMode copies them into the controls through fillControls, and every user edit writes
 * straight back into those members before marking the plan changed. Save writes them to the store
 * and Cancel drops them; both return to the narrow browsing size. The filling_ flag and blocked
 * signals keep values shown by code from flowing back as edits.
 */
#include "gui/linemap/edit_line_network_plans.h"

#include "gui/linemap/auto_line_map_dialog.h"

#include "gui/editors/editor_controls.h"
#include "gui/editors/sorted_names.h"
#include "gui/linemap/edit_line_map_lines.h"
#include "gui/linemap/print_linemap.h"
#include "gui/ui/color_box.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/key_filters.h"
#include "gui/ui/modal_runner.h"
#include "gui/ui/radio_group.h"
#include "linemap/editing/line_store.h"
#include "linemap/editing/text_rules.h"
#include "linemap/line_map_content.h"
#include "linemap/line_map_list.h"
#include "linemap/station_preview.h"
#include "linemap/station_text_choices.h"
#include "store/line_maps.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "util/color_helpers.h"
#include "util/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ruvitrax {

namespace {

// Side in pixels of the square station preview. The background thumbnail below it takes the same
// width and half the height, 240 by 120, and DrawStationPreview is asked for a picture of this
// size.
constexpr int kPreviewSize = 240;
// While browsing the window holds the list alone; the settings widen it.
constexpr QSize kBrowsingSize(380, 520);
// fitWindow uses the size both to resize and to keep the window on its screen, so these numbers
// are also the room it must find there.
constexpr QSize kEditingSize(1040, 560);

// One picker shared by every window of this class, held in a function-local static built on first
// use. While it tests false, chooseFont falls back to the Qt font dialog.
TfmEditLineNetworkPlans::FontPicker& fontPicker() {
    static TfmEditLineNetworkPlans::FontPicker picker;
    return picker;
}

// Caps the field width in pixels. The default of 60 suits the short number fields; callers pass
// 240 for font names and 400 for the map name and the file path.
QLineEdit* makeEdit(QWidget* parent, const char* name, int width = 60) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(width);
    return edit;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QComboBox* makeComboBox(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

// PrepareColorBox runs before the box is returned, so the box already holds its colour choices
// when fillControls selects a value in it.
ColorComboBox* makeColorBox(QWidget* parent, const char* name) {
    auto* box = new ColorComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    PrepareColorBox(box);
    return box;
}

QToolButton* makeToolButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    return button;
}

// A label naming a field, with the field's unit behind it when it has one.
void addFieldRow(QGridLayout* grid, int row, QLabel* label, QWidget* field,
                 QLabel* unit = nullptr) {
    // Puts the label in column 0, the field in column 1 and the unit in column 2. The page
    // builders give the free column 3 all the stretch, so rows stay packed to the left.
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (unit)
        grid->addWidget(unit, row, 2);
}

// Unit caption placed behind the number fields that hold pixel values.
QLabel* pixelLabel(QWidget* parent, const char* name) {
    return makeLabel(parent, name, QStringLiteral("Pixel"));
}

// Starts from the previous font so that anything a QFont does not carry, such as the colour,
// survives the choice. Qt reports a point size of -1 for a font sized in pixels, so only a
// positive size replaces the stored one.
TLineMapFont fromQFont(const QFont& font, const TLineMapFont& before) {
    TLineMapFont result = before;
    result.Name = font.family();
    if (font.pointSize() > 0)
        result.Size = font.pointSize();
    result.Bold = font.bold();
    result.Italic = font.italic();
    result.Underline = font.underline();
    result.StrikeOut = font.strikeOut();
    return result;
}

// Refills the box only when its item texts differ from the wanted list, and blocks its signals
// throughout, so neither the refill nor the new index reaches a handler. Example: a box holding
// "A","B", given items "A","B" and index 1, keeps its items and only moves to the second one.
void setItemsQuietly(QComboBox* box, const QStringList& items, int index) {
    const QSignalBlocker blocker(box);
    // The count is compared first, so the lambda's item-by-item check never reads past the box's
    // items.
    if (box->count() != items.size() || [&] {
            for (int i = 0; i < items.size(); ++i)
                if (box->itemText(i) != items[i])
                    return true;
            return false;
        }()) {
        box->clear();
        box->addItems(items);
    }
    box->setCurrentIndex(index);
}

} // namespace

// The picker is a single static, so the replacement applies to every window of this class, open or
// yet to be built.
void TfmEditLineNetworkPlans::setFontPicker(FontPicker picker) {
    fontPicker() = std::move(picker);
}

TfmEditLineNetworkPlans::TfmEditLineNetworkPlans(QWidget* parent) : TEditorWindow(parent) {
    setObjectName(QStringLiteral("fmEditLineNetworkPlans"));
    setWindowTitle(QStringLiteral("Liniennetzpläne bearbeiten"));
    // The settings object is a child of the window, and sbBackgroundImageClick hands it to
    // chooseFile each time a background picture is chosen.
    dlgBackgroundImage = new FileDialogSettings(this, QStringLiteral("dlgBackgroundImage"),
                                                FileDialogSettings::Mode::Open);
    // Entries come as description and pattern pairs separated by bars, and they name the same four
    // suffixes that sbBackgroundImageClick accepts.
    dlgBackgroundImage->filter = QStringLiteral(
        "Bitmaps (*.bmp)|*.bmp|JPEG (*.jpg, *.jpeg)|*.jpg; *.jpeg|GIF (*.gif)|*.gif");

    // Creates lLines, lbMaps and the list buttons, which makeListColumn and setControls below
    // refer to, so it must run before both.
    buildListColumn();
    gbLineMapEdit =
        makeGroupBox(this, "gbLineMapEdit", QStringLiteral("Liniennetzplan-Einstellungen"));
    pcLineMapEdit = new QTabWidget(gbLineMapEdit);
    pcLineMapEdit->setObjectName(QStringLiteral("pcLineMapEdit"));
    // The General tab is added first, at index 0, and enterEditMode brings that index to the front
    // each time editing starts.
    pcLineMapEdit->addTab(buildGeneralPage(), QStringLiteral("Allgemein"));
    pcLineMapEdit->addTab(buildLinesPage(), QStringLiteral("Linien"));
    pcLineMapEdit->addTab(buildStationsPage(), QStringLiteral("Stationen"));
    pcLineMapEdit->addTab(buildMultiStationsPage(),
                          QStringLiteral("Stationen mit mehreren Verbindungen"));

    QLabel* lPreview = makeLabel(gbLineMapEdit, "lPreview", QStringLiteral("Vorschau:"));
    pbPreview = makeLabel(gbLineMapEdit, "pbPreview", QString());
    pbPreview->setFixedSize(kPreviewSize, kPreviewSize);
    pbPreview->setFrameShape(QFrame::Box);
    iBackgroundImage = makeLabel(gbLineMapEdit, "iBackgroundImage", QString());
    // Half as high as the preview, so the thumbnail fits below it in the same column.
    iBackgroundImage->setFixedSize(kPreviewSize, kPreviewSize / 2);
    iBackgroundImage->setAlignment(Qt::AlignCenter);
    btSave = makeButton(gbLineMapEdit, "btSave", QStringLiteral("Ändererungen speichern"));
    // As the default button, btSave is triggered by Return while the settings are open.
    btSave->setDefault(true);
    btCancel = makeButton(gbLineMapEdit, "btCancel", QStringLiteral("Schließen ohne Speichern"));

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(lPreview);
    previewColumn->addWidget(pbPreview);
    previewColumn->addWidget(iBackgroundImage);
    previewColumn->addStretch();
    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(pcLineMapEdit, 1);
    settingsRow->addLayout(previewColumn);
    auto* edit = new QVBoxLayout(gbLineMapEdit);
    edit->addLayout(settingsRow, 1);
    edit->addLayout(makeButtonRow({btSave, btCancel}, true));

    btClose = makeButton(this, "btClose", QStringLiteral("Fenster schließen"));
    // makeListColumn places the label, the list and the first three buttons; the remaining list
    // buttons are stacked below them.
    auto* list = makeListColumn(lLines, lbMaps, {btNewLineMap, btLineMapEdit, btLineMapDelete});
    list->addWidget(bbLineMapWork);
    list->addWidget(btLineMapPrint);
    list->addWidget(btLineMapAuto);
    auto* columns = new QHBoxLayout;
    columns->addLayout(list, 0);
    columns->addWidget(gbLineMapEdit, 1);
    layOutEditorWindow(this, columns, btClose);
    // The window is not visible yet, so fitWindow only resizes it here.
    fitWindow(kBrowsingSize);

    // Runs only after every widget exists, because the handlers capture the widget pointers.
    connectControls();
    // Hands the base window its widget groups and the tables this editor works on, the tables
    // named by member pointer. Every widget listed must already exist at this point.
    setControls(
        {.hiddenWhileEditing = {btNewLineMap, btLineMapEdit, btLineMapDelete, bbLineMapWork,
                                btLineMapPrint, btLineMapAuto, btClose},
         .disabledWhileEditing = {lbMaps},
         .shownWhileEditing = {gbLineMapEdit},
         .save = btSave,
         .close = btClose,
         .tables = {&Tdm1::cdsLineMaps, &Tdm1::cdsLineMapPrefs, &Tdm1::cdsLineMapLines,
                    &Tdm1::cdsLineMapLineSections, &Tdm1::cdsLineMapLineConnections,
                    &Tdm1::cdsLineMapLineTextVisible, &Tdm1::cdsLineMapLineTextColor,
                    &Tdm1::cdsLineMapLineTextOffset},
         .changers = {btNewLineMap, btLineMapEdit, btLineMapDelete, bbLineMapWork, btLineMapAuto}});
}

// The label is returned through lLines.
void TfmEditLineNetworkPlans::buildListColumn() {
    lbMaps = makeLabelledList(this, "lLines", QStringLiteral("Netzpläne"), "lbMaps", &lLines);
    lbMaps->setMinimumWidth(200);
    btNewLineMap = makeButton(this, "btNewLineMap", QStringLiteral("Neu"));
    btLineMapEdit = makeButton(this, "btLineMapEdit", QStringLiteral("Ändern"));
    btLineMapDelete = makeButton(this, "btLineMapDelete", QStringLiteral("Löschen"));
    bbLineMapWork = makeButton(this, "bbLineMapWork", QStringLiteral("Netzplan barbeiten"));
    // Offered once the editor window is known.
    bbLineMapWork->setEnabled(false);
    btLineMapPrint = makeButton(this, "btLineMapPrint",
                                QStringLiteral(" Netzplan ausgeben    (drucken + speichern)"));
    btLineMapAuto = makeButton(this, "btLineMapAuto", tr("Draw automatically…"));
}

// Lays out the General tab on one grid: name, size, grid width, background colour and picture, and
// the publishing switch, with column 3 taking all spare width.
QWidget* TfmEditLineNetworkPlans::buildGeneralPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsGeneral"));
    eMapName = makeEdit(page, "eMapName", 400);
    // Caps the map name at 64 characters while the user types.
    eMapName->setMaxLength(64);
    eMapWidth = makeEdit(page, "eMapWidth");
    eMapHeight = makeEdit(page, "eMapHeight");
    eLineRasterWidth = makeEdit(page, "eLineRasterWidth");
    cobBackgroundColor = makeColorBox(page, "cobBackgroundColor");
    cbBackgroundImageOn =
        makeCheckBox(page, "cbBackgroundImageOn", QStringLiteral("Hintergrundbild"));
    lMapFilename = makeLabel(page, "lMapFilename", QStringLiteral("Dateiname"));
    eBackgroundImage = makeEdit(page, "eBackgroundImage", 400);
    // Read-only: the path is set only through sbBackgroundImage, whose handler checks the suffix.
    eBackgroundImage->setReadOnly(true);
    sbBackgroundImage = makeToolButton(page, "sbBackgroundImage", QStringLiteral("..."));
    // Ticking switches aktStyle_ to the publishable style and unticking to a default-constructed
    // one. fillControls ticks the box whenever the style has any part set.
    cbPublishingStyle = makeCheckBox(
        page, "cbPublishingStyle",
        QStringLiteral("Draw for publishing: station marks, names clear of lines and of each "
                       "other, rounded bends, title and legend"));

    auto* grid = new QGridLayout;
    addFieldRow(grid, 0, makeLabel(page, "lMapName", QStringLiteral("Name")), eMapName);
    grid->addWidget(eMapName, 0, 1, 1, 3);
    addFieldRow(grid, 1, makeLabel(page, "lMapWidth", QStringLiteral("Breite")), eMapWidth,
                pixelLabel(page, "lMapWidthPixel"));
    addFieldRow(grid, 2, makeLabel(page, "lMapHeight", QStringLiteral("Höhe")), eMapHeight,
                pixelLabel(page, "lMapHeightPixel"));
    addFieldRow(grid, 3, makeLabel(page, "lMapGridWidth", QStringLiteral("Raster-Breite")),
                eLineRasterWidth, pixelLabel(page, "lMapGridWidthPixel"));
    addFieldRow(grid, 4, makeLabel(page, "lBackgroundColor", QStringLiteral("Hintergrundfarbe")),
                cobBackgroundColor);
    grid->addWidget(cobBackgroundColor, 4, 1, 1, 2);
    grid->addWidget(cbBackgroundImageOn, 5, 0, 1, 3);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(eBackgroundImage, 1);
    fileRow->addWidget(sbBackgroundImage);
    lMapFilename->setBuddy(eBackgroundImage);
    grid->addWidget(lMapFilename, 6, 0);
    grid->addLayout(fileRow, 6, 1, 1, 3);
    grid->addWidget(cbPublishingStyle, 7, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

// Lays out the Lines tab: line colour and width, vehicle colour, and the settings for line labels.
QWidget* TfmEditLineNetworkPlans::buildLinesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsLines"));

    QGroupBox* gbLinesLine = makeGroupBox(page, "gbLinesLine", QStringLiteral("Linie"));
    // While ticked, the flag wiring in connectControls hides lLineColor and cobLineColor. The two
    // text colour switches below hide their own label and box the same way.
    cbLineDefaultColor = makeCheckBox(gbLinesLine, "cbLineDefaultColor",
                                      QStringLiteral("Farbe aus Linien-Einstellungen übernehmen"));
    lLineColor = makeLabel(gbLinesLine, "lLineColor", QStringLiteral("Farbe"));
    cobLineColor = makeColorBox(gbLinesLine, "cobLineColor");
    eLineWidth = makeEdit(gbLinesLine, "eLineWidth");
    auto* lineGrid = new QGridLayout(gbLinesLine);
    lineGrid->addWidget(cbLineDefaultColor, 0, 0, 1, 3);
    addFieldRow(lineGrid, 1, lLineColor, cobLineColor);
    addFieldRow(lineGrid, 2, makeLabel(gbLinesLine, "lLineWidth", QStringLiteral("Linienbreite:")),
                eLineWidth, pixelLabel(gbLinesLine, "lLinesLineWidthPixel"));
    lineGrid->setColumnStretch(3, 1);

    QGroupBox* gbLinesVehicle = makeGroupBox(page, "gbLinesVehicle", QStringLiteral("Fahrzeug"));
    cobVehicleColor = makeColorBox(gbLinesVehicle, "cobVehicleColor");
    auto* vehicleGrid = new QGridLayout(gbLinesVehicle);
    addFieldRow(vehicleGrid, 0,
                makeLabel(gbLinesVehicle, "lVehicleColor", QStringLiteral("Fahrzeugfarbe")),
                cobVehicleColor);
    vehicleGrid->setColumnStretch(2, 1);

    QGroupBox* gbLineLineText = makeGroupBox(page, "gbLineLineText", QStringLiteral("Linientext"));
    cbLineTextStart =
        makeCheckBox(gbLineLineText, "cbLineTextStart", QStringLiteral("Linienanfang"));
    cbLineTextEnd = makeCheckBox(gbLineLineText, "cbLineTextEnd", QStringLiteral("Linienende"));
    // Stored with the map; labels at other line ends are never drawn.
    cbLineTextOther = makeCheckBox(gbLineLineText, "cbLineTextOther", QStringLiteral("Sonstige"));
    cbLineTextOther->hide();
    // Read-only: the font changes only through sbLineTextFont and is shown by showFontName.
    eLineTextFont = makeEdit(gbLineLineText, "eLineTextFont", 240);
    eLineTextFont->setReadOnly(true);
    sbLineTextFont = makeToolButton(gbLineLineText, "sbLineTextFont", QStringLiteral("..."));
    cbLineTextDefaultColor = makeCheckBox(gbLineLineText, "cbLineTextDefaultColor",
                                          QStringLiteral("Linienfarbe für Text verwenden"));
    lLineTextColor = makeLabel(gbLineLineText, "lLineTextColor", QStringLiteral("Textfarbe:"));
    cobLineTextColor = makeColorBox(gbLineLineText, "cobLineTextColor");
    cbLineTextDefaultBackgroundColor =
        makeCheckBox(gbLineLineText, "cbLineTextDefaultBackgroundColor",
                     QStringLiteral("Linienfarbe für Hintergrund verwenden"));
    lLineTextBackgroundColor =
        makeLabel(gbLineLineText, "lLineTextBackgroundColor", QStringLiteral("Hintergrundfarbe:"));
    cobLineTextBackgroundColor = makeColorBox(gbLineLineText, "cobLineTextBackgroundColor");
    eLineTextDistance = makeEdit(gbLineLineText, "eLineTextDistance");

    auto* textGrid = new QGridLayout(gbLineLineText);
    auto* ends = new QHBoxLayout;
    ends->addWidget(cbLineTextStart);
    ends->addWidget(cbLineTextEnd);
    ends->addWidget(cbLineTextOther);
    ends->addStretch();
    textGrid->addWidget(
        makeLabel(gbLineLineText, "lLinesTextPosition", QStringLiteral("Position:")), 0, 0);
    textGrid->addLayout(ends, 0, 1, 1, 3);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(eLineTextFont);
    fontRow->addWidget(sbLineTextFont);
    fontRow->addStretch();
    QLabel* fontLabel =
        makeLabel(gbLineLineText, "lLinesLineTextFont", QStringLiteral("Standardschrift:"));
    fontLabel->setBuddy(eLineTextFont);
    textGrid->addWidget(fontLabel, 1, 0);
    textGrid->addLayout(fontRow, 1, 1, 1, 3);
    textGrid->addWidget(cbLineTextDefaultColor, 2, 0, 1, 4);
    addFieldRow(textGrid, 3, lLineTextColor, cobLineTextColor);
    textGrid->addWidget(cbLineTextDefaultBackgroundColor, 4, 0, 1, 4);
    addFieldRow(textGrid, 5, lLineTextBackgroundColor, cobLineTextBackgroundColor);
    addFieldRow(textGrid, 6,
                makeLabel(gbLineLineText, "lLineTextDistance", QStringLiteral("Textabstand:")),
                eLineTextDistance, pixelLabel(gbLineLineText, "lLinesTextDistancePixel"));
    textGrid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(gbLinesLine, 1);
    top->addWidget(gbLinesVehicle, 1);
    layout->addLayout(top);
    layout->addWidget(gbLineLineText);
    layout->addStretch();
    return page;
}

// Lays out the Stations tab, where the station label rule is edited one line orientation at a
// time. fillStationRule fills the tab for the orientation in aktLineDirection_.
QWidget* TfmEditLineNetworkPlans::buildStationsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsStations"));
    eStationFont = makeEdit(page, "eStationFont", 240);
    eStationFont->setReadOnly(true);
    sbStationFont = makeToolButton(page, "sbStationFont", QStringLiteral("..."));
    cobStationFontColor = makeColorBox(page, "cobStationFontColor");
    bbLineWE = makeToolButton(page, "bbLineWE", QStringLiteral("—"));
    bbLineNS = makeToolButton(page, "bbLineNS", QStringLiteral("|"));
    bbLineNWSE = makeToolButton(page, "bbLineNWSE", QStringLiteral("\\"));
    bbLineSWNE = makeToolButton(page, "bbLineSWNE", QStringLiteral("/"));
    // Checkable and auto-exclusive among their sibling buttons on the page, so checking one
    // orientation unchecks the other three.
    for (QToolButton* button : {bbLineWE, bbLineNS, bbLineNWSE, bbLineSWNE}) {
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setMinimumSize(32, 28);
    }
    rgStationPosition = new RadioGroup(page);
    rgStationPosition->setObjectName(QStringLiteral("rgStationPosition"));
    rgStationPosition->setTitle(QStringLiteral("Position zur Linie"));
    // fillStationRule replaces both captions with StationSideItems for the chosen orientation, and
    // it writes exactly two items.
    rgStationPosition->setItems({QStringLiteral("Oberhalb"), QStringLiteral("Unterhalb")});
    // Both distance captions start empty and take their text from fillStationRule.
    lStationTextDistanceH = makeLabel(page, "lStationTextDistanceH", QString());
    eStationTextDistanceH = makeEdit(page, "eStationTextDistanceH");
    lStationTextDistanceV = makeLabel(page, "lStationTextDistanceV", QString());
    eStationTextDistanceV = makeEdit(page, "eStationTextDistanceV");
    lStationAlign =
        makeLabel(page, "lStationAlign", QStringLiteral("Text-Ausrichtung zur Station:"));
    cbStationAlign =
        makeComboBox(page, "cbStationAlign",
                     {QStringLiteral("Links"), QStringLiteral("Mitte"), QStringLiteral("Rechts")});
    lStationDirection = makeLabel(page, "lStationDirection", QStringLiteral("Textrichtung:"));
    // Its items depend on the orientation and the rule; fillStationRule sets them through
    // setItemsQuietly.
    cbStationDirection = makeComboBox(page, "cbStationDirection");

    auto* grid = new QGridLayout;
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(eStationFont);
    fontRow->addWidget(sbStationFont);
    fontRow->addWidget(cobStationFontColor);
    fontRow->addStretch();
    QLabel* fontLabel = makeLabel(page, "lStationsFont", QStringLiteral("Standardschrift:"));
    fontLabel->setBuddy(eStationFont);
    grid->addWidget(fontLabel, 0, 0);
    grid->addLayout(fontRow, 0, 1, 1, 3);
    // The orientation buttons stand in a row of their own, so that the captions that change
    // with the orientation below never push them aside.
    auto* orientations = new QHBoxLayout;
    orientations->addWidget(
        makeLabel(page, "lStationsDefaultPositioning", QStringLiteral("Standard-Positionierung:")));
    for (QToolButton* button : {bbLineWE, bbLineNS, bbLineNWSE, bbLineSWNE})
        orientations->addWidget(button);
    orientations->addStretch();
    grid->addLayout(orientations, 1, 0, 1, 4);
    grid->addWidget(rgStationPosition, 2, 0, 1, 2);
    // The label column is as wide as its widest caption of any orientation.
    int captionWidth = 0;
    // Every distance caption of all four orientations is measured with two spaces of padding.
    // Example: if the widest caption is 150 pixels and the spaces add 8, column 0 keeps at least
    // 158 pixels whichever orientation is shown.
    for (const TAlignment o : {WE, NS, NWSE, SWNE})
        for (const QString& caption : {StationDistanceHCaption(o), StationDistanceVCaption(o)})
            captionWidth =
                std::max(captionWidth, lStationTextDistanceH->fontMetrics().horizontalAdvance(
                                           caption + QStringLiteral("  ")));
    grid->setColumnMinimumWidth(0, captionWidth);
    addFieldRow(grid, 3, lStationTextDistanceH, eStationTextDistanceH,
                pixelLabel(page, "lStationTextDistanceHPixel"));
    addFieldRow(grid, 4, lStationTextDistanceV, eStationTextDistanceV,
                pixelLabel(page, "lStationTextDistanceVPixel"));
    addFieldRow(grid, 5, lStationAlign, cbStationAlign);
    addFieldRow(grid, 6, lStationDirection, cbStationDirection);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

// Lays out the tab for stations with several connections. fillMultiStationRule fills its position,
// alignment, direction and distance fields from aktMapPrefs_.
QWidget* TfmEditLineNetworkPlans::buildMultiStationsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMultiStations"));
    eMultiStationFont = makeEdit(page, "eMultiStationFont", 240);
    eMultiStationFont->setReadOnly(true);
    sbMultiStationFont = makeToolButton(page, "sbMultiStationFont", QStringLiteral("..."));
    cobMultiStationFontColor = makeColorBox(page, "cobMultiStationFontColor");
    cbMultiStationRoundSelfPos =
        makeCheckBox(page, "cbMultiStationRoundSelfPos",
                     QStringLiteral("Rundes Symbol bei Stationen auf gleicher Position"));
    cbMultiStationTextInheritSelfPos = makeCheckBox(
        page, "cbMultiStationTextInheritSelfPos",
        QStringLiteral("Textausrichtung wie in Register 'Stationen' angegeben bei Stationen auf "
                       "gleicher Position"));
    cbMultiStationRoundParallel = makeCheckBox(
        page, "cbMultiStationRoundParallel",
        QStringLiteral(
            "Abgerundetes Symbol bei parallelen Linien mit Stationen auf gleicher Höhe"));
    // Stored with the map; not offered here.
    cbMultiStationAutoPos =
        makeCheckBox(page, "cbMultiStationAutoPos", QStringLiteral("Automatische Positionierung"));
    cbMultiStationAutoPos->hide();
    // The item index is the TMultiStationPosition value, cast both ways in fillMultiStationRule
    // and cbMultiStationPositionChange.
    cbMultiStationPosition =
        makeComboBox(page, "cbMultiStationPosition", MultiStationPositionNames());
    // Three entries whose indices are cast to TTextDirection, as with cbStationAlign.
    cbMultiStationAlign =
        makeComboBox(page, "cbMultiStationAlign",
                     {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    // Starts empty; fillMultiStationRule fills it.
    cbMultiStationDirection = makeComboBox(page, "cbMultiStationDirection");
    eMultiStationDistanceH = makeEdit(page, "eMultiStationDistanceH");
    eMultiStationDistanceV = makeEdit(page, "eMultiStationDistanceV");

    auto* grid = new QGridLayout;
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(eMultiStationFont);
    fontRow->addWidget(sbMultiStationFont);
    fontRow->addWidget(cobMultiStationFontColor);
    fontRow->addStretch();
    QLabel* fontLabel = makeLabel(page, "lMultiStationsFont", QStringLiteral("Standardschrift:"));
    fontLabel->setBuddy(eMultiStationFont);
    grid->addWidget(fontLabel, 0, 0);
    grid->addLayout(fontRow, 0, 1, 1, 3);
    grid->addWidget(cbMultiStationRoundSelfPos, 1, 0, 1, 4);
    grid->addWidget(cbMultiStationTextInheritSelfPos, 2, 0, 1, 4);
    grid->addWidget(cbMultiStationRoundParallel, 3, 0, 1, 4);
    grid->addWidget(cbMultiStationAutoPos, 4, 0, 1, 4);
    addFieldRow(
        grid, 5,
        makeLabel(page, "lMultiStationPosition", QStringLiteral("Textposition zur Station:")),
        cbMultiStationPosition);
    addFieldRow(grid, 6, makeLabel(page, "lMultiStationAlign", QStringLiteral("Textausrichtung:")),
                cbMultiStationAlign);
    addFieldRow(grid, 7, makeLabel(page, "lMultiStationDirection", QStringLiteral("Textrichtung:")),
                cbMultiStationDirection);
    addFieldRow(grid, 8,
                makeLabel(page, "lMultiStationDistanceH", QStringLiteral("Horizontaler Abstand:")),
                eMultiStationDistanceH, pixelLabel(page, "lMultiStationDistanceHPixel"));
    addFieldRow(grid, 9,
                makeLabel(page, "lMultiStationDistanceV", QStringLiteral("Vertikaler Abstand:")),
                eMultiStationDistanceV, pixelLabel(page, "lMultiStationDistanceVPixel"));
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

// Connects every control to a handler that writes into aktMapPrefs_ or aktStyle_. The wiring uses
// textEdited, activated and clicked, which Qt emits for user actions but not for setText,
// setCurrentIndex or setChecked. fillControls can therefore set the controls without their values
// coming back as edits.
void TfmEditLineNetworkPlans::connectControls() {
    connect(btNewLineMap, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btNewLineMapClick);
    connect(btLineMapEdit, &QPushButton::clicked, this,
            &TfmEditLineNetworkPlans::btLineMapEditClick);
    connect(btLineMapDelete, &QPushButton::clicked, this,
            &TfmEditLineNetworkPlans::btLineMapDeleteClick);
    connect(btLineMapPrint, &QPushButton::clicked, this,
            &TfmEditLineNetworkPlans::btLineMapPrintClick);
    connect(bbLineMapWork, &QPushButton::clicked, this,
            &TfmEditLineNetworkPlans::bbLineMapWorkClick);
    connect(btLineMapAuto, &QPushButton::clicked, this,
            &TfmEditLineNetworkPlans::btLineMapAutoClick);
    connect(btSave, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btCancelClick);

    connect(eMapName, &QLineEdit::textEdited, this, &TfmEditLineNetworkPlans::eMapNameEdited);
    connect(eMapName, &QLineEdit::editingFinished, this, &TfmEditLineNetworkPlans::eMapNameLeft);
    // Ties a number field to an int of TLineMapPrefs through a pointer to member, so one loop
    // connects all seven fields. signedValue picks the key filter; redraw says whether an edit
    // repaints the preview.
    struct NumberField {
        QLineEdit* field;
        int TLineMapPrefs::*member;
        bool signedValue;
        bool redraw;
    };
    // Only the raster width and the line width repaint the preview on each edit.
    const NumberField numbers[] = {
        {eMapWidth, &TLineMapPrefs::Width, false, false},
        {eMapHeight, &TLineMapPrefs::Height, false, false},
        {eLineRasterWidth, &TLineMapPrefs::LineRasterWidth, false, true},
        {eLineWidth, &TLineMapPrefs::LineDrawWidth, false, true},
        {eLineTextDistance, &TLineMapPrefs::LineTextDistance, true, false},
        {eMultiStationDistanceH, &TLineMapPrefs::MultiStationOffsetX, true, false},
        {eMultiStationDistanceV, &TLineMapPrefs::MultiStationOffsetY, true, false},
    };
    for (const NumberField& n : numbers) {
        installKeyFilters(n.field,
                          {n.signedValue ? KeyFilter::SignedInteger : KeyFilter::UnsignedInteger});
        // Each lambda captures its NumberField by value, because the array is local and gone once
        // this function returns. The member is resolved against aktMapPrefs_ on every call, so it
        // follows whichever map is loaded.
        connect(n.field, &QLineEdit::textEdited, this,
                [this, n] { numberEdited(n.field, aktMapPrefs_.*n.member, n.redraw); });
        connect(n.field, &QLineEdit::editingFinished, this,
                [this, n] { numberLeft(n.field, aktMapPrefs_.*n.member); });
    }
    // The station distances are not plain members: the values shown depend on the orientation, so
    // both fields go through the helpers for aktLineDirection_ and aktRule().
    for (QLineEdit* field : {eStationTextDistanceH, eStationTextDistanceV}) {
        installKeyFilters(field, {KeyFilter::SignedInteger});
        connect(field, &QLineEdit::textEdited, this,
                &TfmEditLineNetworkPlans::stationDistanceEdited);
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { stationDistanceLeft(field); });
    }

    // Pairs a colour box with the int colour member that colorChosen writes.
    struct ColorField {
        ColorComboBox* box;
        int TLineMapPrefs::*member;
    };
    const ColorField colors[] = {
        {cobBackgroundColor, &TLineMapPrefs::BackgroundColor},
        {cobLineColor, &TLineMapPrefs::LineColor},
        {cobVehicleColor, &TLineMapPrefs::VehicleColor},
        {cobLineTextColor, &TLineMapPrefs::LineTextColor},
        {cobLineTextBackgroundColor, &TLineMapPrefs::LineTextBackgroundColor},
    };
    for (const ColorField& c : colors)
        connect(c.box, &QComboBox::activated, this,
                [this, c](int index) { colorChosen(c.box, index, aktMapPrefs_.*c.member); });
    // The two font colours live inside font structures rather than directly in TLineMapPrefs, so
    // each gets a lambda of its own.
    connect(cobStationFontColor, &QComboBox::activated, this, [this](int index) {
        colorChosen(cobStationFontColor, index, aktMapPrefs_.StationFont.Color);
    });
    connect(cobMultiStationFontColor, &QComboBox::activated, this, [this](int index) {
        colorChosen(cobMultiStationFontColor, index, aktMapPrefs_.MultiStationFont.Color);
    });

    // Ties a check box to a bool member, together with the widgets that are shown only while the
    // box is unticked.
    struct Flag {
        QCheckBox* box;
        bool TLineMapPrefs::*member;
        QList<QWidget*> hiddenWhileChecked;
    };
    const Flag flags[] = {
        {cbLineDefaultColor, &TLineMapPrefs::LineDefaultColor, {lLineColor, cobLineColor}},
        {cbLineTextStart, &TLineMapPrefs::LineTextPosStart, {}},
        {cbLineTextEnd, &TLineMapPrefs::LineTextPosEnd, {}},
        {cbLineTextOther, &TLineMapPrefs::LineTextPosOther, {}},
        {cbLineTextDefaultColor,
         &TLineMapPrefs::LineTextDefaultColor,
         {lLineTextColor, cobLineTextColor}},
        {cbLineTextDefaultBackgroundColor,
         &TLineMapPrefs::LineTextDefaultBackgroundColor,
         {lLineTextBackgroundColor, cobLineTextBackgroundColor}},
        {cbMultiStationRoundSelfPos, &TLineMapPrefs::MultiStationRoundSelfPos, {}},
        {cbMultiStationTextInheritSelfPos, &TLineMapPrefs::MultiStationTextInheritSelfPos, {}},
        {cbMultiStationRoundParallel, &TLineMapPrefs::MultiStationRoundParallel, {}},
        {cbMultiStationAutoPos, &TLineMapPrefs::MultiStationAutoPos, {}},
    };
    for (const Flag& f : flags)
        connect(f.box, &QCheckBox::clicked, this, [this, f](bool checked) {
            aktMapPrefs_.*f.member = checked;
            for (QWidget* w : f.hiddenWhileChecked)
                w->setVisible(!checked);
            // Evaluated again after every flag, because the inherit option is shown only while the
            // round symbol option is ticked.
            cbMultiStationTextInheritSelfPos->setVisible(cbMultiStationRoundSelfPos->isChecked());
            changed();
        });

    connect(cbBackgroundImageOn, &QCheckBox::clicked, this,
            &TfmEditLineNetworkPlans::cbBackgroundImageOnClick);
    // Ticking restores the whole publishable style and unticking clears it, so a style with only
    // some parts set is replaced as a whole.
    connect(cbPublishingStyle, &QCheckBox::clicked, this, [this](bool checked) {
        aktStyle_ = checked ? TLineMapStyle::publishable() : TLineMapStyle{};
        changed();
    });
    connect(sbBackgroundImage, &QToolButton::clicked, this,
            &TfmEditLineNetworkPlans::sbBackgroundImageClick);
    // The third argument lets only the station font repaint the preview.
    connect(sbLineTextFont, &QToolButton::clicked, this,
            [this] { chooseFont(eLineTextFont, aktMapPrefs_.LineTextFont, false); });
    connect(sbStationFont, &QToolButton::clicked, this,
            [this] { chooseFont(eStationFont, aktMapPrefs_.StationFont, true); });
    connect(sbMultiStationFont, &QToolButton::clicked, this,
            [this] { chooseFont(eMultiStationFont, aktMapPrefs_.MultiStationFont, false); });

    // Listed in the same order as the button array that fillStationRule indexes by orientation.
    const std::pair<QToolButton*, TAlignment> orientations[] = {
        {bbLineWE, WE}, {bbLineNS, NS}, {bbLineNWSE, NWSE}, {bbLineSWNE, SWNE}};
    for (const auto& [button, orientation] : orientations)
        connect(button, &QToolButton::clicked, this,
                [this, o = orientation] { orientationClick(o); });
    // rgStationPositionClick also ignores calls while filling_ is set.
    connect(rgStationPosition, &RadioGroup::itemIndexChanged, this,
            &TfmEditLineNetworkPlans::rgStationPositionClick);
    connect(cbStationAlign, &QComboBox::activated, this,
            &TfmEditLineNetworkPlans::cbStationAlignChange);
    connect(cbStationDirection, &QComboBox::activated, this,
            &TfmEditLineNetworkPlans::cbStationDirectionChange);
    connect(cbMultiStationPosition, &QComboBox::activated, this,
            &TfmEditLineNetworkPlans::cbMultiStationPositionChange);
    connect(cbMultiStationAlign, &QComboBox::activated, this,
            &TfmEditLineNetworkPlans::cbMultiStationAlignChange);
    connect(cbMultiStationDirection, &QComboBox::activated, this,
            &TfmEditLineNetworkPlans::cbMultiStationDirectionChange);
}

// On each show, reloads the names from the store through lineMapNamesInIdOrder, leaves any editing
// and returns to the browsing size. The orientation starts at WE.
void TfmEditLineNetworkPlans::FormShow() {
    setSortedNames(lbMaps, lineMapNamesInIdOrder());
    aktLineDirection_ = WE;
    leaveEditing();
    fitWindow(kBrowsingSize);
}

// Always resizes; only when the window is shown does it also shift the window onto its screen's
// available area.
void TfmEditLineNetworkPlans::fitWindow(QSize size) {
    resize(size);
    if (!isVisible())
        return;
    // Widened for the settings, the window is moved back onto the screen where it would
    // leave it.
    if (const QScreen* display = screen()) {
        const QRect room = display->availableGeometry();
        QRect frame = geometry();
        // Clamps the left edge between the area's left and its right minus the width. The std::max
        // keeps the upper bound from falling below the lower when the window is wider than the
        // area, which std::clamp requires. Example: with an area from 0 to 1919 and a width of
        // 1040, a left edge at 1500 moves to 879.
        frame.moveLeft(std::clamp(frame.left(), room.left(),
                                  std::max(room.left(), room.right() - size.width())));
        frame.moveTop(std::clamp(frame.top(), room.top(),
                                 std::max(room.top(), room.bottom() - size.height())));
        // geometry() describes the client area while move() takes the frame position, so their
        // offset is subtracted to put the frame where the client area should land.
        move(frame.topLeft() - (geometry().topLeft() - pos()));
    }
}

// FormShow rebuilds the list, so it is not kept while the window is hidden.
void TfmEditLineNetworkPlans::FormHide() {
    lbMaps->clear();
}

// Empty when nothing is selected.
QString TfmEditLineNetworkPlans::selectedMapName() const {
    const int row = selectedRow(lbMaps);
    return row < 0 ? QString() : lbMaps->item(row)->text();
}

// Callers load aktMapPrefs_ and aktStyle_ first, because fillControls shows them. For a new map
// the current row is cleared as well; for a change the caller sets the row again afterwards.
void TfmEditLineNetworkPlans::enterEditMode(Mode mode) {
    lbMaps->clearSelection();
    if (mode == Mode::New)
        lbMaps->setCurrentRow(-1);
    // mode() later returns this value to btSaveClick, which uses it to choose between saveNewMap
    // and saveChangedMap.
    enterEditing(int(mode));
    fitWindow(kEditingSize);
    aktLineDirection_ = WE;
    fillControls();
    pcLineMapEdit->setCurrentIndex(0);
    eMapName->setFocus();
    eMapName->selectAll();
}

void TfmEditLineNetworkPlans::btNewLineMapClick() {
    if (!browsing())
        return;
    // Without the defaults file the map starts from the values shown last.
    ReadDefaultLineMapPrefs(aktMapPrefs_);
    aktMapPrefs_.Name = NewLineMapName();
    // A new map starts with the publishable style; saveNewMap stores a style only when the user
    // has changed it from that.
    aktStyle_ = TLineMapStyle::publishable();
    enterEditMode(Mode::New);
}

void TfmEditLineNetworkPlans::btLineMapEditClick() {
    const QString name = selectedMapName();
    if (!browsing() || name.isEmpty())
        return;
    // Prefs and style are read by the id behind the selected name, and the name field then takes
    // the list entry's text.
    ReadLineMapPrefs(LineMapIdByName(name), aktMapPrefs_);
    ReadLineMapStyle(LineMapIdByName(name), aktStyle_);
    aktMapPrefs_.Name = name;
    // enterEditMode clears the selection. The row is set again without selecting it, so the list
    // shows nothing selected while currentRow still tells saveChangedMap which map is edited.
    const int row = lbMaps->currentRow();
    enterEditMode(Mode::Change);
    lbMaps->setCurrentRow(row, QItemSelectionModel::NoUpdate);
}

void TfmEditLineNetworkPlans::btLineMapDeleteClick() {
    const int row = selectedRow(lbMaps);
    if (!browsing() || row < 0)
        return;
    const QString name = lbMaps->item(row)->text();
    // Only Answer::Yes goes on to delete.
    if (AskQuestion(QStringLiteral("Do you really want delete the linemap %1").arg(name)) !=
        Answer::Yes)
        return;
    // The entry stays when the map could not be deleted: it is still in the project.
    const int mapID = LineMapIdByName(name);
    if (mapID >= 0 && DeleteLineMapWithPicture(mapID))
        delete lbMaps->takeItem(row);
    else
        ShowMessage(QStringLiteral("Error deleting the linemap %1").arg(name));
}

// The work button is enabled only while there is an editor window to open maps in.
void TfmEditLineNetworkPlans::setEditorWindow(TfmEditLineMapLines* window) {
    editorWindow_ = window;
    bbLineMapWork->setEnabled(editorWindow_ != nullptr);
}

// Needs a selected map, an editor window and at least one line, and openMap must succeed before
// the editor runs modally.
void TfmEditLineNetworkPlans::bbLineMapWorkClick() {
    const QString name = selectedMapName();
    if (!browsing() || name.isEmpty() || !editorWindow_)
        return;
    if (LineCount() == 0) {
        ShowMessage(QStringLiteral("No lines exist!"));
        return;
    }
    if (editorWindow_->openMap(LineMapIdByName(name)))
        runModal(*editorWindow_);
}

// Runs the auto-drawing dialog modally. When it is accepted and has created a map, the list is
// reloaded, the new map is selected by the text in the dialog's name field, and the map is opened
// in the editor.
void TfmEditLineNetworkPlans::btLineMapAutoClick() {
    if (!browsing())
        return;
    if (LineCount() == 0) {
        ShowMessage(QStringLiteral("No lines exist!"));
        return;
    }
    TfmAutoLineMap dialog(this);
    dialog.FormShow();
    // A created id of -1 means the dialog made no map.
    if (runModal(dialog) != QDialog::Accepted || dialog.createdMapID() == -1)
        return;
    setSortedNames(lbMaps, lineMapNamesInIdOrder());
    const QList<QListWidgetItem*> found =
        lbMaps->findItems(dialog.leName->text().trimmed(), Qt::MatchExactly);
    if (!found.isEmpty())
        lbMaps->setCurrentItem(found.front());
    // bbLineMapWorkClick acts on the current selection, which is the new map when its name was
    // found.
    bbLineMapWorkClick();
}

void TfmEditLineNetworkPlans::btLineMapPrintClick() {
    const QString name = selectedMapName();
    if (!browsing() || name.isEmpty())
        return;
    if (LineCount() == 0) {
        ShowMessage(QStringLiteral("No lines exist!"));
        return;
    }
    // Without a print window nothing happens.
    if (!printWindow_)
        return;
    printWindow_->setLineMapName(name);
    runModal(*printWindow_);
}

// Saves the settings and leaves editing. After a change, the map is also opened in the editor, and
// its station tables and picture are refreshed.
void TfmEditLineNetworkPlans::btSaveClick() {
    // A map without room to draw on, or one too large to hold as a picture, is refused here
    // rather than found out in the editor.
    if (const QString fault = LineMapSizeChoiceFault(aktMapPrefs_); !fault.isEmpty()) {
        ShowMessage(fault);
        return;
    }
    bool done = false;
    // Read while still in editing mode, before leaveEditing runs below.
    const bool changed = mode() == Mode::Change;
    if (mode() == Mode::New)
        done = saveNewMap();
    else if (changed)
        done = saveChangedMap();
    // On failure the settings stay open with the values as entered.
    if (!done)
        return;
    leaveEditing();
    fitWindow(kBrowsingSize);
    btNewLineMap->setFocus();
    if (!changed)
        return;
    // The changed look is seen in the editor at once, and the map's picture shows it too. The
    // list has no selection while the settings are open, so the map is found by its name.
    const int mapID = LineMapIdByName(aktMapPrefs_.Name);
    if (editorWindow_ && LineCount() > 0 && editorWindow_->openMap(mapID))
        runModal(*editorWindow_);
    // These two calls run for a changed map whether or not the editor was opened.
    LoadLineMapStationTables(mapID);
    SaveLineMapImage(mapID);
}

// Refuses a name already in the list, compared without regard to case. Otherwise it creates the
// map, adds the name in sorted place and selects it.
bool TfmEditLineNetworkPlans::saveNewMap() {
    const QString name = aktMapPrefs_.Name;
    if (listHoldsNoCase(lbMaps, name)) {
        ShowMessage(QStringLiteral("Linemap already exists"));
        return false;
    }
    const int mapID = CreateLineMap(aktMapPrefs_);
    // A negative id means creation failed. The style is written only when it differs from the
    // publishable style that new maps start with.
    if (mapID < 0 ||
        (aktStyle_ != TLineMapStyle::publishable() && !StoreLineMapStyle(mapID, aktStyle_))) {
        ShowMessage(QStringLiteral("The line map %1 could not be saved").arg(name));
        return false;
    }
    lbMaps->setCurrentRow(addSortedName(lbMaps, name));
    return true;
}

// Uses the current row that btLineMapEditClick kept. The id is looked up by the old name before
// any rename, so the lookup still finds the map; a rename and its list move come first, then prefs
// and style are stored.
bool TfmEditLineNetworkPlans::saveChangedMap() {
    const int row = lbMaps->currentRow();
    if (row < 0)
        return false;
    const QString oldName = lbMaps->item(row)->text();
    const QString newName = aktMapPrefs_.Name;
    const int mapID = LineMapIdByName(oldName);
    // The comparison is case-sensitive, so a change of case alone also renames the map.
    if (newName != oldName) {
        if (!RenameLineMap(oldName, newName)) {
            ShowMessage(
                QStringLiteral("Error changing the mapname %1 in %2").arg(oldName, newName));
            return false;
        }
        lbMaps->setCurrentRow(renameSortedEntry(lbMaps, row, newName));
    }
    if (!StoreLineMapPrefs(mapID, aktMapPrefs_) || !StoreLineMapStyle(mapID, aktStyle_)) {
        ShowMessage(QStringLiteral("The line map %1 could not be saved").arg(newName));
        return false;
    }
    return true;
}

// Leaves editing without writing anything; the next New or Edit replaces the values held in
// aktMapPrefs_.
void TfmEditLineNetworkPlans::btCancelClick() {
    leaveEditing();
    fitWindow(kBrowsingSize);
    btNewLineMap->setFocus();
}

// Copies aktMapPrefs_ and aktStyle_ into every control with filling_ set, so any handler reached
// meanwhile does not mark the map changed. The preview is drawn once at the end, with the final
// values.
void TfmEditLineNetworkPlans::fillControls() {
    filling_ = true;
    const TLineMapPrefs& p = aktMapPrefs_;
    eMapName->setText(p.Name);
    eMapWidth->setText(QString::number(p.Width));
    eMapHeight->setText(QString::number(p.Height));
    eLineRasterWidth->setText(QString::number(p.LineRasterWidth));
    showColor(cobBackgroundColor, p.BackgroundColor);
    cbBackgroundImageOn->setChecked(p.BackgroundImageOn);
    cbPublishingStyle->setChecked(aktStyle_.any());
    eBackgroundImage->setText(p.BackgroundImage);
    // The file field, its button and its label can be used only while the background picture is
    // switched on; cbBackgroundImageOnClick keeps the same rule.
    for (QWidget* w :
         {static_cast<QWidget*>(eBackgroundImage), static_cast<QWidget*>(sbBackgroundImage),
          static_cast<QWidget*>(lMapFilename)})
        w->setEnabled(p.BackgroundImageOn);
    showBackgroundImage();

    cbLineDefaultColor->setChecked(p.LineDefaultColor);
    // Mirrors the flag wiring: the label and the box are hidden while the default colour is used.
    lLineColor->setVisible(!p.LineDefaultColor);
    cobLineColor->setVisible(!p.LineDefaultColor);
    showColor(cobLineColor, p.LineColor);
    eLineWidth->setText(QString::number(p.LineDrawWidth));
    showColor(cobVehicleColor, p.VehicleColor);
    cbLineTextStart->setChecked(p.LineTextPosStart);
    cbLineTextEnd->setChecked(p.LineTextPosEnd);
    cbLineTextOther->setChecked(p.LineTextPosOther);
    showFontName(eLineTextFont, p.LineTextFont);
    cbLineTextDefaultColor->setChecked(p.LineTextDefaultColor);
    lLineTextColor->setVisible(!p.LineTextDefaultColor);
    cobLineTextColor->setVisible(!p.LineTextDefaultColor);
    showColor(cobLineTextColor, p.LineTextColor);
    cbLineTextDefaultBackgroundColor->setChecked(p.LineTextDefaultBackgroundColor);
    lLineTextBackgroundColor->setVisible(!p.LineTextDefaultBackgroundColor);
    cobLineTextBackgroundColor->setVisible(!p.LineTextDefaultBackgroundColor);
    showColor(cobLineTextBackgroundColor, p.LineTextBackgroundColor);
    eLineTextDistance->setText(QString::number(p.LineTextDistance));

    showFontName(eStationFont, p.StationFont);
    showColor(cobStationFontColor, p.StationFont.Color);
    fillStationRule();

    showFontName(eMultiStationFont, p.MultiStationFont);
    showColor(cobMultiStationFontColor, p.MultiStationFont.Color);
    cbMultiStationRoundSelfPos->setChecked(p.MultiStationRoundSelfPos);
    cbMultiStationTextInheritSelfPos->setChecked(p.MultiStationTextInheritSelfPos);
    // Same visibility rule as the flag handler in connectControls.
    cbMultiStationTextInheritSelfPos->setVisible(p.MultiStationRoundSelfPos);
    cbMultiStationRoundParallel->setChecked(p.MultiStationRoundParallel);
    cbMultiStationAutoPos->setChecked(p.MultiStationAutoPos);
    fillMultiStationRule();
    filling_ = false;
    drawPreview();
}

// Shows the station rule for aktLineDirection_. It saves and restores filling_ because it runs
// both inside fillControls and from handlers after a change.
void TfmEditLineNetworkPlans::fillStationRule() {
    const bool wasFilling = filling_;
    filling_ = true;
    const TAlignment o = aktLineDirection_;
    const TStationDirectionPrefs& rule = aktRule();
    QToolButton* buttons[] = {bbLineWE, bbLineNS, bbLineNWSE, bbLineSWNE};
    // The orientation value indexes the button array in the order WE, NS, NWSE, SWNE.
    buttons[o]->setChecked(true);
    const QStringList sides = StationSideItems(o);
    // StationSideItems must return at least two captions.
    for (int i = 0; i < 2; ++i)
        rgStationPosition->setItemText(i, sides[i]);
    {
        const QSignalBlocker blocker(rgStationPosition);
        // Any side other than BELOW is shown as the first item.
        rgStationPosition->setItemIndex(rule.Position == BELOW ? 1 : 0);
    }
    lStationTextDistanceH->setText(StationDistanceHCaption(o));
    lStationTextDistanceV->setText(StationDistanceVCaption(o));
    eStationTextDistanceH->setText(QString::number(ShownStationDistanceH(o, rule)));
    eStationTextDistanceV->setText(QString::number(ShownStationDistanceV(o, rule)));
    // Choices that do not apply to this orientation are disabled, not hidden, so that nothing
    // below them moves.
    const bool alignment = StationAlignmentOffered(o);
    lStationAlign->setEnabled(alignment);
    cbStationAlign->setEnabled(alignment);
    {
        const QSignalBlocker blocker(cbStationAlign);
        // The alignment stays selected even while the box is disabled.
        cbStationAlign->setCurrentIndex(int(rule.TextDirection));
    }
    const QStringList directions = StationDirectionItems(o, rule);
    // An empty direction list disables both the label and the box.
    lStationDirection->setEnabled(!directions.isEmpty());
    cbStationDirection->setEnabled(!directions.isEmpty());
    setItemsQuietly(cbStationDirection, directions, StationDirectionItem(o, rule));
    filling_ = wasFilling;
}

// Shows the multi-station rule, blocking each box's signals instead of relying on filling_.
void TfmEditLineNetworkPlans::fillMultiStationRule() {
    const TLineMapPrefs& p = aktMapPrefs_;
    {
        const QSignalBlocker blocker(cbMultiStationPosition);
        cbMultiStationPosition->setCurrentIndex(int(p.MultiStationPosition));
    }
    {
        const QSignalBlocker blocker(cbMultiStationAlign);
        cbMultiStationAlign->setCurrentIndex(int(p.MultiStationAlign));
    }
    // The alignment is selected first and then enabled according to whether the position offers
    // it. The direction list depends on both position and alignment.
    cbMultiStationAlign->setEnabled(MultiStationAlignmentOffered(p.MultiStationPosition));
    setItemsQuietly(cbMultiStationDirection,
                    MultiStationDirectionItems(p.MultiStationPosition, p.MultiStationAlign),
                    MultiStationDirectionItem(p.MultiStationPosition, p.MultiStationAlign,
                                              p.MultiStationRotation));
    eMultiStationDistanceH->setText(QString::number(p.MultiStationOffsetX));
    eMultiStationDistanceV->setText(QString::number(p.MultiStationOffsetY));
}

// Selects the colour with the box's signals blocked.
void TfmEditLineNetworkPlans::showColor(QComboBox* box, int color) {
    const QSignalBlocker blocker(box);
    selectColorInBox(box, color);
}

// Shows the name in the font itself but at 8 points, so a large stored size does not swell the
// field.
void TfmEditLineNetworkPlans::showFontName(QLineEdit* field, const TLineMapFont& font) {
    field->setText(font.Name);
    QFont shown = font.toQFont();
    shown.setPointSize(8);
    field->setFont(shown);
}

// Reads the picture only when the option is on and a file is named; an unreadable file gives a
// null image and so an empty thumbnail. The picture is scaled to fit 240 by 120, keeping its
// aspect ratio.
void TfmEditLineNetworkPlans::showBackgroundImage() {
    const QString file = aktMapPrefs_.BackgroundImage;
    QImage picture;
    if (aktMapPrefs_.BackgroundImageOn && !file.isEmpty())
        picture = QImageReader(file).read();
    iBackgroundImage->setVisible(aktMapPrefs_.BackgroundImageOn);
    iBackgroundImage->setPixmap(
        picture.isNull()
            ? QPixmap()
            : QPixmap::fromImage(picture.scaled(iBackgroundImage->size(), Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation)));
}

// Draws only the station label preview, for the current orientation.
void TfmEditLineNetworkPlans::drawPreview() {
    pbPreview->setPixmap(
        QPixmap::fromImage(DrawStationPreview(aktMapPrefs_, aktLineDirection_, kPreviewSize)));
}

// Marks the map changed and optionally repaints the preview; does nothing while the controls are
// being filled.
void TfmEditLineNetworkPlans::changed(bool redraw) {
    if (filling_)
        return;
    markChanged();
    if (redraw)
        drawPreview();
}

// Blank text is not stored, so the name keeps its last non-blank value, stored untrimmed. Example:
// deleting "Netz" letter by letter leaves Name at "N".
void TfmEditLineNetworkPlans::eMapNameEdited(const QString& text) {
    if (text.trimmed().isEmpty())
        return;
    aktMapPrefs_.Name = text;
    changed(false);
}

// A blank field shows the kept name again when left; in the example above it shows "N".
void TfmEditLineNetworkPlans::eMapNameLeft() {
    if (eMapName->text().trimmed().isEmpty())
        eMapName->setText(aktMapPrefs_.Name);
}

// toInt fails on empty text, on a lone minus and on values outside the int range, so such text
// leaves the member as it was. Example: typing "-12" stores nothing at "-", then -1, then -12.
void TfmEditLineNetworkPlans::numberEdited(QLineEdit* field, int& member, bool redraw) {
    bool ok = false;
    const int value = field->text().toInt(&ok);
    if (!ok)
        return;
    member = value;
    changed(redraw);
}

// The member arrives by value, as it stood when the field was left.
void TfmEditLineNetworkPlans::numberLeft(QLineEdit* field, int member) {
    // An empty field keeps the stored value and shows it again.
    if (field->text().trimmed().isEmpty() || field->text() == QLatin1String("-"))
        field->setText(QString::number(member));
}

// Writes the chosen colour into member and marks the change.
void TfmEditLineNetworkPlans::colorChosen(ColorComboBox* box, int index, int& member) {
    // The custom entry opens a colour picker at the current colour. Cancelling selects the old
    // colour in the box again and changes nothing.
    if (index == kCustomColorIndex) {
        const QColor picked = ColorComboBox::pickCustomColor(colorToQColor(member), this);
        if (!picked.isValid()) {
            showColor(box, member);
            return;
        }
        // MakeColor packs the three channels, and the box's custom entry takes the colour so it
        // can be shown selected.
        member = MakeColor(picked.red(), picked.green(), picked.blue());
        setCustomColorOfBox(box, member);
        showColor(box, member);
    } else {
        member = colorBoxValue(box, index);
    }
    changed();
}

// Uses the shared picker when one is set, otherwise the Qt font dialog limited to scalable fonts.
// An empty result means the choice was cancelled and leaves everything unchanged.
void TfmEditLineNetworkPlans::chooseFont(QLineEdit* field, TLineMapFont& font, bool redraw) {
    const std::optional<QFont> picked =
        fontPicker() ? fontPicker()(font.toQFont(), this) : [&]() -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen =
            QFontDialog::getFont(&ok, font.toQFont(), this, QString(), QFontDialog::ScalableFonts);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    }();
    if (!picked)
        return;
    // fromQFont keeps the fields a QFont lacks, such as the colour set on the tabs.
    font = fromQFont(*picked, font);
    showFontName(field, font);
    changed(redraw);
}

// Reads the state from the box, then applies the same enable rule as fillControls and refreshes
// the thumbnail.
void TfmEditLineNetworkPlans::cbBackgroundImageOnClick() {
    aktMapPrefs_.BackgroundImageOn = cbBackgroundImageOn->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(eBackgroundImage), static_cast<QWidget*>(sbBackgroundImage),
          static_cast<QWidget*>(lMapFilename)})
        w->setEnabled(aktMapPrefs_.BackgroundImageOn);
    showBackgroundImage();
    changed(false);
}

void TfmEditLineNetworkPlans::sbBackgroundImageClick() {
    const QString chosen = chooseFile(this, *dlgBackgroundImage).trimmed();
    // A result that is empty after trimming means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    // The suffix is compared in lower case. Example: "Plan.JPG" is taken, while "plan.png" clears
    // the stored picture and the field and still counts as a change.
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    const bool picture = suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") ||
                         suffix == QLatin1String("jpeg") || suffix == QLatin1String("gif");
    aktMapPrefs_.BackgroundImage = picture ? chosen : QString();
    eBackgroundImage->setText(aktMapPrefs_.BackgroundImage);
    showBackgroundImage();
    changed(false);
}

// Only switches which orientation's rule is shown and previewed. The rule itself is unchanged, so
// the map is not marked changed.
void TfmEditLineNetworkPlans::orientationClick(TAlignment orientation) {
    aktLineDirection_ = orientation;
    fillStationRule();
    drawPreview();
}

// Moves the text to the other side of the line for the current orientation, then refills, because
// the captions and the distances shown can change with the side.
void TfmEditLineNetworkPlans::rgStationPositionClick(int index) {
    if (filling_ || index < 0)
        return;
    ChangeStationSide(aktLineDirection_, aktRule(), index == 1 ? BELOW : ABOVE);
    fillStationRule();
    changed();
}

// Both fields are parsed on every edit, and each valid one is written through the setter for the
// current orientation; partial input such as "-" is skipped.
void TfmEditLineNetworkPlans::stationDistanceEdited() {
    bool okH = false;
    bool okV = false;
    const int h = eStationTextDistanceH->text().toInt(&okH);
    const int v = eStationTextDistanceV->text().toInt(&okV);
    if (okH)
        SetShownStationDistanceH(aktLineDirection_, aktRule(), h);
    if (okV)
        SetShownStationDistanceV(aktLineDirection_, aktRule(), v);
    if (okH || okV)
        changed();
}

// Shows the value from the rule again when the field is left blank or holding only a minus.
void TfmEditLineNetworkPlans::stationDistanceLeft(QLineEdit* field) {
    if (!field->text().trimmed().isEmpty() && field->text() != QLatin1String("-"))
        return;
    const int shown = field == eStationTextDistanceH
                          ? ShownStationDistanceH(aktLineDirection_, aktRule())
                          : ShownStationDistanceV(aktLineDirection_, aktRule());
    field->setText(QString::number(shown));
}

// A new alignment can change the direction choices, so the whole rule is shown again.
void TfmEditLineNetworkPlans::cbStationAlignChange(int index) {
    if (index < 0)
        return;
    ChangeStationAlignment(aktRule(), TTextDirection(index));
    fillStationRule();
    changed();
}

// Maps the chosen item back to a rotation for the current orientation and rule.
void TfmEditLineNetworkPlans::cbStationDirectionChange(int index) {
    aktRule().Rotation = StationRotationOfItem(aktLineDirection_, aktRule(), index);
    changed();
}

// A new position may not allow the current alignment, so MultiStationAlignmentFor adapts it. The
// rotation resets to 0 because the direction list changes with the position.
void TfmEditLineNetworkPlans::cbMultiStationPositionChange(int index) {
    if (index < 0)
        return;
    TLineMapPrefs& p = aktMapPrefs_;
    p.MultiStationPosition = TMultiStationPosition(index);
    p.MultiStationAlign = MultiStationAlignmentFor(p.MultiStationPosition, p.MultiStationAlign);
    p.MultiStationRotation = 0;
    fillMultiStationRule();
    changed(false);
}

// Ignored when the position offers no alignment. Otherwise the rotation resets to 0 because the
// direction list is rebuilt.
void TfmEditLineNetworkPlans::cbMultiStationAlignChange(int index) {
    TLineMapPrefs& p = aktMapPrefs_;
    if (index < 0 || !MultiStationAlignmentOffered(p.MultiStationPosition))
        return;
    p.MultiStationAlign = TTextDirection(index);
    p.MultiStationRotation = 0;
    fillMultiStationRule();
    changed(false);
}

// Maps the item index to a rotation for the current position and alignment.
void TfmEditLineNetworkPlans::cbMultiStationDirectionChange(int index) {
    TLineMapPrefs& p = aktMapPrefs_;
    p.MultiStationRotation =
        MultiStationRotationOfItem(p.MultiStationPosition, p.MultiStationAlign, index);
    changed(false);
}

} // namespace ruvitrax
