#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace ruvitrax {

// A framed group of radio buttons chosen by index, one button per item.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void setItems(const QStringList& items); // keeps the chosen index when it still exists
    QStringList items() const;
    int count() const;
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);

    int itemIndex() const; // -1 when none is chosen
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

Q_SIGNALS:
    void itemIndexChanged(int index);

private:
    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
};

} // namespace ruvitrax
