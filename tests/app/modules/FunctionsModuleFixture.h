/*
 * Gives each derived test a module whose options point at a private registry. SetUp works from the
 * registry through the options to the module, and TearDown takes the module down before the
 * registry it refers to.
 */
#pragma once
// A functions module over a document registry of its own, with one document "IR_1" that
// has a rectangle "Bx1" and a cursor "Box".

#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "layout/ModuleOptions.h"
#include "modules/MeasurementFunctionsModule.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace functionsmoduletest {

using M = MeasurementFunctionsModule;

class FunctionsModuleTest : public testing::Test {
protected:
    void SetUp() override
    {
        options.setHasOstrixModel(true);
        options.setOstrixModel(registry.get());
        // The module is built while the registry has no document yet, so "IR_1", its name and its
        // two ROIs come about during the module's lifetime.
        module = std::make_unique<M>(QStringLiteral("Measurement Functions 1"), &options);
        ir = registry->createDocument();
        ir->setModuleName(QStringLiteral("IR_1"));
        ir->rois()->createRoi(RoiModel::RECT)->setName(QStringLiteral("Bx1"));
        ir->rois()->createRoi(RoiModel::CURSOR)->setName(QStringLiteral("Box"));
    }
    void TearDown() override
    {
        module.reset();
        registry.reset();
        // No event loop runs between tests, so objects left to deleteLater are deleted here by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
    }
    MeasurementFunctionsModel* functions() const { return registry->measurementFunctions(); }

    std::unique_ptr<OstrixModel> registry = std::make_unique<OstrixModel>();
    ModuleOptions options{nullptr};
    std::unique_ptr<M> module;
    DocumentModel* ir = nullptr;
};

}  // namespace functionsmoduletest
