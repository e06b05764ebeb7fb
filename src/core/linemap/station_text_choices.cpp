/*
 * Translates a station text rule between how the station pages show it and how the preferences
 * store it. Shown distances are the stored offsets with a sign chosen by the orientation and the
 * rule's Position, so the same function converts both ways. Text directions are offered as items
 * whose order follows a rotation list built from the orientation and rule, or for interchanges
 * from the position and alignment; itemOf and the RotationOfItem functions map between item and
 * rotation. Changing side or alignment rewrites offsets and rotation so that the user's shown
 * choices survive.
 */
#include "linemap/station_text_choices.h"

#include <QList>

namespace ruvitrax {

namespace {

bool above(const TStationDirectionPrefs& rule) {
    return rule.Position == ABOVE;
}

// The rotations of the offered text directions, in item order; empty when none is offered.
QList<int> stationRotations(TAlignment orientation, const TStationDirectionPrefs& rule) {
    // Horizontal lines with left or right alignment get three rotations whose sign depends on side
    // and alignment: above with DIRTOP gives 0, 45, 90, and below with DIRTOP gives 0, -45, -90.
    // Upright lines always get three, with the diagonals swapped by side. Diagonal orientations
    // get none, so no direction is offered for them.
    switch (orientation) {
    case WE: {
        if (rule.TextDirection == DIRMIDDLE)
            return {};
        // Above-left and below-right turn counter-clockwise, the other two clockwise.
        const bool left = rule.TextDirection == DIRTOP;
        const int sign = above(rule) == left ? 1 : -1;
        return {0, sign * 45, sign * 90};
    }
    case NS:
        return above(rule) ? QList<int>{0, -45, 45} : QList<int>{0, 45, -45};
    case NWSE:
    case SWNE:
        break;
    }
    return {};
}

// A rotation missing from the list, and any rotation when the list is empty, maps to item 0.
int itemOf(const QList<int>& rotations, int rotation) {
    const qsizetype found = rotations.indexOf(rotation);
    return found < 0 ? 0 : int(found);
}

bool isRightPlace(TMultiStationPosition p) {
    return p == RIGHT_TOP_POS || p == RIGHT_MIDDLE_POS || p == RIGHT_BOTTOM_POS;
}

bool isLeftPlace(TMultiStationPosition p) {
    return p == LEFT_TOP_POS || p == LEFT_MIDDLE_POS || p == LEFT_BOTTOM_POS;
}

bool isCentrePlace(TMultiStationPosition p) {
    return p == TOP_MIDDLE_POS || p == BOTTOM_MIDDLE_POS;
}

// Positions that are neither right, left nor centre places fall to the last two cases:
// TOP_RIGHT_POS and BOTTOM_LEFT_POS turn negatively, and every other position positively.
QList<int> multiStationRotations(TMultiStationPosition position, TTextDirection alignment) {
    if (isRightPlace(position))
        return {0, 45, -45};
    if (isLeftPlace(position))
        return {0, -45, 45};
    if (isCentrePlace(position)) {
        const bool top = position == TOP_MIDDLE_POS;
        // A centred name offers vertical only in the middle alignment; otherwise the single
        // diagonal's sign flips between the top and bottom place and between the two alignments.
        if (alignment == DIRMIDDLE)
            return {0, 90};
        if (alignment == DIRTOP)
            return {0, top ? 45 : -45};
        return {0, top ? -45 : 45};
    }
    if (position == TOP_RIGHT_POS || position == BOTTOM_LEFT_POS)
        return {0, -45, -90};
    return {0, 45, 90};
}

} // namespace

QStringList StationSideItems(TAlignment orientation) {
    if (orientation == NS)
        return {QStringLiteral("Left"), QStringLiteral("Right")};
    return {QStringLiteral("Above"), QStringLiteral("Below")};
}

// Only horizontal lines call the horizontal distance a placement.
QString StationDistanceHCaption(TAlignment orientation) {
    return orientation == WE ? QStringLiteral("Horizontal placement:")
                             : QStringLiteral("Horizontal text offset:");
}

QString StationDistanceVCaption(TAlignment orientation) {
    return orientation == NS ? QStringLiteral("Vertical text placement:")
                             : QStringLiteral("Vertical text offset:");
}

// The sign depends only on orientation and side. Example: an upright line, above, with OffsetX -8,
// shows 8.
int ShownStationDistanceH(TAlignment orientation, const TStationDirectionPrefs& rule) {
    switch (orientation) {
    case NS:
    case SWNE:
        return above(rule) ? -rule.OffsetX : rule.OffsetX;
    case NWSE:
        return above(rule) ? rule.OffsetX : -rule.OffsetX;
    case WE:
        break;
    }
    return rule.OffsetX;
}

// Only upright lines show the vertical offset as stored; elsewhere a name above shows it negated,
// so OffsetY -12 shows 12.
int ShownStationDistanceV(TAlignment orientation, const TStationDirectionPrefs& rule) {
    if (orientation == NS)
        return rule.OffsetY;
    return above(rule) ? -rule.OffsetY : rule.OffsetY;
}

void SetShownStationDistanceH(TAlignment orientation, TStationDirectionPrefs& rule, int shown) {
    // Each shown distance is its offset or the offset negated, so the same sign turns it back.
    rule.OffsetX = shown;
    // Example: upright, above, shown 8 stores -8, which reads back as 8.
    rule.OffsetX = ShownStationDistanceH(orientation, rule);
}

void SetShownStationDistanceV(TAlignment orientation, TStationDirectionPrefs& rule, int shown) {
    rule.OffsetY = shown;
    rule.OffsetY = ShownStationDistanceV(orientation, rule);
}

// Matches stationRotations, which only reads TextDirection for horizontal lines.
bool StationAlignmentOffered(TAlignment orientation) {
    return orientation == WE;
}

QStringList StationDirectionItems(TAlignment orientation, const TStationDirectionPrefs& rule) {
    // Empty when the rotation list is, so labels and rotations always have the same count and item
    // order.
    if (stationRotations(orientation, rule).isEmpty())
        return {};
    if (orientation == NS)
        return {QStringLiteral("horizontal"), QStringLiteral("diagonal up"),
                QStringLiteral("diagonal down")};
    return {QStringLiteral("horizontal"), QStringLiteral("diagonal"), QStringLiteral("vertical")};
}

int StationDirectionItem(TAlignment orientation, const TStationDirectionPrefs& rule) {
    return itemOf(stationRotations(orientation, rule), rule.Rotation);
}

int StationRotationOfItem(TAlignment orientation, const TStationDirectionPrefs& rule, int item) {
    const QList<int> rotations = stationRotations(orientation, rule);
    // An item outside the list, such as -1 for no selection, gives rotation 0.
    return item >= 0 && item < rotations.size() ? rotations[item] : 0;
}

void ChangeStationSide(TAlignment orientation, TStationDirectionPrefs& rule,
                       TStationPosition side) {
    // The same side changes nothing, so the offsets are not rewritten.
    if (rule.Position == side)
        return;
    // The shown values and the item must be read under the old side; after Position changes,
    // writing them back flips the stored signs. Example: upright, above, rotation -45 is item 1,
    // which becomes 45 below.
    const int shownH = ShownStationDistanceH(orientation, rule);
    const int shownV = ShownStationDistanceV(orientation, rule);
    const int item = StationDirectionItem(orientation, rule);
    rule.Position = side;
    SetShownStationDistanceH(orientation, rule, shownH);
    SetShownStationDistanceV(orientation, rule, shownV);
    rule.Rotation = StationRotationOfItem(orientation, rule, item);
}

void ChangeStationAlignment(TStationDirectionPrefs& rule, TTextDirection alignment) {
    if (rule.TextDirection == alignment)
        return;
    // Only a change between the two sides mirrors the rotation; a change to or from centred resets
    // it to 0.
    const bool mirrored = rule.TextDirection != DIRMIDDLE && alignment != DIRMIDDLE;
    rule.TextDirection = alignment;
    // Example: DIRTOP above with rotation 45 turns to DIRBOTTOM with -45, which is item 1 of the
    // new list 0, -45, -90.
    rule.Rotation = alignment == DIRMIDDLE ? 0 : mirrored ? -rule.Rotation : 0;
}

TTextDirection MultiStationAlignmentFor(TMultiStationPosition position, TTextDirection current) {
    if (isCentrePlace(position))
        return current;
    // Left places and two of the corner positions imply DIRBOTTOM; right places and every other
    // corner imply DIRTOP.
    if (isLeftPlace(position) || position == TOP_RIGHT_POS || position == BOTTOM_RIGHT_POS)
        return DIRBOTTOM;
    return DIRTOP;
}

bool MultiStationAlignmentOffered(TMultiStationPosition position) {
    // Only the centre places let the user choose, since every other place gets its alignment from
    // MultiStationAlignmentFor.
    return isCentrePlace(position);
}

QStringList MultiStationDirectionItems(TMultiStationPosition position, TTextDirection alignment) {
    if (isRightPlace(position) || isLeftPlace(position))
        return {QStringLiteral("horizontal"), QStringLiteral("diagonal up"),
                QStringLiteral("diagonal down")};
    // Two items here, matching the two rotations of the centre places; every other list has three.
    if (isCentrePlace(position))
        return {QStringLiteral("horizontal"),
                alignment == DIRMIDDLE ? QStringLiteral("vertical") : QStringLiteral("diagonal")};
    return {QStringLiteral("horizontal"), QStringLiteral("diagonal"), QStringLiteral("vertical")};
}

int MultiStationDirectionItem(TMultiStationPosition position, TTextDirection alignment,
                              int rotation) {
    return itemOf(multiStationRotations(position, alignment), rotation);
}

int MultiStationRotationOfItem(TMultiStationPosition position, TTextDirection alignment, int item) {
    const QList<int> rotations = multiStationRotations(position, alignment);
    return item >= 0 && item < rotations.size() ? rotations[item] : 0;
}

} // namespace ruvitrax
