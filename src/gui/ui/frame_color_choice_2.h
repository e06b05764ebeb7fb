#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;

namespace ruvitrax {

class ColorComboBox;

// Lets the user pick a colour by name, by red, green and blue numbers or by six hexadecimal
// digits. The embedding window reads AktRed, AktGreen, AktBlue and AktHex and may follow
// colorChanged(), which reports every change the user makes (not those made by the Set calls).
class TFrameColorChoice2 : public QFrame {
    Q_OBJECT
public:
    explicit TFrameColorChoice2(QWidget* parent = nullptr);

    int AktRed = 0;
    int AktGreen = 0;
    int AktBlue = 0;
    QString AktHex;
    bool startcob = false;

    // Black on first use; runs when the focus first enters the frame.
    void Init();
    void SetRGBColor(int red, int green, int blue);
    // Six hexadecimal digits, red first; any other text leaves the frame unchanged.
    void SetHexColor(const QString& hex);
    // No colour: -1 for each part, empty texts, no selection, frame hidden.
    void SetNoColor();

    // Leaving an edit, as the focus change does it; public so that the embedding window can
    // take over a typed value before it saves.
    void eRedColorExit();
    void eGreenColorExit();
    void eBlueColorExit();
    void eHexColorExit();

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void colorChanged();

private:
    void colorPartExit(QLineEdit* edit, int part);
    void rejectEdit(QLineEdit* edit);
    void cobColorSelectActivated(int index);
    void cobColorSelectPopup();
    void showState();
    void setParts(int red, int green, int blue);

    bool initialised_ = false;

    QLabel* lbHex;
    QLineEdit* eHexColor;
    ColorComboBox* cobColorSelect;
    QLabel* lbRed;
    QLabel* lbGreen;
    QLabel* lbBlue;
    QLineEdit* eRedColor;
    QLineEdit* eGreenColor;
    QLineEdit* eBlueColor;
};

} // namespace ruvitrax
