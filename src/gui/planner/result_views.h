#pragma once

class QComboBox;
class QString;
class QWidget;

namespace ruvitrax {

struct TSetting;

// Shared by the result views: the window caption with the query and the view's name, and the
// list of how many connections to show (the count itself chosen).
void SetResultViewCaption(QWidget* window, const TSetting& setting, const QString& viewName);
void FillViewCountList(QComboBox* list, int connectionCount);

} // namespace ruvitrax
