#pragma once

#include "planner/planner_settings.h"
#include "planner/result_view_drawing.h"
#include "planner/result_view_names.h"
#include "planner/result_view_pictures.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPaintDevice;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QWidget;

namespace ruvitrax {

class FileDialogSettings;
struct DetailConnectionItem;

// What the connection table, the bar chart and the graphic schedule share: the tool bar with
// save, print, print preview and the settings switch, the settings panel with the number of
// connections, and the picture in a scroll area. A view gives its picture; the window shows,
// saves and prints that same picture.
class ResultViewWindow : public QDialog {
    Q_OBJECT
public:
    // The results of the query window's last search; both must outlive the showing.
    void setResults(const TSetting* setting, const std::vector<DetailConnectionItem>* found);

    // Draws the picture again with the current settings.
    void redraw();
    void tbSaveClick();
    void tbPrintClick();
    void tbPrintPreviewClick();
    // The printout: the heading "Connections from ..." and the picture in the middle of the
    // page below it, scaled from the screen's resolution to the printer's and down to the page
    // when it does not fit.
    void printPicture(QPaintDevice& printer);
    // The print job's name and the page's orientation for the picture.
    void preparePrinter(QPrinter& printer) const;
    // Writes the picture into a file of the format its extension names.
    bool savePicture(const QString& path, QString* error = nullptr);

    const ResultViewPicture& picture() const { return picture_; }
    // How many connections the count list chose.
    int chosenCount() const;

protected:
    ResultViewWindow(QWidget* parent, const char* objectName, const QString& viewName,
                     const char* pictureName, const char* saveDialogName);

    // The view's picture of the chosen connections with its settings.
    virtual ResultViewPicture makePicture(const ResultViewInput& input, int count) = 0;
    // Before each showing: the view takes its settings for the new results.
    virtual void beforeShow() {}

    void showEvent(QShowEvent* event) override;
    QFormLayout* settingsForm() const { return settingsForm_; }
    // A labelled number of the settings panel; a change is stored by `store` and redrawn.
    QSpinBox* addNumberSetting(const char* labelName, const QString& caption, const char* name,
                               int low, int high, int value, std::function<void(int)> store);
    // A check box of the settings panel (or of `group` when given), stored and redrawn alike.
    QCheckBox* addCheckSetting(const char* name, const QString& caption, bool value,
                               std::function<void(bool)> store, QWidget* group = nullptr);
    QWidget* settingsPanel() const { return pLeft; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Shows the picture; false when there is nothing to show. The picture's own area by
    // default.
    virtual bool display();
    // Puts `widget` where the picture's area was: a view that shows its picture itself.
    void replaceDisplay(QWidget* widget);
    const ResultViewInput& input() const { return input_; }

private:
    void FormShow();

    QString viewName_;
    QToolButton* tbSave;
    QToolButton* tbPrint;
    QToolButton* tbPrintPreview;
    QToolButton* tbSettings;
    QWidget* pLeft;
    QFormLayout* settingsForm_;
    QComboBox* cbViewCount;
    QHBoxLayout* body_;
    QScrollArea* scroll_;
    QLabel* picture_label_;
    FileDialogSettings* saveDialog_;

    const TSetting* setting_ = nullptr;
    const std::vector<DetailConnectionItem>* found_ = nullptr;
    ResultViewNames names_;
    ResultViewInput input_;
    ResultViewPicture picture_;
};

} // namespace ruvitrax
