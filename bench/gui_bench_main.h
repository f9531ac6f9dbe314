#pragma once
// The entry point of a bench that draws (documents, screens): a GUI application, offscreen
// unless a platform is named.
#include "korvi_pos/ui_kit/pdf_preview_document.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace korvi::bench {

inline int runGuiBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PdfPreviewDocument::waitForClosing();  // as the program's quit does
    return 0;
}

}  // namespace korvi::bench
