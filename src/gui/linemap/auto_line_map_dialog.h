#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace ruvitrax {

// The map list's "Draw automatically...": the new map's name, the lines to draw, the raster and
// whether the stations follow their places; the drawing itself is the core's, shown with a
// progress bar that "Cancel" stops.
class TfmAutoLineMap : public QDialog {
    Q_OBJECT
public:
    explicit TfmAutoLineMap(QWidget* parent = nullptr);

    // Fills the fields: a free name, every line chosen, a new map's raster.
    void FormShow();
    // Draws the map; on success the dialog closes with createdMapID() set.
    void btDrawClick();
    int createdMapID() const { return createdMapID_; }

    QLineEdit* leName;
    QListWidget* lbLines;
    QSpinBox* seGrid;
    QCheckBox* cbFollowPlaces;
    QProgressBar* pbProgress;
    QLabel* lFigures;
    QPushButton* btDraw;
    QPushButton* btCancel;

private:
    void btCancelClick();

    bool running_ = false;
    bool cancelled_ = false;
    int createdMapID_ = -1;
};

} // namespace ruvitrax
