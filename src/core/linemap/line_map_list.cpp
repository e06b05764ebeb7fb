#include "linemap/line_map_list.h"

#include "store/data_module.h"
#include "store/line_map_style.h"
#include "store/line_maps.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ruvitrax {

namespace {

constexpr int kDefaultsMapID = 1;

// An empty table with the fields and indexes of cdsLineMapPrefs.
void defineLikeLineMapPrefs(Table& table) {
    const Table& model = dm1().cdsLineMapPrefs;
    for (const FieldDef& field : model.fieldDefs())
        table.addFieldDef(field.name, field.type, field.size);
    for (const IndexDef& index : model.indexDefs())
        table.addIndexDef(index.name, index.fields.join(QLatin1Char(';')), index.unique);
    table.createEmpty();
}

} // namespace

QString NewLineMapName() {
    Table& maps = dm1().cdsLineMaps;
    maps.open();
    const int count = maps.recordCount();
    maps.close();
    return QStringLiteral("Map %1").arg(count + 1);
}

QString LineMapImageFileName(int mapID) {
    return QStringLiteral("images/line_map_%1.jpg").arg(mapID);
}

bool ReadDefaultLineMapPrefs(TLineMapPrefs& prefs) {
    Table defaults(QStringLiteral("cdsLineMapPrefs"));
    defineLikeLineMapPrefs(defaults);
    if (!LoadLineMapPrefsInto(programFilePath(QStringLiteral("line_map_prefs.ptf")), defaults))
        return false;
    const QString name = prefs.Name;
    ReadLineMapPrefsFrom(defaults, kDefaultsMapID, prefs);
    prefs.Name = name;
    return true;
}

int CreateLineMap(const TLineMapPrefs& prefs) {
    const int mapID = AddLineMap(prefs.Name);
    if (mapID < 0)
        return -1;
    // A new map is drawn for publishing; its own preferences stay as the user set them.
    if (StoreLineMapPrefs(mapID, prefs) && StoreLineMapStyle(mapID, TLineMapStyle::publishable()))
        return mapID;
    DeleteLineMap(mapID);
    return -1;
}

bool StoreLineMapPrefs(int mapID, const TLineMapPrefs& prefs) {
    // A row left behind by a map of this ID that was deleted outside the program must not
    // give the new map its looks.
    return UpdateLineMapPrefs(mapID, prefs) || StoreNewLineMapPrefs(mapID, prefs);
}

bool DeleteLineMapWithPicture(int mapID) {
    if (!DeleteLineMap(mapID))
        return false;
    StoreLineMapStyle(mapID, TLineMapStyle{});
    const QString picture = projectFilePath(LineMapImageFileName(mapID));
    return picture.isEmpty() || !QFileInfo::exists(picture) || QFile::remove(picture);
}

} // namespace ruvitrax
