/*
 * Edits one line map in four pages chosen from the line list: a line's sections, its labels, its
 * stations' places and text rules, and the transfer stations' label rules. LineMapPreview shows
 * the window's map image and turns mouse input into clicks or drags. Each change goes to editor_
 * as a MapEdits command through push, which records it on undo_ and calls refresh. refresh copies
 * editor_.state() into the controls under filling_, so signals raised by filling are ignored, then
 * redraw paints the map, only the changed area when nothing else changed. afterPageChange must
 * follow every change of page.
 */
#include "gui/linemap/edit_line_map_lines.h"

#include "gui/editors/editor_controls.h"
#include "gui/ui/color_box.h"
#include "linemap/editing/line_drawing.h"
#include "linemap/editing/map_edits.h"
#include "linemap/editing/mouse_editing.h"
#include "linemap/editing/text_rules.h"
#include "linemap/line_map_renderer.h"
#include "linemap/map_drawing_removal.h"
#include "linemap/map_geometry.h"
#include "linemap/station_text_choices.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "util/color_helpers.h"
#include "util/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleHints>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace ruvitrax {

// The map at scale 1 with the cursor drawn on top; it reports clicks in map pixels.
class LineMapPreview : public QWidget {
public:
    // Set by the window; an unset callback makes the preview ignore that kind of mouse event.
    // Every mouse event reaches the window's map handlers through these.
    std::function<void(int, int, Qt::MouseButton)> clicked;
    std::function<void(int, int)> doubleClicked;
    // A left press that the window takes as the start of a drag returns true; the drag then
    // reports its moves and its release.
    std::function<bool(int, int)> pressed;
    std::function<void(int, int)> moved;
    std::function<void(int, int)> released;

    // What a drag would do, drawn over the map until it is released: the section to be drawn,
    // the mark of a station or the box of a label at their new place.
    struct DragShape {
        // A null line means no section is shown; a null box means no station mark or label box.
        QLine line;
        QColor color;
        int width = 0;
        QRect box;
        bool round = false;
        // The defaulted comparison lets showDrag skip repainting when a move leaves the shape as
        // it was.
        bool operator==(const DragShape&) const = default;
    };
    // Called by the window on each drag move, and with nullopt when the drag ends.
    void showDrag(const std::optional<DragShape>& shape) {
        if (shape == drag_)
            return;
        // The old area is repainted before and the new one after the change, so the previous shape
        // is wiped and the new one drawn without repainting the whole map.
        update(dragArea());
        drag_ = shape;
        update(dragArea());
    }

    // The image stays the window's: it is drawn over again for every change, in `changed`
    // when only that area changed.
    void show(const QImage* image, std::optional<QPoint> cursor, bool red, bool diagonalCross,
              CursorArms arms, std::optional<QRect> changed = std::nullopt) {
        // The old cursor area is taken before the fields change, so the repaint covers where the
        // cursor was as well as where it is now.
        const QRect oldCursor = cursorArea();
        image_ = image;
        cursor_ = cursor;
        red_ = red;
        diagonal_ = diagonalCross;
        arms_ = arms;
        // A size change needs a full repaint, and the fixed size lets the scroll area offer scroll
        // bars for the whole map.
        if (size() != image->size()) {
            setFixedSize(image->size());
            update();
        } else if (!changed) {
            update();
        } else {
            // With `changed` given, only that map area and both cursor areas are repainted.
            update(*changed | oldCursor | cursorArea());
        }
    }
    // Without an image an empty one is returned, so callers always get a valid reference.
    const QImage& image() const { return image_ ? *image_ : empty_; }

protected:
    // Paints in three layers: the image within the damaged rectangle, then the drag shape, then
    // the cursor.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // Only the damaged rectangle is copied from the image, matching the partial updates that
        // show asks for.
        if (image_)
            painter.drawImage(event->rect(), *image_, event->rect());
        if (drag_) {
            painter.setRenderHint(QPainter::Antialiasing);
            if (!drag_->line.isNull()) {
                QColor color = drag_->color;
                // Alpha 170 lets the map show through the section being dragged.
                color.setAlpha(170);
                painter.setPen(QPen(color, drag_->width, Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(drag_->line);
                painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
                painter.setBrush(Qt::NoBrush);
                // A dashed ring of radius width+2 marks the point where the dragged section will
                // end.
                painter.drawEllipse(drag_->line.p2(), drag_->width + 2, drag_->width + 2);
            }
            if (!drag_->box.isNull()) {
                painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
                painter.setBrush(QColor(255, 255, 255, 120));
                if (drag_->round)
                    painter.drawEllipse(drag_->box);
                else
                    painter.drawRect(drag_->box);
            }
            // Antialiasing is switched off again, so the cursor below is drawn without it.
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        if (!cursor_)
            return;
        // Not-xor shows the cursor in the inverse of what lies under it, so it stays visible on
        // lines of any colour. Both strokes are filled as one outline, so the crossing is not
        // inverted twice and the point itself stays marked.
        const QPointF c = *cursor_;
        // Example: with arms {diagonal 5, horizontalOrVertical 8} the diagonal cross reaches 5
        // pixels along each axis from the point, the upright cross 8 pixels.
        const int a = diagonal_ ? arms_.diagonal : arms_.horizontalOrVertical;
        const QPointF one = diagonal_ ? QPointF(a, a) : QPointF(a, 0);
        const QPointF two = diagonal_ ? QPointF(-a, a) : QPointF(0, a);
        QPainterPath cross;
        cross.moveTo(c - one);
        cross.lineTo(c + one);
        cross.moveTo(c - two);
        cross.lineTo(c + two);
        QPainterPathStroker pen;
        // Width 3 gives each arm one pixel on each side of its centre line.
        pen.setWidth(3);
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.fillPath(pen.createStroke(cross), red_ ? Qt::red : Qt::black);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        // A press that grabs something starts a drag; any other press is a click.
        if (event->button() == Qt::LeftButton && pressed && pressed(at.x(), at.y()))
            return;
        // Right and middle presses, and left presses the window does not take, end here as clicks;
        // a taken press reaches mapClicked later through mapReleased if it did not move.
        if (clicked)
            clicked(at.x(), at.y(), event->button());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Only moves with the left button held are reported; the window ignores them unless a drag
        // started.
        if (moved && (event->buttons() & Qt::LeftButton))
            moved(event->position().toPoint().x(), event->position().toPoint().y());
    }
    // A left release is always reported; the window ignores it when no drag was started.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (released && event->button() == Qt::LeftButton)
            released(event->position().toPoint().x(), event->position().toPoint().y());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (doubleClicked)
            doubleClicked(event->position().toPoint().x(), event->position().toPoint().y());
    }

private:
    QRect dragArea() const {
        if (!drag_)
            return {};
        // reach covers the line's width, the end ring at width+2 and a margin, so repainting this
        // area removes every part of the shape.
        const int reach = drag_->width + 6;
        // QRect's union skips a null operand, so a shape with only a line or only a box adds just
        // that part.
        return (QRect(drag_->line.p1(), drag_->line.p2()).normalized() | drag_->box)
            .adjusted(-reach, -reach, reach, reach);
    }
    QRect cursorArea() const {
        if (!cursor_)
            return {};
        // Example: arms 5 and 8 give reach 8+3 = 11, a 23x23 square centred on the cursor that
        // covers the arms and their 3-pixel stroke.
        const int reach = std::max(arms_.diagonal, arms_.horizontalOrVertical) + 3;
        return QRect(*cursor_ - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1));
    }

    // Not owned: it points at the window's canvas_, which must outlive its use here.
    const QImage* image_ = nullptr;
    QImage empty_;
    std::optional<QPoint> cursor_;
    bool red_ = false;
    bool diagonal_ = false;
    CursorArms arms_;
    std::optional<DragShape> drag_;
};

namespace {

// Where the window draws over the map: the section being drawn and, while sections are moved,
// the marks where they tear off.
QRect windowMarksArea(const LineEditState& state, int lineWidth) {
    // Example: with line width 4 the reach is 6, so a tear point at (100,50) adds the 13x13 square
    // starting at (94,44).
    QRect area;
    const int reach = lineWidth + 2;
    if (const std::optional<TLineSection> pending = state.pendingSection())
        area |=
            QRect(QPoint(pending->StartX, pending->StartY), QPoint(pending->EndX, pending->EndY))
                .normalized()
                .adjusted(-reach, -reach, reach, reach);
    // Tear points count only in move mode with a line open, the same condition under which redraw
    // draws them.
    if (state.lineOpen() && state.WorkMode == WM_MOVE)
        for (const MapPoint& p : MoveTearPoints(state))
            area |= QRect(p.x - reach, p.y - reach, 2 * reach + 1, 2 * reach + 1);
    return area;
}

// The nine cells of a 3x3 pad in row order, in degrees with 0 up and growing clockwise; -1 marks
// the empty centre.
const int kDirections[] = {315, 0, 45, 270, -1, 90, 225, 180, 135};
// Arrow captions in the same order as kDirections; the centre has none.
const char* const kArrows[] = {"↖", "↑", "↗", "←", "", "→", "↙", "↓", "↘"};

// Each entry keeps its number of raster widths; its text says the length in pixels too once
// a map is open (labelStepSizes).
QListWidget* stepSizeList(QWidget* parent, const char* name, const QStringList& sizes) {
    QListWidget* list = makeListBox(parent, name);
    for (const QString& size : sizes) {
        auto* item = new QListWidgetItem(size, list);
        // UserRole keeps the cell count, so labelStepSizes can rewrite the caption and the step
        // handlers read the number without parsing text.
        item->setData(Qt::UserRole, size.toInt());
    }
    list->setCurrentRow(0);
    // The height fits every entry plus a 4-pixel frame, so the list needs no scroll bar.
    list->setMaximumHeight(4 + list->sizeHintForRow(0) * int(sizes.size()));
    // Wide enough for the longest caption labelStepSizes writes, plus a margin; the maximum keeps
    // it at that width.
    list->setMinimumWidth(
        list->fontMetrics().horizontalAdvance(QStringLiteral("100 cells = 2000 px")) + 12);
    list->setMaximumWidth(list->minimumWidth());
    return list;
}

void labelStepSizes(QListWidget* list, int rasterWidth) {
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const int cells = item->data(Qt::UserRole).toInt();
        // Example: 5 cells on a 20-pixel raster reads "5 cells = 100 px"; 1 cell takes the
        // singular.
        item->setText(QStringLiteral("%1 %2 = %3 px")
                          .arg(cells)
                          .arg(cells == 1 ? QStringLiteral("cell") : QStringLiteral("cells"))
                          .arg(cells * rasterWidth));
    }
}

// The step size list under its caption, with the direction buttons beside it.
QBoxLayout* stepSizeAndPad(QWidget* parent, const char* labelName, QListWidget* sizes,
                           QWidget* pad) {
    auto* column = new QVBoxLayout;
    column->addWidget(makeLabel(parent, labelName, QStringLiteral("Schrittweite:")));
    column->addWidget(sizes);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addLayout(column);
    row->addWidget(pad, 0, Qt::AlignTop);
    row->addStretch(1);
    return row;
}

// An edit under its label, both added to the layout.
QLineEdit* labelledEdit(QWidget* parent, const char* name, const QString& caption,
                        QVBoxLayout* layout) {
    QLabel* label = nullptr;
    QLineEdit* edit = makeLabelledEdit(parent, name, caption, &label);
    layout->addWidget(label);
    layout->addWidget(edit);
    return edit;
}

// A list under its label, both added to the layout, the list taking the height.
QListWidget* labelledList(QWidget* parent, const char* labelName, const QString& caption,
                          const char* listName, QVBoxLayout* layout) {
    QLabel* label = nullptr;
    QListWidget* list = makeLabelledList(parent, labelName, caption, listName, &label);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    return list;
}

int integerOf(const QLineEdit* edit, bool& ok) {
    // Surrounding spaces are ignored; ok is false for empty or non-numeric text, which every
    // caller answers by refilling the fields.
    return edit->text().trimmed().toInt(&ok);
}

} // namespace

TfmEditLineMapLines::TfmEditLineMapLines(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmEditLineMapLines"));
    setWindowTitle(QStringLiteral("Liniennetzplan-Editor"));

    auto* left = new QVBoxLayout;
    lbLines = labelledList(this, "lLines", QStringLiteral("Linien"), "lbLines", left);
    lbLines->setFixedWidth(160);
    bbEditLine = makeButton(this, "bbEditLine", QStringLiteral("Linie bearbeiten"));
    bbEditLineText = makeButton(this, "bbEditLineText", QStringLiteral("Linientext bearbeiten"));
    bbEditStations = makeButton(this, "bbEditStations", QStringLiteral("Stationen bearbeiten"));
    bbEditMultiStations =
        makeButton(this, "bbEditMultiStations", QStringLiteral("Umsteige-Stationen"));
    for (QPushButton* button : {bbEditLine, bbEditLineText, bbEditStations, bbEditMultiStations})
        left->addWidget(button);

    preview_ = new LineMapPreview;
    preview_->setObjectName(QStringLiteral("pbPreview"));
    // pressed decides whether a left press starts a drag; the other callbacks pass positions in
    // map pixels to the window's handlers.
    preview_->clicked = [this](int x, int y, Qt::MouseButton b) { mapClicked(x, y, b); };
    preview_->doubleClicked = [this](int x, int y) { mapDoubleClicked(x, y); };
    preview_->pressed = [this](int x, int y) { return mapPressed(x, y); };
    preview_->moved = [this](int x, int y) { mapDragged(x, y); };
    preview_->released = [this](int x, int y) { mapReleased(x, y); };
    scrollPreview = new QScrollArea(this);
    scrollPreview->setObjectName(QStringLiteral("sbPreview"));
    // The scroll area takes ownership of the preview, which had no parent until now.
    scrollPreview->setWidget(preview_);

    lLineName = makeLabel(this, "lLineName", QString());
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pcProperties"));
    // Page 0 is an empty widget for Idle, and the four built pages follow; afterPageChange picks
    // the page by int(page), so MapEditorPage's values must follow this order.
    pages_->addWidget(new QWidget);
    for (auto build :
         {&TfmEditLineMapLines::buildLinePage, &TfmEditLineMapLines::buildLineTextPage,
          &TfmEditLineMapLines::buildStationPage, &TfmEditLineMapLines::buildMultiStationPage}) {
        auto* page = new QWidget;
        (this->*build)(page);
        pages_->addWidget(page);
    }
    gbShow = makeGroupBox(this, "gbShow", QStringLiteral("Anzeige"));
    auto* layers = new QGridLayout(gbShow);
    const std::pair<TShowElement, const char*> kLayers[] = {
        {SHOW_RASTER, "Raster"},
        {SHOW_IMAGE, "Hintergrundbild"},
        {SHOW_LINES, "Linien"},
        {SHOW_STATIONS, "Stationen"},
        {SHOW_MULTIPLE_STATIONS, "Umsteige- Stationen"},
    };
    const char* const kLayerNames[] = {"cbShowRaster", "cbShowImage", "cbShowLines",
                                       "cbShowStations", "cbShowMultipleStations"};
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kLayers[i].second), gbShow);
        box->setObjectName(QString::fromLatin1(kLayerNames[i]));
        // Five boxes in a grid of three columns, so they fill two rows.
        layers->addWidget(box, i / 3, i % 3);
        // Keyed by element, so redraw can turn each checked box into its showElementBit.
        showBoxes_.insert(kLayers[i].first, box);
        connect(box, &QCheckBox::toggled, this, [this] {
            // Toggles made while filling, such as by resetLayers, do not redraw; a user's toggle
            // redraws without touching the undo stack.
            if (!filling_)
                redraw();
        });
    }
    // Before any line is open, every layer but the raster is shown.
    resetLayers();
    addSteeringKeys();
    shapeLineColor = new QFrame(this);
    shapeLineColor->setObjectName(QStringLiteral("shapeLineColor"));
    shapeLineColor->setFrameShape(QFrame::Box);
    shapeLineColor->setFixedSize(48, 12);
    shapeLineColor->setAutoFillBackground(true);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(lLineName);
    lineRow->addWidget(shapeLineColor);
    lineRow->addStretch(1);
    // The panel is as wide as its widest page needs and is shown only while something is
    // edited; in Idle the map has the room.
    rightPanel_ = new QWidget(this);
    rightPanel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* right = new QVBoxLayout(rightPanel_);
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(lineRow);
    right->addWidget(gbShow);
    right->addWidget(pages_, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(scrollPreview, 1);
    columns->addWidget(rightPanel_);
    InfoStatusBar = new QStatusBar(this);
    InfoStatusBar->setObjectName(QStringLiteral("InfoStatusBar"));
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addWidget(InfoStatusBar);
    resize(1280, 800);

    connect(bbEditLine, &QPushButton::clicked, this, &TfmEditLineMapLines::bbEditLineClick);
    connect(bbEditStations, &QPushButton::clicked, this, &TfmEditLineMapLines::bbEditStationsClick);
    connect(bbEditLineText, &QPushButton::clicked, this, &TfmEditLineMapLines::bbEditLineTextClick);
    connect(bbEditMultiStations, &QPushButton::clicked, this,
            &TfmEditLineMapLines::bbEditMultiStationsClick);
    // A double click on a line opens it for drawing, like the first button.
    connect(lbLines, &QListWidget::itemDoubleClicked, this, [this] { bbEditLineClick(); });

    // Single-shot, and a new start replaces a running wait instead of adding one.
    pendingClick_ = new QTimer(this);
    pendingClick_->setSingleShot(true);
    // A left click on the stations page is held for singleClickWait; if no double click or right
    // click intervenes, the timeout places the station at the held point, as long as the stations
    // page is still open.
    connect(pendingClick_, &QTimer::timeout, this, [this] {
        if (editor_.state().stationsOpen())
            push(MapEdits::placeStationByClick(pendingClickAt_.x(), pendingClickAt_.y()));
    });

    // "Change direction?" shows the first and the last station at the line ends in red first.
    editor_.setSwapQuestion([this] {
        // askingDirection_ makes redraw draw both end marks and skip the partial repaint.
        askingDirection_ = true;
        redraw();
        const LineEditState& state = editor_.state();
        QString question = QStringLiteral("Change direction?");
        // The ends and the scrolling need at least one section and one station; otherwise the bare
        // question is asked.
        if (!state.Sections.empty() && !state.Stations.empty()) {
            // Both ends in the text and both in sight: the names on the map alone may be
            // hard to read and one end may lie outside the window.
            const TLineSection& first = state.Sections.front();
            const TLineSection& last = state.Sections.back();
            // The placeholders are filled in order: start x and y, first station, end x and y,
            // last station.
            question += QStringLiteral("\n\nAs drawn, the line starts at %1/%2, where \"%3\" "
                                       "would stand, and ends at %4/%5, where \"%6\" would "
                                       "stand. Yes turns this round.")
                            .arg(first.StartX)
                            .arg(first.StartY)
                            .arg(state.Stations.front().StationName)
                            .arg(last.EndX)
                            .arg(last.EndY)
                            .arg(state.Stations.back().StationName);
            // The rectangle spanned by the line's start and end, normalized so width and height
            // are not negative whatever the direction.
            const QRect ends =
                QRect(QPoint(first.StartX, first.StartY), QPoint(last.EndX, last.EndY))
                    .normalized();
            const QPoint centre = ends.center();
            // Margins past half the view would push the middle out of it when the ends do
            // not both fit: then the middle between them is what is shown.
            const QSize view = scrollPreview->viewport()->size();
            // Example: ends 400 pixels apart across, in a 600-pixel-wide view, give a horizontal
            // margin of min(200+60, 300) = 260.
            scrollPreview->ensureVisible(centre.x(), centre.y(),
                                         std::min(ends.width() / 2 + 60, view.width() / 2),
                                         std::min(ends.height() / 2 + 30, view.height() / 2));
        }
        // repaint paints at once, before the question box opens.
        preview_->repaint();
        // Only Yes swaps; any other answer keeps the direction.
        const bool swapped = AskQuestion(question) == Answer::Yes;
        askingDirection_ = false;
        return swapped;
    });
    // A limit of 0 means the number of undo steps is not limited.
    undo_.setUndoLimit(0);
    auto* undoKey = new QAction(this);
    undoKey->setShortcuts({QKeySequence::Undo});
    connect(undoKey, &QAction::triggered, this, [this] {
        // Undo and redo change editor_ without going through the controls, so each is followed by
        // refresh.
        undo_.undo();
        refresh();
    });
    auto* redoKey = new QAction(this);
    // Ctrl+Y once: the platform's redo keys may hold it already, and a key bound twice fires
    // neither binding.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoKey->setShortcuts(redoKeys);
    connect(redoKey, &QAction::triggered, this, [this] {
        undo_.redo();
        refresh();
    });
    // Added to the dialog, the actions' shortcuts work wherever the focus is inside it.
    addAction(undoKey);
    addAction(redoKey);
}

TfmEditLineMapLines::~TfmEditLineMapLines() {
    // The commands refer to the editor; they go before it.
    undo_.clear();
}

QWidget* TfmEditLineMapLines::buildDirectionPad(const char* prefix,
                                                QHash<int, QPushButton*>& buttons) {
    // One pad per page: its buttons go into `buttons` by degree, and each click calls
    // directionClick with that degree.
    auto* pad = new QWidget;
    auto* grid = new QGridLayout(pad);
    grid->setSpacing(2);
    for (int i = 0; i < 9; ++i) {
        const int degree = kDirections[i];
        // The centre cell stays empty, so the pad has eight buttons.
        if (degree < 0)
            continue;
        auto* button = new QPushButton(QString::fromUtf8(kArrows[i]), pad);
        // The object name joins the prefix and the degree, for example "bbDir45".
        button->setObjectName(QString::fromLatin1(prefix) + QString::number(degree));
        button->setFixedSize(34, 30);
        grid->addWidget(button, i / 3, i % 3);
        // refresh enables the pad's buttons by looking them up here by degree.
        buttons.insert(degree, button);
        connect(button, &QPushButton::clicked, this, [this, degree] { directionClick(degree); });
    }
    return pad;
}

void TfmEditLineMapLines::buildLinePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    rbDraw = new QRadioButton(QStringLiteral("Zeichnen"), page);
    rbDraw->setObjectName(QStringLiteral("rbDraw"));
    rbMove = new QRadioButton(QStringLiteral("Verschieben"), page);
    rbMove->setObjectName(QStringLiteral("rbMove"));
    rbModify = new QRadioButton(QStringLiteral("Anpassen"), page);
    rbModify->setObjectName(QStringLiteral("rbModify"));
    rbDraw->setChecked(true);
    auto* modes = new QHBoxLayout;
    for (QRadioButton* rb : {rbDraw, rbMove, rbModify}) {
        modes->addWidget(rb);
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
            // Only the button turned on acts; the one turned off emits toggled(false) as well.
            if (!on || filling_)
                return;
            // Each mode change is one undoable edit.
            push(MapEdits::setWorkMode(rb == rbMove     ? WM_MOVE
                                       : rb == rbModify ? WM_MODIFY
                                                        : WM_DRAW));
        });
    }
    modes->addStretch(1);
    layout->addLayout(modes);
    lbStepSize1 = stepSizeList(page, "lbStepSize1", {"1", "2", "5", "10", "25", "100"});
    layout->addLayout(stepSizeAndPad(page, "lLinePrefsStepSize", lbStepSize1,
                                     buildDirectionPad("bbDir", lineDirections_)));
    // One button starts and stops a drawing run; refresh sets its caption from DrawRun.
    bbLineDrawOnOff = makeButton(page, "bbLineDrawOnOff", QStringLiteral("Start"));
    layout->addWidget(bbLineDrawOnOff);
    lbLineSections1 = makeListBox(page, "lbLineSections1");
    layout->addWidget(lbLineSections1, 1);
    bbDeleteSection = makeButton(page, "bbDeleteSection", QStringLiteral("Löschen"));
    bbDeleteAllSections = makeButton(page, "bbDeleteAllSections", QStringLiteral("Alle löschen"));
    layout->addLayout(makeButtonRow({bbDeleteSection, bbDeleteAllSections}));
    auto* colors = makeGroupBox(page, "gbLinePrefsColors", QStringLiteral("Farben"));
    auto* colorRows = new QVBoxLayout(colors);
    lineColor_ = addColorChoice(colors, colorRows, "cbLineDefaultColor",
                                QStringLiteral("Linienfarbe aus Voreinstellungen übernehmen"),
                                "cobLineColor", &LineDrawProperties::DefaultColor,
                                &LineDrawProperties::Color);
    vehicleColor_ = addColorChoice(colors, colorRows, "cbVehicleDefaultColor",
                                   QStringLiteral("Fahrzeugfarbe aus Voreinstellungen übernehmen"),
                                   "cobVehicleColor", &LineDrawProperties::VehicleDefaultColor,
                                   &LineDrawProperties::VehicleColor);
    layout->addWidget(colors);
    bbSaveLine = makeButton(page, "bbSaveLine", QStringLiteral("Änderungen speichern"));
    bbCancelLine = makeButton(page, "bbCancelLine", QStringLiteral("Schließen ohne Speichern"));
    layout->addLayout(makeButtonRow({bbSaveLine, bbCancelLine}));

    connect(lbStepSize1, &QListWidget::currentRowChanged, this, [this] {
        // The step size is written straight into the state rather than pushed, so it is not
        // undone.
        if (!filling_ && lbStepSize1->currentItem())
            editor_.state().StepSize = lbStepSize1->currentItem()->data(Qt::UserRole).toInt();
    });
    connect(bbLineDrawOnOff, &QPushButton::clicked, this,
            &TfmEditLineMapLines::bbLineDrawOnOffClick);
    connect(lbLineSections1, &QListWidget::itemClicked, this, [this] {
        if (filling_)
            return;
        // In move mode a click turns the list's multiple selection into one undoable edit; in the
        // other modes it chooses the current section directly, without an undo step.
        if (editor_.state().WorkMode == WM_MOVE) {
            std::set<int> rows;
            for (const QListWidgetItem* item : lbLineSections1->selectedItems())
                rows.insert(lbLineSections1->row(item));
            push(MapEdits::setMoveSelection(rows));
            return;
        }
        ChooseSection(editor_.state(), editor_.prefs(), lbLineSections1->currentRow());
        refresh();
    });
    // In move mode the two delete buttons select and deselect every section instead.
    connect(bbDeleteSection, &QPushButton::clicked, this, [this] {
        if (editor_.state().WorkMode != WM_MOVE) {
            push(MapEdits::deleteSection());
            return;
        }
        std::set<int> all;
        for (size_t i = 0; i < editor_.state().Sections.size(); ++i)
            all.insert(int(i));
        push(MapEdits::setMoveSelection(all));
    });
    connect(bbDeleteAllSections, &QPushButton::clicked, this, [this] {
        if (editor_.state().WorkMode == WM_MOVE)
            push(MapEdits::setMoveSelection({}));
        else
            push(MapEdits::deleteAllSections());
    });
    connect(bbSaveLine, &QPushButton::clicked, this, &TfmEditLineMapLines::bbSaveLineClick);
    connect(bbCancelLine, &QPushButton::clicked, this, &TfmEditLineMapLines::bbCancelLineClick);
}

TfmEditLineMapLines::ColorChoice TfmEditLineMapLines::addColorChoice(
    QWidget* parent, QLayout* layout, const char* boxName, const QString& caption,
    const char* colorsName, bool LineDrawProperties::*useDefault, int LineDrawProperties::*color) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(boxName));
    auto* colors = new ColorComboBox(parent);
    colors->setObjectName(QString::fromLatin1(colorsName));
    PrepareColorBox(colors);
    layout->addWidget(box);
    layout->addWidget(colors);
    // Switching to the preferences' colour leaves the stored colour in Drawing, so unchecking
    // brings it back.
    connect(box, &QCheckBox::toggled, this, [this, useDefault](bool on) {
        if (filling_)
            return;
        // The edit carries the whole LineDrawProperties, a copy of the current ones with one field
        // changed.
        LineDrawProperties drawing = editor_.state().Drawing;
        drawing.*useDefault = on;
        push(MapEdits::setLineDrawProperties(drawing));
    });
    connect(colors, &QComboBox::activated, this, [this, colors, useDefault, color](int index) {
        int value = colorBoxValue(colors, index);
        // The custom entry opens a colour picker starting at the current colour; cancelling it
        // refills the controls so the box shows the stored colour again.
        if (index == kCustomColorIndex) {
            const QColor picked =
                ColorComboBox::pickCustomColor(colorToQColor(editor_.state().Drawing.*color), this);
            if (!picked.isValid()) {
                refresh();
                return;
            }
            value = qColorToColorValue(picked);
        }
        LineDrawProperties drawing = editor_.state().Drawing;
        // Choosing a colour also turns off the preferences' colour, so the choice takes effect at
        // once.
        drawing.*useDefault = false;
        drawing.*color = value;
        push(MapEdits::setLineDrawProperties(drawing));
    });
    // The pointers to members let showColorChoice read either colour pair through one ColorChoice.
    return {box, colors, useDefault, color};
}

void TfmEditLineMapLines::showColorChoice(const ColorChoice& choice) {
    const LineDrawProperties& drawing = editor_.state().Drawing;
    choice.fromPreferences->setChecked(drawing.*choice.useDefault);
    selectColorInBox(choice.colors, drawing.*choice.color);
    // The colour box is usable only while the line's own colour counts.
    choice.colors->setEnabled(!(drawing.*choice.useDefault));
}

void TfmEditLineMapLines::buildStationPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    lbStations = labelledList(page, "lStations", QStringLiteral("Stationen"), "lbStations", layout);
    bbStationAuto = makeButton(page, "bbStationAuto", QStringLiteral("Auto"));
    bbStationsArrange =
        makeButton(page, "bbStationsArrange", QStringLiteral("Stationen verteilen"));
    bbStationsDeleteAll = makeButton(page, "bbStationsDeleteAll", QStringLiteral("Alle löschen"));
    layout->addLayout(makeButtonRow({bbStationAuto, bbStationsArrange, bbStationsDeleteAll}));
    rbStationOn = new QRadioButton(QStringLiteral("An"), page);
    rbStationOn->setObjectName(QStringLiteral("rbStationOn"));
    rbStationOff = new QRadioButton(QStringLiteral("Aus"), page);
    rbStationOff->setObjectName(QStringLiteral("rbStationOff"));
    auto* onOff = makeButtonRow({rbStationOn, rbStationOff});
    onOff->addStretch(1);
    layout->addLayout(onOff);
    auto* move = makeGroupBox(page, "gbStationPrefsStationMove", QStringLiteral("Station bewegen"));
    lbStepSize2 = stepSizeList(move, "lbStepSize2", {"1", "2", "5", "10", "20", "50", "100"});
    move->setLayout(stepSizeAndPad(move, "lStationPrefsStepSize", lbStepSize2,
                                   buildDirectionPad("bbStationDir", stationDirections_)));
    auto* sections =
        makeGroupBox(page, "gbStationPrefsLineSections", QStringLiteral("Linien-Abschnitte"));
    lbLineSections2 = makeListBox(sections, "lbLineSections2");
    lbLineSections2->setMaximumWidth(80);
    (new QVBoxLayout(sections))->addWidget(lbLineSections2);
    auto* moveRow = new QHBoxLayout;
    moveRow->addWidget(move);
    moveRow->addWidget(sections);
    moveRow->addStretch(1);
    layout->addLayout(moveRow);
    tcIndividualProperties = new QTabBar(page);
    tcIndividualProperties->setObjectName(QStringLiteral("tcIndividualProperties"));
    // All three tabs in full: the panel grows to them rather than hiding one behind arrows.
    tcIndividualProperties->setUsesScrollButtons(false);
    // ruleTab casts the tab index to StationRuleTarget, so the tab order must follow that enum.
    tcIndividualProperties->addTab(QStringLiteral("Aktuelle Station"));
    tcIndividualProperties->addTab(QStringLiteral("Aktueller Abschnitt"));
    tcIndividualProperties->addTab(QStringLiteral("Abschnitte gleicher Ausrichtung"));
    layout->addWidget(tcIndividualProperties);
    cbStationDefaultProperties = new QCheckBox(QStringLiteral("Voreinstellungen übernehmen"), page);
    cbStationDefaultProperties->setObjectName(QStringLiteral("cbStationDefaultProperties"));
    layout->addWidget(cbStationDefaultProperties);
    // The rule's fields sit in one widget, so fillStationRule can enable or disable them together.
    stationRuleFields_ = new QWidget(page);
    auto* fields = new QVBoxLayout(stationRuleFields_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(
        makeLabel(stationRuleFields_, "lStationTextPosition", QStringLiteral("Position:")));
    cbStationTextPosition = new QComboBox(stationRuleFields_);
    cbStationTextPosition->setObjectName(QStringLiteral("cbStationTextPosition"));
    fields->addWidget(cbStationTextPosition);
    eStationTextDistanceH = labelledEdit(stationRuleFields_, "eStationTextDistanceH",
                                         QStringLiteral("Horizontaler Abstand:"), fields);
    eStationTextDistanceV = labelledEdit(stationRuleFields_, "eStationTextDistanceV",
                                         QStringLiteral("Vertikaler Abstand:"), fields);
    layout->addWidget(stationRuleFields_);
    bbSaveStation = makeButton(page, "bbSaveStation", QStringLiteral("Änderungen speichern"));
    bbCancelStations =
        makeButton(page, "bbCancelStations", QStringLiteral("Schließen ohne Speichern"));
    layout->addLayout(makeButtonRow({bbSaveStation, bbCancelStations}));

    connect(lbStations, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_)
            return;
        // Choosing a station is not pushed, so it is not undoable.
        ChooseStation(editor_.state(), row);
        refresh();
    });
    connect(bbStationAuto, &QPushButton::clicked, this, &TfmEditLineMapLines::bbStationAutoClick);
    connect(bbStationsArrange, &QPushButton::clicked, this,
            &TfmEditLineMapLines::bbStationsArrangeClick);
    connect(bbStationsDeleteAll, &QPushButton::clicked, this,
            [this] { push(MapEdits::removeAllStationPlaces()); });
    // The radio buttons act on clicked, not toggled, so setting them in refresh neither places nor
    // removes a station.
    connect(rbStationOn, &QRadioButton::clicked, this,
            [this] { push(MapEdits::placeStationAtCursor()); });
    connect(rbStationOff, &QRadioButton::clicked, this,
            [this] { push(MapEdits::removeStationPlace()); });
    // Both step lists write the same StepSize, so the value follows the list of the page that is
    // open.
    connect(lbStepSize2, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_ && lbStepSize2->currentItem())
            editor_.state().StepSize = lbStepSize2->currentItem()->data(Qt::UserRole).toInt();
    });
    // Choosing a section on the stations page is an undoable edit, unlike choosing one on the line
    // page.
    connect(lbLineSections2, &QListWidget::itemClicked, this, [this] {
        if (!filling_)
            push(MapEdits::chooseStationSection(lbLineSections2->currentRow()));
    });
    // Another tab only shows the rule for another key; nothing is pushed.
    connect(tcIndividualProperties, &QTabBar::currentChanged, this, [this] {
        if (!filling_)
            fillStationRule();
    });
    connect(cbStationDefaultProperties, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        // The key comes from the state and the chosen tab; the current section's degree goes along
        // with it.
        push(MapEdits::useDefaultStationRule(editor_.prefs(),
                                             StationRuleKeyFor(editor_.state(), ruleTab()),
                                             CurrentSectionDegree(editor_.state()), on));
    });
    // activated fires only on a user's choice, not when fillStationRule sets the index, so this
    // handler needs no filling_ check.
    connect(cbStationTextPosition, &QComboBox::activated, this, [this](int index) {
        push(MapEdits::setStationTextPosition(StationRuleKeyFor(editor_.state(), ruleTab()),
                                              CurrentSectionDegree(editor_.state()), index));
    });
    for (QLineEdit* edit : {eStationTextDistanceH, eStationTextDistanceV})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            bool ok = false;
            const int value = integerOf(edit, ok);
            const StationRuleKey key = StationRuleKeyFor(editor_.state(), ruleTab());
            // Text that is not a whole number is dropped and the stored values shown again.
            if (!ok) {
                fillStationRule();
                return;
            }
            push(edit == eStationTextDistanceH ? MapEdits::setStationTextOffsetX(key, value)
                                               : MapEdits::setStationTextOffsetY(key, value));
        });
    connect(bbSaveStation, &QPushButton::clicked, this, &TfmEditLineMapLines::bbSaveStationClick);
    connect(bbCancelStations, &QPushButton::clicked, this,
            &TfmEditLineMapLines::bbCancelStationsClick);
}

void TfmEditLineMapLines::buildLineTextPage(QWidget* page) {
    // Three settings of the line's labels, each in its group: where they show, their colours
    // and the shift of the start or the end label.
    auto* layout = new QVBoxLayout(page);
    auto* visibleGroup = makeGroupBox(page, "gbLineTextVisible", QStringLiteral("Sichtbarkeit"));
    auto* visibleRows = new QVBoxLayout(visibleGroup);
    auto* colorGroup = makeGroupBox(page, "gbLineTextLines", QStringLiteral("Farben"));
    auto* colorRows = new QVBoxLayout(colorGroup);
    auto* shiftGroup = makeGroupBox(page, "gbLineTextPosition", QStringLiteral("Verschiebung"));
    auto* shiftRows = new QVBoxLayout(shiftGroup);
    cbLineTextDefaultVisible = new QCheckBox(QStringLiteral("Voreinstellungen"), page);
    cbLineTextDefaultVisible->setObjectName(QStringLiteral("cbLineTextVisibleDefaultProperties"));
    cbLineTextStart = new QCheckBox(QStringLiteral("Linienanfang"), page);
    cbLineTextStart->setObjectName(QStringLiteral("cbLineTextVisibleStart"));
    cbLineTextEnd = new QCheckBox(QStringLiteral("Linienende"), page);
    cbLineTextEnd->setObjectName(QStringLiteral("cbLineTextVisibleEnd"));
    for (QCheckBox* box : {cbLineTextDefaultVisible, cbLineTextStart, cbLineTextEnd})
        visibleRows->addWidget(box);
    // The label colours: the map's, or the line's colour for the text and the box.
    cbLineTextColorDefault = new QCheckBox(QStringLiteral("Voreinstellungen übernehmen"), page);
    cbLineTextColorDefault->setObjectName(QStringLiteral("cbLineTextColorDefaultProperties"));
    cbLineTextLineColor = new QCheckBox(QStringLiteral("Textfarbe aus Linien-Einstellungen"), page);
    cbLineTextLineColor->setObjectName(QStringLiteral("cbLineTextDefaultLineColor"));
    cbLineTextLineBackground =
        new QCheckBox(QStringLiteral("Hintergrundfarbe aus Linien-Einstellungen"), page);
    cbLineTextLineBackground->setObjectName(QStringLiteral("cbLineTextDefaultLineBackgroundColor"));
    cobLineTextColor = new ColorComboBox(page);
    cobLineTextColor->setObjectName(QStringLiteral("cobLineTextColor"));
    cobLineTextBackgroundColor = new ColorComboBox(page);
    cobLineTextBackgroundColor->setObjectName(QStringLiteral("cobLineTextBackgroundColor"));
    colorRows->addWidget(cbLineTextColorDefault);
    auto* colorGrid = new QGridLayout;
    colorGrid->addWidget(cbLineTextLineColor, 0, 0, 1, 2);
    colorGrid->addWidget(new QLabel(QStringLiteral("Text colour:"), page), 1, 0);
    colorGrid->addWidget(cobLineTextColor, 1, 1);
    colorGrid->addWidget(cbLineTextLineBackground, 2, 0, 1, 2);
    colorGrid->addWidget(new QLabel(QStringLiteral("Background colour:"), page), 3, 0);
    colorGrid->addWidget(cobLineTextBackgroundColor, 3, 1);
    colorGrid->setColumnStretch(1, 1);
    colorRows->addLayout(colorGrid);
    for (QComboBox* box : {cobLineTextColor, cobLineTextBackgroundColor})
        PrepareColorBox(box);
    // The shift of the start or the end label.
    cbLineTextPosition = new QComboBox(page);
    cbLineTextPosition->setObjectName(QStringLiteral("cbLineTextPosition"));
    cbLineTextPosition->addItems({QStringLiteral("Linienanfang"), QStringLiteral("Linienende")});
    shiftRows->addWidget(
        makeLabel(page, "lLineTextPrefsTextPosition", QStringLiteral("Textposition")));
    shiftRows->addWidget(cbLineTextPosition);
    cbLineTextNoChange = new QCheckBox(QStringLiteral("Keine Verschiebung"), page);
    cbLineTextNoChange->setObjectName(QStringLiteral("cbLineTextNoChange"));
    shiftRows->addWidget(cbLineTextNoChange);
    eLineTextHorMove = labelledEdit(page, "eLineTextHorMove",
                                    QStringLiteral("Horizontale Verschiebung"), shiftRows);
    eLineTextVerMove =
        labelledEdit(page, "eLineTextVerMove", QStringLiteral("Vertikale Verschiebung"), shiftRows);
    for (QGroupBox* group : {visibleGroup, colorGroup, shiftGroup})
        layout->addWidget(group);
    layout->addStretch(1);
    bbSaveLineText = makeButton(page, "btSaveLineText", QStringLiteral("Änderungen speichern"));
    bbCancelLineText =
        makeButton(page, "btCancelLineText", QStringLiteral("Schließen ohne Speichern"));
    layout->addLayout(makeButtonRow({bbSaveLineText, bbCancelLineText}));
    connect(cbLineTextDefaultVisible, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            push(MapEdits::useDefaultLabelVisibility(editor_.prefs(), editor_.mapID(),
                                                     editor_.state().LineID, on));
    });
    // Both boxes push both flags together, so one edit holds the visibility of start and end.
    for (QCheckBox* box : {cbLineTextStart, cbLineTextEnd})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!filling_)
                push(MapEdits::setLabelVisible(editor_.mapID(), editor_.state().LineID,
                                               cbLineTextStart->isChecked(),
                                               cbLineTextEnd->isChecked()));
        });
    // line reads the line ID when called, so the handlers follow whichever line is open when they
    // fire.
    auto line = [this] { return editor_.state().LineID; };
    connect(cbLineTextColorDefault, &QCheckBox::toggled, this, [this, line](bool on) {
        if (!filling_)
            push(MapEdits::useDefaultLabelColors(editor_.prefs(), editor_.mapID(), line(), on));
    });
    for (QCheckBox* box : {cbLineTextLineColor, cbLineTextLineBackground})
        connect(box, &QCheckBox::toggled, this, [this, line] {
            // Without a colour row of this line's own the box changes nothing; fillLineText
            // disables these boxes then anyway.
            const std::optional<LineTextColors> colors =
                ReadLineTextColors(editor_.mapID(), line());
            if (filling_ || !colors)
                return;
            push(MapEdits::setLabelColors(editor_.mapID(), line(), cbLineTextLineColor->isChecked(),
                                          colors->Color, cbLineTextLineBackground->isChecked(),
                                          colors->BackgroundColor));
        });
    // The two colour boxes write the colours that count while "... aus Linien-Einstellungen"
    // is unchecked.
    for (QComboBox* box : {cobLineTextColor, cobLineTextBackgroundColor})
        connect(box, &QComboBox::activated, this, [this, line, box](int index) {
            std::optional<LineTextColors> colors = ReadLineTextColors(editor_.mapID(), line());
            if (filling_ || !colors)
                return;
            // target refers into the copy read from the store, so only the chosen colour changes
            // and the other one is written back as it was.
            int& target = box == cobLineTextColor ? colors->Color : colors->BackgroundColor;
            int value = colorBoxValue(box, index);
            if (index == kCustomColorIndex) {
                const QColor picked = ColorComboBox::pickCustomColor(colorToQColor(target), this);
                if (!picked.isValid()) {
                    fillLineText();
                    return;
                }
                value = qColorToColorValue(picked);
            }
            target = value;
            push(MapEdits::setLabelColors(editor_.mapID(), line(), colors->DefaultColor,
                                          colors->Color, colors->DefaultBackgroundColor,
                                          colors->BackgroundColor));
        });
    // Switching between start and end label only shows that label's shift; nothing is pushed.
    connect(cbLineTextPosition, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            fillLineText();
    });
    // Position 1 is the start and 2 the end label, hence currentIndex() + 1; the section count
    // goes with it.
    connect(cbLineTextNoChange, &QCheckBox::toggled, this, [this, line](bool none) {
        if (!filling_)
            push(MapEdits::useNoLabelOffset(editor_.mapID(), line(),
                                            cbLineTextPosition->currentIndex() + 1,
                                            int(editor_.state().Sections.size()), none));
    });
    for (QLineEdit* edit : {eLineTextHorMove, eLineTextVerMove})
        connect(edit, &QLineEdit::editingFinished, this, [this, line] {
            bool okX = false, okY = false;
            // Both fields are read on each edit, so leaving either writes the pair.
            const int x = integerOf(eLineTextHorMove, okX);
            const int y = integerOf(eLineTextVerMove, okY);
            // An empty or broken field shows the stored value again.
            if (!okX || !okY) {
                fillLineText();
                return;
            }
            push(MapEdits::setLabelOffset(editor_.mapID(), line(),
                                          cbLineTextPosition->currentIndex() + 1, x, y));
        });
    connect(bbSaveLineText, &QPushButton::clicked, this, &TfmEditLineMapLines::bbSaveLineTextClick);
    connect(bbCancelLineText, &QPushButton::clicked, this,
            &TfmEditLineMapLines::bbCancelLineTextClick);
}

void TfmEditLineMapLines::buildMultiStationPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    lbMultiStations = labelledList(page, "lMultiStations", QStringLiteral("Umsteige-Stationen"),
                                   "lbMultiStations", layout);
    cbMultiStationDefaultProperties =
        new QCheckBox(QStringLiteral("Voreinstellungen übernehmen"), page);
    cbMultiStationDefaultProperties->setObjectName(
        QStringLiteral("cbMultiStationDefaultProperties"));
    layout->addWidget(cbMultiStationDefaultProperties);
    layout->addWidget(
        makeLabel(page, "lMultiStationPosition", QStringLiteral("Textposition zur Station:")));
    cbMultiStationPosition = new QComboBox(page);
    cbMultiStationPosition->setObjectName(QStringLiteral("cbMultiStationPosition"));
    cbMultiStationPosition->addItems(MultiStationPositionNames());
    layout->addWidget(cbMultiStationPosition);
    layout->addWidget(makeLabel(page, "lMultiStationAlign", QStringLiteral("Textausrichtung:")));
    cbMultiStationAlign = new QComboBox(page);
    cbMultiStationAlign->setObjectName(QStringLiteral("cbMultiStationAlign"));
    cbMultiStationAlign->addItems(MultiStationAlignNames());
    layout->addWidget(cbMultiStationAlign);
    layout->addWidget(makeLabel(page, "lMultiStationDirection", QStringLiteral("Textrichtung:")));
    cbMultiStationDirection = new QComboBox(page);
    cbMultiStationDirection->setObjectName(QStringLiteral("cbMultiStationDirection"));
    layout->addWidget(cbMultiStationDirection);
    eMultiStationTextDistanceH = labelledEdit(page, "eMultiStationTextDistanceH",
                                              QStringLiteral("Horizontale Verschiebung:"), layout);
    eMultiStationTextDistanceV = labelledEdit(page, "eMultiStationTextDistanceV",
                                              QStringLiteral("Vertikale Verschiebung:"), layout);
    bbSaveMultiStations =
        makeButton(page, "bbSaveMultiStations", QStringLiteral("Änderungen speichern"));
    bbCancelMultiStations =
        makeButton(page, "bbCancelMultiStations", QStringLiteral("Schließen ohne Speichern"));
    layout->addLayout(makeButtonRow({bbSaveMultiStations, bbCancelMultiStations}));

    // Station ID of the chosen transfer station, or -1 when the index is outside the list, for
    // example when none is listed.
    auto station = [this] {
        const int index = editor_.state().CurrentMultiStation;
        return index >= 0 && index < int(editor_.multiStations().size())
                   ? editor_.multiStations()[size_t(index)].StationID
                   : -1;
    };
    connect(lbMultiStations, &QListWidget::currentRowChanged, this, [this](int row) {
        // When chooseMultiStation returns false the fields stay as they are.
        if (!filling_ && editor_.chooseMultiStation(row))
            fillMultiStation();
    });
    connect(cbMultiStationDefaultProperties, &QCheckBox::toggled, this, [this, station](bool on) {
        if (!filling_)
            push(MapEdits::useDefaultMultiStationRule(editor_.prefs(), station(), on));
    });
    connect(cbMultiStationPosition, &QComboBox::activated, this, [this, station](int index) {
        // The combo box index is taken as the enum value, so MultiStationPositionNames must list
        // the positions in enum order.
        push(MapEdits::setMultiStationPosition(station(), TMultiStationPosition(index)));
    });
    connect(cbMultiStationAlign, &QComboBox::activated, this, [this, station](int index) {
        push(MapEdits::setMultiStationAlign(station(), TTextDirection(index)));
    });
    connect(cbMultiStationDirection, &QComboBox::activated, this, [this, station](int index) {
        push(MapEdits::setMultiStationDirection(station(), index));
    });
    for (QLineEdit* edit : {eMultiStationTextDistanceH, eMultiStationTextDistanceV})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, station] {
            // Like the station rule's distance fields: bad text refills the fields, a number
            // pushes one edit.
            bool ok = false;
            const int value = integerOf(edit, ok);
            if (!ok) {
                fillMultiStation();
                return;
            }
            push(edit == eMultiStationTextDistanceH
                     ? MapEdits::setMultiStationOffsetX(station(), value)
                     : MapEdits::setMultiStationOffsetY(station(), value));
        });
    connect(bbSaveMultiStations, &QPushButton::clicked, this,
            &TfmEditLineMapLines::bbSaveMultiStationsClick);
    connect(bbCancelMultiStations, &QPushButton::clicked, this,
            &TfmEditLineMapLines::bbCancelMultiStationsClick);
}

bool TfmEditLineMapLines::openMap(int mapID) {
    // Undo steps of a previously open map do not carry over.
    undo_.clear();
    // The captions as the English texts left them; moving shows other ones for a while.
    if (deleteCaption_.isEmpty()) {
        deleteCaption_ = bbDeleteSection->text();
        deleteAllCaption_ = bbDeleteAllSections->text();
    }
    // If the map cannot be opened nothing below runs, and the undo stack stays empty.
    if (!editor_.openMap(mapID))
        return false;
    // A step is a number of raster cells; the list says how far that is on this map.
    for (QListWidget* sizes : {lbStepSize1, lbStepSize2})
        labelStepSizes(sizes, editor_.prefs().LineRasterWidth);
    filling_ = true;
    lbLines->clear();
    // The list shows names only, sorted without regard to case; the edit buttons find the line
    // again by its name through LineIdByName.
    QStringList names = lineNamesInIdOrder();
    names.sort(Qt::CaseInsensitive);
    lbLines->addItems(names);
    lbLines->setCurrentRow(0);
    filling_ = false;
    // afterPageChange clears the undo stack as well, so the orphan removal pushed below is the
    // first undoable step.
    afterPageChange();
    // Drawings of lines and stations deleted before deletions cleaned the maps.
    const MapOrphans orphans = FindMapOrphans(mapID);
    if (!orphans.empty()) {
        ShowMessage(QStringLiteral("The map still drew lines or stations that no longer exist; "
                                   "their drawings are removed (Ctrl+Z puts them back):\n") +
                    MapOrphansDescription(orphans, QStringLiteral("%1 is removed."))
                        .join(QLatin1Char('\n')));
        // Pushed as a command, so the removal can be undone as the message says.
        push(MapEdits::dropMapOrphans());
    }
    return true;
}

const QImage& TfmEditLineMapLines::previewImage() const {
    return preview_->image();
}

void TfmEditLineMapLines::push(MapEditCommandPtr command) {
    // undo_ takes ownership of the command, and QUndoStack::push runs its redo at once, which
    // applies the edit before refresh shows it.
    undo_.push(new MapEditUndoCommand(editor_, std::move(command)));
    refresh();
}

void TfmEditLineMapLines::afterPageChange() {
    // A click made before the page changed belongs to the page that is gone.
    pendingClick_->stop();
    // Undo steps belong to one page: a step from a closed page must not be replayed on another.
    undo_.clear();
    const MapEditorPage page = editor_.state().Page;
    const bool idle = page == MapEditorPage::Idle;
    // In Idle the line list and its four buttons are usable; on any page they are disabled or
    // hidden, so only one page is open at a time.
    lbLines->setEnabled(idle);
    for (QPushButton* button : {bbEditLine, bbEditLineText, bbEditStations, bbEditMultiStations})
        button->setVisible(idle);
    // int(page) selects the stacked page, matching the order in which the constructor added them,
    // Idle first.
    pages_->setCurrentIndex(int(page));
    rightPanel_->setVisible(!idle);
    // The layer boxes appear only on the line and stations pages.
    gbShow->setVisible(page == MapEditorPage::Line || page == MapEditorPage::Stations);
    // The name and the colour bar appear only when LineID names a line (0 or more).
    lLineName->setVisible(editor_.state().LineID >= 0);
    shapeLineColor->setVisible(editor_.state().LineID >= 0);
    // Back in Idle the layers return to their starting choice.
    if (idle)
        resetLayers();
    lLineName->setText(editor_.state().LineID >= 0
                           ? QStringLiteral("Line: ") + LineNameById(editor_.state().LineID)
                           : QString());
    // The step lists return to their first entry and the mode to drawing; under filling_ their
    // handlers neither write the state nor push a mode change.
    filling_ = true;
    lbStepSize1->setCurrentRow(0);
    lbStepSize2->setCurrentRow(0);
    rbDraw->setChecked(true);
    filling_ = false;
    if (page == MapEditorPage::Stations) {
        filling_ = true;
        lbStations->clear();
        for (const TLineStation& station : editor_.state().Stations)
            lbStations->addItem(station.StationName);
        lbStations->setCurrentRow(editor_.state().CurrentStation);
        filling_ = false;
    }
    if (page == MapEditorPage::MultiStations) {
        filling_ = true;
        lbMultiStations->clear();
        for (const TMultiStation& station : editor_.multiStations())
            lbMultiStations->addItem(station.StationName);
        // Row 0 is set under filling_, so chooseMultiStation is not called here.
        lbMultiStations->setCurrentRow(0);
        filling_ = false;
    }
    refresh();
}

void TfmEditLineMapLines::refresh() {
    const LineEditState& state = editor_.state();
    for (QShortcut* key : steeringKeys_)
        key->setEnabled(state.lineOpen() || state.stationsOpen());
    // Until filling_ is cleared the controls only mirror the state; their handlers check filling_
    // and push nothing.
    filling_ = true;
    fillSectionLists();
    QPalette bar = shapeLineColor->palette();
    // The colour bar beside the line's name shows the colour in Drawing.
    bar.setColor(QPalette::Window, colorToQColor(state.Drawing.Color));
    shapeLineColor->setPalette(bar);
    if (state.lineOpen()) {
        bbLineDrawOnOff->setText(state.DrawRun ? QStringLiteral("Stop") : QStringLiteral("Start"));
        rbDraw->setChecked(state.WorkMode == WM_DRAW);
        rbMove->setChecked(state.WorkMode == WM_MOVE);
        rbModify->setChecked(state.WorkMode == WM_MODIFY);
        for (QRadioButton* rb : {rbDraw, rbMove, rbModify})
            rb->setEnabled(!state.DrawRun && (rb == rbDraw || !state.Sections.empty()));
        const bool moving = state.WorkMode == WM_MOVE;
        // In move mode the two delete buttons select and deselect all sections, so their captions
        // follow the mode.
        bbDeleteSection->setText(moving ? QStringLiteral("Select all") : deleteCaption_);
        bbDeleteAllSections->setText(moving ? QStringLiteral("Deselect all") : deleteAllCaption_);
        // A selection may change between the steps of a move; deleting waits for the run's end.
        bbDeleteSection->setEnabled(moving || !state.DrawRun);
        // During a run the section list is disabled, so the current section cannot change under
        // it.
        lbLineSections1->setEnabled(!state.DrawRun);
        // Saving also waits for the run's end: the save button is hidden during it.
        bbSaveLine->setVisible(!state.DrawRun);
        showColorChoice(lineColor_);
        showColorChoice(vehicleColor_);
        const std::vector<int> enabled = EnabledDirections(state);
        // A pad button is enabled only when its degree is among those EnabledDirections allows
        // now.
        for (auto it = lineDirections_.begin(); it != lineDirections_.end(); ++it)
            it.value()->setEnabled(std::find(enabled.begin(), enabled.end(), it.key()) !=
                                   enabled.end());
    }
    if (state.stationsOpen()) {
        lbStations->setCurrentRow(state.CurrentStation);
        const bool placed =
            state.CurrentStation >= 0 && state.Stations[size_t(state.CurrentStation)].Visible;
        rbStationOn->setChecked(placed);
        rbStationOff->setChecked(!placed);
        const std::vector<int> enabled = EnabledStationDirections(state);
        for (auto it = stationDirections_.begin(); it != stationDirections_.end(); ++it)
            it.value()->setEnabled(std::find(enabled.begin(), enabled.end(), it.key()) !=
                                   enabled.end());
        // Disabled rather than hidden: the buttons below keep their places under the mouse.
        tcIndividualProperties->setEnabled(placed);
    }
    filling_ = false;
    // The rule, label and transfer station fills run after filling_ is cleared, each setting and
    // clearing it on its own.
    if (state.stationsOpen())
        fillStationRule();
    if (state.Page == MapEditorPage::LineText)
        fillLineText();
    if (state.Page == MapEditorPage::MultiStations)
        fillMultiStation();
    // The cursor position is shown only with a line or its stations open.
    InfoStatusBar->showMessage(!(state.lineOpen() || state.stationsOpen())
                                   ? QString()
                                   : QStringLiteral("Cursor position (x,y): [%1, %2]")
                                         .arg(state.Cursor.x)
                                         .arg(state.Cursor.y));
    redraw();
}

void TfmEditLineMapLines::fillSectionLists() {
    const LineEditState& state = editor_.state();
    // The stations page numbers the sections from 1; the line page lists each section's entry
    // text.
    QListWidget* list = state.stationsOpen() ? lbLineSections2 : lbLineSections1;
    list->clear();
    for (size_t i = 0; i < state.Sections.size(); ++i)
        list->addItem(state.stationsOpen() ? QString::number(i + 1)
                                           : SectionListEntry(state.Sections[i]));
    // Only the line page's list switches to multiple selection in move mode.
    lbLineSections1->setSelectionMode(state.WorkMode == WM_MOVE
                                          ? QAbstractItemView::MultiSelection
                                          : QAbstractItemView::SingleSelection);
    // In move mode the selection mirrors MoveSelection, skipping rows that are not in the list.
    if (state.WorkMode == WM_MOVE && state.lineOpen()) {
        for (const int row : state.MoveSelection)
            if (QListWidgetItem* item = list->item(row))
                item->setSelected(true);
    } else {
        // Outside move mode the current row follows CurrentSection; -1 leaves no current row.
        list->setCurrentRow(state.CurrentSection);
    }
}

StationRuleTarget TfmEditLineMapLines::ruleTab() const {
    // The tab index is used as the enum value.
    return StationRuleTarget(tcIndividualProperties->currentIndex());
}

void TfmEditLineMapLines::fillStationRule() {
    filling_ = true;
    const int degree = CurrentSectionDegree(editor_.state());
    const std::optional<TStationDirectionPrefs> rule =
        ReadStationRule(StationRuleKeyFor(editor_.state(), ruleTab()));
    // Checked when no rule of its own exists for this key.
    cbStationDefaultProperties->setChecked(!rule);
    cbStationTextPosition->clear();
    // The position choices depend on the section's degree, so the list is rebuilt each time.
    for (const StationTextChoice& choice : StationTextPositionChoices(degree))
        cbStationTextPosition->addItem(choice.Text);
    // Without a rule of its own the fields show the map's rule for the orientation, disabled.
    stationRuleFields_->setEnabled(rule.has_value());
    // Without a rule the map preferences for the degree's orientation are shown; a degree that is
    // not a map direction counts as 90, and one without an alignment as WE.
    const TStationDirectionPrefs shown =
        rule ? *rule
             : editor_.prefs().aStationDirectionPrefs[size_t(
                   AlignmentOfDegree(IsMapDirection(degree) ? degree : 90).value_or(WE))];
    cbStationTextPosition->setCurrentIndex(StationTextChoiceIndex(degree, shown));
    eStationTextDistanceH->setText(QString::number(shown.OffsetX));
    eStationTextDistanceV->setText(QString::number(shown.OffsetY));
    filling_ = false;
}

void TfmEditLineMapLines::fillLineText() {
    filling_ = true;
    const std::optional<LineTextVisibility> visible =
        ReadLineTextVisibility(editor_.mapID(), editor_.state().LineID);
    // No visibility row means the preferences apply: the boxes show their values and stay
    // disabled.
    cbLineTextDefaultVisible->setChecked(!visible);
    cbLineTextStart->setChecked(visible ? visible->Start : editor_.prefs().LineTextPosStart);
    cbLineTextEnd->setChecked(visible ? visible->End : editor_.prefs().LineTextPosEnd);
    cbLineTextStart->setEnabled(visible.has_value());
    cbLineTextEnd->setEnabled(visible.has_value());
    const std::optional<LineTextColors> colors =
        ReadLineTextColors(editor_.mapID(), editor_.state().LineID);
    cbLineTextColorDefault->setChecked(!colors);
    cbLineTextLineColor->setChecked(colors ? colors->DefaultColor
                                           : editor_.prefs().LineTextDefaultColor);
    cbLineTextLineBackground->setChecked(colors ? colors->DefaultBackgroundColor
                                                : editor_.prefs().LineTextDefaultBackgroundColor);
    cbLineTextLineColor->setEnabled(colors.has_value());
    cbLineTextLineBackground->setEnabled(colors.has_value());
    // The boxes show the colours drawn: the row's, or else the map's label colours.
    const TLineMapPrefs& prefs = editor_.prefs();
    selectColorInBox(cobLineTextColor, colors ? colors->Color : prefs.LineTextColor);
    selectColorInBox(cobLineTextBackgroundColor,
                     colors ? colors->BackgroundColor : prefs.LineTextBackgroundColor);
    // A colour box is usable only with a colour row of its own that does not take the line's
    // colour.
    cobLineTextColor->setEnabled(colors && !colors->DefaultColor);
    cobLineTextBackgroundColor->setEnabled(colors && !colors->DefaultBackgroundColor);
    const std::optional<LineTextOffset> shift = ReadLineTextOffset(
        editor_.mapID(), editor_.state().LineID, cbLineTextPosition->currentIndex() + 1);
    // Without a stored shift the fields show 0 and 0 and are disabled.
    cbLineTextNoChange->setChecked(!shift);
    eLineTextHorMove->setText(QString::number(shift ? shift->X : 0));
    eLineTextVerMove->setText(QString::number(shift ? shift->Y : 0));
    eLineTextHorMove->setEnabled(shift.has_value());
    eLineTextVerMove->setEnabled(shift.has_value());
    filling_ = false;
}

void TfmEditLineMapLines::fillMultiStation() {
    filling_ = true;
    const int index = editor_.state().CurrentMultiStation;
    // The same lookup as the `station` lambda: -1 for an index outside the list.
    const int station = index >= 0 && index < int(editor_.multiStations().size())
                            ? editor_.multiStations()[size_t(index)].StationID
                            : -1;
    const std::optional<MultiStationTextRule> rule = ReadMultiStationRule(station);
    cbMultiStationDefaultProperties->setChecked(!rule);
    // Without a rule of its own the preferences' rule is shown, with its fields disabled.
    const MultiStationTextRule shown = rule.value_or(DefaultMultiStationRule(editor_.prefs()));
    // The combo box indices are the rule's enum values.
    cbMultiStationPosition->setCurrentIndex(int(shown.Position));
    cbMultiStationAlign->setCurrentIndex(int(shown.TextDirection));
    // Alignment is offered only for some positions, and only with a rule of its own.
    cbMultiStationAlign->setEnabled(rule.has_value() &&
                                    MultiStationAlignmentOffered(shown.Position));
    cbMultiStationDirection->clear();
    // The direction items depend on position and text direction, so the box is rebuilt before its
    // index is set.
    cbMultiStationDirection->addItems(
        MultiStationDirectionItems(shown.Position, shown.TextDirection));
    cbMultiStationDirection->setCurrentIndex(
        MultiStationDirectionItem(shown.Position, shown.TextDirection, shown.Rotation));
    eMultiStationTextDistanceH->setText(QString::number(shown.OffsetX));
    eMultiStationTextDistanceV->setText(QString::number(shown.OffsetY));
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbMultiStationPosition, cbMultiStationDirection,
                                         eMultiStationTextDistanceH, eMultiStationTextDistanceV})
        w->setEnabled(rule.has_value());
    filling_ = false;
}

void TfmEditLineMapLines::resetLayers() {
    filling_ = true;
    for (auto it = showBoxes_.begin(); it != showBoxes_.end(); ++it)
        it.value()->setChecked(it.key() != SHOW_RASTER);
    filling_ = false;
}

void TfmEditLineMapLines::redraw() {
    const LineEditState& state = editor_.state();
    // options.Edit points at this local, which lives only for this call.
    const LineMapEditState edit = editor_.preview();
    LineMapDrawOptions options;
    // Starts with nothing shown and adds each checked layer's bit.
    options.ShowElements = 0;
    for (auto it = showBoxes_.begin(); it != showBoxes_.end(); ++it)
        if (it.value()->isChecked())
            options.ShowElements |= showElementBit(it.key());
    options.PrintOutlines = false;
    options.Edit = &edit;
    // The editor shows the lines and places its steps change; marks and names laid out for
    // publishing would move about with every step.
    options.PlainStyle = true;
    const LineMapContent& content = editor_.content();
    // Drawing over the kept image saves allocating and clearing a picture of the map's size
    // for every step, and over the same ground only the area the editing state drew in before
    // and draws in now is drawn again.
    const QSize size = LineMapOutputSize(editor_.prefs(), options);
    // ground holds what decides the map below the edit layer: content revision, layers, current
    // line, modes and the direction question; any change in it forces a full draw.
    const PreviewGround ground{editor_.contentRevision(), options.ShowElements,
                               edit.CurrentLineID,        edit.LineMode,
                               edit.StationMode,          askingDirection_};
    // The area that the edit layer and the window's own marks take in this pass.
    const QRect editArea = LineMapEditLayerBounds(content, editor_.prefs(), options) |
                           windowMarksArea(state, editor_.prefs().LineDrawWidth);
    // While the direction question is asked the map is always drawn whole, since its end marks lie
    // outside editArea.
    const bool sameGround = canvas_.size() == size && ground == previewGround_ && !askingDirection_;
    // Example: an edit area of 30x30 at (10,10) before and at (40,10) now gives changed 60x30 at
    // (10,10), so the old marks are wiped and the new ones drawn.
    const QRect changed = sameGround ? previewEditArea_ | editArea : QRect();
    previewGround_ = ground;
    previewEditArea_ = editArea;
    // The canvas is allocated again only when the map's size changes; otherwise it is drawn over.
    if (canvas_.size() != size)
        canvas_ = QImage(size, QImage::Format_RGB32);
    QPainter painter(&canvas_);
    // On a new ground changed is empty and DrawLineMap gets an empty Area; on the same ground it
    // draws only when some area changed.
    if (!sameGround || !changed.isEmpty()) {
        options.Area = changed;
        DrawLineMap(painter, content, editor_.prefs(), options);
    }
    // The pending section and the tear marks are painted onto the canvas after the map, within the
    // area windowMarksArea gave for this pass.
    if (const std::optional<TLineSection> pending = state.pendingSection()) {
        painter.setPen(QPen(colorToQColor(state.Drawing.Color), editor_.prefs().LineDrawWidth));
        painter.drawLine(pending->StartX, pending->StartY, pending->EndX, pending->EndY);
    }
    if (state.lineOpen() && state.WorkMode == WM_MOVE) {
        // Where selected sections tear off from the rest of the line.
        const int half = editor_.prefs().LineDrawWidth / 2 + 2;
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::red);
        for (const MapPoint& p : MoveTearPoints(state))
            painter.drawRect(p.x - half, p.y - half, 2 * half, 2 * half);
    }
    if (askingDirection_ && !state.Sections.empty() && !state.Stations.empty()) {
        // Each end's name on a white box with a dark red frame, beside a ring on the end, so
        // that it reads on any line colour.
        QFont font = editor_.prefs().StationFont.toQFont();
        font.setPointSize(10);
        font.setBold(true);
        painter.setFont(font);
        const QColor mark(160, 0, 0);
        const TLineSection& first = state.Sections.front();
        const TLineSection& last = state.Sections.back();
        const std::pair<QPoint, QString> ends[] = {
            {QPoint(first.StartX, first.StartY), state.Stations.front().StationName},
            {QPoint(last.EndX, last.EndY), state.Stations.back().StationName}};
        for (const auto& [point, name] : ends) {
            painter.setPen(QPen(mark, 3));
            painter.setBrush(Qt::white);
            painter.drawEllipse(point, 7, 7);
            // The text's bounds with 4 pixels beside and 2 above and below, placed 12 right of and
            // 10 below the end.
            QRect box = painter.fontMetrics().boundingRect(name).adjusted(-4, -2, 4, 2);
            box.moveTopLeft(point + QPoint(12, 10));
            // A box that would pass the map's right or bottom edge flips to the other side of the
            // end.
            if (box.right() > canvas_.width())
                box.moveRight(point.x() - 12);
            if (box.bottom() > canvas_.height())
                box.moveBottom(point.y() - 10);
            painter.setPen(QPen(mark, 2));
            painter.drawRect(box);
            painter.drawText(box, Qt::AlignCenter, name);
        }
    }
    // The painter ends before the preview paints from canvas_.
    painter.end();
    const CursorLook look = LookOfCursor(state);
    // straight: the cursor's degree is a multiple of 90; -1 means no direction.
    const bool straight = look.degree >= 0 && look.degree % 90 == 0;
    const CursorArms arms = CursorArmLengths(editor_.prefs().LineDrawWidth);
    const bool onMap = look.shown;
    // The diagonal cross is used for straight directions only when the diagonal arm is shorter
    // than 7 pixels; the changed area is passed only on the same ground.
    preview_->show(&canvas_,
                   onMap ? std::optional<QPoint>(QPoint(state.Cursor.x, state.Cursor.y))
                         : std::nullopt,
                   look.red, straight && arms.diagonal < 7, arms,
                   sameGround ? std::optional<QRect>(changed) : std::nullopt);
    // The scroll area follows the cursor, keeping 40 pixels around it in sight.
    if (onMap)
        scrollPreview->ensureVisible(state.Cursor.x, state.Cursor.y, 40, 40);
}

void TfmEditLineMapLines::bbEditLineClick() {
    // The line is found by the name in the list, or -1 with no current item; the page changes only
    // if openLine accepts.
    const int line = lbLines->currentItem() ? LineIdByName(lbLines->currentItem()->text()) : -1;
    if (editor_.openLine(line))
        afterPageChange();
}

void TfmEditLineMapLines::bbEditStationsClick() {
    const int line = lbLines->currentItem() ? LineIdByName(lbLines->currentItem()->text()) : -1;
    if (editor_.openStations(line))
        afterPageChange();
}

void TfmEditLineMapLines::bbEditLineTextClick() {
    const int line = lbLines->currentItem() ? LineIdByName(lbLines->currentItem()->text()) : -1;
    if (editor_.openLineText(line))
        afterPageChange();
}

void TfmEditLineMapLines::bbEditMultiStationsClick() {
    if (editor_.openMultiStations())
        afterPageChange();
}

void TfmEditLineMapLines::directionClick(int degree) {
    LineEditState& state = editor_.state();
    // The same degree means different edits by page: moveStationAlongLine on the stations page,
    // pressDirection during a drawing run.
    if (state.stationsOpen()) {
        push(MapEdits::moveStationAlongLine(degree));
    } else if (state.lineOpen() && state.DrawRun) {
        push(MapEdits::pressDirection(degree));
    } else if (state.lineOpen()) {
        // Outside a run the cursor only moves: nothing to undo.
        PressDirection(state, editor_.prefs(), degree);
        refresh();
    }
}

void TfmEditLineMapLines::bbLineDrawOnOffClick() {
    // Starting and stopping a run are each one undoable edit.
    push(editor_.state().DrawRun ? MapEdits::stopRun() : MapEdits::startRun());
}

void TfmEditLineMapLines::bbSaveLineClick() {
    // If saving fails, the page stays open with its edits.
    if (editor_.saveLine())
        afterPageChange();
}

void TfmEditLineMapLines::bbCancelLineClick() {
    // Closing drops the page's edits, and afterPageChange then clears the undo stack.
    editor_.closeLine();
    afterPageChange();
}

void TfmEditLineMapLines::bbStationAutoClick() {
    push(MapEdits::autoPlaceStation());
}

void TfmEditLineMapLines::bbStationsArrangeClick() {
    push(MapEdits::arrangeStations());
}

void TfmEditLineMapLines::bbSaveStationClick() {
    if (editor_.saveStations())
        afterPageChange();
}

void TfmEditLineMapLines::bbCancelStationsClick() {
    editor_.closeStations();
    afterPageChange();
}

void TfmEditLineMapLines::bbSaveLineTextClick() {
    if (editor_.saveLineText())
        afterPageChange();
}

void TfmEditLineMapLines::bbCancelLineTextClick() {
    editor_.closeLineText();
    afterPageChange();
}

void TfmEditLineMapLines::bbSaveMultiStationsClick() {
    if (editor_.saveMultiStations())
        afterPageChange();
}

void TfmEditLineMapLines::bbCancelMultiStationsClick() {
    editor_.closeMultiStations();
    afterPageChange();
}

int TfmEditLineMapLines::singleClickWait() {
    // Example: with a 400 ms double-click interval the wait is 180 ms; a shorter interval is used
    // as it is.
    return std::min(QGuiApplication::styleHints()->mouseDoubleClickInterval(), 180);
}

void TfmEditLineMapLines::mapClicked(int x, int y, Qt::MouseButton button) {
    LineEditState& state = editor_.state();
    if (state.stationsOpen()) {
        if (button == Qt::RightButton) {
            // A left click just before belongs to the station it was made for.
            if (pendingClick_->isActive()) {
                pendingClick_->stop();
                push(MapEdits::placeStationByClick(pendingClickAt_.x(), pendingClickAt_.y()));
            }
            // A right click moves on to the next station without placing the current one.
            ChooseNextStation(state);
            refresh();
        } else if (button == Qt::LeftButton) {
            pendingClickAt_ = QPoint(x, y);
            // A new left click restarts the timer at the new point, so only the last of quick
            // clicks places.
            pendingClick_->start(singleClickWait());
        }
    } else if (state.lineOpen() && ClickOnMap(state, editor_.prefs(), x, y)) {
        refresh();
    }
}

bool TfmEditLineMapLines::mapPressed(int x, int y) {
    const LineEditState& state = editor_.state();
    // Each press starts from a clean drag record.
    drag_ = MouseDrag{};
    drag_.from = QPoint(x, y);
    // Precedence: a draw start first, then a station mark, then a label box on the labels page.
    if (const std::optional<MapPoint> start = DrawDragStart(state, editor_.prefs(), x, y)) {
        drag_.kind = MouseDrag::DrawSection;
        drag_.start = *start;
    } else if (const int entry = StationEntryAt(state, x, y); entry >= 0) {
        drag_.kind = MouseDrag::MoveStation;
        drag_.entry = entry;
    } else if (state.Page == MapEditorPage::LineText) {
        // Position 1 is the start and 2 the end label; a 2-pixel margin eases grabbing, and when
        // both boxes hold the point the end label wins.
        for (const int position : {1, 2}) {
            const std::optional<QRect> box =
                LineLabelRect(editor_.content(), editor_.prefs(), state.LineID, position);
            if (box && box->adjusted(-2, -2, 2, 2).contains(x, y)) {
                drag_.kind = MouseDrag::ShiftLabel;
                drag_.entry = position;
                drag_.box = *box;
            }
        }
    }
    // Returning true tells the preview to hold back the click.
    return drag_.kind != MouseDrag::NoDrag;
}

void TfmEditLineMapLines::mapDragged(int x, int y) {
    if (drag_.kind == MouseDrag::NoDrag)
        return;
    // Example: from (100,100) to (102,101) is a distance of 3 and not yet a drag; (102,102) at 4
    // is. Once set, moved stays set.
    drag_.moved = drag_.moved || (QPoint(x, y) - drag_.from).manhattanLength() >= 4;
    if (!drag_.moved)
        return;
    const LineEditState& state = editor_.state();
    LineMapPreview::DragShape shape;
    if (drag_.kind == MouseDrag::DrawSection) {
        // SnapDrag fixes the end the same way mapReleased will, so the preview shows where the
        // section will end.
        const MapPoint to = SnapDrag(drag_.start, x, y, editor_.prefs());
        shape.line = QLine(drag_.start.x, drag_.start.y, to.x, to.y);
        shape.color = colorToQColor(state.Drawing.Color);
        shape.width = std::max(state.Drawing.DrawWidth, 2);
        InfoStatusBar->showMessage(QStringLiteral("Drawing to [%1, %2]").arg(to.x).arg(to.y));
    } else if (drag_.kind == MouseDrag::MoveStation) {
        // Example: line width 4 counts as 6, giving r = 6 and a 13x13 circle.
        const int r = std::max(editor_.prefs().LineDrawWidth, 6) / 2 + 3;
        shape.box = QRect(x - r, y - r, 2 * r + 1, 2 * r + 1);
        shape.round = true;
        shape.width = 1;
    } else {
        // The label box moves by the mouse's offset from the press.
        shape.box = drag_.box.translated(QPoint(x, y) - drag_.from);
        shape.width = 1;
    }
    preview_->showDrag(shape);
}

void TfmEditLineMapLines::mapReleased(int x, int y) {
    // The drag is copied and reset before anything is pushed, so the refresh and redraw in push
    // see no drag under way and the shape is gone.
    const MouseDrag drag = drag_;
    drag_ = MouseDrag{};
    preview_->showDrag(std::nullopt);
    if (drag.kind == MouseDrag::NoDrag)
        return;
    if (!drag.moved) {
        // A press without a drag is the click it would have been.
        mapClicked(drag.from.x(), drag.from.y(), Qt::LeftButton);
        return;
    }
    const LineEditState& state = editor_.state();
    switch (drag.kind) {
    case MouseDrag::DrawSection:
        push(MapEdits::drawSectionByDrag(drag.start, SnapDrag(drag.start, x, y, editor_.prefs())));
        break;
    case MouseDrag::MoveStation:
        push(MapEdits::dragStation(drag.entry, x, y));
        break;
    case MouseDrag::ShiftLabel:
        // The label shift is the mouse's offset from the press; the section count goes with it, as
        // in useNoLabelOffset.
        push(MapEdits::dragLabel(editor_.mapID(), state.LineID, drag.entry,
                                 int(state.Sections.size()), x - drag.from.x(), y - drag.from.y()));
        break;
    case MouseDrag::NoDrag:
        break;
    }
}

void TfmEditLineMapLines::mapDoubleClicked(int, int) {
    // The second press of a double click came as a click first: neither click places.
    pendingClick_->stop();
    // A double click on the stations page places the current station automatically, like the Auto
    // button.
    if (editor_.state().stationsOpen())
        bbStationAutoClick();
}

void TfmEditLineMapLines::steerByKey(int degree) {
    const QHash<int, QPushButton*>& buttons =
        editor_.state().stationsOpen() ? stationDirections_ : lineDirections_;
    // A key does only what its button allows now: a disabled or missing button ignores it.
    if (QPushButton* button = buttons.value(degree); button && button->isEnabled())
        directionClick(degree);
}

void TfmEditLineMapLines::addSteeringKeys() {
    // While a line or its stations are open the arrow keys and their number pad places steer
    // wherever the focus is, except in a text field: as shortcuts they come before the lists
    // and the map's scroll area, which would take them for themselves.
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Up, 0},      {Qt::Key_Right, 90},     {Qt::Key_Down, 180}, {Qt::Key_Left, 270},
        {Qt::Key_PageUp, 45}, {Qt::Key_PageDown, 135}, {Qt::Key_End, 225},  {Qt::Key_Home, 315},
    };
    for (const auto& [key, degree] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // Off until refresh switches them on.
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this,
                [this, degree = degree] { steerByKey(degree); });
        steeringKeys_.append(shortcut);
    }
}

void TfmEditLineMapLines::keyPressEvent(QKeyEvent* event) {
    // The digits of the number pad steer like the direction buttons, even in a text field;
    // the other digits only outside one.
    static const QHash<int, int> keys = {
        {Qt::Key_8, 0},   {Qt::Key_9, 45},  {Qt::Key_6, 90},  {Qt::Key_3, 135},
        {Qt::Key_2, 180}, {Qt::Key_1, 225}, {Qt::Key_4, 270}, {Qt::Key_7, 315},
    };
    const auto it = keys.constFind(event->key());
    const bool onMap = editor_.state().lineOpen() || editor_.state().stationsOpen();
    // Example: the 8 key steers to 0 degrees in a list, but in a text field only from the number
    // pad, so typing digits still works.
    if (it != keys.constEnd() && onMap &&
        (event->modifiers() & Qt::KeypadModifier || !qobject_cast<QLineEdit*>(focusWidget()))) {
        steerByKey(it.value());
        event->accept();
        return;
    }
    // Every other key gets the dialog's default handling, Escape included, which comes to reject.
    QDialog::keyPressEvent(event);
}

// QDialog routes Escape, and the close button while visible, here; on any open page both do
// nothing, so the page's save or close buttons must be used.
void TfmEditLineMapLines::reject() {
    // The window closes only while no line, labels or stations are open.
    if (editor_.state().Page == MapEditorPage::Idle)
        QDialog::reject();
}

} // namespace ruvitrax
