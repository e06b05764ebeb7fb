/*
 * Shows the core's messages and questions as modal message boxes over whichever window is active,
 * titled with the application title; exec blocks until the user answers.
 */
#include "gui/app/gui_message_sink.h"

#include "gui/app/app_title.h"

#include <QApplication>
#include <QMessageBox>

namespace ruvitrax {

void GuiMessageSink::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

Answer GuiQuestionAsker::ask(const QString& question, bool offerCancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    // Cancel is added only when the caller can handle it.
    if (offerCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, applicationTitle(), question, buttons,
                    QApplication::activeWindow());
    // Yes is the default, so pressing Enter answers yes.
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        // Closing the box without an answer is a cancel where one is offered, else a no.
        return offerCancel ? Answer::Cancel : Answer::No;
    }
}

} // namespace ruvitrax
