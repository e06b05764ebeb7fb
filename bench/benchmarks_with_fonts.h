#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

// The main of a benchmark that draws text: fonts need a GUI application, which runs without a
// screen.
inline int runBenchmarksWithFonts(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
