#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace ruvitrax {

class RadioGroup;

// The update preferences: whether to search automatically and how often. The interval's item
// index is the stored value UI (0 at every start, 1 daily, 2 weekly).
class TfmUpdatePrefs : public QDialog {
    Q_OBJECT
public:
    explicit TfmUpdatePrefs(QWidget* parent = nullptr);

    // Shows the current preferences; called before the window is shown.
    void FormShow(bool AU, int UI);
    bool autoSearch() const;
    int searchInterval() const; // -1 when none is chosen

Q_SIGNALS:
    // "Check for updates now": the main window searches at once.
    void updateCheckNowRequested();

private:
    QCheckBox* cbAutoSearch;
    RadioGroup* rgAutoSearch;
    QPushButton* bbUpdateCheckNow;
    QPushButton* bbOK;
    QPushButton* bbCancel;
};

} // namespace ruvitrax
