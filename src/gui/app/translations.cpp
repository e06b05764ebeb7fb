/*
 * Holds the English captions, hints, filters, item lists, texts and edit labels for the program's
 * windows as one table. Each entry names a window class, a control name, a property key and the
 * text, and the texts are put on live windows. ApplyEnglishTexts indexes the given windows by
 * their unqualified class name, walks the table in order and hands each entry whose window is
 * present to applyEntry. applyEntry finds the control by object name, or takes the window itself
 * when the control name is empty, then picks a setter from the property key. Entries that cannot
 * be applied are returned as strings for the caller to report; the table itself is never changed.
 */
#include "gui/app/translations.h"

#include "gui/ui/control_texts.h"

#include <QHash>
#include <QRegularExpression>
#include <QWidget>

namespace ruvitrax {

namespace {

// Each window adds its entries here when it is built.
const QList<EnglishText> kEnglishTexts = {
    // TfmMain
    {"TfmMain", "FileNewItem", "Caption", "&New"},
    {"TfmMain", "aAbout", "Caption", "Information"},
    {"TfmMain", "MICreateWebsite", "Caption", "Create website"},
    {"TfmMain", "sbSaveAs", "Hint", "Save as..."},
    {"TfmMain", "sbAssignStations", "Caption", "Assign stations to line"},
    {"TfmMain", "FileOpenItem", "Caption", "&Open"},
    {"TfmMain", "sbOpen", "Hint", "Open"},
    {"TfmMain", "sbWebView", "Hint", "Web-application"},
    {"TfmMain", "FileExitItem", "Caption", "E&xit"},
    {"TfmMain", "FileSaveAsItem", "Caption", "Save as..."},
    {"TfmMain", "HelpMenu", "Caption", "&Help"},
    {"TfmMain", "sbEditProject", "Caption", "Project options"},
    {"TfmMain", "sbEditStations", "Caption", "Edit stations"},
    {"TfmMain", "sbQueryForShow", "Hint", "Timetable information"},
    {"TfmMain", "aHandbook", "Caption", "Manual"},
    {"TfmMain", "FileMenu", "Caption", "&File"},
    {"TfmMain", "sbTimeTableInformation", "Caption", "Timetable information"},
    {"TfmMain", "sbEditLines", "Caption", "Edit lines"},
    {"TfmMain", "sbEditLineNetworkPlans", "Caption", "Line maps"},
    {"TfmMain", "OpenSampleProject", "Caption", "Load sample project"},
    {"TfmMain", "sbEditTimeTable", "Caption", "Edit timetables"},
    {"TfmMain", "MIProject", "Caption", "&Project"},
    {"TfmMain", "FileSaveItem", "Caption", "&Save"},
    {"TfmMain", "aWebsite", "Caption", "Website"},
    // The program's own entry of the project menu: the data repair window.
    {"TfmMain", "aRepairProject", "Caption", "Update project files..."},
    {"TfmMain", "sbSave", "Hint", "Save"},
    {"TfmMain", "sbNew", "Hint", "New"},
    {"TfmMain", "sbWebUpdate", "Hint", "Check for updates"},
    {"TfmMain", "aUpdateSearch", "Caption", "Check for updates"},
    {"TfmMain", "aUpdatePrefs", "Caption", "Update options..."},

    // TDlgFirstSave
    {"TDlgFirstSave", "mInfo", "Text",
     "A new project requires to be saved before entering data. On the save dialog we suggest "
     "to use an empty directory. A file name for the project is required."},
    {"TDlgFirstSave", "", "Caption", "Remark"},

    // TfmUpdatePrefs
    {"TfmUpdatePrefs", "cbAutoSearch", "Caption", "Automatically check for updates"},
    {"TfmUpdatePrefs", "rgAutoSearch", "Items[2]", "Weekly"},
    {"TfmUpdatePrefs", "bbCancel", "Caption", "Cancel"},
    {"TfmUpdatePrefs", "bbUpdateCheckNow", "Caption", "Check for updates now"},
    {"TfmUpdatePrefs", "rgAutoSearch", "Items[1]", "Daily"},
    {"TfmUpdatePrefs", "", "Caption", "Update options"},
    {"TfmUpdatePrefs", "rgAutoSearch", "Items[0]", "At program start"},

    // TfmCreateWebsite
    {"TfmCreateWebsite", "sbVehicleOptions", "Caption", "Settings..."},
    {"TfmCreateWebsite", "cbShowVehicles", "Caption", "Using vehicle pictures"},
    {"TfmCreateWebsite", "cbProjectDataCopy", "Caption", "Copy project files"},
    {"TfmCreateWebsite", "bbWebsiteShow", "Caption", "Open website"},
    {"TfmCreateWebsite", "cbHTMLDataCopy", "Caption", "Copy HTML-Files"},
    {"TfmCreateWebsite", "bbClose", "Caption", "Close window"},
    {"TfmCreateWebsite", "leDirName", "EditLabel.Caption", "Directory:"},
    {"TfmCreateWebsite", "bbWebsiteCopy", "Caption", "Create website"},
    {"TfmCreateWebsite", "", "Caption", "Create website"},

    // TfmWebsiteVehicle
    {"TfmWebsiteVehicle", "gbFiles", "Caption", "Required files"},
    {"TfmWebsiteVehicle", "bbSaveAsText", "Caption", "Save as text file..."},
    {"TfmWebsiteVehicle", "bbClose", "Caption", "Close window"},
    {"TfmWebsiteVehicle", "bbCopyToClipboard", "Caption", "Copy to clipboard"},
    {"TfmWebsiteVehicle", "lImageWidthHeight", "Caption", "Width and height:"},
    {"TfmWebsiteVehicle", "", "Caption", "Vehicle pictures - settings"},
    {"TfmWebsiteVehicle", "gbImage", "Caption", "Image"},
    {"TfmWebsiteVehicle", "rgTransparentBackground", "Items[0]", "Line map"},
    {"TfmWebsiteVehicle", "rgImageByMap", "Caption", "Line maps"},
    {"TfmWebsiteVehicle", "rgImageByLine", "Caption", "Lines"},
    {"TfmWebsiteVehicle", "eImageName", "Text", "vehicle"},
    {"TfmWebsiteVehicle", "rgTransparentBackground", "Items[1]", "Vehicle Color"},
    {"TfmWebsiteVehicle", "rgTransparentBackground", "Caption",
     "Background for transparent images"},
    {"TfmWebsiteVehicle", "rgImageByLine", "Items[0]", "Use a separate image for each line"},
    {"TfmWebsiteVehicle", "rgImageByMap", "Items[0]", "Use separate images for each plan"},
    {"TfmWebsiteVehicle", "rgImageByLine", "Items[1]", "Use the same image for all lines"},
    {"TfmWebsiteVehicle", "rgImageByMap", "Items[1]", "Use the same images for all maps"},

    // TfmWebView
    {"TfmWebView", "bbClose", "Caption", "Close"},
    {"TfmWebView", "", "Caption", "Ruvitrax home - applications"},

    // TfmEditProject
    {"TfmEditProject", "gbEntries", "Caption", "Entries"},
    {"TfmEditProject", "btAddDayGroup", "Caption", "Add"},
    {"TfmEditProject", "tsLineOptions", "Caption", "Lines"},
    {"TfmEditProject", "tsTimeTable", "Caption", "Timetable"},
    {"TfmEditProject", "gbDriveDays", "Caption", "Edit days to ride"},
    {"TfmEditProject", "leMaxDriveMinutes", "EditLabel.Caption",
     "Maximum ride time between 2 stations in minutes"},
    {"TfmEditProject", "tsDays", "Caption", "Day groups"},
    {"TfmEditProject", "btClose", "Caption", "Close window"},
    {"TfmEditProject", "tsStationOptions", "Caption", "Stations"},
    {"TfmEditProject", "btCancel", "Caption", "Discard changes"},
    {"TfmEditProject", "btSave", "Caption", "Save changes"},
    {"TfmEditProject", "btDeleteDayGroup", "Caption", "Delete"},
    {"TfmEditProject", "gbTimeTable", "Caption", "Time properties"},
    {"TfmEditProject", "gbNewEntry", "Caption", "New entry"},
    {"TfmEditProject", "", "Caption", "Project options"},
    {"TfmEditProject", "gbStandardColor", "Caption", "Default color"},

    // TfmEditStations
    {"TfmEditStations", "btSave", "Caption", "Save changes"},
    {"TfmEditStations", "", "Caption", "Edit stations"},
    {"TfmEditStations", "stStationEdit", "Caption", "Edit station details"},
    {"TfmEditStations", "lStations", "Caption", "Stations:"},
    {"TfmEditStations", "gbStationEdit", "Caption", "Edit station"},
    {"TfmEditStations", "leStationName", "EditLabel.Caption", "Name of station"},
    {"TfmEditStations", "btNewStation", "Caption", "New"},
    {"TfmEditStations", "cbStationNewLineClear", "Caption", "Start new recall list"},
    {"TfmEditStations", "btCancel", "Caption", "Close without save"},
    {"TfmEditStations", "btClose", "Caption", "Close window"},
    {"TfmEditStations", "btStationEdit", "Caption", "Edit"},
    {"TfmEditStations", "btStationDelete", "Caption", "Delete"},
    {"TfmEditStations", "cbStationNewLine", "Caption", "Remember for new line"},

    // TfmEditLines
    {"TfmEditLines", "lLines", "Caption", "Lines:"},
    {"TfmEditLines", "btSave", "Caption", "Save changes"},
    {"TfmEditLines", "lStationList", "Caption", "Stations:"},
    {"TfmEditLines", "leLineName", "EditLabel.Caption", "Name of line:"},
    {"TfmEditLines", "lLineColor", "Caption", "Line color"},
    {"TfmEditLines", "", "Caption", "Edit lines"},
    {"TfmEditLines", "cbStandardColor", "Caption", "Standard"},
    {"TfmEditLines", "gbLineEdit", "Caption", "Edit line"},
    {"TfmEditLines", "btLineDelete", "Caption", "Delete"},
    {"TfmEditLines", "stLineEdit", "Caption", "Edit line details"},
    {"TfmEditLines", "btClose", "Caption", "Close window"},
    {"TfmEditLines", "btLineEdit", "Caption", "Edit"},
    {"TfmEditLines", "btCancel", "Caption", "Close without save"},
    {"TfmEditLines", "btNewLine", "Caption", "New"},

    // TfmEditLineStations
    {"TfmEditLineStations", "gbLineAssign", "Caption", "Assign stations"},
    {"TfmEditLineStations", "", "Caption", "Assign stations to line"},
    {"TfmEditLineStations", "rbNewStations", "Caption", "New stations"},
    {"TfmEditLineStations", "btCancel", "Caption", "Close without save"},
    {"TfmEditLineStations", "btDeleteStation", "Caption", "Delete"},
    {"TfmEditLineStations", "lLinien", "Caption", "Lines"},
    {"TfmEditLineStations", "gbLineStations", "Caption", "Assigned stations"},
    {"TfmEditLineStations", "btSelectAllStations", "Caption", "Select all"},
    {"TfmEditLineStations", "rbAllStations", "Caption", "All stations"},
    {"TfmEditLineStations", "btSave", "Caption", "Save changes"},
    {"TfmEditLineStations", "gbStations", "Caption", "Existing stations"},
    {"TfmEditLineStations", "btClose", "Caption", "Close window"},
    {"TfmEditLineStations", "lLineName", "Caption", "Line"},

    // TfmEditTimeTable
    {"TfmEditTimeTable", "sbDeleteColumn", "Caption", "Delete column"},
    {"TfmEditTimeTable", "lDays", "Caption", "Days:"},
    {"TfmEditTimeTable", "bbWebCopy", "Caption", "Import HTML"},
    {"TfmEditTimeTable", "btSave", "Caption", "Save changes"},
    {"TfmEditTimeTable", "lDirection", "Caption", "Direction:"},
    {"TfmEditTimeTable", "sbInsertColumn", "Caption", "Insert column"},
    {"TfmEditTimeTable", "sbPaste", "Caption", "Insert HTML selection"},
    {"TfmEditTimeTable", "btCancel", "Caption", "Close without save"},
    {"TfmEditTimeTable", "sbTimeTableDelete", "Caption", "Delete timetable"},
    {"TfmEditTimeTable", "lLinie", "Caption", "Line:"},
    {"TfmEditTimeTable", "", "Caption", "Edit timetable"},
    {"TfmEditTimeTable", "btClose", "Caption", "Close window"},
    {"TfmEditTimeTable", "btHelp", "Caption", "Help"},
    {"TfmEditTimeTable", "btTimeTableEdit", "Caption", "Edit timetable"},

    // TfmEditLineMapLines
    {"TfmEditLineMapLines", "", "Caption", "Line map editor"},
    {"TfmEditLineMapLines", "lLines", "Caption", "Lines"},
    {"TfmEditLineMapLines", "lStations", "Caption", "Stations"},
    {"TfmEditLineMapLines", "lMultiStations", "Caption", "Transfer stations"},
    {"TfmEditLineMapLines", "bbEditLine", "Caption", "Edit line"},
    {"TfmEditLineMapLines", "gbShow", "Caption", "Display"},
    {"TfmEditLineMapLines", "cbShowRaster", "Caption", "Grid"},
    {"TfmEditLineMapLines", "cbShowImage", "Caption", "Background image"},
    {"TfmEditLineMapLines", "cbShowLines", "Caption", "Lines"},
    {"TfmEditLineMapLines", "cbShowStations", "Caption", "Stations"},
    {"TfmEditLineMapLines", "cbShowMultipleStations", "Caption", "Transfer stations"},
    {"TfmEditLineMapLines", "lMultiStationAlign", "Caption", "Text alignment:"},
    {"TfmEditLineMapLines", "lMultiStationDirection", "Caption", "Text direction:"},
    {"TfmEditLineMapLines", "bbEditLineText", "Caption", "Edit line text"},
    {"TfmEditLineMapLines", "bbEditStations", "Caption", "Edit stations"},
    {"TfmEditLineMapLines", "bbEditMultiStations", "Caption", "Transfer stations"},
    {"TfmEditLineMapLines", "rbDraw", "Caption", "Draw"},
    {"TfmEditLineMapLines", "rbMove", "Caption", "Move"},
    {"TfmEditLineMapLines", "rbModify", "Caption", "Adapt"},
    {"TfmEditLineMapLines", "bbDeleteSection", "Caption", "Delete"},
    {"TfmEditLineMapLines", "bbDeleteAllSections", "Caption", "Delete all"},
    {"TfmEditLineMapLines", "cbLineDefaultColor", "Caption", "Line colour from preferences"},
    {"TfmEditLineMapLines", "cbVehicleDefaultColor", "Caption", "Vehicle colour from preferences"},
    {"TfmEditLineMapLines", "gbLinePrefsColors", "Caption", "Colours"},
    {"TfmEditLineMapLines", "lLinePrefsStepSize", "Caption", "Step size:"},
    {"TfmEditLineMapLines", "lStationPrefsStepSize", "Caption", "Step size:"},
    {"TfmEditLineMapLines", "gbStationPrefsStationMove", "Caption", "Move station"},
    {"TfmEditLineMapLines", "gbStationPrefsLineSections", "Caption", "Line sections"},
    {"TfmEditLineMapLines", "gbLineTextVisible", "Caption", "Visibility"},
    {"TfmEditLineMapLines", "gbLineTextLines", "Caption", "Colours"},
    {"TfmEditLineMapLines", "gbLineTextPosition", "Caption", "Shift"},
    {"TfmEditLineMapLines", "lLineTextPrefsTextPosition", "Caption", "Text position"},
    {"TfmEditLineMapLines", "bbSaveLine", "Caption", "Save changes"},
    {"TfmEditLineMapLines", "bbCancelLine", "Caption", "Close without saving"},
    {"TfmEditLineMapLines", "bbStationsArrange", "Caption", "Arrange stations"},
    {"TfmEditLineMapLines", "bbStationsDeleteAll", "Caption", "Delete all"},
    {"TfmEditLineMapLines", "rbStationOn", "Caption", "On"},
    {"TfmEditLineMapLines", "rbStationOff", "Caption", "Off"},
    {"TfmEditLineMapLines", "tcIndividualProperties", "Tabs[0]", "Current station"},
    {"TfmEditLineMapLines", "tcIndividualProperties", "Tabs[1]", "Current section"},
    {"TfmEditLineMapLines", "tcIndividualProperties", "Tabs[2]", "Sections of same alignment"},
    {"TfmEditLineMapLines", "cbStationDefaultProperties", "Caption", "Use default settings"},
    {"TfmEditLineMapLines", "eStationTextDistanceH", "EditLabel.Caption", "Horizontal distance:"},
    {"TfmEditLineMapLines", "eStationTextDistanceV", "EditLabel.Caption", "Vertical distance:"},
    {"TfmEditLineMapLines", "bbSaveStation", "Caption", "Save changes"},
    {"TfmEditLineMapLines", "bbCancelStations", "Caption", "Close without saving"},
    {"TfmEditLineMapLines", "cbLineTextVisibleDefaultProperties", "Caption", "Default settings"},
    {"TfmEditLineMapLines", "cbLineTextVisibleStart", "Caption", "Line start"},
    {"TfmEditLineMapLines", "cbLineTextVisibleEnd", "Caption", "Line end"},
    {"TfmEditLineMapLines", "cbLineTextColorDefaultProperties", "Caption", "Use default colours"},
    {"TfmEditLineMapLines", "cbLineTextDefaultLineColor", "Caption", "Text colour from line"},
    {"TfmEditLineMapLines", "cbLineTextDefaultLineBackgroundColor", "Caption",
     "Background colour from line"},
    {"TfmEditLineMapLines", "cbLineTextPosition", "Items[0]", "Line start"},
    {"TfmEditLineMapLines", "cbLineTextPosition", "Items[1]", "Line end"},
    {"TfmEditLineMapLines", "cbLineTextNoChange", "Caption", "No shift"},
    {"TfmEditLineMapLines", "eLineTextHorMove", "EditLabel.Caption", "Horizontal shift"},
    {"TfmEditLineMapLines", "eLineTextVerMove", "EditLabel.Caption", "Vertical shift"},
    {"TfmEditLineMapLines", "btSaveLineText", "Caption", "Save changes"},
    {"TfmEditLineMapLines", "btCancelLineText", "Caption", "Close without saving"},
    {"TfmEditLineMapLines", "cbMultiStationDefaultProperties", "Caption", "Use default settings"},
    {"TfmEditLineMapLines", "lMultiStationPosition", "Caption", "Text position to station:"},
    {"TfmEditLineMapLines", "eMultiStationTextDistanceH", "EditLabel.Caption", "Horizontal shift:"},
    {"TfmEditLineMapLines", "eMultiStationTextDistanceV", "EditLabel.Caption", "Vertical shift:"},
    {"TfmEditLineMapLines", "bbSaveMultiStations", "Caption", "Save changes"},
    {"TfmEditLineMapLines", "bbCancelMultiStations", "Caption", "Close without saving"},
    // TfmEditLineNetworkPlans
    {"TfmEditLineNetworkPlans", "lMapWidth", "Caption", "Width"},
    {"TfmEditLineNetworkPlans", "cbLineTextEnd", "Caption", "Line end"},
    {"TfmEditLineNetworkPlans", "cbLineTextStart", "Caption", "Line start"},
    {"TfmEditLineNetworkPlans", "lMultiStationsFont", "Caption", "Default font:"},
    {"TfmEditLineNetworkPlans", "lPreview", "Caption", "Preview:"},
    {"TfmEditLineNetworkPlans", "lLineWidth", "Caption", "Line width:"},
    {"TfmEditLineNetworkPlans", "cbMultiStationAutoPos", "Caption", "Automatic positioning"},
    {"TfmEditLineNetworkPlans", "lStationsDefaultPositioning", "Caption", "Default positioning:"},
    {"TfmEditLineNetworkPlans", "cbMultiStationRoundParallel", "Caption",
     "Rounded symbol for parallel lines with stations on the same level"},
    {"TfmEditLineNetworkPlans", "tsLines", "Caption", "Lines"},
    {"TfmEditLineNetworkPlans", "tsMultiStations", "Caption", "Transfer stations"},
    {"TfmEditLineNetworkPlans", "lLineTextBackgroundColor", "Caption", "Background color:"},
    {"TfmEditLineNetworkPlans", "cbBackgroundImageOn", "Caption", "Background image"},
    {"TfmEditLineNetworkPlans", "lStationsFont", "Caption", "Default font:"},
    {"TfmEditLineNetworkPlans", "cbLineTextOther", "Caption", "Other"},
    {"TfmEditLineNetworkPlans", "btLineMapDelete", "Caption", "Delete"},
    {"TfmEditLineNetworkPlans", "lMapFilename", "Caption", "File name"},
    {"TfmEditLineNetworkPlans", "lLinesTextDistancePixel", "Caption", "Pixel"},
    {"TfmEditLineNetworkPlans", "lMapWidthPixel", "Caption", "Pixel"},
    {"TfmEditLineNetworkPlans", "lLineColor", "Caption", "Color"},
    {"TfmEditLineNetworkPlans", "cbLineDefaultColor", "Caption",
     "Use the color of the line preferences"},
    {"TfmEditLineNetworkPlans", "lStationTextDistanceHPixel", "Caption", "Pixel"},
    {"TfmEditLineNetworkPlans", "lBackgroundColor", "Caption", "Background color"},
    {"TfmEditLineNetworkPlans", "cbLineTextDefaultBackgroundColor", "Caption",
     "Use line color for background"},
    {"TfmEditLineNetworkPlans", "btClose", "Caption", "Close window"},
    {"TfmEditLineNetworkPlans", "lLinesLineTextFont", "Caption", "Default font:"},
    {"TfmEditLineNetworkPlans", "gbLineLineText", "Caption", "Line text"},
    {"TfmEditLineNetworkPlans", "gbLineMapEdit", "Caption", "Line map preferences"},
    {"TfmEditLineNetworkPlans", "", "Caption", "Edit line maps"},
    {"TfmEditLineNetworkPlans", "gbLinesLine", "Caption", "Line"},
    {"TfmEditLineNetworkPlans", "cbLineTextDefaultColor", "Caption", "Use line color for text"},
    {"TfmEditLineNetworkPlans", "lMultiStationDistanceHPixel", "Caption", "Pixel"},
    {"TfmEditLineNetworkPlans", "btLineMapEdit", "Caption", "Edit"},
    {"TfmEditLineNetworkPlans", "lMultiStationDistanceH", "Caption", "Horizontal text offset:"},
    {"TfmEditLineNetworkPlans", "gbLinesVehicle", "Caption", "Vehicle"},
    {"TfmEditLineNetworkPlans", "lLinesLineWidthPixel", "Caption", "Pixel"},
    {"TfmEditLineNetworkPlans", "lVehicleColor", "Caption", "Vehicle color"},
    {"TfmEditLineNetworkPlans", "rgStationPosition", "Caption", "Position to the line"},
    {"TfmEditLineNetworkPlans", "lLinesTextPosition", "Caption", "Position:"},
    {"TfmEditLineNetworkPlans", "lLineTextColor", "Caption", "Text color:"},
    {"TfmEditLineNetworkPlans", "lStationTextDistanceVPixel", "Caption", "Pixel"},
    {"TfmEditLineNetworkPlans", "lMultiStationDirection", "Caption", "Text direction:"},
    {"TfmEditLineNetworkPlans", "lMultiStationAlign", "Caption", "Text alignment:"},
    {"TfmEditLineNetworkPlans", "lMapGridWidth", "Caption", "Grid width"},
    {"TfmEditLineNetworkPlans", "tsGeneral", "Caption", "Common"},
    {"TfmEditLineNetworkPlans", "lStationAlign", "Caption", "Text alignment to the station:"},
    {"TfmEditLineNetworkPlans", "lMultiStationDistanceVPixel", "Caption", "Pixel"},
    {"TfmEditLineNetworkPlans", "cbMultiStationTextInheritSelfPos", "Caption",
     "Text alignment as on page 'Stations' for stations at the same position"},
    {"TfmEditLineNetworkPlans", "cbMultiStationRoundSelfPos", "Caption",
     "Round symbol for stations at the same position"},
    {"TfmEditLineNetworkPlans", "lStationTextDistanceV", "Caption", "Vertical text offset:"},
    {"TfmEditLineNetworkPlans", "lLineTextDistance", "Caption", "Text distance:"},
    {"TfmEditLineNetworkPlans", "tsStations", "Caption", "Stations"},
    {"TfmEditLineNetworkPlans", "lMapHeight", "Caption", "Height"},
    {"TfmEditLineNetworkPlans", "lStationDirection", "Caption", "Text direction:"},
    {"TfmEditLineNetworkPlans", "btCancel", "Caption", "Close without save"},
    {"TfmEditLineNetworkPlans", "lLines", "Caption", "Line maps:"},
    {"TfmEditLineNetworkPlans", "lMultiStationPosition", "Caption",
     "Text position to the station:"},
    {"TfmEditLineNetworkPlans", "btNewLineMap", "Caption", "New"},
    {"TfmEditLineNetworkPlans", "bbLineMapWork", "Caption", "Edit line map"},
    {"TfmEditLineNetworkPlans", "lMapName", "Caption", "Name"},
    {"TfmEditLineNetworkPlans", "btSave", "Caption", "Save changes"},
    {"TfmEditLineNetworkPlans", "btLineMapPrint", "Caption", "Output line map (print + save)"},
    {"TfmEditLineNetworkPlans", "rgStationPosition", "Items[1]", "Below"},
    {"TfmEditLineNetworkPlans", "rgStationPosition", "Items[0]", "Above"},
    {"TfmEditLineNetworkPlans", "cbStationAlign", "Items[1]", "Center"},
    {"TfmEditLineNetworkPlans", "lStationTextDistanceH", "Caption", "Horizontal placement:"},
    {"TfmEditLineNetworkPlans", "cbStationAlign", "Items[0]", "Left"},
    {"TfmEditLineNetworkPlans", "cbStationAlign", "Items[2]", "Right"},
    {"TfmEditLineNetworkPlans", "lMultiStationDistanceV", "Caption", "Vertical text offset:"},
    {"TfmEditLineNetworkPlans", "lMapHeightPixel", "Caption", "Pixel"},
    {"TfmEditLineNetworkPlans", "lMapGridWidthPixel", "Caption", "Pixel"},

    // TfmPrintLineMap
    {"TfmPrintLineMap", "leHeight", "EditLabel.Caption", "Height (pixel)"},
    {"TfmPrintLineMap", "cbShowStations", "Caption", "Stations"},
    {"TfmPrintLineMap", "cbShowMultipleStations", "Caption", "Transfer stations"},
    {"TfmPrintLineMap", "btClose", "Caption", "Close window"},
    {"TfmPrintLineMap", "tbPrint", "Hint", "Print"},
    {"TfmPrintLineMap", "gbShow", "Caption", "View"},
    {"TfmPrintLineMap", "leWidth", "EditLabel.Caption", "Width (pixel)"},
    {"TfmPrintLineMap", "tbSave", "Hint", "Save"},
    {"TfmPrintLineMap", "cbBackgroundImage", "Caption", "Background image"},
    {"TfmPrintLineMap", "cbShowRaster", "Caption", "Grid"},
    {"TfmPrintLineMap", "cbShowLines", "Caption", "Lines"},
    {"TfmPrintLineMap", "cbShowImage", "Caption", "Background image"},
    {"TfmPrintLineMap", "", "Caption", "Line map output"},
    {"TfmPrintLineMap", "tbCopy", "Hint", "Copy"},
    {"TfmPrintLineMap", "leZoomFactor", "EditLabel.Caption", "Zoom factor: (%)"},
    {"TfmPrintLineMap", "bbPrintPreview", "Caption", "Print preview"},
    {"TfmPrintLineMap", "bbRefreshPreview", "Caption", "Update preview"},
    {"TfmPrintLineMap", "tbClear", "Hint", "Delete Preview"},
    {"TfmPrintLineMap", "lMapFilename", "Caption", "File name:"},

    // TfmWebCopy
    {"TfmWebCopy", "leURL", "EditLabel.Caption", "Web URL"},
    {"TfmWebCopy", "cbAction", "Items[1]", "Duplicate"},
    {"TfmWebCopy", "btPaste", "Caption", "Paste HTML"},
    {"TfmWebCopy", "cbActionArea", "Items[1]", "Column"},
    {"TfmWebCopy", "tsTableGrid", "Caption", "Copy table"},
    {"TfmWebCopy", "cbAction", "Items[0]", "Insert"},
    {"TfmWebCopy", "cbActionArea", "Items[0]", "Row"},
    {"TfmWebCopy", "btAction", "Caption", "Perform action"},
    {"TfmWebCopy", "btCopy", "Caption", "Copy HTML"},
    {"TfmWebCopy", "btSelCopy", "Caption", "Copy selected data to clipboard"},
    {"TfmWebCopy", "", "Caption", "Timetable copy area"},
    {"TfmWebCopy", "tsWebsite", "Caption", "Website"},
    {"TfmWebCopy", "btShowURL", "Caption", "Open website"},
    {"TfmWebCopy", "cbAction", "Items[2]", "Delete"},
    // TfmQuery
    {"TfmQuery", "lStart", "Caption", "Start:"},
    {"TfmQuery", "sdConnections", "Filter", "Text file (*.txt)|*.TXT"},
    {"TfmQuery", "lDay", "Caption", "Day:"},
    {"TfmQuery", "lProgressBarSearchTime", "Caption", "Search time"},
    {"TfmQuery", "lDepth", "Caption", "Search depth:"},
    {"TfmQuery", "lProgressBarSearchDepth", "Caption", "Search depth"},
    {"TfmQuery", "bCancelSearch", "Caption", "Cancel"},
    {"TfmQuery", "cbMaxSearchTime", "Items",
     "\"1 second\",\"5 seconds\",\"15 seconds\",\"30 seconds\",\"1 minute\",\"2 minutes\","
     "\"5 minutes\",\"10 minutes\",\"30 minutes\",\"1 hour\",\"2 hours\",\"5 hours\","
     "\"Unlimited\""},
    {"TfmQuery", "tsQuery", "Caption", "Timetable information"},
    {"TfmQuery", "lMaxTime", "Caption", "Maximum search time"},
    {"TfmQuery", "lMax", "Caption", "Maximum"},
    {"TfmQuery", "lFrom", "Caption", "Departure:"},
    {"TfmQuery", "lEnd", "Caption", "Target:"},
    {"TfmQuery", "btStartQuery", "Caption", "Start query"},
    {"TfmQuery", "tbSave", "Hint", "Save"},
    {"TfmQuery", "lTransfer", "Caption", "Maximum transfers:"},
    {"TfmQuery", "lConnectionsView", "Caption", "Show connections"},
    {"TfmQuery", "tbGraphicSchedule", "Hint", "Graphic Schedule"},
    {"TfmQuery", "tbPrint", "Hint", "Print"},
    {"TfmQuery", "tbBarChart", "Hint", "Bar Chart"},
    {"TfmQuery", "tbTableView", "Hint", "Connection timetable"},
    // TfmQueryOptions
    {"TfmQueryOptions", "gbSelfLineWay", "Caption",
     "Connections on the same lines arriving at the same time"},
    {"TfmQueryOptions", "rbDetailLongest", "Caption",
     "Connection with the longest riding time (without time for changes)"},
    {"TfmQueryOptions", "rbDetailDifferentDepartureFirst", "Caption",
     "At the first leg whose departure differs: the connection that leaves earlier"},
    {"TfmQueryOptions", "rbDetailDifferentDepartureLast", "Caption",
     "At the first leg whose departure differs: the connection that leaves later"},
    {"TfmQueryOptions", "rbDetailEasyTransfer", "Caption",
     "Preferably a connection with changes of at least"},
    {"TfmQueryOptions", "rbDetailDifferentArrivalLast", "Caption",
     "At the first leg whose arrival differs: the connection that arrives later"},
    {"TfmQueryOptions", "lDetailEasyTransfer", "Caption", "minutes"},
    {"TfmQueryOptions", "btSetDefault", "Caption", "Restore defaults"},
    {"TfmQueryOptions", "rbDifferentAndDifferent", "Caption",
     "Show one connection per departure time"},
    {"TfmQueryOptions", "rbAllAndAll", "Caption", "Show all connections"},
    {"TfmQueryOptions", "cbMultiplePassStationsVisit", "Caption",
     "Show connections that stop at a station more than once"},
    {"TfmQueryOptions", "rbDifferentAndAll", "Caption",
     "Among connections with the same transfer stations, show one per departure time"},
    {"TfmQueryOptions", "gbDifferentStationsDetailOption", "Caption",
     "Choice among several connections found"},
    {"TfmQueryOptions", "cbMultipleCoursesVisit", "Caption",
     "Show connections that ride the same trip more than once"},
    {"TfmQueryOptions", "cbRedundantCoursesVisit", "Caption",
     "Show connections with redundant courses"},
    {"TfmQueryOptions", "cbMultipleTransferStationsVisit", "Caption",
     "Show connections that change at the same station more than once"},
    {"TfmQueryOptions", "cbMultipleLinesVisit", "Caption",
     "Show connections that use the same line more than once"},
    {"TfmQueryOptions", "rbDetailShortest", "Caption",
     "Connection with the shortest riding time (without time for changes)"},
    {"TfmQueryOptions", "rbLastAndAll", "Caption",
     "Among connections with the same transfer stations, show the latest"},
    {"TfmQueryOptions", "rbLastAndLast", "Caption", "Show the latest connection"},
    {"TfmQueryOptions", "rbDetailDifferentArrivalFirst", "Caption",
     "At the first leg whose arrival differs: the connection that arrives earlier"},
    {"TfmQueryOptions", "", "Caption", "Connection Filter"},
    {"TfmQueryOptions", "gbGeneralSettings", "Caption", "General"},
    {"TfmQueryOptions", "cbExactSearch", "Caption", "Exact search (fastest connections)"},

    // TfmConnectionTable
    {"TfmConnectionTable", "cbInvers", "Caption", "Light colors inverse"},
    {"TfmConnectionTable", "sdConnectionTable", "Filter", "JPEG graphic (*.jpg)|*.jpg"},
    {"TfmConnectionTable", "cbShowLine", "Caption", "Draw connecting lines"},
    {"TfmConnectionTable", "tbSave", "Hint", "Save"},
    {"TfmConnectionTable", "tbPrint", "Hint", "Print"},
    {"TfmConnectionTable", "cbLineColors", "Caption", "Use line colors"},
    {"TfmConnectionTable", "lMaxConnections", "Caption", "Number of connections"},

    // TfmConnectionBar
    {"TfmConnectionBar", "cbFillBar", "Caption", "Colored bar"},
    {"TfmConnectionBar", "lBarSpacing", "Caption", "Bar spacing"},
    {"TfmConnectionBar", "lBarWidth", "Caption", "Bar width"},
    {"TfmConnectionBar", "tbPrint", "Hint", "Print"},
    {"TfmConnectionBar", "sdBarChart", "Filter", "JPEG grafic (*.jpg)|*.jpg"},
    {"TfmConnectionBar", "lChartAreaWidth", "Caption", "Draw area width"},
    {"TfmConnectionBar", "lMaxConnections", "Caption", "Number of connections"},
    {"TfmConnectionBar", "tbSave", "Hint", "Save"},
    {"TfmConnectionBar", "cbLineName", "Caption", "Show line name"},

    // TfmGraphicSchedule
    {"TfmGraphicSchedule", "cbLineColorsForLinesOutside", "Caption", "Line border"},
    {"TfmGraphicSchedule", "cbGraphicScheduleColors", "Items",
     "\"Background\", \"Station text\", \"Time text\", \"Station lines\", \"Time lines\", "
     "\"Time inter steps\", \"Start point\", \"Start point border\", \"End point\", "
     "\"End point border\", \"Lines\", \"Lines border\""},
    {"TfmGraphicSchedule", "lGraphicScheduleWidth", "Caption", "Draw area width"},
    {"TfmGraphicSchedule", "lGraphicScheduleHeight", "Caption", "Draw area height"},
    {"TfmGraphicSchedule", "cbLineColorsForStart", "Caption", "Start point"},
    {"TfmGraphicSchedule", "cbLineColorsForLines", "Caption", "Lines"},
    {"TfmGraphicSchedule", "tbSave", "Hint", "Save"},
    {"TfmGraphicSchedule", "tbPrint", "Hint", "Print"},
    {"TfmGraphicSchedule", "cbLineColorsForEnd", "Caption", "End point"},
    {"TfmGraphicSchedule", "lGraphicScheduleLineWidth", "Caption", "Line width"},
    {"TfmGraphicSchedule", "lMaxConnections", "Caption", "Number of connections"},
    {"TfmGraphicSchedule", "gbUseLineColors", "Caption", "Use line colors"},
    {"TfmGraphicSchedule", "lGraphicScheduleColors", "Caption", "Colors"},
    {"TfmGraphicSchedule", "cbLineColorsForEndOutside", "Caption", "End point border"},
    {"TfmGraphicSchedule", "cbLineColorsForStartOutside", "Caption", "Start point border"},
};

// Returns true only when the named control exists and the chosen setter reports success; the
// result decides whether ApplyEnglishTexts lists the entry as unresolved. Property keys are
// matched exactly and case-sensitively, so a key written as "caption" would fall through to the
// final false.
bool applyEntry(QWidget* window, const EnglishText& entry) {
    // The table holds UTF-8 C strings, so each field is converted before it is compared or
    // searched; an empty control string becomes an empty QString, which selects the window itself
    // on the next line.
    const QString controlName = QString::fromUtf8(entry.control);
    // findChild searches the window's whole object tree, not only its direct children, and returns
    // a single match, so only one of two same-named controls in a window would get the text.
    // Example: {"TDlgFirstSave", "", "Caption", "Remark"} has no control name, so the caption goes
    // on the dialog window.
    QObject* control = controlName.isEmpty() ? window : window->findChild<QObject*>(controlName);
    // A control missing from the window makes this entry unresolved without stopping the run; the
    // remaining entries are still applied.
    if (!control)
        return false;
    // Property key and text are converted only once the control is known, so an entry for a
    // missing control costs just the lookup.
    const QString property = QString::fromUtf8(entry.property);
    const QString text = QString::fromUtf8(entry.text);

    // Indexed keys such as Items[2] or Tabs[0] set one entry of a list or tab control. The pattern
    // is anchored at both ends, so the bare key Items does not match here and reaches the
    // whole-list branch further down; the expression is compiled on the first call and then
    // reused.
    static const QRegularExpression indexed(QStringLiteral("^(Items|Tabs)\\[(\\d+)\\]$"));
    // hasMatch is false for Caption, Hint and every other unindexed key, and those keys fall
    // through to the exact comparisons below.
    const QRegularExpressionMatch match = indexed.match(property);
    if (match.hasMatch()) {
        // Example: for {"TfmUpdatePrefs", "rgAutoSearch", "Items[2]", "Weekly"} the captures are
        // "Items" and "2", so index is 2 and setControlItem receives (control, 2, "Weekly"). The
        // index is not checked against the control's item count here; only the setter's return
        // value tells whether it was applied.
        const int index = match.captured(2).toInt();
        // Only two prefixes can match the pattern, so anything that is not Items is Tabs. Example:
        // {"TfmEditLineMapLines", "tcIndividualProperties", "Tabs[1]", "Current section"} goes to
        // setControlTab with index 1.
        return match.captured(1) == QLatin1String("Items") ? setControlItem(control, index, text)
                                                           : setControlTab(control, index, text);
    }
    // The remaining keys are compared one by one; each key maps to exactly one setter and the
    // first match returns, so the order of these tests does not change the outcome.
    if (property == QLatin1String("Caption"))
        return setControlCaption(control, text);
    // Hint entries belong to tool buttons such as sbSave and sbOpen on TfmMain and tbPrint on
    // several output windows.
    if (property == QLatin1String("Hint"))
        return setControlHint(control, text);
    // The filter is passed as it stands, for example "Text file (*.txt)|*.TXT"; no splitting at
    // the bar happens here.
    if (property == QLatin1String("Filter"))
        return setControlFilter(control, text);
    // The whole list is built from one string of quoted items. Example: the TfmQuery entry for
    // cbMaxSearchTime yields 13 items, from "1 second" to "Unlimited". The TfmGraphicSchedule
    // colour list yields 12, and the blanks after its commas fall outside the quotes and are
    // dropped.
    if (property == QLatin1String("Items"))
        return setControlItems(control, parseQuotedItems(text));
    // Text entries go to setControlText, as with the initial name "vehicle" of eImageName in
    // TfmWebsiteVehicle or the long remark of mInfo in TDlgFirstSave.
    if (property == QLatin1String("Text"))
        return setControlText(control, text);
    // This is the only setter that receives the window as well as the control found in it.
    if (property == QLatin1String("EditLabel.Caption"))
        return setControlEditLabel(window, control, text);
    // This line is reached only by a key outside the comparisons above. Every key present in the
    // table (Caption, Hint, Text, Filter, Items, Items[n], Tabs[n], EditLabel.Caption) ends in a
    // setter, so false here means a key was added to the table without a branch.
    return false;
}

} // namespace

// Gives read access to the whole table in its written order. The list is a namespace-scope
// constant, so the reference stays valid for the life of the program and callers cannot change
// entries through it.
const QList<EnglishText>& englishTexts() {
    return kEnglishTexts;
}

// Reduces a window's Qt class name to the unqualified form used in the table's first field. The
// name comes from the meta-object, so a window class must carry its own Q_OBJECT; otherwise the
// nearest base class that has one is reported, and that window's entries are never matched.
QString windowClassName(const QWidget* window) {
    // window must not be null; ApplyEnglishTexts calls this only after its null check.
    const QString name = QString::fromLatin1(window->metaObject()->className());
    // Example: "ruvitrax::TfmMain" has its last "::" at index 8, so mid(10) gives "TfmMain". A
    // class outside any namespace has no "::", lastIndexOf gives -1 and the name is returned
    // whole. With nested namespaces only the part after the last "::" is kept.
    const qsizetype colons = name.lastIndexOf(QStringLiteral("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

// Extracts every double-quoted run from text, in order, and ignores whatever lies between the
// runs, such as commas and blanks. There is no escape for a quote inside an item. Text without any
// quotes gives an empty list, and two adjacent quotes give one empty item. Example: the string
// "a", "b" yields the two items a and b.
QStringList parseQuotedItems(const QString& text) {
    QStringList items;
    // [^"]* stops at the next quote, so each match ends at its own closing quote and the search
    // resumes after it; an unpaired last quote starts no item.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    // Only the first capture group is kept, so the surrounding quotes are never part of an item.
    for (const QRegularExpressionMatch& match : quoted.globalMatch(text))
        items.append(match.captured(1));
    return items;
}

// Returns the identifier window.control.property of each entry that could not be applied, in table
// order; an empty list means every entry whose window was given found its control and setter.
// Entries for a window class absent from windows are skipped without being reported, so a subset
// of the windows may be passed. Example: a failing hint of sbSave on TfmMain is reported as
// TfmMain.sbSave.Hint, and a failing window caption of TDlgFirstSave as TDlgFirstSave..Caption,
// with the control part empty.
QStringList ApplyEnglishTexts(const QList<QWidget*>& windows) {
    // The class index lets each table entry find its window with one hash lookup instead of a scan
    // of windows.
    QHash<QString, QWidget*> byClass;
    // Null pointers in the list are skipped. When two windows share a class name, insert replaces
    // the earlier one, so only the last of them in windows receives the texts.
    for (QWidget* window : windows)
        if (window)
            byClass.insert(windowClassName(window), window);

    QStringList unresolved;
    // The table is walked in its written order, so when two entries target the same property of
    // the same control, the later one is applied last and its text stays.
    for (const EnglishText& entry : kEnglishTexts) {
        // The class name must match exactly; value() returns nullptr for a class with no window,
        // and the next test then skips the entry.
        QWidget* window = byClass.value(QString::fromUtf8(entry.window));
        if (!window)
            continue;
        // A failed entry is recorded and the loop goes on to the next one. Calling this again
        // applies every entry anew.
        if (!applyEntry(window, entry))
            unresolved.append(QStringLiteral("%1.%2.%3")
                                  .arg(QString::fromUtf8(entry.window),
                                       QString::fromUtf8(entry.control),
                                       QString::fromUtf8(entry.property)));
    }
    // The caller decides what to do with the list; startUp writes each identifier as a warning.
    return unresolved;
}

} // namespace ruvitrax
