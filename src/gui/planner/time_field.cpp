#include "gui/planner/time_field.h"

#include "planner/typed_time.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace ruvitrax {

namespace {

// What a time may look like while it is being typed: digits, a separator and the half of the
// day, not longer than "12:30 pm.".
bool couldBecomeTime(const QString& text) {
    if (text.size() > 9)
        return false;
    for (const QChar c : text)
        if (!c.isDigit() && !QStringLiteral(":. aApPmM").contains(c))
            return false;
    return true;
}

} // namespace

TimeField::TimeField(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccelerated(true);
    showTime();
    // What is typed counts when typing ends (leaving the field, Enter, a step or a search), so
    // that a text given up half way leaves the time as it was.
    connect(this, &QAbstractSpinBox::editingFinished, this, &TimeField::commit);
}

void TimeField::setTime(QTime time) {
    if (!time.isValid())
        return;
    take(QTime(time.hour(), time.minute()));
    showTime();
}

void TimeField::setTwelveHours(bool on) {
    commit();
    twelveHours_ = on;
    showTime();
    updateGeometry();
}

void TimeField::commit() {
    if (const std::optional<QTime> typed = typedTime(lineEdit()->text()))
        take(*typed);
    showTime();
}

void TimeField::stepBy(int steps) {
    commit();
    take(time_.addSecs(60 * steps));
    showTime();
    lineEdit()->selectAll();
}

QValidator::State TimeField::validate(QString& input, int&) const {
    if (typedTime(input))
        return QValidator::Acceptable;
    return couldBecomeTime(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void TimeField::fixup(QString& input) const {
    input = textOf(time_);
}

QSize TimeField::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics(font());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize text(metrics.horizontalAdvance(QStringLiteral("00:00")) + 8,
                     lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

QString TimeField::textOf(QTime time) const {
    return time.toString(twelveHours_ ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm"))
        .left(5);
}

void TimeField::showTime() {
    const QString text = textOf(time_);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

std::optional<QTime> TimeField::typedTime(const QString& text) const {
    const std::optional<int> minutes = ParseTypedTime(text, twelveHours_, time_.hour() >= 12);
    if (!minutes)
        return std::nullopt;
    return QTime(*minutes / 60, *minutes % 60);
}

void TimeField::take(QTime time) {
    if (time == time_)
        return;
    time_ = time;
    Q_EMIT timeChanged(time_);
}

} // namespace ruvitrax
