#include "gui/editors/editor_window.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>

namespace ruvitrax {

TEditorWindow::TEditorWindow(QWidget* parent) : QDialog(parent) {}

void TEditorWindow::setControls(Controls controls) {
    controls_ = std::move(controls);
    if (controls_.close)
        connect(controls_.close, &QPushButton::clicked, this, &QWidget::close);
    if (controls_.save)
        controls_.save->hide();
    for (QWidget* control : controls_.shownWhileEditing)
        control->hide();
}

bool TEditorWindow::hasBrowsingState() const {
    return !controls_.hiddenWhileEditing.isEmpty() || !controls_.disabledWhileEditing.isEmpty() ||
           !controls_.shownWhileEditing.isEmpty();
}

void TEditorWindow::enterEditing(int kind) {
    editKind_ = kind;
    for (QWidget* control : controls_.disabledWhileEditing)
        control->setEnabled(false);
    for (QWidget* control : controls_.hiddenWhileEditing)
        control->hide();
    for (QWidget* control : controls_.shownWhileEditing)
        control->show();
    hideSaveButton();
}

void TEditorWindow::leaveEditing() {
    editKind_ = 0;
    for (QWidget* control : controls_.shownWhileEditing)
        control->hide();
    hideSaveButton();
    for (QWidget* control : controls_.disabledWhileEditing)
        control->setEnabled(true);
    for (QWidget* control : controls_.hiddenWhileEditing)
        control->show();
}

void TEditorWindow::markChanged() {
    if (controls_.save && (!browsing() || !hasBrowsingState()))
        controls_.save->show();
}

void TEditorWindow::hideSaveButton() {
    if (controls_.save)
        controls_.save->hide();
}

void TEditorWindow::closeByProgram() {
    closing_ = true;
    QDialog::reject();
    closing_ = false;
}

void TEditorWindow::reject() {
    // QDialog routes the title bar's close through reject as well; that path is closeEvent's.
    if (closing_) {
        QDialog::reject();
        return;
    }
    if (!browsing()) {
        cancelEditing();
        return;
    }
    escapeWhileBrowsing();
}

void TEditorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TEditorWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

void TEditorWindow::closeEvent(QCloseEvent* event) {
    if (!browsing()) {
        if (closeWhileEditing_ == CloseWhileEditing::Refuse) {
            event->ignore();
            return;
        }
        cancelEditing();
    }
    closing_ = true;
    QDialog::closeEvent(event);
    closing_ = false;
}

} // namespace ruvitrax
