/*
 * Checks the key rules for numeric and hex edits. They are tested first as plain functions that
 * rewrite or drop one typed character, then installed as event filters on real line edits. A
 * dropped key is a null QChar. The signed-integer rule also takes the edit's text, cursor and
 * selection and may rewrite them, so its cases compare all three. The last tests cover Enter
 * moving the focus on or pressing a dialog's default button.
 */
#include "gui/ui/key_filters.h"

#include "gui_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

const QChar kBackspace(kBackspaceKey);

struct KeyCase {
    QChar key;
    QChar expected; // null: dropped
};

TEST(KeyRules, UnsignedIntegerLetsDigitsAndBackspaceThrough) {
    const KeyCase cases[] = {{u'0', u'0'},    {u'9', u'9'},    {kBackspace, kBackspace},
                             {u'-', QChar()}, {u'a', QChar()}, {u',', QChar()},
                             {u' ', QChar()}};
    for (const KeyCase& c : cases) {
        QChar key = c.key;
        FilterUnsignedIntegerKey(key);
        EXPECT_EQ(key, c.expected) << "key " << int(c.key.unicode());
    }
}

TEST(KeyRules, HexTurnsLowerCaseDigitsIntoUpperCase) {
    const KeyCase cases[] = {
        {u'a', u'A'},    {u'f', u'F'},    {u'C', u'C'},   {u'7', u'7'}, {kBackspace, kBackspace},
        {u'g', QChar()}, {u'G', QChar()}, {u'x', QChar()}};
    for (const KeyCase& c : cases) {
        QChar key = c.key;
        FilterHexKey(key);
        EXPECT_EQ(key, c.expected) << "key " << int(c.key.unicode());
    }
}

TEST(KeyRules, DecimalAllowsOneSeparatorOfTheSystemsKind) {
    struct Case {
        const char* text;
        QChar key;
        QChar separator;
        QChar expected;
    };
    // Each case gives the text already typed, the key, the system's separator and the expected
    // result. Either separator key becomes the system's separator, and any separator is refused
    // once the text already holds the system's one.
    const Case cases[] = {
        {"12", u'.', u',', u','},
        {"12", u',', u',', u','},
        {"12", u',', u'.', u'.'},
        {"1,5", u'.', u',', QChar()},
        {"1,5", u',', u',', QChar()},
        // With "." as the separator a second "." must be refused as well.
        {"1.5", u'.', u'.', QChar()},
        {"12", u'7', u',', u'7'},
        {"12", u'e', u',', QChar()},
        {"12", u'-', u',', QChar()},
    };
    for (const Case& c : cases) {
        QChar key = c.key;
        FilterDecimalKey(QString::fromLatin1(c.text), key, c.separator);
        EXPECT_EQ(key, c.expected) << c.text << " + " << char(c.key.toLatin1());
    }
}

TEST(KeyRules, SignedIntegerMovesDigitsBehindTheMinusAndPlacesTheMinusFirst) {
    struct Case {
        const char* what;
        KeyEditState before;
        QChar key;
        QChar expectedKey;
        const char* expectedText;
        int expectedCursor;
    };
    // The state holds the text, the cursor and, as its last two values, where a selection starts
    // and how long it is. For 1234 with 1, 2, the selected 23 is removed, leaving 14 with the
    // cursor at 1, and the digit is still let through. A digit typed before the minus keeps its
    // key, but the cursor moves to 1, behind the minus.
    const Case cases[] = {
        {"digit before the minus goes behind it", {"-12", 0, 0, 0}, u'5', u'5', "-12", 1},
        {"digit elsewhere stays", {"-12", 2, 0, 0}, u'5', u'5', "-12", 2},
        {"minus into a text without one goes first", {"12", 2, 0, 0}, u'-', u'-', "12", 0},
        {"second minus refused", {"-12", 3, 0, 0}, u'-', QChar(), "-12", 3},
        {"letter refused", {"12", 2, 0, 0}, u'x', QChar(), "12", 2},
        {"digit replaces the selection", {"1234", 3, 1, 2}, u'9', u'9', "14", 1},
        {"backspace removes just the selection", {"1234", 3, 1, 2}, kBackspace, QChar(), "14", 1},
        {"backspace without selection passes", {"123", 3, 0, 0}, kBackspace, kBackspace, "123", 3},
    };
    for (const Case& c : cases) {
        KeyEditState state = c.before;
        QChar key = c.key;
        FilterSignedIntegerKey(state, key);
        EXPECT_EQ(key, c.expectedKey) << c.what;
        EXPECT_EQ(state.text, QString::fromLatin1(c.expectedText)) << c.what;
        EXPECT_EQ(state.cursor, c.expectedCursor) << c.what;
    }
}

// Typing into real edit fields, with the rules attached as event filters.
class KeyFilterEdits : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    // Sets the text and the cursor first, so each call starts from a known state; keyClicks then
    // goes through the installed filter as real typing does.
    QString typeInto(QLineEdit* edit, const QString& text, int cursor, const QString& keys) {
        edit->setText(text);
        edit->setCursorPosition(cursor);
        QTest::keyClicks(edit, keys);
        return edit->text();
    }

    QDialog window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

TEST_F(KeyFilterEdits, SignedIntegerEdit) {
    installKeyFilters(first, {KeyFilter::SignedInteger});
    // With the cursor at 0, before the minus, the 5 lands behind the minus: -512.
    EXPECT_EQ(typeInto(first, QStringLiteral("-12"), 0, QStringLiteral("5")), "-512");
    // A minus typed at the end goes to the front.
    EXPECT_EQ(typeInto(first, QStringLiteral("12"), 2, QStringLiteral("-")), "-12");
    EXPECT_EQ(typeInto(first, QStringLiteral("-12"), 3, QStringLiteral("-")), "-12");
    // The letter is dropped, so only the 3 is appended.
    EXPECT_EQ(typeInto(first, QStringLiteral("7"), 1, QStringLiteral("a3")), "73");

    first->setText(QStringLiteral("1234"));
    first->setSelection(1, 2);
    QTest::keyClick(first, Qt::Key_Backspace);
    EXPECT_EQ(first->text(), "14");
    // Arrow keys type nothing and are left to the edit.
    first->setCursorPosition(0);
    QTest::keyClick(first, Qt::Key_Right);
    EXPECT_EQ(first->cursorPosition(), 1);
}

TEST_F(KeyFilterEdits, HexAndDecimalEditsReplaceTheTypedCharacter) {
    installKeyFilters(first, {KeyFilter::Hex});
    EXPECT_EQ(typeInto(first, QString(), 0, QStringLiteral("a0fg")), "A0F");
    first->setMaxLength(6);
    // With the edit full at six characters, a further key changes nothing.
    EXPECT_EQ(typeInto(first, QStringLiteral("ABCDEF"), 6, QStringLiteral("b")), "ABCDEF");

    installKeyFilters(second, {KeyFilter::Decimal});
    // The expected text is built from the locale's separator, so the test holds for any system.
    // 1.5,2x gives 1, the separator, 5 and 2: the comma is refused as a second separator and the x
    // as a letter.
    const QString separator = QLocale().decimalPoint();
    EXPECT_EQ(typeInto(second, QString(), 0, QStringLiteral("1.5,2x")),
              QStringLiteral("1") + separator + QStringLiteral("52"));
}

TEST_F(KeyFilterEdits, EnterMovesOnToTheNextControlAndTypesNothing) {
    installKeyFilters(first, {KeyFilter::EnterToNextControl, KeyFilter::UnsignedInteger});
    first->setText(QStringLiteral("42"));
    // Return moves the focus on and leaves the text unchanged; the number rule still applies
    // afterwards.
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(first->text(), "42");
    EXPECT_EQ(typeInto(first, QString(), 0, QStringLiteral("4x2")), "42");
}

TEST(KeyFilterDialog, EnterInANumberFieldPressesTheDefaultButton) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* minutes = new QLineEdit(&dialog);
    auto* save = new QPushButton(QStringLiteral("Save"), &dialog);
    save->setDefault(true);
    layout->addWidget(minutes);
    layout->addWidget(save);
    installKeyFilters(minutes, {KeyFilter::UnsignedInteger});
    QSignalSpy pressed(save, &QPushButton::clicked);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    minutes->setFocus();
    // The x is dropped, and Return in the number edit reaches the dialog's default button once.
    QTest::keyClicks(minutes, QStringLiteral("9x0"));
    QTest::keyClick(minutes, Qt::Key_Return);
    EXPECT_EQ(minutes->text(), "90");
    EXPECT_EQ(pressed.count(), 1);
}

} // namespace
} // namespace ruvitrax
