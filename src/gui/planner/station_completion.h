#pragma once

#include <QStringList>

class QComboBox;

namespace ruvitrax {

// Makes an editable station field offer, as the user types, every entry that contains the
// typed text anywhere, without regard to case and accents ("sud" offers "Südkreuz").
void attachStationCompletion(QComboBox* field);
// Gives the field its entries (and the completion its list).
void setStationEntries(QComboBox* field, const QStringList& names);

} // namespace ruvitrax
