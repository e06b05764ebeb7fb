#include "gui/ui/key_filters.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace ruvitrax {

namespace {

bool isDigit(QChar key) {
    return key >= u'0' && key <= u'9';
}

bool isBackspace(QChar key) {
    return key == QChar(kBackspaceKey);
}

// The character a key press types, or a null character for keys the rules leave alone.
QChar typedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QChar(kEnterKey);
    if (event.key() == Qt::Key_Backspace)
        return QChar(kBackspaceKey);
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QChar();
    const QString text = event.text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return QChar();
    return text.at(0);
}

KeyEditState stateOf(const QLineEdit& edit) {
    KeyEditState state;
    state.text = edit.text();
    state.cursor = edit.cursorPosition();
    if (edit.hasSelectedText()) {
        state.selectionStart = edit.selectionStart();
        state.selectionLength = edit.selectedText().size();
    }
    return state;
}

void applyState(QLineEdit& edit, const KeyEditState& before, const KeyEditState& after) {
    if (after.text != before.text) {
        // Replacing through the edit's own insert keeps the change undoable.
        edit.selectAll();
        edit.insert(after.text);
    }
    if (after.selectionLength > 0)
        edit.setSelection(after.selectionStart, after.selectionLength);
    else if (after.cursor != before.cursor || after.text != before.text ||
             before.selectionLength > 0)
        edit.setCursorPosition(after.cursor);
}

} // namespace

void EnterToNextControl(QWidget* edit, QChar& key) {
    if (key != QChar(kEnterKey))
        return;
    key = QChar();
    if (!edit)
        return;
    // Tab lets the window choose the next control by its own focus order.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &tab);
}

void FilterUnsignedIntegerKey(QChar& key) {
    if (!isDigit(key) && !isBackspace(key))
        key = QChar();
}

void FilterSignedIntegerKey(KeyEditState& edit, QChar& key) {
    if (isDigit(key) || isBackspace(key)) {
        const bool hadSelection = edit.selectionLength > 0;
        if (hadSelection) {
            edit.text.remove(edit.selectionStart, edit.selectionLength);
            edit.cursor = edit.selectionStart;
            edit.selectionLength = 0;
        }
        // Removing the selection already was the backspace; letting it through as well would
        // take one more character.
        if (isBackspace(key) && hadSelection) {
            key = QChar();
            return;
        }
        if (isDigit(key) && edit.text.startsWith(u'-') && edit.cursor == 0)
            edit.cursor = 1;
        return;
    }
    if (key == u'-' && !edit.text.contains(u'-')) {
        edit.cursor = 0;
        edit.selectionLength = 0;
        return;
    }
    key = QChar();
}

void FilterDecimalKey(const QString& text, QChar& key, QChar decimalSeparator) {
    if (isDigit(key) || isBackspace(key))
        return;
    if (key == u',' || key == u'.') {
        // A second separator of either kind would make the number unreadable.
        const bool hasSeparator = text.contains(u',') || text.contains(decimalSeparator);
        key = hasSeparator ? QChar() : decimalSeparator;
        return;
    }
    key = QChar();
}

void FilterHexKey(QChar& key) {
    if (key >= u'a' && key <= u'f') {
        key = key.toUpper();
        return;
    }
    if (isDigit(key) || isBackspace(key) || (key >= u'A' && key <= u'F'))
        return;
    key = QChar();
}

KeyFilterChain::KeyFilterChain(QLineEdit* edit, QList<KeyFilter> filters)
    : QObject(edit), edit_(edit), filters_(std::move(filters)) {}

bool KeyFilterChain::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || event->type() != QEvent::KeyPress)
        return false;
    const QChar typed = typedCharacter(*static_cast<QKeyEvent*>(event));
    if (typed.isNull())
        return false;
    // The number filters judge typed characters only: Enter still reaches the window, which
    // presses its default button, unless the chain moves on to the next control.
    if (typed == QChar(kEnterKey) && !filters_.contains(KeyFilter::EnterToNextControl))
        return false;

    const KeyEditState before = stateOf(*edit_);
    KeyEditState state = before;
    QChar key = typed;
    for (KeyFilter filter : filters_) {
        switch (filter) {
        case KeyFilter::EnterToNextControl:
            EnterToNextControl(edit_, key);
            break;
        case KeyFilter::UnsignedInteger:
            FilterUnsignedIntegerKey(key);
            break;
        case KeyFilter::SignedInteger:
            FilterSignedIntegerKey(state, key);
            break;
        case KeyFilter::Decimal:
            FilterDecimalKey(state.text, key, QLocale().decimalPoint().at(0));
            break;
        case KeyFilter::Hex:
            FilterHexKey(key);
            break;
        }
        if (key.isNull())
            break;
    }
    applyState(*edit_, before, state);
    if (key.isNull())
        return true;
    if (key == typed)
        return false; // the edit handles the key itself
    if (isBackspace(key))
        edit_->backspace();
    else
        edit_->insert(QString(key));
    return true;
}

KeyFilterChain* installKeyFilters(QLineEdit* edit, QList<KeyFilter> filters) {
    auto* chain = new KeyFilterChain(edit, std::move(filters));
    edit->installEventFilter(chain);
    return chain;
}

} // namespace ruvitrax
