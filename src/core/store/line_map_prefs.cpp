/*
 * Moves one map's drawing preferences between a TLineMapPrefs and its row in cdsLineMapPrefs, and
 * checks map sizes. bindAll lists each field name beside its member once. Run with RowReader, it
 * fills the struct from the current row; run with RowWriter, it sets the row's fields, so reading
 * and writing follow one list. Storing and updating find the row by map ID, change it, close the
 * table, then write line_map_prefs.ptf; if that write fails, they undo the in-memory change. The
 * two fault functions return an empty string, or a message for the first size rule broken.
 */
#include "store/line_map_prefs.h"

#include "store/data_module.h"
#include "store/project_savers.h"
#include "store/table_row_helpers.h"
#include "util/color_helpers.h"

#include <algorithm>

namespace ruvitrax {

namespace {

// Moves values between the current row of cdsLineMapPrefs and the members.
class RowReader {
public:
    // problems may be null, in which case out-of-range colours are clamped silently.
    RowReader(Table& table, QStringList* problems) : table_(table), problems_(problems) {}
    void integer(const QString& field, int& member) { member = int(get(field).asInteger()); }
    void boolean(const QString& field, bool& member) { member = get(field).asBoolean(); }
    void text(const QString& field, QString& member) { member = get(field).asString(); }
    template <typename E> void enumeration(const QString& field, E& member) {
        // The stored integer becomes the enum value as it is.
        member = static_cast<E>(get(field).asInteger());
    }
    void color(const QString& prefix, int& member) {
        // Parts are read as 64-bit values so that the originals can be reported before
        // ClampColorPart narrows them. Example: 300/0/-5 is kept as 255/0/0, and one problem line
        // names both triples.
        const qint64 red = get(prefix + "Red").asInteger();
        const qint64 green = get(prefix + "Green").asInteger();
        const qint64 blue = get(prefix + "Blue").asInteger();
        member = MakeColor(ClampColorPart(red), ClampColorPart(green), ClampColorPart(blue));
        // A line is added only for a colour with a part out of range, and only when a list was
        // given.
        if (problems_ && !ColorPartsInRange(red, green, blue))
            problems_->append(QStringLiteral("Preferences, %1: the colour parts %2/%3/%4 lie "
                                             "outside 0 to 255; they are taken as %5/%6/%7.")
                                  .arg(prefix)
                                  .arg(red)
                                  .arg(green)
                                  .arg(blue)
                                  .arg(ClampColorPart(red))
                                  .arg(ClampColorPart(green))
                                  .arg(ClampColorPart(blue)));
    }

private:
    FieldRef get(const QString& field) { return table_.fieldByName(field); }
    Table& table_;
    QStringList* problems_;
};

class RowWriter {
public:
    explicit RowWriter(Table& table) : table_(table) {}
    // Const reference parameters let bindAll, deduced with a const TLineMapPrefs, pass members
    // that cannot be changed; RowReader needs them non-const.
    void integer(const QString& field, const int& member) { get(field).setInteger(member); }
    void boolean(const QString& field, const bool& member) { get(field).setBoolean(member); }
    void text(const QString& field, const QString& member) { get(field).setString(member); }
    template <typename E> void enumeration(const QString& field, const E& member) {
        get(field).setInteger(static_cast<int>(member));
    }
    void color(const QString& prefix, const int& member) {
        // The colour value is split back into its three parts, the reverse of the MakeColor in
        // RowReader::color.
        const ColorParts parts = SplitColor(member);
        get(prefix + "Red").setInteger(parts.red);
        get(prefix + "Green").setInteger(parts.green);
        get(prefix + "Blue").setInteger(parts.blue);
    }

private:
    FieldRef get(const QString& field) { return table_.fieldByName(field); }
    Table& table_;
};

// Seven fields per font, each named prefix plus a suffix; for example LineTextFont gives
// LineTextFontCharset through LineTextFontStyleStrikeOut. Color is not bound here, so the Color
// member of LineTextFont is never read or written.
template <typename Binder, typename Font> void bindFont(Binder& b, const char* prefix, Font& font) {
    const QString p = QString::fromLatin1(prefix);
    b.integer(p + "Charset", font.Charset);
    b.text(p + "Name", font.Name);
    b.integer(p + "Size", font.Size);
    b.boolean(p + "StyleBold", font.Bold);
    b.boolean(p + "StyleItalic", font.Italic);
    b.boolean(p + "StyleUnderline", font.Underline);
    b.boolean(p + "StyleStrikeOut", font.StrikeOut);
}

template <typename Binder, typename Font>
void bindColoredFont(Binder& b, const char* prefix, Font& font) {
    bindFont(b, prefix, font);
    // The station fonts add a colour triple, such as StationFontColorRed, StationFontColorGreen
    // and StationFontColorBlue.
    b.color(QString::fromLatin1(prefix) + "Color", font.Color);
}

// Every field of the row but LineMapID, against its member.
template <typename Binder, typename Prefs> void bindAll(Binder& b, Prefs& p) {
    b.integer("Width", p.Width);
    b.integer("Height", p.Height);
    b.color("BackgroundColor", p.BackgroundColor);
    b.boolean("BackgroundImageOn", p.BackgroundImageOn);
    b.text("BackgroundImage", p.BackgroundImage);
    b.integer("LineRasterWidth", p.LineRasterWidth);
    b.boolean("LineDefaultColor", p.LineDefaultColor);
    b.color("LineColor", p.LineColor);
    b.integer("LineDrawWidth", p.LineDrawWidth);
    b.boolean("LineTextPosStart", p.LineTextPosStart);
    b.boolean("LineTextPosEnd", p.LineTextPosEnd);
    b.boolean("LineTextPosOther", p.LineTextPosOther);
    bindFont(b, "LineTextFont", p.LineTextFont);
    b.boolean("LineTextDefaultColor", p.LineTextDefaultColor);
    b.color("LineTextColor", p.LineTextColor);
    b.boolean("LineTextDefaultBackgroundColor", p.LineTextDefaultBackgroundColor);
    b.color("LineTextBackgroundColor", p.LineTextBackgroundColor);
    b.integer("LineTextDistance", p.LineTextDistance);
    b.color("VehicleColor", p.VehicleColor);
    bindColoredFont(b, "StationFont", p.StationFont);
    // The names follow TAlignment order: index 0 is WE, 1 NS, 2 NWSE, 3 SWNE. For NS this gives
    // StationNSPosition, StationNSOffsetX and the rest.
    static const char* const orientations[kAlignmentCount] = {"WE", "NS", "NWSE", "SWNE"};
    for (int a = 0; a < kAlignmentCount; ++a) {
        auto& rule = p.aStationDirectionPrefs[size_t(a)];
        const QString prefix = QStringLiteral("Station") + QLatin1String(orientations[a]);
        b.enumeration(prefix + "Position", rule.Position);
        b.integer(prefix + "OffsetX", rule.OffsetX);
        b.integer(prefix + "OffsetY", rule.OffsetY);
        b.enumeration(prefix + "TextDirection", rule.TextDirection);
        b.integer(prefix + "Rotation", rule.Rotation);
    }
    bindColoredFont(b, "MultiStationFont", p.MultiStationFont);
    b.boolean("MultiStationRoundSelfPos", p.MultiStationRoundSelfPos);
    b.boolean("MultiStationTextInheritSelfPos", p.MultiStationTextInheritSelfPos);
    b.boolean("MultiStationRoundParallel", p.MultiStationRoundParallel);
    b.boolean("MultiStationAutoPos", p.MultiStationAutoPos);
    b.enumeration("MultiStationPosition", p.MultiStationPosition);
    b.enumeration("MultiStationAlign", p.MultiStationAlign);
    b.integer("MultiStationOffsetX", p.MultiStationOffsetX);
    b.integer("MultiStationOffsetY", p.MultiStationOffsetY);
    b.integer("MultiStationRotation", p.MultiStationRotation);
}

bool findMap(Table& table, int mapID) {
    return openAndFind(table, QStringLiteral("idxMapID"), {FieldValue(qint64(mapID))});
}

} // namespace

QFont TLineMapFont::toQFont() const {
    // A size of 0 or below keeps QFont's default point size; Charset and Color have no counterpart
    // here and are not used.
    QFont font(Name);
    if (Size > 0)
        font.setPointSize(Size);
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    return font;
}

bool ReadLineMapPrefs(int mapID, TLineMapPrefs& prefs) {
    // Reads the shared table without collecting problems.
    return ReadLineMapPrefsFrom(dm1().cdsLineMapPrefs, mapID, prefs);
}

bool ReadLineMapPrefsFrom(Table& table, int mapID, TLineMapPrefs& prefs, QStringList* problems) {
    // Members are overwritten only when the row is found; the table is closed either way.
    const bool found = findMap(table, mapID);
    if (found) {
        RowReader reader(table, problems);
        bindAll(reader, prefs);
    }
    table.close();
    return found;
}

bool StoreNewLineMapPrefs(int mapID, const TLineMapPrefs& prefs) {
    Table& table = dm1().cdsLineMapPrefs;
    // An existing row refuses the call before anything is appended.
    if (findMap(table, mapID)) {
        table.close();
        return false;
    }
    table.append();
    // LineMapID is set here because bindAll leaves it out.
    table.fieldByName(QStringLiteral("LineMapID")).setInteger(mapID);
    RowWriter writer(table);
    bindAll(writer, prefs);
    const bool added = table.post();
    table.close();
    // A failed post returns false without writing the file.
    if (!added)
        return false;
    if (SaveLineMapPrefs())
        return true;
    // The write failed: the appended row is found by map ID and removed, so memory matches the
    // file.
    if (findMap(table, mapID))
        table.remove();
    table.close();
    return false;
}

bool UpdateLineMapPrefs(int mapID, const TLineMapPrefs& prefs) {
    Table& table = dm1().cdsLineMapPrefs;
    if (!findMap(table, mapID)) {
        table.close();
        return false;
    }
    // The whole row is captured before editing, so that a failed write can restore every field.
    const std::vector<FieldValue> before = table.currentValues();
    table.edit();
    RowWriter writer(table);
    bindAll(writer, prefs);
    table.post();
    table.close();
    if (SaveLineMapPrefs())
        return true;
    // The update does not change the map ID, so the row is found again by it and given its old
    // values.
    if (findMap(table, mapID))
        restoreCurrentRow(table, before);
    table.close();
    return false;
}

QString LineMapSizeFault(const TLineMapPrefs& prefs) {
    // Example: a 0 x 600 map fails here, and so does a raster width of 0 on an otherwise valid
    // map.
    if (prefs.Width < 1 || prefs.Height < 1)
        return QStringLiteral("The map is %1 x %2 pixels; its width and height must be at least "
                              "1 pixel.")
            .arg(prefs.Width)
            .arg(prefs.Height);
    if (prefs.LineRasterWidth < 1)
        return QStringLiteral("The map's raster width is %1 pixels; it must be at least 1 pixel.")
            .arg(prefs.LineRasterWidth);
    return {};
}

QString LineMapSizeChoiceFault(const TLineMapPrefs& prefs) {
    // The basic faults come first, so a map that cannot be drawn at all is reported as such and
    // not by a limit.
    if (const QString fault = LineMapSizeFault(prefs); !fault.isEmpty())
        return fault;
    // Example: 12000 x 800 exceeds kMaxLineMapSide, which is 10000.
    if (prefs.Width > kMaxLineMapSide || prefs.Height > kMaxLineMapSide)
        return QStringLiteral("The map is %1 x %2 pixels; its width and height may be at most "
                              "%3 pixels each (print and export can enlarge it).")
            .arg(prefs.Width)
            .arg(prefs.Height)
            .arg(kMaxLineMapSide);
    // Example: a 400 x 300 map allows a raster width of up to 300; 301 is refused.
    if (prefs.LineRasterWidth > std::min(prefs.Width, prefs.Height))
        return QStringLiteral("The raster width %1 is larger than the map's width or height.")
            .arg(prefs.LineRasterWidth);
    return {};
}

} // namespace ruvitrax
