#pragma once

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

namespace ruvitrax {

// The key rules of the edit fields. Each rule looks at the typed character and may replace
// it; a null character means that the key press is dropped. Backspace is QChar(8) and Enter
// QChar(13), the characters those keys type.
inline constexpr char16_t kBackspaceKey = 8;
inline constexpr char16_t kEnterKey = 13;

// What a rule may see and change of an edit: its text, caret and selection.
struct KeyEditState {
    QString text;
    int cursor = 0;
    int selectionStart = 0;
    int selectionLength = 0; // 0: nothing selected
};

// Enter moves the focus on to the next control of the window and is dropped.
void EnterToNextControl(QWidget* edit, QChar& key);
void FilterUnsignedIntegerKey(QChar& key);
// A digit or backspace first removes the selected text; a digit typed before a leading minus
// goes behind it; a minus is inserted at the start while the text has none.
void FilterSignedIntegerKey(KeyEditState& edit, QChar& key);
// "," and "." become the decimal separator while the text has no separator yet.
void FilterDecimalKey(const QString& text, QChar& key, QChar decimalSeparator);
// Hexadecimal digits, lower case turned into upper case.
void FilterHexKey(QChar& key);

enum class KeyFilter { EnterToNextControl, UnsignedInteger, SignedInteger, Decimal, Hex };

// Runs the given rules, in their order, on every character typed into one edit. Keys that
// type no character (arrows, Delete, Tab) and shortcuts with Ctrl or Alt pass untouched.
class KeyFilterChain : public QObject {
    Q_OBJECT
public:
    KeyFilterChain(QLineEdit* edit, QList<KeyFilter> filters);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QList<KeyFilter> filters_;
};

// Attaches the rules to `edit`; the chain belongs to the edit.
KeyFilterChain* installKeyFilters(QLineEdit* edit, QList<KeyFilter> filters);

} // namespace ruvitrax
