/*
 * Base for the editor windows. editKind_ holds the current edit kind and is 0 after leaveEditing,
 * and the registered controls are toggled on entering and leaving an edit. A visible save button
 * serves as the unsaved-changes flag. While any registered table file is unreadable, the changers
 * are disabled and a notice is shown. showEvent checks the tables, then calls the subclass's
 * FormShow and applies read-only. Escape and window close pass through reject and closeEvent,
 * which ask before dropping changes and call cancelEditing. closing_ marks a close in progress, so
 * reject can tell it from Escape.
 */
#include "gui/editors/editor_window.h"

#include "store/project_table_files.h"
#include "util/messages.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace ruvitrax {

TEditorWindow::TEditorWindow(QWidget* parent) : QDialog(parent) {}

// The window starts in its browsing look, with Save and the edit-only controls hidden. The close
// button goes through close(), and so through closeEvent.
void TEditorWindow::setControls(Controls controls) {
    controls_ = std::move(controls);
    if (controls_.close)
        connect(controls_.close, &QPushButton::clicked, this, &QWidget::close);
    if (controls_.save)
        controls_.save->hide();
    for (QWidget* control : controls_.shownWhileEditing)
        control->hide();
}

// A window that registers none of these lists counts as always editing, so markChanged shows Save
// there at any time.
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
    // The changers were just re-enabled; applyReadOnly disables them again if the project is
    // read-only.
    applyReadOnly();
}

// Only the controls this method disabled itself are re-enabled. Changers that were already
// disabled are not recorded, so they stay disabled. The notice is created once and put at the top
// of the window's box layout.
void TEditorWindow::applyReadOnly() {
    for (QWidget* control : std::as_const(disabledForReadOnly_))
        control->setEnabled(true);
    disabledForReadOnly_.clear();
    if (readOnlyFiles_.isEmpty()) {
        if (readOnlyNotice_)
            readOnlyNotice_->hide();
        return;
    }
    for (QWidget* control : controls_.changers) {
        if (control->isEnabled()) {
            control->setEnabled(false);
            disabledForReadOnly_.append(control);
        }
    }
    if (!readOnlyNotice_) {
        readOnlyNotice_ = new QLabel(this);
        readOnlyNotice_->setObjectName(QStringLiteral("lReadOnly"));
        readOnlyNotice_->setWordWrap(true);
        if (auto* box = qobject_cast<QBoxLayout*>(layout()))
            box->insertWidget(0, readOnlyNotice_);
    }
    readOnlyNotice_->setText(tr("Read only: %1 could not be read and is kept as it is. Repair or "
                                "replace it, then open the project again.")
                                 .arg(readOnlyFiles_.join(QStringLiteral(", "))));
    readOnlyNotice_->show();
}

void TEditorWindow::markChanged() {
    // While browsing, a window with a browsing state keeps Save hidden, so in the stations window
    // edits show Save only in New or Rename mode.
    if (controls_.save && (!browsing() || !hasBrowsingState()))
        controls_.save->show();
}

bool TEditorWindow::hasUnsavedChanges() const {
    return controls_.save && !controls_.save->isHidden();
}

void TEditorWindow::hideSaveButton() {
    if (controls_.save)
        controls_.save->hide();
}

// closing_ makes reject pass straight through to QDialog instead of treating this as Escape.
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
        // Escape is easily pressed by mistake: changes go only when the user says so.
        if (!hasUnsavedChanges() || AskQuestion(tr("Discard changes?")) == Answer::Yes)
            cancelEditing();
        return;
    }
    escapeWhileBrowsing();
}

void TEditorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    readOnlyFiles_.clear();
    for (Table Tdm1::*table : std::as_const(controls_.tables))
        if (tableUnreadable(table))
            readOnlyFiles_.append(QFileInfo(tableFilePath(tableFileOf(table))).fileName());
    FormShow();
    applyReadOnly();
}

void TEditorWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

void TEditorWindow::closeEvent(QCloseEvent* event) {
    if (!browsing()) {
        // Changes under way are saved or dropped as the user says; an edit without any just
        // ends.
        const bool changed = hasUnsavedChanges();
        // With Refuse and changes made, the user is asked Yes/No/Cancel. Yes clicks save, which
        // may keep the edit open. In every other case the edit is cancelled without asking.
        if (closeWhileEditing_ == CloseWhileEditing::Refuse && changed) {
            switch (AskQuestion(tr("Save changes?"), true)) {
            case Answer::Yes:
                controls_.save->click();
                break;
            case Answer::No:
                cancelEditing();
                break;
            case Answer::Cancel:
                break;
            }
        } else {
            cancelEditing();
        }
        // A refused save, or Cancel, keeps the window with the edit.
        if (!browsing()) {
            event->ignore();
            return;
        }
    }
    // QDialog's close handling calls reject; closing_ makes that call pass through instead of
    // repeating the editing checks.
    closing_ = true;
    QDialog::closeEvent(event);
    closing_ = false;
}

} // namespace ruvitrax
