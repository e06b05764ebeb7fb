/*
 * Sizes a progress dialog from the files to be copied and advances it one step per callback. It
 * pumps events so the dialog repaints and its cancel button responds during the copy.
 */
#include "gui/website/copy_progress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace ruvitrax {

namespace {

// One step per file and one per megabyte of it, as the copy reports them.
int stepsOf(const QList<WebsiteFile>& files) {
    qint64 steps = files.size();
    for (const WebsiteFile& file : files)
        steps += QFileInfo(file.source).size() >> 20;
    // The total is capped at 2^30 so it fits the dialog's int range.
    return int(qMin<qint64>(steps, 1 << 30));
}

} // namespace

CopyProgress::CopyProgress(QWidget* parent, const QList<WebsiteFile>& files)
    : dialog_(new QProgressDialog(QStringLiteral("Copying the website files..."),
                                  QStringLiteral("Cancel"), 0, stepsOf(files), parent)) {
    dialog_->setObjectName(QStringLiteral("pdCopyProgress"));
    dialog_->setWindowTitle(QStringLiteral("Website"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(700);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
}

CopyProgress::~CopyProgress() {
    dialog_->close();
    dialog_->deleteLater();
}

bool CopyProgress::step() {
    // The value is clamped to the maximum, so steps beyond the estimate keep the bar full.
    dialog_->setValue(qMin(++done_, dialog_->maximum()));
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

} // namespace ruvitrax
