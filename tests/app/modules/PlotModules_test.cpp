// The plot modules: the plot models the registry makes for them and deletes with them.

#include "modules/PlotModules.h"

#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "layout/ModuleOptions.h"
#include "plots/LineProfileModel.h"
#include "plots/TemporalPlotModel.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a registry with one document that holds a line and a rectangle. The item counts
// below rest on exactly these two ROIs, so adding another here changes them.
class PlotModulesTest : public testing::Test {
protected:
    void SetUp() override
    {
        document = registry->createDocument();
        roi = document->rois()->createRoi(RoiModel::LINE);
        document->rois()->createRoi(RoiModel::RECT);
    }
    void TearDown() override
    {
        // The modules are locals of the test bodies and are gone by now, so the registry goes
        // after them. No event loop runs here, so objects waiting for deferred deletion must be
        // flushed by hand. Clearing the settings keeps one test's values out of the next.
        registry.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
    }
    std::unique_ptr<OstrixModel> registry = std::make_unique<OstrixModel>();
    DocumentModel* document = nullptr;
    RoiModel* roi = nullptr;
    ModuleOptions options{nullptr};
};

TEST_F(PlotModulesTest, LineProfileDefaultsToAVerticalMeanAndDiesWithTheModule)
{
    {
        // The inner scope ends the module's life while the registry lives on, so its line profile
        // count can be seen to drop from 1 to 0. The slash in the name must come back unchanged.
        LineProfilePlotModule module(QStringLiteral("a/b"), document, roi, &options, registry.get());
        EXPECT_EQ(module.name(), QStringLiteral("a/b"));
        EXPECT_EQ(module.defaultName(), QStringLiteral("a/b"));
        EXPECT_EQ(module.ostrixModel(), registry.get());
        ASSERT_NE(module.lineProfileModel(), nullptr);
        ASSERT_EQ(module.lineProfileModel()->items()->size(), 1);
        const auto* item = qobject_cast<LineProfileItemModel*>(module.lineProfileModel()->items()->at(0));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->thickProfileType(), LineProfileItemModel::TYPE_VERT);
        EXPECT_EQ(item->thickProfileStat(), LineProfileItemModel::STAT_MEAN);
        EXPECT_EQ(registry->lineProfiles()->size(), 1);
    }
    EXPECT_EQ(registry->lineProfiles()->size(), 0);

    // With untouched options the profile above used the mean; here the flag and the value are set
    // together and the module takes the maximum instead.
    options.setHasThickProfileStatistic(true);
    options.setThickProfileStatistic(LineProfileItemModel::STAT_MAX);
    LineProfilePlotModule module(QStringLiteral("Line 1"), document, roi, &options, registry.get());
    EXPECT_EQ(qobject_cast<LineProfileItemModel*>(module.lineProfileModel()->items()->at(0))->thickProfileStat(),
        LineProfileItemModel::STAT_MAX);

    // A document without a ROI still gets a plot model, though an empty one. Without a document,
    // as in the next module, there is no model at all.
    LineProfilePlotModule noRoi(QStringLiteral("Line 2"), document, nullptr, &options, registry.get());
    EXPECT_EQ(noRoi.documentModelToBeAdded(), nullptr);
    EXPECT_EQ(noRoi.lineProfileModel()->items()->size(), 0);
    LineProfilePlotModule orphan(QStringLiteral("Line 3"), nullptr, nullptr, nullptr, registry.get());
    EXPECT_EQ(orphan.lineProfileModel(), nullptr);
}

TEST_F(PlotModulesTest, TemporalPlotOfAllRoisLeavesTheImageOutUnlessAsked)
{
    TemporalPlotModule noRoi(QStringLiteral("Temporal 1"), document, nullptr, &options, registry.get());
    // Unlike the line profile, a temporal plot without a ROI reports its document as still to be
    // added.
    EXPECT_EQ(noRoi.documentModelToBeAdded(), document);
    EXPECT_EQ(noRoi.temporalPlotModel()->items()->size(), 0);

    document->rois()->createRoi(RoiModel::IMAGE);
    options.setHasPlotOptions(true);
    options.setPlotAllRois(true);
    TemporalPlotModule all(QStringLiteral("Temporal 2"), document, nullptr, &options, registry.get());
    // The document now has three ROIs, but the image is left out, so the line and the rectangle
    // give 2 items. The second option below brings it to 3.
    EXPECT_EQ(all.temporalPlotModel()->items()->size(), 2);
    options.setPlotAllRoisIncludesImageRoi(true);
    TemporalPlotModule withImage(QStringLiteral("Temporal 3"), document, nullptr, &options, registry.get());
    EXPECT_EQ(withImage.temporalPlotModel()->items()->size(), 3);
    // All three modules are still in scope, and each holds one model in the registry.
    EXPECT_EQ(registry->temporalPlots()->size(), 3);
}

TEST_F(PlotModulesTest, AFunctionPlotOfOneDocumentRunsOnRelativeTime)
{
    auto* function = new MeasurementFunctionModel(registry->measurementFunctions());
    options.setHasTemporalAlignment(true);
    // Absolute time is requested on purpose: the axis must come out as relative time in spite of
    // it.
    options.setTemporalAlignment(TemporalPlotItemModel::ALIGN_ABS_TIME);
    TemporalPlotModule module(QStringLiteral("Function plot"), function, &options, registry.get());
    ASSERT_NE(module.temporalPlotModel(), nullptr);
    EXPECT_EQ(module.temporalPlotModel()->axisUnit(), TemporalPlotItemModel::AXIS_REL_TIME);
    EXPECT_EQ(module.functionModelToBeAdded(), function);
    // The function is deleted while the module made with it still exists, so the module's
    // destructor runs after the function has gone.
    delete function;
}

TEST_F(PlotModulesTest, WorkspaceReaderFormsMakeEmptyPlotModels)
{
    // These constructors take no document, yet the models exist and are empty. That differs from
    // passing a null document to the longer form, which leaves the line profile model null.
    LineProfilePlotModule line(QStringLiteral("Line"), registry.get());
    TemporalPlotModule temporal(QStringLiteral("Temporal"), registry.get());
    EXPECT_EQ(line.lineProfileModel()->items()->size(), 0);
    EXPECT_EQ(temporal.temporalPlotModel()->axisUnit(), TemporalPlotItemModel::AXIS_REL_TIME) << "the model's default";
    EXPECT_TRUE(temporal.functionAnalysisCanBeAdded());
}

}  // namespace
