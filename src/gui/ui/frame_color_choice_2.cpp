/*
 * A frame of three decimal edits, a hex edit and a colour list that all show one colour, held in
 * AktRed, AktGreen, AktBlue and AktHex. Every change goes through setParts, which updates the
 * numbers and the hex text together, then through showState, which writes all four edits and
 * selects the matching list entry. The frame filters its own children's focus events: entering
 * runs Init, and leaving an edit runs that edit's Exit method. An Exit method validates the text,
 * takes the value over and emits colorChanged only when the colour differs; invalid text beeps and
 * is replaced by the last accepted value. An empty AktHex means "no colour", a state SetNoColor
 * sets and the Exit methods keep while the edit stays empty.
 */
#include "gui/ui/frame_color_choice_2.h"

#include "gui/ui/color_box.h"
#include "gui/ui/key_filters.h"
#include "util/color_helpers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace ruvitrax {

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text, int maxLength) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // Six hex digits need a wider edit than a three-digit decimal part.
    edit->setFixedWidth(maxLength == 6 ? 60 : 36);
    return edit;
}

// The value of one two-digit part of a six-digit hexadecimal text, -1 when it is not one.
int hexPart(const QString& hex, int part) {
    bool ok = false;
    // Part 0, 1 and 2 read characters 0–1, 2–3 and 4–5; callers check the length of six first.
    const int value = hex.mid(part * 2, 2).toInt(&ok, 16);
    return ok ? value : -1;
}

} // namespace

TFrameColorChoice2::TFrameColorChoice2(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("TFrameColorChoice2"));
    lbHex = makeLabel(this, "lbHex", QStringLiteral("Hex:"));
    eHexColor = makeEdit(this, "eHexColor", QStringLiteral("000000"), 6);
    cobColorSelect = new ColorComboBox(this);
    cobColorSelect->setObjectName(QStringLiteral("cobColorSelect"));
    PrepareColorBox(cobColorSelect);
    lbRed = makeLabel(this, "lbRed", QStringLiteral("rot:"));
    lbGreen = makeLabel(this, "lbGreen", QStringLiteral("grün:"));
    lbBlue = makeLabel(this, "lbBlue", QStringLiteral("blau:"));
    eRedColor = makeEdit(this, "eRedColor", QStringLiteral("0"), 3);
    eGreenColor = makeEdit(this, "eGreenColor", QStringLiteral("0"), 3);
    eBlueColor = makeEdit(this, "eBlueColor", QStringLiteral("0"), 3);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(lbHex, 0, 0);
    layout->addWidget(eHexColor, 0, 1);
    layout->addWidget(cobColorSelect, 0, 2, 1, 4);
    layout->addWidget(lbRed, 1, 0);
    layout->addWidget(eRedColor, 1, 1);
    layout->addWidget(lbGreen, 1, 2);
    layout->addWidget(eGreenColor, 1, 3);
    layout->addWidget(lbBlue, 1, 4);
    layout->addWidget(eBlueColor, 1, 5);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The key filters make Enter move on and restrict the typing, while the frame's own filter
    // watches focus.
    for (QLineEdit* edit : {eRedColor, eGreenColor, eBlueColor}) {
        installKeyFilters(edit, {KeyFilter::EnterToNextControl, KeyFilter::UnsignedInteger});
        edit->installEventFilter(this);
    }
    installKeyFilters(eHexColor, {KeyFilter::EnterToNextControl, KeyFilter::Hex});
    eHexColor->installEventFilter(this);
    cobColorSelect->installEventFilter(this);

    // activated fires only on a user's choice, so the selection that showState makes does not come
    // back here.
    connect(cobColorSelect, &QComboBox::activated, this,
            &TFrameColorChoice2::cobColorSelectActivated);
    connect(cobColorSelect, &ColorComboBox::popupAboutToShow, this,
            &TFrameColorChoice2::cobColorSelectPopup);
    // Also clears the flag when the list closes without a choice.
    connect(cobColorSelect, &ColorComboBox::popupHidden, this, [this] { startcob = false; });

    // Shows black without setting initialised_, so the first focus still runs Init.
    AktHex = QStringLiteral("000000");
    selectColorInBox(cobColorSelect, 0);
}

// Runs only until any Set call or list choice has set initialised_. After that, entering the frame
// leaves the colour as it is, including the no-colour state.
void TFrameColorChoice2::Init() {
    if (initialised_)
        return;
    SetRGBColor(0, 0, 0);
}

// Changes only the state; the edits and the list keep their old content until showState.
void TFrameColorChoice2::setParts(int red, int green, int blue) {
    AktRed = red;
    AktGreen = green;
    AktBlue = blue;
    AktHex = ColorToHex(red, green, blue);
}

void TFrameColorChoice2::showState() {
    eRedColor->setText(QString::number(AktRed));
    eGreenColor->setText(QString::number(AktGreen));
    eBlueColor->setText(QString::number(AktBlue));
    eHexColor->setText(AktHex);
    // The combined value is red + 256 × green + 65536 × blue; pure red gives 255. A colour with no
    // standard entry becomes the custom entry.
    selectColorInBox(cobColorSelect, MakeColor(AktRed, AktGreen, AktBlue));
}

void TFrameColorChoice2::SetRGBColor(int red, int green, int blue) {
    // A colour set by the embedding window counts as the first use, so that entering the
    // frame later does not turn it black.
    initialised_ = true;
    setParts(red, green, blue);
    showState();
}

// "1A2B3C" gives 26, 43, 60. The three-digit short form is not accepted here, unlike in
// eHexColorExit.
void TFrameColorChoice2::SetHexColor(const QString& hex) {
    if (hex.size() != 6)
        return;
    const int red = hexPart(hex, 0);
    const int green = hexPart(hex, 1);
    const int blue = hexPart(hex, 2);
    if (red < 0 || green < 0 || blue < 0)
        return;
    SetRGBColor(red, green, blue);
}

void TFrameColorChoice2::SetNoColor() {
    initialised_ = true;
    AktRed = AktGreen = AktBlue = -1;
    AktHex.clear();
    for (QLineEdit* edit : {eRedColor, eGreenColor, eBlueColor, eHexColor})
        edit->clear();
    selectColorInBox(cobColorSelect, -1);
    // The frame hides itself. initialised_ keeps a later focus from making the colour black.
    hide();
}

void TFrameColorChoice2::rejectEdit(QLineEdit* edit) {
    QApplication::beep();
    // The last value the frame accepted comes back, whatever was typed since.
    if (edit == eHexColor)
        edit->setText(AktHex);
    else if (AktHex.isEmpty())
        edit->clear();
    else
        edit->setText(QString::number(edit == eRedColor     ? AktRed
                                      : edit == eGreenColor ? AktGreen
                                                            : AktBlue));
    // Queued so that it runs after the focus change in progress, then pulls the focus back to the
    // rejected edit with its text selected.
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    });
}

void TFrameColorChoice2::colorPartExit(QLineEdit* edit, int part) {
    // An empty part with a colour present fails toInt below, so the old number comes back.
    if (AktHex.isEmpty() && edit->text().isEmpty())
        return; // still no colour
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    // "256", "-1" and "abc" are all rejected.
    if (!ok || value < 0 || value > 255) {
        rejectEdit(edit);
        return;
    }
    // Without a complete colour the other parts start from black.
    if (AktHex.size() < 6)
        setParts(0, 0, 0);
    // From 10, 20, 30, typing 200 in green gives 10, 200, 30 and a signal. Typing "020" keeps the
    // colour and emits nothing, but showState rewrites the text as "20".
    int parts[3] = {AktRed, AktGreen, AktBlue};
    const bool changed = parts[part] != value;
    parts[part] = value;
    setParts(parts[0], parts[1], parts[2]);
    showState();
    if (changed)
        Q_EMIT colorChanged();
}

void TFrameColorChoice2::eRedColorExit() {
    colorPartExit(eRedColor, 0);
}

void TFrameColorChoice2::eGreenColorExit() {
    colorPartExit(eGreenColor, 1);
}

void TFrameColorChoice2::eBlueColorExit() {
    colorPartExit(eBlueColor, 2);
}

void TFrameColorChoice2::eHexColorExit() {
    if (AktHex.isEmpty() && eHexColor->text().isEmpty())
        return; // still no colour
    QString hex = eHexColor->text().toUpper();
    // Short form: "f0a" becomes "FF00AA". Any length other than 3 or 6 ends at the rejection
    // below.
    if (hex.size() == 3) {
        QString wide;
        for (QChar c : hex)
            wide += QString(2, c);
        hex = wide;
    }
    const int red = hex.size() == 6 ? hexPart(hex, 0) : -1;
    const int green = hex.size() == 6 ? hexPart(hex, 1) : -1;
    const int blue = hex.size() == 6 ? hexPart(hex, 2) : -1;
    if (red < 0 || green < 0 || blue < 0) {
        rejectEdit(eHexColor);
        return;
    }
    // Compares the upper-cased text with the held hex, so retyping the same colour emits nothing.
    const bool changed = hex != AktHex;
    setParts(red, green, blue);
    showState();
    if (changed)
        Q_EMIT colorChanged();
}

void TFrameColorChoice2::cobColorSelectPopup() {
    startcob = true;
    // Opening the list with no colour gives black first. SetRGBColor emits no colorChanged.
    if (AktHex.size() < 6)
        SetRGBColor(0, 0, 0);
}

void TFrameColorChoice2::cobColorSelectActivated(int index) {
    startcob = false;
    // An out-of-range index gives -1, which ends at the check below.
    int color = colorBoxValue(cobColorSelect, index);
    if (index == kCustomColorIndex) {
        // The picker starts from the current colour.
        const QColor picked = ColorComboBox::pickCustomColor(
            colorToQColor(MakeColor(AktRed, AktGreen, AktBlue)), this);
        if (!picked.isValid()) {
            // Cancelled: the list shows the colour the frame still holds.
            selectColorInBox(cobColorSelect,
                             AktHex.isEmpty() ? -1 : MakeColor(AktRed, AktGreen, AktBlue));
            return;
        }
        // Storing the picked colour in the custom entry lets showState select it.
        color = qColorToColorValue(picked);
        setCustomColorOfBox(cobColorSelect, color);
    }
    if (color < 0)
        return;
    const ColorParts parts = SplitColor(color);
    const bool changed = ColorToHex(parts.red, parts.green, parts.blue) != AktHex;
    // A user's choice counts as first use, so Init does not reset it later.
    initialised_ = true;
    setParts(parts.red, parts.green, parts.blue);
    showState();
    if (changed)
        Q_EMIT colorChanged();
}

bool TFrameColorChoice2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Any watched child counts, the colour list included.
        Init();
    } else if (event->type() == QEvent::FocusOut) {
        // Switching windows or opening a menu is no leaving of the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Only the four edits have exit handling; the list commits through activated.
            if (watched == eRedColor)
                eRedColorExit();
            else if (watched == eGreenColor)
                eGreenColorExit();
            else if (watched == eBlueColor)
                eBlueColorExit();
            else if (watched == eHexColor)
                eHexColorExit();
        }
    }
    // The base filter does not consume the event, so the watched widgets still receive their focus
    // events.
    return QFrame::eventFilter(watched, event);
}

} // namespace ruvitrax
