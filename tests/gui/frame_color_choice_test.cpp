/*
 * Exercises the colour frame, whose red, green, blue and hex edits and named-colour list are kept
 * in step with each other, as seen through its Akt fields and the colorChanged signal. Edits are
 * checked when the focus leaves them, so each typing case ends by moving the focus to a second
 * button. Refused input restores the previous value and pulls the focus back. A last test covers
 * the colour list helpers on a plain combo box.
 */
#include "gui/ui/color_box.h"
#include "gui/ui/frame_color_choice_2.h"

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

// The frame in a window with one more control, so that the focus can leave its edits.
class ColorFrame : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        frame = new TFrameColorChoice2(&window);
        other = new QPushButton(QStringLiteral("other"), &window);
        layout->addWidget(frame);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        red = edit("eRedColor");
        green = edit("eGreenColor");
        blue = edit("eBlueColor");
        hex = edit("eHexColor");
        list = frame->findChild<ColorComboBox*>(QStringLiteral("cobColorSelect"));
        ASSERT_TRUE(list);
    }

    // Looks up an edit by object name and records a failure naming it when it is absent; the null
    // result is still returned.
    QLineEdit* edit(const char* name) {
        auto* found = frame->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Types `keys` over the edit's whole text, then moves the focus elsewhere.
    void typeAndLeave(QLineEdit* target, const QString& keys) {
        target->setFocus();
        // selectAll makes the typed keys replace the old text instead of being inserted into it.
        // Moving the focus to the button then triggers the frame's leave check, and processEvents
        // delivers the focus events before the test reads the result.
        target->selectAll();
        QTest::keyClicks(target, keys);
        other->setFocus();
        QCoreApplication::processEvents();
    }

    QDialog window;
    TFrameColorChoice2* frame = nullptr;
    QPushButton* other = nullptr;
    QLineEdit* red = nullptr;
    QLineEdit* green = nullptr;
    QLineEdit* blue = nullptr;
    QLineEdit* hex = nullptr;
    ColorComboBox* list = nullptr;
};

TEST_F(ColorFrame, ShortHexTextIsWidenedWhenLeaving) {
    QSignalSpy changed(frame, &TFrameColorChoice2::colorChanged);
    typeAndLeave(hex, QStringLiteral("f0a"));
    // Each of the three short digits is doubled, so f0a becomes FF 00 AA, that is red 255, green 0
    // and blue 170. The list then shows the custom entry.
    EXPECT_EQ(hex->text(), "FF00AA");
    EXPECT_EQ(frame->AktHex, "FF00AA");
    EXPECT_EQ(frame->AktRed, 255);
    EXPECT_EQ(frame->AktGreen, 0);
    EXPECT_EQ(frame->AktBlue, 170);
    EXPECT_EQ(red->text(), "255");
    EXPECT_EQ(green->text(), "0");
    EXPECT_EQ(blue->text(), "170");
    EXPECT_EQ(list->currentIndex(), kCustomColorIndex);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ColorFrame, HexOfAnotherLengthIsRefusedAndTheFocusReturns) {
    frame->SetRGBColor(1, 2, 3);
    typeAndLeave(hex, QStringLiteral("ABCD"));
    // Four digits are neither three nor six, so the text falls back to 010203, the hex of the
    // colour 1, 2, 3 set before.
    EXPECT_EQ(hex->text(), "010203");
    EXPECT_EQ(frame->AktHex, "010203");
    // The queue is run again so that any queued return of the focus has arrived before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(hex->hasFocus());
}

TEST_F(ColorFrame, ColourPartsReplaceTheirHexDigits) {
    frame->SetRGBColor(0x12, 0x34, 0x56);
    // Starting from 12 34 56, each part replaces only its own two hex digits. Green 255 gives
    // 12FF56, blue 0 gives 12FF00 and red 255 gives FFFF00, which the list names Yellow.
    typeAndLeave(green, QStringLiteral("255"));
    EXPECT_EQ(frame->AktHex, "12FF56");
    EXPECT_EQ(hex->text(), "12FF56");
    typeAndLeave(blue, QStringLiteral("0"));
    EXPECT_EQ(frame->AktHex, "12FF00");
    typeAndLeave(red, QStringLiteral("255"));
    EXPECT_EQ(frame->AktHex, "FFFF00");
    EXPECT_EQ(list->currentText(), "Yellow");
}

TEST_F(ColorFrame, PartAbove255IsRefusedAndThePreviousValueComesBack) {
    frame->SetRGBColor(10, 20, 30);
    QSignalSpy changed(frame, &TFrameColorChoice2::colorChanged);
    typeAndLeave(red, QStringLiteral("300"));
    EXPECT_EQ(red->text(), "10");
    EXPECT_EQ(frame->AktRed, 10);
    // 10, 20 and 30 in hex are 0A, 14 and 1E; the refused 300 leaves them unchanged and emits no
    // change.
    EXPECT_EQ(frame->AktHex, "0A141E");
    EXPECT_EQ(changed.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(red->hasFocus());
}

TEST_F(ColorFrame, ChoosingANamedColourFillsEveryEdit) {
    const int navy = list->findText(QStringLiteral("Navy"));
    ASSERT_GT(navy, 0);
    QSignalSpy changed(frame, &TFrameColorChoice2::colorChanged);
    // Setting the index alone does not emit activated, which is what a user's choice sends and
    // what the frame reacts to, so the test emits it by hand.
    list->setCurrentIndex(navy);
    Q_EMIT list->activated(navy);
    EXPECT_EQ(frame->AktHex, "000080");
    EXPECT_EQ(blue->text(), "128");
    EXPECT_EQ(hex->text(), "000080");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ColorFrame, CustomEntryAsksForAColourAndKeepsTheOldOneWhenCancelled) {
    frame->SetRGBColor(0, 128, 0); // "Green"
    // A picker that returns an invalid QColor acts as a cancelled choice: the frame keeps 008000
    // and the list goes back to the named entry Green.
    ColorComboBox::setCustomColorPicker([](const QColor&, QWidget*) { return QColor(); });
    list->setCurrentIndex(kCustomColorIndex);
    Q_EMIT list->activated(kCustomColorIndex);
    EXPECT_EQ(frame->AktHex, "008000");
    EXPECT_EQ(list->currentText(), "Green");

    ColorComboBox::setCustomColorPicker(
        [](const QColor&, QWidget*) { return QColor(0x12, 0x34, 0x56); });
    list->setCurrentIndex(kCustomColorIndex);
    Q_EMIT list->activated(kCustomColorIndex);
    // Reset so that the static picker does not carry over into later tests.
    ColorComboBox::setCustomColorPicker(nullptr);
    EXPECT_EQ(frame->AktHex, "123456");
    // The custom entry stores its colour as an integer with red in the lowest byte: 0x12 + 0x3400
    // + 0x560000 = 0x563412.
    EXPECT_EQ(colorBoxValue(list, kCustomColorIndex), 0x12 + 256 * 0x34 + 65536 * 0x56);
}

TEST_F(ColorFrame, OpeningTheListWithoutAColourStartsFromBlack) {
    // With no colour, the frame hides itself, marks red as -1 and clears the edits and the list
    // choice.
    frame->SetNoColor();
    EXPECT_FALSE(frame->isVisibleTo(&window));
    EXPECT_EQ(frame->AktRed, -1);
    EXPECT_EQ(frame->AktHex, "");
    EXPECT_EQ(red->text(), "");
    EXPECT_EQ(list->currentIndex(), -1);

    frame->show();
    list->showPopup();
    // Opening the popup without a colour starts from black, and startcob stays raised only while
    // the popup is open.
    EXPECT_TRUE(frame->startcob);
    EXPECT_EQ(frame->AktHex, "000000");
    EXPECT_EQ(frame->AktRed, 0);
    list->hidePopup();
    EXPECT_FALSE(frame->startcob);
}

TEST_F(ColorFrame, EnteringTheFrameKeepsAColourSetBeforehand) {
    frame->SetRGBColor(200, 100, 50);
    // Entering an edit must not overwrite the colour set beforehand: 200, 100, 50 stays C8 64 32.
    red->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->AktRed, 200);
    EXPECT_EQ(hex->text(), "C86432");
}

TEST_F(ColorFrame, SetHexColorTakesSixDigitsOnly) {
    frame->SetHexColor(QStringLiteral("00FF7f"));
    EXPECT_EQ(frame->AktGreen, 255);
    EXPECT_EQ(frame->AktBlue, 127);
    EXPECT_EQ(frame->AktHex, "00FF7F");
    // A three-digit text is ignored here, unlike the widening done when leaving the hex edit.
    frame->SetHexColor(QStringLiteral("F0A"));
    EXPECT_EQ(frame->AktHex, "00FF7F");
}

TEST(ColorBox, PreparedListStartsWithTheCustomEntryAndPlainNames) {
    QComboBox box;
    // There are seventeen entries: Individual at index 0, then sixteen named colours from Black to
    // White, none of them showing a cl prefix.
    PrepareColorBox(&box);
    ASSERT_EQ(box.count(), 17);
    EXPECT_EQ(box.itemText(0), "Individual");
    EXPECT_EQ(box.itemText(1), "Black");
    EXPECT_EQ(box.itemText(16), "White");
    EXPECT_EQ(colorBoxValue(&box, 16), 0xFFFFFF);
    for (int i = 1; i < box.count(); ++i)
        EXPECT_FALSE(box.itemText(i).startsWith(QStringLiteral("cl"))) << i;

    // 255 with red in the lowest byte is pure red. A value that matches no named colour goes into
    // the custom entry, and -1 clears the choice.
    selectColorInBox(&box, 255); // red
    EXPECT_EQ(box.currentText(), "Red");
    selectColorInBox(&box, 0x010203);
    EXPECT_EQ(box.currentIndex(), kCustomColorIndex);
    EXPECT_EQ(colorBoxValue(&box, kCustomColorIndex), 0x010203);
    selectColorInBox(&box, -1);
    EXPECT_EQ(box.currentIndex(), -1);
}

} // namespace
} // namespace ruvitrax
