#pragma once

#include "linemap/line_map_content.h"
#include "linemap/line_map_model.h"
#include "linemap/line_map_renderer.h"
#include "store/line_map_prefs.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace ruvitrax {

class FileDialogSettings;

// Turns one line map into an image at a chosen zoom, width or height, with a choice of layers
// and another background image if wished, and sends it to the printer, a print preview, a
// picture file (BMP, JPEG, PNG), a vector file (SVG, PDF) or the clipboard.
class TfmPrintLineMap : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrintLineMap(QWidget* parent = nullptr);

    // The map to output, by its name in the map list; read when the window is shown.
    void setLineMapName(const QString& name) { lineMapName_ = name; }

    int AktLineMapID() const { return aktLineMapID_; }
    double ActZoomFactor() const { return actZoomFactor_; }
    int ActMapWidth() const { return actMapWidth_; }
    int ActMapHeight() const { return actMapHeight_; }
    TShowElements ShowElements() const { return showElements_; }
    const QImage& image() const { return image_; }

    void FormShow();
    void bbRefreshPreviewClick();
    void tbSaveClick();
    void tbPrintClick();
    void tbCopyClick();
    void tbClearClick();
    void bbPrintPreviewClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void leZoomFactorExit();
    void leWidthExit();
    void leHeightExit();
    // Takes a new output size when it is allowed, else tells the user; either way the three
    // fields show what holds.
    void takeOutputSize(double zoom, int width, int height);
    void showOutputSize();
    void cbBackgroundImageClick();
    void sbBackgroundImageClick();
    void showElementClicked(QCheckBox* box, TShowElement element);

    LineMapDrawOptions drawOptions() const;
    void drawImage();
    void clearImage();
    void updateStatus();
    void enableOutput(bool enabled);
    // The map on a printer page: at the screen's size of a pixel, smaller when the page is too
    // small, at the top-left corner of the printable area, with the map's name below it.
    void printOn(QPrinter& printer);

    QString lineMapName_;
    int aktLineMapID_ = -1;
    TLineMapPrefs aktMapPrefs_;
    LineMapContent content_;
    TShowElements showElements_ = kShowPrintElements;
    double actZoomFactor_ = -1;
    int actMapWidth_ = -1;
    int actMapHeight_ = -1;
    QImage image_;
    FileDialogSettings* dlgSave;
    FileDialogSettings* dlgBackgroundImage;

    QScrollArea* sbPreview;
    QLabel* iPreview;
    QLineEdit* leZoomFactor;
    QLineEdit* leWidth;
    QLineEdit* leHeight;
    QCheckBox* cbBackgroundImage;
    QLabel* lMapFilename;
    QLineEdit* eBackgroundImage;
    QToolButton* sbBackgroundImage;
    QCheckBox* cbShowRaster;
    QCheckBox* cbShowImage;
    QCheckBox* cbShowLines;
    QCheckBox* cbShowStations;
    QCheckBox* cbShowMultipleStations;
    QPushButton* bbRefreshPreview;
    QToolButton* tbSave;
    QToolButton* tbPrint;
    QToolButton* tbCopy;
    QToolButton* tbClear;
    QPushButton* bbPrintPreview;
    QLabel* stImageSize;
    QLabel* stImageMemory;
    QPushButton* btClose;
};

} // namespace ruvitrax
