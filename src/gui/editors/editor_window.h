#pragma once

#include "store/data_module.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QWidget;

namespace ruvitrax {

// What every editor window shares: a browsing state, where the user picks an entry from a
// list, and an editing state, where the list and its buttons are out of reach, the close
// button is hidden and the save button appears only once something changed. A window names
// its controls once and switches states through this base; what it edits stays its own.
class TEditorWindow : public QDialog {
    Q_OBJECT
public:
    // The files that keep the window from changing anything, as found when it was last shown.
    QStringList readOnlyBecause() const { return readOnlyFiles_; }

    // The kind of edit under way as the window defines it; 0 while browsing.
    int editKind() const { return editKind_; }
    bool browsing() const { return editKind_ == 0; }

    // Called whenever the window is shown by the program (not when it is merely restored).
    virtual void FormShow() {}

public Q_SLOTS:
    // Escape: leaves an edit without saving; while browsing it does what escapeWhileBrowsing
    // says (by default it closes the window).
    void reject() override;

protected:
    explicit TEditorWindow(QWidget* parent = nullptr);

    struct Controls {
        // Offered only while browsing: the list's buttons, the close button.
        QList<QWidget*> hiddenWhileEditing;
        // Visible but out of reach while editing: the list itself.
        QList<QWidget*> disabledWhileEditing;
        // The editing area, hidden while browsing.
        QList<QWidget*> shownWhileEditing;
        QPushButton* save = nullptr;
        QPushButton* close = nullptr;
        // The tables the window writes or numbers new rows from. While the file of one of them
        // could not be read, the window only shows: `changers` (what starts or makes a change)
        // are out of reach and a notice names the file.
        QList<Table Tdm1::*> tables;
        QList<QWidget*> changers;
    };
    void setControls(Controls controls);

    // What closing the window does to an edit under way: with changes, "Save changes?" asks
    // whether to save them, drop them or stay (Refuse), or the edit is dropped (Discard).
    enum class CloseWhileEditing { Refuse, Discard };
    void setCloseWhileEditing(CloseWhileEditing rule) { closeWhileEditing_ = rule; }

    // kind > 0: the window's own code for the edit under way.
    void enterEditing(int kind);
    void leaveEditing();
    // Something changed: the save button appears. A window without a browsing state offers
    // it at any time, a window with one only while editing.
    void markChanged();
    void hideSaveButton();
    // The save button is offered: something changed since the edit began.
    bool hasUnsavedChanges() const;

    // Escape or closing during an edit; a window that must tidy more than the base overrides
    // it and calls leaveEditing.
    virtual void cancelEditing() { leaveEditing(); }
    virtual void escapeWhileBrowsing() { closeByProgram(); }
    // Called whenever the program hides the window.
    virtual void FormHide() {}

    void closeByProgram();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool hasBrowsingState() const;
    void applyReadOnly();

    Controls controls_;
    CloseWhileEditing closeWhileEditing_ = CloseWhileEditing::Refuse;
    int editKind_ = 0;
    bool closing_ = false;
    QStringList readOnlyFiles_;
    QList<QWidget*> disabledForReadOnly_;
    QLabel* readOnlyNotice_ = nullptr;
};

} // namespace ruvitrax
