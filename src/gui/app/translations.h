#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace ruvitrax {

// One English text: the window class, the control's objectName (empty: the window itself),
// the property and the text. Properties: "Caption", "Hint", "Filter", "Items[i]", "Items"
// (a list of quoted, comma-separated items), "Tabs[i]", "Text", "EditLabel.Caption".
struct EnglishText {
    const char* window;
    const char* control;
    const char* property;
    const char* text; // UTF-8
};

// The whole table, in the order it is applied.
const QList<EnglishText>& englishTexts();

// Sets every English text of the table on the given windows, in table order. Entries for
// window classes not among `windows` are skipped (those windows are not built); the result
// lists the entries that name a control or property a given window does not have.
QStringList ApplyEnglishTexts(const QList<QWidget*>& windows);

// The class name of a window without its namespace, as the table names it.
QString windowClassName(const QWidget* window);

// "\"a\", \"b, c\"" gives a and b, c.
QStringList parseQuotedItems(const QString& text);

} // namespace ruvitrax
