#pragma once
// What the benchmarks of the program's Qt objects share: waiting on the GUI thread's event
// loop, and a main() that gives them a GUI application object on this thread.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSharedPointer>
#include <QTimer>

#include <functional>
#include <string>

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "zvk/reduce/PaletteFile.h"

namespace zvk::bench {

/// Processes GUI events until `done` holds; false after `timeoutMs`. A repeating timer
/// wakes the wait when no event comes.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

/// Opens `path` in `document`, pauses the playback the controller starts on open, and asks
/// for temperatures on `scale` through PE and the "Ironbow" palette, as the benchmarks show
/// their recordings; false when the recording does not open within `timeoutMs`.
inline bool OpenPaused(DocumentModel& document, const std::string& path, ETempType scale, int timeoutMs)
{
    FilePlayerModel* player = document.filePlayer();
    player->open(QString::fromStdString(path));
    if (!WaitUntil([&] { return player->opened() || !player->opening(); }, timeoutMs) || !player->opened())
        return false;
    player->setPlaySpeed(0);
    auto palette = QSharedPointer<reduce::CPalette>::create();
    if (!reduce::LoadBuiltinPalette(*palette, "Ironbow"))
        return false;
    DocumentModelWorker* worker = document.worker();
    worker->SetUnit(TEMPERATURE_FACTORY, scale);
    worker->SetScaleOptions(ir::EScaleMode::PE, 2, 5, 0, false);
    worker->SetPalette(palette);
    return true;
}

/// Runs the registered benchmarks with a GUI application object (offscreen unless
/// QT_QPA_PLATFORM says otherwise); `cleanUp` runs before the application goes.
inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QGuiApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (cleanUp)
        cleanUp();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zvk::bench
