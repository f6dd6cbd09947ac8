// The rows of the functions module and the document registry's operations on them.

#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"

#include <QAbstractItemModelTester>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a registry of its own and clears up what it leaves behind in the application.
class FunctionRowsTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The order matters: the registry goes first, then the objects it handed to deleteLater,
        // which no running event loop would delete here. The settings are cleared last, so that
        // nothing stored up to then reaches the next test.
        registry.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
    }
    std::unique_ptr<OstrixModel> registry = std::make_unique<OstrixModel>();
};

TEST_F(FunctionRowsTest, ANewRowHasNoConditionsAndAnnouncesThemOnce)
{
    registry->createDocument();
    // The formula "1" refers to no document, so the row has neither conditions nor cameras to
    // show.
    MeasurementFunctionModel* func = registry->measurementFunctions()->createFunction(QStringLiteral("f"), Qt::red,
        QStringLiteral("1"), zvk::StandardUnit::Error);
    FunctionViewModel row(func, registry->openDocuments(), nullptr);
    EXPECT_EQ(row.func(), func);
    EXPECT_FALSE(row.usedAsStartCondition());
    EXPECT_FALSE(row.usedAsStopCondition());
    EXPECT_FALSE(row.expanded());
    EXPECT_EQ(row.conditionListModel()->size(), 0);
    EXPECT_TRUE(row.dependentCamerasStringList().isEmpty());

    QSignalSpy start(&row, &FunctionViewModel::usedAsStartConditionChanged);
    QSignalSpy stop(&row, &FunctionViewModel::usedAsStopConditionChanged);
    QSignalSpy cameras(&row, &FunctionViewModel::dependentCamerasStringListChanged);
    // Puts in a condition that the formula does not call for. updateConditions has to remove it
    // and announce each of the three properties once.
    row.conditionListModel()->push_back(new FunctionConditionModel(QStringLiteral("cam"), true, false, false, nullptr));
    row.updateConditions(registry->openDocuments());
    EXPECT_EQ(row.conditionListModel()->size(), 0);
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(stop.count(), 1);
    EXPECT_EQ(cameras.count(), 1);

    QSignalSpy expanded(&row, &FunctionViewModel::expandedChanged);
    QSignalSpy funcChanged(&row, &FunctionViewModel::funcChanged);
    // Only real changes are announced: the row is already collapsed and already has this function,
    // so of each pair of calls just the second one emits.
    row.setExpanded(false);
    row.setExpanded(true);
    row.setFunc(func);
    row.setFunc(nullptr);
    EXPECT_EQ(expanded.count(), 1);
    EXPECT_EQ(funcChanged.count(), 1);

    FunctionConditionModelToo too(registry->activeDocument(), true, false, true, nullptr);
    // The document has just been created and no camera was set on it, which is why the name is the
    // fallback.
    EXPECT_EQ(too.cameraIdentity(), "Unknown");
    EXPECT_EQ(too.docModel(), registry->activeDocument());
    EXPECT_TRUE(too.inverted());
    FunctionConditionsModel conditions(func, registry->openDocuments(), nullptr);
    EXPECT_FALSE(conditions.usedAsStartCondition());
    EXPECT_EQ(conditions.conditionBreakoutListModel()->size(), 0);
}

TEST_F(FunctionRowsTest, TheRegistryCreatesAndRemovesRowsWithTheirFunctions)
{
    ObjectListModel* rows = registry->functionViewListModel();
    // The tester watches the list from before the first insertion and checks that the model stays
    // consistent through each insertion and removal below.
    QAbstractItemModelTester tester(rows);
    MeasurementFunctionsModel* functions = registry->measurementFunctions();
    EXPECT_EQ(registry->createFunctionViewModelFromFunc(nullptr), nullptr);
    FunctionViewModel* a = registry->createFunctionViewModel(QStringLiteral("A"), Qt::red, QStringLiteral("1"),
        zvk::StandardUnit::Error);
    ASSERT_NE(a, nullptr);
    // The row has no QObject parent, so no parent deletes it.
    EXPECT_EQ(a->parent(), nullptr);
    // A name already in use is refused with null. Nothing is added then, neither a row nor a
    // function: the counts below are 2 after three calls.
    EXPECT_EQ(registry->createFunctionViewModel(QStringLiteral("A"), Qt::blue, QStringLiteral("2"),
                  zvk::StandardUnit::Error),
        nullptr);
    FunctionViewModel* b = registry->createFunctionViewModel(QStringLiteral("B"), Qt::blue, QStringLiteral("2"),
        zvk::StandardUnit::Celsius);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rows->size(), 2);
    EXPECT_EQ(functions->funcs()->size(), 2);
    EXPECT_EQ(b->func()->overrideUnit(), zvk::StandardUnit::Celsius);

    // Removing a row also removes its function from the functions model, and the row after it
    // moves up to index 0.
    registry->removeFunctionViewModel(a);
    EXPECT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->at(0), b);
    EXPECT_EQ(functions->getByName(QStringLiteral("A")), nullptr);
    // Null is accepted and changes nothing.
    registry->removeFunctionViewModel(nullptr);
    EXPECT_EQ(rows->size(), 1);

    // With C added, the removal of all starts from two rows, B and C, and must empty the rows and
    // the functions alike.
    registry->createFunctionViewModel(QStringLiteral("C"), Qt::green, QStringLiteral("3"), zvk::StandardUnit::Error);
    registry->removeAllFunctionViewModels();
    EXPECT_EQ(rows->size(), 0);
    EXPECT_EQ(functions->funcs()->size(), 0);
}

}  // namespace
