#pragma once

#include <QAbstractSpinBox>
#include <QTime>

#include <optional>

namespace ruvitrax {

// A time of day typed as people type it ("6", "600", "0600", "6:00" are all 06:00) and stepped
// minute by minute with the arrow keys. It shows "HH:mm", or "hh:mm" on a 12-hour clock, where
// the window shows the half of the day beside it.
class TimeField : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TimeField(QWidget* parent = nullptr);

    QTime time() const { return time_; }
    void setTime(QTime time);
    void setTwelveHours(bool on);
    bool twelveHours() const { return twelveHours_; }
    // Takes the typed text; a text that is no time gives way to the time the field holds.
    void commit();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void timeChanged(QTime time);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    QString textOf(QTime time) const;
    void showTime();
    // The typed text as a time, or none.
    std::optional<QTime> typedTime(const QString& text) const;
    void take(QTime time);

    QTime time_{0, 0};
    bool twelveHours_ = false;
};

} // namespace ruvitrax
