/*
 * Renders one line map as an image at a chosen zoom and pixel size, shows it as a preview, and
 * saves, prints or copies it. A non-spontaneous show runs FormShow: it loads the map named by
 * lineMapName_ into aktMapPrefs_ and content_, resets the output size when the map's size has
 * changed, and draws a preview. Edits to zoom, width and height all go through takeOutputSize,
 * which keeps actZoomFactor_, actMapWidth_ and actMapHeight_ together. drawOptions() collects
 * those sizes, the layer bits and the background override for the preview, the file export and the
 * printout alike. The output buttons are enabled only after a preview has rendered, and hiding the
 * window clears the image and disables them again.
 */
#include "gui/linemap/print_linemap.h"

#include "gui/app/update_settings.h"
#include "gui/editors/editor_controls.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/key_filters.h"
#include "gui/ui/modal_runner.h"
#include "linemap/line_map_export.h"
#include "linemap/output_size.h"
#include "linemap/output_status.h"
#include "store/lookups.h"
#include "store/project_paths.h"
#include "util/messages.h"
#include "util/picture_export.h"
#include "util/project_places.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace ruvitrax {

namespace {

// Side length of the blank white image that replaces the preview when it is cleared.
constexpr int kClearedImageSize = 10;
// Resolution assumed for a map pixel when printOn converts it to printer dots.
constexpr double kScreenDpi = 96.0;

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A tool button with the theme's icon (the style's where the theme has none) and its hint
// written beside it.
QToolButton* makeToolButton(QWidget* parent, const char* name, const char* themeIcon,
                            QStyle::StandardPixmap fallback, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(
        QIcon::fromTheme(QString::fromLatin1(themeIcon), parent->style()->standardIcon(fallback)));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(hint);
    button->setText(hint);
    return button;
}

QString zoomText(double factor) {
    return QLocale().toString(factor * 100.0, 'g', 15);
}

// A number in the locale's format; a full stop is taken too, as people type it either way.
std::optional<double> readDecimal(const QString& text) {
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    // Only reached when the locale can't read the text: commas become points and the C locale
    // parses it, so "12,5" and "12.5" both give 12.5 here.
    if (!ok)
        value = QLocale::c().toDouble(QString(text).replace(u',', u'.'), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// Builds the controls and the layout and wires the handlers. It ends with the output buttons
// disabled, because no image exists yet.
TfmPrintLineMap::TfmPrintLineMap(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPrintLineMap"));
    setWindowTitle(QStringLiteral("Liniennetzplan ausgeben"));
    dlgSave =
        new FileDialogSettings(this, QStringLiteral("dlgSave"), FileDialogSettings::Mode::Save);
    dlgSave->defaultExt = QStringLiteral("jpg");
    // With this set, the saved name's extension follows the file type chosen in the dialog; "jpg"
    // is used when nothing else applies.
    dlgSave->extensionFollowsFilter = true;
    // Pairs of description and pattern, separated by '|'.
    dlgSave->filter = QStringLiteral("BMP (*.bmp)|*.bmp|JPEG-Grafik (*.jpg)|*.jpg; *.jpeg|"
                                     "PNG (*.png)|*.png|SVG (*.svg)|*.svg|PDF (*.pdf)|*.pdf");
    dlgBackgroundImage = new FileDialogSettings(this, QStringLiteral("dlgBackgroundImage"),
                                                FileDialogSettings::Mode::Open);
    dlgBackgroundImage->filter = QStringLiteral(
        "Bitmaps (*.bmp)|*.bmp|JPEG (*.jpg, *.jpeg)|*.jpg; *.jpeg|GIF (*.gif)|*.gif");

    tbSave = makeToolButton(this, "tbSave", "document-save", QStyle::SP_DialogSaveButton,
                            QStringLiteral("Speichern"));
    tbPrint = makeToolButton(this, "tbPrint", "document-print", QStyle::SP_FileDialogDetailedView,
                             QStringLiteral("Drucken"));
    tbCopy = makeToolButton(this, "tbCopy", "edit-copy", QStyle::SP_FileDialogContentsView,
                            QStringLiteral("Kopieren"));
    tbClear = makeToolButton(this, "tbClear", "edit-clear", QStyle::SP_TrashIcon,
                             QStringLiteral("Vorschau löschen"));
    bbPrintPreview = makeButton(this, "bbPrintPreview", QStringLiteral("Druckvorschau"));

    QLabel* zoomLabel = nullptr;
    QLabel* widthLabel = nullptr;
    QLabel* heightLabel = nullptr;
    leZoomFactor =
        makeLabelledEdit(this, "leZoomFactor", QStringLiteral("Zoomfaktor: (%)"), &zoomLabel);
    leWidth = makeLabelledEdit(this, "leWidth", QStringLiteral("Breite (Pixel)"), &widthLabel);
    leHeight = makeLabelledEdit(this, "leHeight", QStringLiteral("Höhe (Pixel)"), &heightLabel);
    // The zoom starts at 100 percent; FormShow later overwrites all three fields through
    // showOutputSize.
    leZoomFactor->setText(QStringLiteral("100"));
    for (QLineEdit* field : {leZoomFactor, leWidth, leHeight})
        field->setMaximumWidth(110);
    // Typing is restricted: decimals for the zoom, unsigned integers for the pixel sizes.
    installKeyFilters(leZoomFactor, {KeyFilter::Decimal});
    installKeyFilters(leWidth, {KeyFilter::UnsignedInteger});
    installKeyFilters(leHeight, {KeyFilter::UnsignedInteger});

    cbBackgroundImage = makeCheckBox(this, "cbBackgroundImage", QStringLiteral("Hintergrundbild"));
    lMapFilename = makeLabel(this, "lMapFilename", QStringLiteral("Dateiname:"));
    eBackgroundImage = new QLineEdit(this);
    eBackgroundImage->setObjectName(QStringLiteral("eBackgroundImage"));
    // Read-only, so a path can only get here through sbBackgroundImageClick, which accepts only
    // the listed picture types.
    eBackgroundImage->setReadOnly(true);
    lMapFilename->setBuddy(eBackgroundImage);
    sbBackgroundImage = new QToolButton(this);
    sbBackgroundImage->setObjectName(QStringLiteral("sbBackgroundImage"));
    sbBackgroundImage->setText(QStringLiteral("..."));

    auto* gbShow = makeGroupBox(this, "gbShow", QStringLiteral("Anzeige"));
    cbShowRaster = makeCheckBox(gbShow, "cbShowRaster", QStringLiteral("Raster"));
    cbShowImage = makeCheckBox(gbShow, "cbShowImage", QStringLiteral("Hintergrundbild"));
    cbShowLines = makeCheckBox(gbShow, "cbShowLines", QStringLiteral("Linien"));
    cbShowStations = makeCheckBox(gbShow, "cbShowStations", QStringLiteral("Stationen"));
    cbShowMultipleStations =
        makeCheckBox(gbShow, "cbShowMultipleStations", QStringLiteral("Umsteige- Stationen"));
    auto* showColumn = new QVBoxLayout(gbShow);
    for (QCheckBox* box :
         {cbShowRaster, cbShowImage, cbShowLines, cbShowStations, cbShowMultipleStations})
        showColumn->addWidget(box);
    bbRefreshPreview =
        makeButton(this, "bbRefreshPreview", QStringLiteral("Vorschau aktualisieren"));

    iPreview = new QLabel;
    iPreview->setObjectName(QStringLiteral("iPreview"));
    iPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sbPreview = new QScrollArea(this);
    sbPreview->setObjectName(QStringLiteral("sbPreview"));
    sbPreview->setWidget(iPreview);
    // The label keeps the image's own size, so a large map gets scroll bars instead of being
    // squeezed.
    sbPreview->setWidgetResizable(false);
    sbPreview->setBackgroundRole(QPalette::Dark);

    stImageSize = makeLabel(this, "stImageSize", QString());
    stImageMemory = makeLabel(this, "stImageMemory", QString());
    stImageSize->setMinimumWidth(200);
    stImageMemory->setMinimumWidth(50);
    for (QLabel* panel : {stImageSize, stImageMemory})
        panel->setFrameShape(QFrame::StyledPanel);
    btClose = makeButton(this, "btClose", QStringLiteral("Fenster schließen"));

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{tbSave, tbPrint, tbCopy, tbClear})
        tools->addWidget(w);
    tools->addSpacing(12);
    tools->addWidget(bbPrintPreview);
    tools->addStretch();

    auto* sizes = new QGridLayout;
    sizes->addWidget(zoomLabel, 0, 0);
    sizes->addWidget(leZoomFactor, 1, 0);
    sizes->addWidget(widthLabel, 2, 0);
    sizes->addWidget(leWidth, 3, 0);
    sizes->addWidget(heightLabel, 4, 0);
    sizes->addWidget(leHeight, 5, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(eBackgroundImage, 1);
    fileRow->addWidget(sbBackgroundImage);
    auto* side = new QVBoxLayout;
    side->addLayout(sizes);
    side->addSpacing(8);
    side->addWidget(cbBackgroundImage);
    side->addWidget(lMapFilename);
    side->addLayout(fileRow);
    side->addSpacing(8);
    side->addWidget(gbShow);
    side->addWidget(bbRefreshPreview);
    side->addStretch();
    auto* sideHolder = new QWidget(this);
    sideHolder->setLayout(side);
    sideHolder->setFixedWidth(220);

    auto* middle = new QHBoxLayout;
    middle->addWidget(sbPreview, 1);
    middle->addWidget(sideHolder);
    auto* status = new QHBoxLayout;
    status->addWidget(stImageSize);
    status->addWidget(stImageMemory, 1);
    status->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(middle, 1);
    layout->addLayout(status);
    resize(1120, 720);

    connect(leZoomFactor, &QLineEdit::editingFinished, this, &TfmPrintLineMap::leZoomFactorExit);
    connect(leWidth, &QLineEdit::editingFinished, this, &TfmPrintLineMap::leWidthExit);
    connect(leHeight, &QLineEdit::editingFinished, this, &TfmPrintLineMap::leHeightExit);
    connect(cbBackgroundImage, &QCheckBox::clicked, this, &TfmPrintLineMap::cbBackgroundImageClick);
    connect(sbBackgroundImage, &QToolButton::clicked, this,
            &TfmPrintLineMap::sbBackgroundImageClick);
    // Connects each layer check box to its bit. The lambda captures copies of box and element, so
    // each connection toggles its own layer.
    const std::pair<QCheckBox*, TShowElement> layers[] = {
        {cbShowRaster, SHOW_RASTER},
        {cbShowImage, SHOW_IMAGE},
        {cbShowLines, SHOW_LINES},
        {cbShowStations, SHOW_STATIONS},
        {cbShowMultipleStations, SHOW_MULTIPLE_STATIONS}};
    for (const auto& [box, element] : layers)
        connect(box, &QCheckBox::clicked, this,
                [this, b = box, e = element] { showElementClicked(b, e); });
    connect(bbRefreshPreview, &QPushButton::clicked, this, &TfmPrintLineMap::bbRefreshPreviewClick);
    connect(tbSave, &QToolButton::clicked, this, &TfmPrintLineMap::tbSaveClick);
    connect(tbPrint, &QToolButton::clicked, this, &TfmPrintLineMap::tbPrintClick);
    connect(tbCopy, &QToolButton::clicked, this, &TfmPrintLineMap::tbCopyClick);
    connect(tbClear, &QToolButton::clicked, this, &TfmPrintLineMap::tbClearClick);
    connect(bbPrintPreview, &QPushButton::clicked, this, &TfmPrintLineMap::bbPrintPreviewClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    enableOutput(false);
}

// Only program-driven shows reload the map; spontaneous shows from the window system, such as
// restoring a minimised window, keep the current preview.
void TfmPrintLineMap::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// A program-driven hide replaces the possibly huge image with the small blank one.
void TfmPrintLineMap::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        clearImage();
}

void TfmPrintLineMap::FormShow() {
    // The hints are the buttons' words, in the language the texts were set in.
    for (QToolButton* button : {tbSave, tbPrint, tbCopy, tbClear})
        button->setText(button->toolTip());
    // The map is found by its name. If loading fails, the error is shown and content_ is emptied,
    // so drawing goes on with nothing. Reported problems only warn; the loaded content is kept.
    aktLineMapID_ = LineMapIdByName(lineMapName_);
    QString error;
    if (!LoadLineMapForDrawing(aktLineMapID_, aktMapPrefs_, content_, &error)) {
        ShowMessage(error);
        content_ = LineMapContent();
    } else if (const QString problems = LineMapProblemsMessage(content_); !problems.isEmpty()) {
        ShowMessage(problems);
    }
    // The caption depends on whether the map's own settings already switch on a background image
    // with a non-blank path.
    cbBackgroundImage->setText(aktMapPrefs_.BackgroundImageOn &&
                                       !aktMapPrefs_.BackgroundImage.trimmed().isEmpty()
                                   ? QStringLiteral("Change background image")
                                   : QStringLiteral("Background image"));
    // The override check box keeps its state across showings, so the file controls follow that
    // state rather than being reset.
    const bool overriding = cbBackgroundImage->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{lMapFilename, eBackgroundImage, sbBackgroundImage})
        w->setEnabled(overriding);
    cbShowRaster->setChecked(showElements_ & showElementBit(SHOW_RASTER));
    cbShowImage->setChecked(showElements_ & showElementBit(SHOW_IMAGE));
    cbShowLines->setChecked(showElements_ & showElementBit(SHOW_LINES));
    cbShowStations->setChecked(showElements_ & showElementBit(SHOW_STATIONS));
    cbShowMultipleStations->setChecked(showElements_ & showElementBit(SHOW_MULTIPLE_STATIONS));

    // The output starts at the map's size; only when the last output had exactly that size is
    // its zoom kept.
    if (actZoomFactor_ == -1 || aktMapPrefs_.Width != actMapWidth_ ||
        aktMapPrefs_.Height != actMapHeight_) {
        actZoomFactor_ = 1;
        actMapWidth_ = aktMapPrefs_.Width;
        actMapHeight_ = aktMapPrefs_.Height;
    }
    showOutputSize();
    // The preview is drawn straight away, so the window never opens with a stale image.
    bbRefreshPreviewClick();
}

void TfmPrintLineMap::showOutputSize() {
    // Also used to put back the last accepted values after rejected input.
    leZoomFactor->setText(zoomText(actZoomFactor_));
    leWidth->setText(QString::number(actMapWidth_));
    leHeight->setText(QString::number(actMapHeight_));
}

void TfmPrintLineMap::leZoomFactorExit() {
    const QString text = leZoomFactor->text().trimmed();
    // Leaving the field without a change does nothing, so the sizes aren't recomputed and rounded
    // again.
    if (text == zoomText(actZoomFactor_))
        return;
    const std::optional<double> percent = readDecimal(text);
    if (text.isEmpty() || !percent) {
        QApplication::beep();
        showOutputSize();
        return;
    }
    // The percent is applied to the map's own size, not to the current output size.
    const MapOutputSize size =
        OutputSizeFromZoomPercent(*percent, aktMapPrefs_.Width, aktMapPrefs_.Height);
    takeOutputSize(size.Zoom, size.Width, size.Height);
}

void TfmPrintLineMap::leWidthExit() {
    const QString text = leWidth->text().trimmed();
    // Unchanged text returns early, for the same reason as with the zoom.
    if (text == QString::number(actMapWidth_))
        return;
    bool ok = false;
    const int width = text.toInt(&ok);
    if (!ok) {
        QApplication::beep();
        showOutputSize();
        return;
    }
    // Width and height are derived through the map's own size, so the aspect ratio follows from
    // it.
    const MapOutputSize size = OutputSizeFromWidth(width, aktMapPrefs_.Width, aktMapPrefs_.Height);
    takeOutputSize(size.Zoom, size.Width, size.Height);
}

void TfmPrintLineMap::leHeightExit() {
    const QString text = leHeight->text().trimmed();
    if (text == QString::number(actMapHeight_))
        return;
    bool ok = false;
    const int height = text.toInt(&ok);
    if (!ok) {
        QApplication::beep();
        showOutputSize();
        return;
    }
    const MapOutputSize size =
        OutputSizeFromHeight(height, aktMapPrefs_.Width, aktMapPrefs_.Height);
    takeOutputSize(size.Zoom, size.Width, size.Height);
}

// Every rejection keeps the previous size. Too many pixels shows a message, and a width or height
// of zero or less only beeps. The fields are always refreshed afterwards.
void TfmPrintLineMap::takeOutputSize(double zoom, int width, int height) {
    // The product is formed in 64 bits; for example 50000 x 50000 = 2.5e9 would overflow an int.
    if (qint64(width) * height > kMaxMapOutputPixels) {
        ShowMessage(
            QStringLiteral("Value above maximum image size (width x height) of 530 megapixels"));
    } else if (width > 0 && height > 0) {
        actZoomFactor_ = zoom;
        actMapWidth_ = width;
        actMapHeight_ = height;
    } else {
        QApplication::beep();
    }
    showOutputSize();
}

// Only enables the file controls; drawOptions() uses the path only while this box is checked.
void TfmPrintLineMap::cbBackgroundImageClick() {
    const bool on = cbBackgroundImage->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{lMapFilename, eBackgroundImage, sbBackgroundImage})
        w->setEnabled(on);
}

void TfmPrintLineMap::sbBackgroundImageClick() {
    // An empty result leaves the current path unchanged.
    const QString chosen = chooseFile(this, *dlgBackgroundImage).trimmed();
    if (chosen.isEmpty())
        return;
    // The suffix check ignores case. Any other type beeps and empties the field.
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") ||
        suffix == QLatin1String("jpeg") || suffix == QLatin1String("gif")) {
        eBackgroundImage->setText(chosen);
    } else {
        QApplication::beep();
        eBackgroundImage->clear();
    }
}

// Only updates the layer bits; the preview changes at the next refresh.
void TfmPrintLineMap::showElementClicked(QCheckBox* box, TShowElement element) {
    if (box->isChecked())
        showElements_ |= showElementBit(element);
    else
        showElements_ &= ~showElementBit(element);
}

// The same options drive the preview, the file export and the printout, so all three show the same
// layers and size. Outlines are always on.
LineMapDrawOptions TfmPrintLineMap::drawOptions() const {
    LineMapDrawOptions options;
    options.ShowElements = showElements_;
    options.Zoom = actZoomFactor_;
    options.Width = actMapWidth_;
    options.Height = actMapHeight_;
    if (cbBackgroundImage->isChecked())
        options.BackgroundImageOverride = eBackgroundImage->text().trimmed();
    options.PrintOutlines = true;
    return options;
}

void TfmPrintLineMap::bbRefreshPreviewClick() {
    drawImage();
    updateStatus();
    // Saving, printing, copying and the print preview open only when the render produced an image.
    enableOutput(!image_.isNull());
}

void TfmPrintLineMap::drawImage() {
    QString warning;
    // The wait cursor is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    image_ = RenderLineMapImage(content_, aktMapPrefs_, drawOptions(), &warning);
    QApplication::restoreOverrideCursor();
    if (image_.isNull())
        ShowMessage(QStringLiteral("An image of %1 x %2 pixels cannot be made")
                        .arg(actMapWidth_)
                        .arg(actMapHeight_));
    else if (!warning.isEmpty())
        ShowMessage(warning);
    // A null image becomes an empty pixmap, and the label shrinks to 0x0.
    iPreview->setPixmap(QPixmap::fromImage(image_));
    iPreview->resize(image_.size());
}

void TfmPrintLineMap::clearImage() {
    // A real 10x10 white image rather than a null one. The output buttons are switched off
    // separately.
    image_ = QImage(kClearedImageSize, kClearedImageSize, QImage::Format_RGB32);
    image_.fill(Qt::white);
    iPreview->setPixmap(QPixmap::fromImage(image_));
    iPreview->resize(image_.size());
    enableOutput(false);
    stImageSize->clear();
    stImageMemory->clear();
}

void TfmPrintLineMap::updateStatus() {
    stImageSize->setText(OutputImageSizeText(image_.width(), image_.height()));
    stImageMemory->setText(OutputImageMemoryText(image_.width(), image_.height()));
}

void TfmPrintLineMap::enableOutput(bool enabled) {
    // tbClear is left out, so clearing stays possible without an image.
    for (QWidget* w : std::initializer_list<QWidget*>{tbSave, tbPrint, tbCopy, bbPrintPreview})
        w->setEnabled(enabled);
}

void TfmPrintLineMap::tbSaveClick() {
    // Direct calls are refused while output is disabled, not only clicks.
    if (!tbSave->isEnabled())
        return;
    // The dialog opens in the folder this project's maps went to last (at first the
    // project's) with the map's name in the type used last, that type's filter chosen.
    const QFileInfo last(dlgSave->fileName);
    const QString remembered = RememberedProjectPlace(*openProgramSettings(), ProjectFile(),
                                                      ProjectPlace::MapExportFolder);
    // The folder is the project's own: the one its maps went to last, else the project's.
    const QString folder = remembered.isEmpty() ? ProjectDir() : remembered;
    // The file type is taken from the last saved name. Example: last file "plan.png" and map
    // "City" give "<folder>/City.png" with the PNG filter selected.
    const QString type = last.suffix().isEmpty() ? dlgSave->defaultExt : last.suffix();
    dlgSave->fileName = QDir(folder).filePath(aktMapPrefs_.Name + QLatin1Char('.') + type);
    dlgSave->selectedFilter = filterForFileName(dlgSave->qtFilter(), dlgSave->fileName);
    const QString path = chooseFile(this, *dlgSave);
    if (path.isEmpty())
        return;
    // Checked before anything is written, so an unknown extension gives a message and no file.
    if (PictureFileFormatOf(path) == PictureFileFormat::Unknown) {
        ShowMessage(QStringLiteral("%1 was not written: the file name must end in .bmp, .jpg, "
                                   ".jpeg, .png, .svg or .pdf")
                        .arg(QDir::toNativeSeparators(path)));
        return;
    }
    QString error;
    QString warning;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written =
        ExportLineMap(path, content_, aktMapPrefs_, drawOptions(), &error, &warning);
    QApplication::restoreOverrideCursor();
    // Only a successful export records its folder for this project.
    if (!written)
        ShowMessage(error);
    else
        RememberProjectPlace(*openProgramSettings(), ProjectFile(), ProjectPlace::MapExportFolder,
                             QFileInfo(path).absolutePath());
}

void TfmPrintLineMap::tbPrintClick() {
    if (!tbPrint->isEnabled())
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // Printing starts only if the dialog was accepted.
    if (runModal(dialog) != QDialog::Accepted)
        return;
    printOn(printer);
}

void TfmPrintLineMap::bbPrintPreviewClick() {
    if (!bbPrintPreview->isEnabled())
        return;
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
    dialog.setWindowTitle(QStringLiteral("Print preview"));
    // The preview dialog asks for the pages through this signal, so the preview uses the same
    // drawing as real printing.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { printOn(*target); });
    dialog.resize(900, 700);
    runModal(dialog);
}

void TfmPrintLineMap::printOn(QPrinter& printer) {
    printer.setDocName(aktMapPrefs_.Name);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessage(QStringLiteral("The printer cannot be used"));
        return;
    }
    // The printable area in device pixels, moved to the origin.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect area(0, 0, page.width(), page.height());
    QFont footerFont(QStringLiteral("Arial"));
    footerFont.setPointSize(20);
    footerFont.setUnderline(true);
    painter.setFont(footerFont);
    // Two lines of the footer font are kept free under the map.
    const int footerHeight = painter.fontMetrics().height() * 2;
    // A map pixel is a screen pixel on paper, unless the map is bigger than the page.
    const double dpiScale = printer.resolution() / kScreenDpi;
    // Example: at 600 dpi dpiScale is 6.25. On a page 4700 dots wide, a 1000-pixel map gives 4.7,
    // so the map shrinks to fit. max(..., 1) prevents division by zero.
    const double fit =
        std::min({dpiScale, double(area.width()) / std::max(actMapWidth_, 1),
                  double(area.height() - footerHeight) / std::max(actMapHeight_, 1)});
    painter.save();
    painter.scale(fit, fit);
    // The clip is in map coordinates after scaling, so nothing is drawn beyond the output size.
    painter.setClipRect(QRect(0, 0, actMapWidth_, actMapHeight_));
    DrawLineMap(painter, content_, aktMapPrefs_, drawOptions());
    // Restored before the footer, so the name is drawn unscaled.
    painter.restore();
    painter.setPen(Qt::blue);
    // The name sits a quarter footer height below the scaled bottom edge of the map.
    const int footerTop = int(actMapHeight_ * fit) + footerHeight / 4;
    painter.drawText(QRect(0, footerTop, area.width(), footerHeight),
                     Qt::AlignHCenter | Qt::AlignTop, aktMapPrefs_.Name);
    painter.end();
}

void TfmPrintLineMap::tbCopyClick() {
    if (!tbCopy->isEnabled() || image_.isNull())
        return;
    // Copies the preview exactly as rendered, at the output size.
    QGuiApplication::clipboard()->setImage(image_);
}

void TfmPrintLineMap::tbClearClick() {
    clearImage();
}

} // namespace ruvitrax
