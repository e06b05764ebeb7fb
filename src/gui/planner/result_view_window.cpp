/*
 * Provides the base window of the result views: a tool bar, a settings panel hidden until the
 * Settings button is toggled, and a scroll area showing one picture. The caller hands over the
 * search's setting and found connections with setResults; a show by the program then runs
 * FormShow, which fills the caption, names, drawing input and count list, lets the subclass adjust
 * in beforeShow and calls redraw. redraw asks the subclass's makePicture for a picture of the
 * chosen number of connections, and display, save, print and preview all paint from that same
 * stored picture.
 */
#include "gui/planner/result_view_window.h"

#include "gui/planner/result_views.h"
#include "gui/planner/view_icons.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/modal_runner.h"
#include "planner/found_connections.h"
#include "planner/query_texts.h"
#include "util/messages.h"
#include "util/picture_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ruvitrax {

namespace {

// Offered beside the JPEG picture of the save dialog: the same drawing as PNG, SVG and PDF.
const char* const kMorePictureFilters =
    "|PNG picture (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf";

} // namespace

ResultViewWindow::ResultViewWindow(QWidget* parent, const char* objectName, const QString& viewName,
                                   const char* pictureName, const char* saveDialogName)
    : QDialog(parent), viewName_(viewName) {
    setObjectName(QString::fromLatin1(objectName));
    resize(784, 561);
    auto* layout = new QVBoxLayout(this);
    // The tool bar above the picture and nothing around them, so that the picture's area has
    // the room of the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbTop"));
    toolBar->setIconSize(QSize(25, 25));
    auto toolButton = [&](const char* name, ViewIcon icon) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(viewIcon(icon));
        toolBar->addWidget(button);
        return button;
    };
    tbSave = toolButton("tbSave", ViewIcon::Save);
    tbPrint = toolButton("tbPrint", ViewIcon::Print);
    tbPrintPreview = toolButton("tbPrintPreview", ViewIcon::PrintPreview);
    tbPrintPreview->setToolTip(QStringLiteral("Print preview"));
    toolBar->addSeparator();
    tbSettings = toolButton("tbSettings", ViewIcon::Settings);
    tbSettings->setCheckable(true);
    tbSettings->setToolTip(QStringLiteral("Settings"));
    // Nothing is drawn yet; redraw enables these once display shows an image.
    for (QToolButton* button : {tbSave, tbPrint, tbPrintPreview})
        button->setEnabled(false);
    connect(tbSave, &QToolButton::clicked, this, &ResultViewWindow::tbSaveClick);
    connect(tbPrint, &QToolButton::clicked, this, &ResultViewWindow::tbPrintClick);
    connect(tbPrintPreview, &QToolButton::clicked, this, &ResultViewWindow::tbPrintPreviewClick);
    layout->addWidget(toolBar);

    body_ = new QHBoxLayout;
    auto* body = body_;
    layout->addLayout(body, 1);
    pLeft = new QWidget(this);
    pLeft->setObjectName(QStringLiteral("pLeft"));
    settingsForm_ = new QFormLayout(pLeft);
    cbViewCount = new QComboBox(pLeft);
    cbViewCount->setObjectName(QStringLiteral("cbViewCount"));
    auto* lMaxConnections = new QLabel(QStringLiteral("Anzahl Verbindungen:"), pLeft);
    lMaxConnections->setObjectName(QStringLiteral("lMaxConnections"));
    lMaxConnections->setBuddy(cbViewCount);
    settingsForm_->addRow(lMaxConnections, cbViewCount);
    // Changing the count redraws at once; FormShow blocks this signal while it refills the list,
    // so the refill does not draw before the input is ready.
    connect(cbViewCount, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    body->addWidget(pLeft);
    // The view draws with its own settings until the user opens the panel.
    pLeft->hide();
    // The panel follows the checked state of the Settings button in both directions.
    connect(tbSettings, &QToolButton::toggled, pLeft, &QWidget::setVisible);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sbChartArea"));
    scroll_->setBackgroundRole(QPalette::Dark);
    picture_label_ = new QLabel(scroll_);
    picture_label_->setObjectName(QString::fromLatin1(pictureName));
    picture_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(picture_label_);
    body->addWidget(scroll_, 1);

    saveDialog_ = new FileDialogSettings(this, QString::fromLatin1(saveDialogName),
                                         FileDialogSettings::Mode::Save);
    // The filter string puts '|' between descriptions and patterns; kMorePictureFilters starts
    // with '|' so tbSaveClick can append it directly.
    saveDialog_->filter = QStringLiteral("JPEG-Grafik (*.jpg)|*.jpg");
    saveDialog_->defaultExt = QStringLiteral("jpg");
}

QSpinBox* ResultViewWindow::addNumberSetting(const char* labelName, const QString& caption,
                                             const char* name, int low, int high, int value,
                                             std::function<void(int)> store) {
    auto* box = new QSpinBox(pLeft);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    // Set before the connect, so the initial value does not call store or redraw.
    box->setValue(value);
    auto* label = new QLabel(caption, pLeft);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setBuddy(box);
    settingsForm_->addRow(label, box);
    // store runs before redraw, so makePicture already sees the new value.
    connect(box, &QSpinBox::valueChanged, this, [this, store](int changed) {
        store(changed);
        redraw();
    });
    return box;
}

QCheckBox* ResultViewWindow::addCheckSetting(const char* name, const QString& caption, bool value,
                                             std::function<void(bool)> store, QWidget* group) {
    // With a group the box goes into the group's own layout, which must exist, instead of a row of
    // the settings form.
    auto* box = new QCheckBox(caption, group ? group : pLeft);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(value);
    if (group)
        group->layout()->addWidget(box);
    else
        settingsForm_->addRow(box);
    connect(box, &QCheckBox::toggled, this, [this, store](bool on) {
        store(on);
        redraw();
    });
    return box;
}

void ResultViewWindow::setResults(const TSetting* setting,
                                  const std::vector<DetailConnectionItem>* found) {
    // Only the pointers are kept; nothing is drawn until the next show runs FormShow.
    setting_ = setting;
    found_ = found;
}

void ResultViewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only a show by the program rebuilds the input and the picture.
    if (!event->spontaneous())
        FormShow();
}

void ResultViewWindow::FormShow() {
    // Without results the window keeps its previous caption and picture.
    if (!setting_ || !found_)
        return;
    SetResultViewCaption(this, *setting_, viewName_);
    names_ = ResultViewNamesFromProject(*found_);
    input_.Found = found_;
    input_.Names = &names_;
    input_.RequestedMinutes = setting_->startMinutes();
    input_.View12Hours = setting_->View12Hours;
    {
        const QSignalBlocker blocker(cbViewCount);
        FillViewCountList(cbViewCount, int(found_->size()));
    }
    // beforeShow runs after input_ is filled, so the subclass can read it through input(), and
    // before redraw, so its settings apply to the first picture.
    beforeShow();
    redraw();
}

// Reads the number from the entry's text; a text that is not a number gives 0.
int ResultViewWindow::chosenCount() const {
    return cbViewCount->currentText().toInt();
}

void ResultViewWindow::redraw() {
    // input_.Found is set only by FormShow, so a redraw before the first showing, or with no found
    // connections, clears the picture; display then returns false and the tool buttons are
    // disabled.
    const bool drawable = found_ && !found_->empty() && input_.Found;
    picture_ = drawable ? makePicture(input_, chosenCount()) : ResultViewPicture{};
    const bool shown = display();
    for (QToolButton* button : {tbSave, tbPrint, tbPrintPreview})
        button->setEnabled(shown);
}

bool ResultViewWindow::display() {
    // A picture without a paint function or with an empty size gives a null image, which clears
    // the label.
    const QImage image = picture_.Paint && !picture_.Size.isEmpty()
                             ? RenderPicture(picture_.Size, picture_.Paint, Qt::white)
                             : QImage();
    picture_label_->setPixmap(QPixmap::fromImage(image));
    // The label takes the image's size so the scroll area can scroll over the whole picture.
    picture_label_->resize(image.size());
    return !image.isNull();
}

void ResultViewWindow::replaceDisplay(QWidget* widget) {
    // The scroll area is hidden, not removed, and the new widget takes its stretch in the body
    // row.
    scroll_->hide();
    body_->addWidget(widget, 1);
}

bool ResultViewWindow::savePicture(const QString& path, QString* error) {
    return ExportPicture(path, picture_.Size, windowTitle(), picture_.Paint,
                         QStringLiteral("the view"), error);
}

void ResultViewWindow::tbSaveClick() {
    if (!picture_.Paint)
        return;
    const QString jpeg = saveDialog_->filter;
    // The extra formats are offered only for this dialog run, and the filter is set back
    // afterwards so repeated saves do not append them again.
    saveDialog_->filter = jpeg + QString::fromLatin1(kMorePictureFilters);
    const QString path = chooseFile(this, *saveDialog_);
    saveDialog_->filter = jpeg;
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    // error is filled by ExportPicture and shown only when writing fails.
    if (!savePicture(path, &error))
        ShowMessage(error);
}

void ResultViewWindow::preparePrinter(QPrinter& printer) const {
    printer.setDocName(windowTitle());
    // A picture wider than high goes on a landscape page.
    printer.setPageOrientation(picture_.Size.width() > picture_.Size.height()
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
}

void ResultViewWindow::tbPrintClick() {
    if (!picture_.Paint)
        return;
    QPrinter printer;
    preparePrinter(printer);
    QPrintDialog dialog(&printer, this);
    if (runModal(dialog) == QDialog::Accepted)
        printPicture(printer);
}

void ResultViewWindow::tbPrintPreviewClick() {
    if (!picture_.Paint)
        return;
    QPrinter printer;
    preparePrinter(printer);
    QPrintPreviewDialog dialog(&printer, this);
    // The preview may ask for pages more than once; each request paints the stored picture again.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { printPicture(*target); });
    runModal(dialog);
}

void ResultViewWindow::printPicture(QPaintDevice& printer) {
    // The heading needs the setting, so without it nothing is printed.
    if (!picture_.Paint || picture_.Size.isEmpty() || !setting_)
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // Whole-number ratio of printer to screen resolution, at least 1: a 600 dpi printer and a 96
    // dpi screen give 600/96 = 6.
    const int sx = std::max(1, printer.logicalDpiX() / std::max(1, logicalDpiX()));
    const int sy = std::max(1, printer.logicalDpiY() / std::max(1, logicalDpiY()));
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString heading = QStringLiteral("Connections from %1 to %2, %3, %4")
                                .arg(setting_->StartStation, setting_->EndStation,
                                     setting_->DaysText, RequestedTimeText(*setting_));
    const int h = QFontMetrics(font, &printer).height();
    painter.drawText(QRect(0, 0, printer.width(), h), Qt::AlignLeft | Qt::AlignTop, heading);
    // top leaves the heading's line height plus a gap of 3 screen pixels scaled to the printer,
    // e.g. 50 + 18 = 68.
    const int top = 3 * sy + h;
    double right = double(picture_.Size.width()) * sx;
    double bottom = double(picture_.Size.height()) * sy + top;
    // Both extents shrink by the same factor when either overflows; e.g. a 1000×500 picture at
    // sx=sy=6 with h=50 gives right 6000 and bottom 3068, and on a 4800×6000 page the factor is
    // min(0.8, 1.96) = 0.8, giving 4800 and 2454.
    if (printer.width() < right || printer.height() < bottom) {
        const double factor = std::min(printer.width() / right, printer.height() / bottom);
        right = std::round(right * factor);
        bottom = std::round(bottom * factor);
    }
    // The picture in the middle of the page below the heading.
    const double left = std::max(0.0, (printer.width() - right) / 2);
    const double below = std::max(0.0, (printer.height() - bottom) / 2);
    painter.translate(left, top + below);
    // The scale maps picture units onto the reserved area: 4800/1000 = 4.8 across and (2454 −
    // 68)/500 ≈ 4.77 down in the example.
    painter.scale(right / picture_.Size.width(), (bottom - top) / picture_.Size.height());
    // The clip is in picture coordinates after the transform, so nothing the paint function draws
    // spills beyond the picture's rectangle.
    painter.setClipRect(QRect(QPoint(0, 0), picture_.Size));
    picture_.Paint(painter);
    painter.end();
}

} // namespace ruvitrax
