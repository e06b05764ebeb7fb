#pragma once

#include "util/messages.h"
#include "website/website_files.h"

#include <QList>

class QProgressDialog;
class QWidget;

namespace ruvitrax {

// The progress of a website copy in a dialog with a cancel button. The dialog appears only when
// the copy takes longer than a moment, so small projects copy without a flicker.
class CopyProgress : public ProgressCallback {
public:
    CopyProgress(QWidget* parent, const QList<WebsiteFile>& files);
    ~CopyProgress() override;
    CopyProgress(const CopyProgress&) = delete;
    CopyProgress& operator=(const CopyProgress&) = delete;

    bool step() override;

private:
    QProgressDialog* dialog_;
    int done_ = 0;
};

} // namespace ruvitrax
