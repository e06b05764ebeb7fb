#pragma once

#include <QIcon>

class QWidget;

namespace ruvitrax {

// The icons of the query window's and the result views' tool buttons: the desktop theme's
// where it has one, otherwise a drawing of our own that shows the same thing.
enum class ViewIcon { Save, Print, PrintPreview, Settings, Table, BarChart, Schedule };

QIcon viewIcon(ViewIcon icon);

} // namespace ruvitrax
