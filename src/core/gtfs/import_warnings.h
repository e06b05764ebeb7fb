#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace ruvitrax::gtfs {

// What an import passed over, counted by kind: a large feed can repeat one problem many
// thousand times, so each kind keeps its count and its first place.
class ImportWarnings {
public:
    // `kind` says what happened ("stop times after 47:59 dropped"); `where` names the first
    // place, e.g. "stop_times.txt line 12".
    void add(const QString& kind, const QString& where = QString());

    int total() const;
    bool isEmpty() const { return entries_.empty(); }
    // One line per kind: "<kind>: <count> (first: <where>)".
    QStringList lines() const;

private:
    struct Entry {
        QString kind;
        int count = 0;
        QString firstWhere;
    };
    std::vector<Entry> entries_;
};

} // namespace ruvitrax::gtfs
