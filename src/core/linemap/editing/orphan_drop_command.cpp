#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/map_edits.h"
#include "linemap/map_drawing_removal.h"

namespace ruvitrax::MapEdits {

namespace {

// Takes the drawings of deleted lines and stations off the open map; undone by putting the
// rows back into the tables and files they came from.
class DropOrphansCommand : public MapEditCommand {
public:
    QString text() const override {
        return QStringLiteral("Remove the drawings of deleted lines and stations");
    }
    bool apply(LineMapEditor& editor) override {
        const MapOrphans orphans = FindMapOrphans(editor.mapID());
        if (orphans.empty())
            return false;
        removal_ = MapRowsRemoval{};
        RemoveFromMap(editor.mapID(), orphans, removal_);
        editor.tablesChanged();
        return true;
    }
    void revert(LineMapEditor& editor) override {
        RestoreToMap(removal_);
        editor.tablesChanged();
    }

private:
    MapRowsRemoval removal_;
};

} // namespace

MapEditCommandPtr dropMapOrphans() {
    return std::make_unique<DropOrphansCommand>();
}

} // namespace ruvitrax::MapEdits
