/*
 * Collects a request for an automatically drawn line map and runs the drawing in place. FormShow
 * must run before each use: it resets the result, proposes a map name, lists every row of cdsLines
 * checked, and takes the raster from the default map preferences. btDrawClick builds an
 * AutoMapRequest, disables the inputs and calls CreateAutoLineMap synchronously. Its progress
 * callback repaints and polls cancelled_, which btCancelClick sets while running_. On success
 * createdMapID() holds the new map and the dialog accepts.
 */
#include "gui/linemap/auto_line_map_dialog.h"

#include "linemap/auto_layout/auto_line_map.h"
#include "linemap/line_map_list.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "util/messages.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ruvitrax {

TfmAutoLineMap::TfmAutoLineMap(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmAutoLineMap"));
    setWindowTitle(tr("Draw a map automatically"));
    leName = new QLineEdit(this);
    leName->setObjectName(QStringLiteral("leName"));
    leName->setMaxLength(64);
    lbLines = new QListWidget(this);
    lbLines->setObjectName(QStringLiteral("lbLines"));
    lbLines->setMinimumHeight(160);
    seGrid = new QSpinBox(this);
    seGrid->setObjectName(QStringLiteral("seGrid"));
    // The spin box clamps to 4..200, so a larger preference is cut to 200 when FormShow sets it.
    seGrid->setRange(4, 200);
    seGrid->setSuffix(tr(" pixels"));
    cbFollowPlaces = new QCheckBox(tr("Stations keep the positions of their places"), this);
    cbFollowPlaces->setObjectName(QStringLiteral("cbFollowPlaces"));
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    lFigures = new QLabel(this);
    lFigures->setObjectName(QStringLiteral("lFigures"));
    lFigures->setWordWrap(true);
    btDraw = new QPushButton(tr("Draw"), this);
    btDraw->setObjectName(QStringLiteral("btDraw"));
    btDraw->setDefault(true);
    btCancel = new QPushButton(tr("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), leName);
    form->addRow(tr("Lines:"), lbLines);
    form->addRow(tr("Raster:"), seGrid);
    form->addRow(QString(), cbFollowPlaces);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btDraw);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pbProgress);
    layout->addWidget(lFigures);
    layout->addLayout(buttons);
    connect(btDraw, &QPushButton::clicked, this, [this] { btDrawClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { btCancelClick(); });
    setMinimumWidth(420);
}

void TfmAutoLineMap::FormShow() {
    createdMapID_ = -1;
    leName->setText(NewLineMapName());
    lbLines->clear();
    Table& lines = dm1().cdsLines;
    lines.open();
    lines.setIndexName(QStringLiteral("idxID"));
    for (lines.first(); !lines.eof(); lines.next()) {
        auto* item = new QListWidgetItem(lines.fieldByName(QStringLiteral("Line")).asString());
        // The line's ID travels in UserRole, so btDrawClick collects IDs without looking names up
        // again.
        item->setData(Qt::UserRole, int(lines.fieldByName(QStringLiteral("ID")).asInteger()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        lbLines->addItem(item);
    }
    TLineMapPrefs prefs;
    {
        // While guard lives, messages from reading the defaults go to quiet instead of the user;
        // the block ends the redirection before the rest of FormShow runs.
        RecordingMessageSink quiet;
        ScopedMessageSink guard(&quiet);
        ReadDefaultLineMapPrefs(prefs);
    }
    // A raster of 0 or less in the preferences falls back to 20 pixels.
    seGrid->setValue(prefs.LineRasterWidth > 0 ? prefs.LineRasterWidth : 20);
    cbFollowPlaces->setChecked(true);
    pbProgress->setValue(0);
    lFigures->clear();
}

void TfmAutoLineMap::btDrawClick() {
    // processEvents during the drawing could deliver a second Draw, for example through the
    // default button; running_ turns it away.
    if (running_)
        return;
    AutoMapRequest request;
    request.Name = leName->text().trimmed();
    request.Grid = seGrid->value();
    request.FollowPlaces = cbFollowPlaces->isChecked();
    for (int row = 0; row < lbLines->count(); ++row)
        if (lbLines->item(row)->checkState() == Qt::Checked)
            request.LineIDs.push_back(lbLines->item(row)->data(Qt::UserRole).toInt());
    if (request.LineIDs.empty()) {
        ShowMessage(tr("Choose at least one line."));
        return;
    }
    running_ = true;
    cancelled_ = false;
    // The inputs are disabled because processEvents lets the user reach them; Cancel stays usable.
    for (QWidget* control :
         std::initializer_list<QWidget*>{leName, lbLines, seGrid, cbFollowPlaces, btDraw})
        control->setEnabled(false);
    // The drawing reports its progress; the window repaints there and the cancel button works.
    const AutoMapResult result = CreateAutoLineMap(request, [this](int percent) {
        pbProgress->setValue(percent);
        QCoreApplication::processEvents();
        // Returning false asks the drawing to stop once Cancel was clicked.
        return !cancelled_;
    });
    running_ = false;
    for (QWidget* control :
         std::initializer_list<QWidget*>{leName, lbLines, seGrid, cbFollowPlaces, btDraw})
        control->setEnabled(true);
    // MapID -1 means no map was created; a message appears only when the result carries one.
    if (result.MapID == -1) {
        pbProgress->setValue(0);
        if (!result.Error.isEmpty())
            ShowMessage(result.Error);
        return;
    }
    createdMapID_ = result.MapID;
    lFigures->setText(AutoMapFigureLines(result.Figures).join(QStringLiteral(", ")));
    accept();
}

void TfmAutoLineMap::btCancelClick() {
    // While drawing, Cancel only raises the flag, which the callback sees at the next progress
    // report; the dialog stays open until CreateAutoLineMap returns.
    if (running_)
        cancelled_ = true;
    else
        reject();
}

} // namespace ruvitrax
