/*
 * Builds a dialog for how vehicle pictures are named, in which format and size, and whether they
 * are shared across maps and lines, and shows in a three-column table the files these choices call
 * for. Any edit of the name, size or format field and any radio group change runs UpdateInfoTable,
 * which first copies the controls into settings_ through readControls and then refills the table
 * from VehiclePictureRows. Showing the dialog runs it too. The two buttons of the files box build
 * a text report with CreateTextInfo, which also reads the controls first, and send it to the
 * clipboard or to a text file. So settings() and TextInfoList() hold whatever the last of these
 * calls left.
 */
#include "gui/website/website_vehicle_form.h"

#include "gui/ui/file_dialogs.h"
#include "gui/ui/radio_group.h"
#include "store/project_paths.h"
#include "util/messages.h"
#include "util/safe_file.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ruvitrax {

TfmWebsiteVehicle::TfmWebsiteVehicle(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmWebsiteVehicle"));
    setWindowTitle(QStringLiteral("Fahrzeugbilder - Einstellungen"));
    saveDialog_ = new FileDialogSettings(this, QStringLiteral("SaveTextDialog"),
                                         FileDialogSettings::Mode::Save);
    saveDialog_->filter = QStringLiteral("Text (*.txt)|*.txt");
    saveDialog_->defaultExt = QStringLiteral("txt");

    gbImage = new QGroupBox(QStringLiteral("Bild"), this);
    gbImage->setObjectName(QStringLiteral("gbImage"));
    eImageName = new QLineEdit(QStringLiteral("fahrzeug"), gbImage);
    eImageName->setObjectName(QStringLiteral("eImageName"));
    cbImageFormat = new QComboBox(gbImage);
    cbImageFormat->setObjectName(QStringLiteral("cbImageFormat"));
    // The items are upper case; readControls lowers the current text, so the settings hold "gif",
    // "jpg" or "png".
    cbImageFormat->addItems({QStringLiteral("GIF"), QStringLiteral("JPG"), QStringLiteral("PNG")});
    lImageWidthHeight = new QLabel(QStringLiteral("Breite und Höhe:"), gbImage);
    lImageWidthHeight->setObjectName(QStringLiteral("lImageWidthHeight"));
    eSize = new QLineEdit(QStringLiteral("24"), gbImage);
    eSize->setObjectName(QStringLiteral("eSize"));
    // The validator still lets the field be empty or partly typed while editing, which is why
    // readControls checks the conversion before it takes the size.
    eSize->setValidator(new QIntValidator(1, 9999, eSize));
    lImageWidthHeight->setBuddy(eSize);
    auto* image = new QFormLayout(gbImage);
    image->addRow(eImageName);
    image->addRow(cbImageFormat);
    image->addRow(lImageWidthHeight, eSize);

    rgImageByMap = new RadioGroup(this);
    rgImageByMap->setObjectName(QStringLiteral("rgImageByMap"));
    rgImageByMap->setTitle(QStringLiteral("Liniennetzpläne"));
    rgImageByMap->setItems({QStringLiteral("Für jeden Plan eigene Bilder verwenden"),
                            QStringLiteral("Für alle Pläne die gleiche Bilder verwenden")});
    // Index 0 of each group is the first, per-plan or per-line choice; readControls turns index 0
    // into true for IsImageByMap, IsImageByLine and MapWhenTransparent.
    rgImageByMap->setItemIndex(0);
    rgImageByLine = new RadioGroup(this);
    rgImageByLine->setObjectName(QStringLiteral("rgImageByLine"));
    rgImageByLine->setTitle(QStringLiteral("Linien"));
    rgImageByLine->setItems({QStringLiteral("Für jede Linie ein eigenes Bild verwenden"),
                             QStringLiteral("Für alle Linien das gleiche Bild verwenden")});
    rgImageByLine->setItemIndex(0);
    rgTransparentBackground = new RadioGroup(this);
    rgTransparentBackground->setObjectName(QStringLiteral("rgTransparentBackground"));
    rgTransparentBackground->setTitle(QStringLiteral("Hintergrund bei durchsichtigen Bildern"));
    rgTransparentBackground->setItems(
        {QStringLiteral("Liniennetzplan"), QStringLiteral("Fahrzeugfarbe")});
    rgTransparentBackground->setItemIndex(0);

    gbFiles = new QGroupBox(QStringLiteral("Benötigte Dateien"), this);
    gbFiles->setObjectName(QStringLiteral("gbFiles"));
    // Starts with no rows; UpdateInfoTable sets the row count from the list it computes.
    sgFiles = new QTableWidget(0, 3, gbFiles);
    sgFiles->setObjectName(QStringLiteral("sgFiles"));
    sgFiles->setHorizontalHeaderLabels(
        {QStringLiteral("Line map"), QStringLiteral("Line"), QStringLiteral("File name")});
    sgFiles->verticalHeader()->hide();
    // Read-only with whole-row selection: the table only shows the computed file names and is
    // never read back.
    sgFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgFiles->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    bbCopyToClipboard = new QPushButton(QStringLiteral("In Zwischenablage kopieren"), gbFiles);
    bbCopyToClipboard->setObjectName(QStringLiteral("bbCopyToClipboard"));
    bbSaveAsText = new QPushButton(QStringLiteral("Als Textdatei speichern..."), gbFiles);
    bbSaveAsText->setObjectName(QStringLiteral("bbSaveAsText"));
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(bbCopyToClipboard);
    fileButtons->addWidget(bbSaveAsText);
    fileButtons->addStretch();
    auto* files = new QVBoxLayout(gbFiles);
    files->addWidget(sgFiles, 1);
    files->addLayout(fileButtons);

    bbClose = new QPushButton(QStringLiteral("Fenster &Schließen"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));

    auto* left = new QVBoxLayout;
    left->addWidget(gbImage);
    left->addWidget(rgImageByMap);
    left->addWidget(rgImageByLine);
    left->addWidget(rgTransparentBackground);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(gbFiles, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);
    resize(760, 420);

    // Signals are connected only after every control exists: UpdateInfoTable reads all of them, so
    // a slot run earlier in construction would touch controls not yet created.
    connect(eImageName, &QLineEdit::textChanged, this, &TfmWebsiteVehicle::UpdateInfoTable);
    connect(eSize, &QLineEdit::textChanged, this, &TfmWebsiteVehicle::UpdateInfoTable);
    connect(cbImageFormat, &QComboBox::currentIndexChanged, this,
            &TfmWebsiteVehicle::UpdateInfoTable);
    // All three radio groups refresh the table the same way.
    for (RadioGroup* group : {rgImageByMap, rgImageByLine, rgTransparentBackground})
        connect(group, &RadioGroup::itemIndexChanged, this, &TfmWebsiteVehicle::UpdateInfoTable);
    connect(bbCopyToClipboard, &QPushButton::clicked, this,
            &TfmWebsiteVehicle::bbCopyToClipboardClick);
    connect(bbSaveAsText, &QPushButton::clicked, this, &TfmWebsiteVehicle::bbSaveAsTextClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::close);
}

// Refilling before the base class handles the event means the window first appears with rows for
// the current project.
void TfmWebsiteVehicle::showEvent(QShowEvent* event) {
    // The project may have changed since the last showing.
    UpdateInfoTable();
    QDialog::showEvent(event);
}

void TfmWebsiteVehicle::readControls() {
    settings_.ImageName = eImageName->text();
    // Lowered so that, for example, "PNG" from the combo box is stored as "png".
    settings_.ImageFormat = cbImageFormat->currentText().toLower();
    bool ok = false;
    // An empty field gives ok false and "0" fails size > 0, so both keep the previous ImageSize,
    // whereas "48" sets 48.
    const int size = eSize->text().toInt(&ok);
    // Only a whole number changes the size; anything else keeps the last one.
    if (ok && size > 0)
        settings_.ImageSize = size;
    // The booleans are true for the first item of each group, matching the index 0 set in the
    // constructor.
    settings_.IsImageByMap = rgImageByMap->itemIndex() == 0;
    settings_.IsImageByLine = rgImageByLine->itemIndex() == 0;
    settings_.MapWhenTransparent = rgTransparentBackground->itemIndex() == 0;
}

void TfmWebsiteVehicle::UpdateInfoTable() {
    readControls();
    const QList<VehiclePictureRow> rows = VehiclePictureRows(settings_);
    // The row count follows the new list, so the table shrinks and grows with it, and every cell
    // then gets a fresh item.
    sgFiles->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const VehiclePictureRow& row = rows[r];
        // Same order as the header labels: map, line, file name.
        const QString cells[] = {row.mapName, row.lineName, row.fileName};
        for (int c = 0; c < 3; ++c)
            sgFiles->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// Reads the controls again rather than trusting settings_, then replaces textInfo_ with a report
// built from the settings, their picture rows, the current project file and websiteDir_.
void TfmWebsiteVehicle::CreateTextInfo() {
    readControls();
    textInfo_ =
        VehicleTextReport(settings_, VehiclePictureRows(settings_), ProjectFile(), websiteDir_);
}

void TfmWebsiteVehicle::bbCopyToClipboardClick() {
    CreateTextInfo();
    // Joined with bare newlines here, while the saved file uses CRLF and also ends its last line.
    QApplication::clipboard()->setText(textInfo_.join(QLatin1Char('\n')));
}

void TfmWebsiteVehicle::bbSaveAsTextClick() {
    CreateTextInfo();
    // Only while no file has been chosen yet and a project is open does the dialog start in the
    // project folder; once fileName is set, initialDir is left as it is.
    if (saveDialog_->fileName.isEmpty() && !ProjectFile().isEmpty())
        saveDialog_->initialDir = ProjectDir();
    const QString path = chooseFile(this, *saveDialog_);
    // An empty path means no file was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    // Each report line ends in CRLF, the last one too; on failure the message carries both the
    // path and the error text writeUtf8BomFile filled in.
    if (!writeUtf8BomFile(path, textInfo_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                          &error))
        ShowMessage(QStringLiteral("The file %1 could not be written: %2").arg(path, error));
}

} // namespace ruvitrax
