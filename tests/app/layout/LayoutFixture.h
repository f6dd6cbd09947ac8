#pragma once
// A root object with one tab whose frames hold named stand-in modules, so that tests can
// write a tab's contents as text: "0.0 0.1|1.0|2.0 2.1|" lists the modules of F0..F3.

#include "Backend.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/InfoModules.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class LayoutFixture : public testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        backend = std::make_unique<Backend>();
        backend->addTab();
        tab = backend->tabAt(0);
    }
    void TearDown() override
    {
        backend.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static Module* makeModule(const QString& name) { return new StatsModule(name, nullptr, nullptr, true); }

    /// Puts `count` modules named "<frame>.<k>" into frame `frame`.
    void fillFrame(int frame, int count)
    {
        for (int k = 0; k < count; ++k)
            tab->frameAt(frame)->attachModule(makeModule(QString("%1.%2").arg(frame).arg(k)), true);
    }

    /// The module names of the four frames, frames separated by "|".
    QString contents(Tab* t = nullptr) const
    {
        t = t ? t : tab;
        QStringList frames;
        for (int f = 0; f < Tab::frameCount; ++f) {
            QStringList names;
            Frame* frame = t->frameAt(f);
            for (int m = 0; m < frame->moduleCount(); ++m)
                names << frame->moduleAt(m)->name();
            frames << names.join(' ');
        }
        return frames.join('|');
    }

    /// The selected module's name of each frame ("-" for none), separated by "|".
    QString selection(Tab* t = nullptr) const
    {
        t = t ? t : tab;
        QStringList names;
        for (int f = 0; f < Tab::frameCount; ++f) {
            Module* module = t->frameAt(f)->selectedModule();
            names << (module ? module->name() : QString("-"));
        }
        return names.join('|');
    }

    std::unique_ptr<Backend> backend;
    Tab* tab = nullptr;
};
