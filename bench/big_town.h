#pragma once

#include "generator/network_generator.h"
#include "planner/planner_settings.h"

#include <QDir>
#include <QString>
#include <QTime>

#include <cstdio>
#include <cstdlib>

// The town of `ruvitrax generate --stations 2000 --lines 200 --trips-per-hour 6`, written into
// `folder` and left open, and the deepest query on it that the query window offers: Fountain
// Corner to Market Green 5 on working days at 07:00, nine changes, a thousand connections, no
// time limit.
inline QString generateBigTown(const QString& folder) {
    const QString project = QDir(folder).filePath(QStringLiteral("big/big.ppr"));
    QString error;
    if (!ruvitrax::GenerateNetwork({2000, 200, 6}, project, &error)) {
        std::fprintf(stderr, "cannot generate the town: %s\n", qPrintable(error));
        std::exit(1);
    }
    return project;
}

inline ruvitrax::TSetting bigTownQuery() {
    ruvitrax::TSetting setting;
    ruvitrax::InitSettings(setting);
    setting.StartStation = QStringLiteral("Fountain Corner");
    setting.EndStation = QStringLiteral("Market Green 5");
    setting.DaysText = QStringLiteral("Working days");
    setting.StartTime = QTime(7, 0);
    setting.SearchDepth = 1000;
    setting.MaxTransfers = 9;
    setting.MaxDetailConnections = 1000;
    setting.MaxSearchSeconds = ruvitrax::TSetting::kUnlimitedSeconds;
    return setting;
}
