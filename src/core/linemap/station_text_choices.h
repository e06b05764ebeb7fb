#pragma once

#include "store/line_map_prefs.h"

#include <QStringList>

namespace ruvitrax {

// How the map list's station pages present a text rule. The user sees distances away from the
// line and a text direction by name; the preferences store signed screen offsets and a
// rotation whose sign depends on the side and alignment. These turn one into the other.

// Station names, per orientation.

// The names of the two sides ("Above"/"Below", for upright lines "Left"/"Right").
QStringList StationSideItems(TAlignment orientation);
// The captions of the two distance fields.
QString StationDistanceHCaption(TAlignment orientation);
QString StationDistanceVCaption(TAlignment orientation);
// The distances as shown, and storing shown distances back as offsets.
int ShownStationDistanceH(TAlignment orientation, const TStationDirectionPrefs& rule);
int ShownStationDistanceV(TAlignment orientation, const TStationDirectionPrefs& rule);
void SetShownStationDistanceH(TAlignment orientation, TStationDirectionPrefs& rule, int shown);
void SetShownStationDistanceV(TAlignment orientation, TStationDirectionPrefs& rule, int shown);
// Whether the alignment can be chosen (horizontal lines only).
bool StationAlignmentOffered(TAlignment orientation);
// The text directions offered; empty when the rule has none (rotation 0).
QStringList StationDirectionItems(TAlignment orientation, const TStationDirectionPrefs& rule);
// The item the rule's rotation stands for (0 when it matches none) and the rotation of an item.
int StationDirectionItem(TAlignment orientation, const TStationDirectionPrefs& rule);
int StationRotationOfItem(TAlignment orientation, const TStationDirectionPrefs& rule, int item);
// Another side: the shown distances and the chosen text direction stay.
void ChangeStationSide(TAlignment orientation, TStationDirectionPrefs& rule, TStationPosition side);
// Another alignment of a name on a horizontal line: left and right mirror the rotation,
// centred has none.
void ChangeStationAlignment(TStationDirectionPrefs& rule, TTextDirection alignment);

// Interchange names.

// The alignment a place of the name implies; the two centre places keep `current`.
TTextDirection MultiStationAlignmentFor(TMultiStationPosition position, TTextDirection current);
bool MultiStationAlignmentOffered(TMultiStationPosition position);
QStringList MultiStationDirectionItems(TMultiStationPosition position, TTextDirection alignment);
int MultiStationDirectionItem(TMultiStationPosition position, TTextDirection alignment,
                              int rotation);
int MultiStationRotationOfItem(TMultiStationPosition position, TTextDirection alignment, int item);

} // namespace ruvitrax
