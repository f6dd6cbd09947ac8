// Functions kept live: they go stale, are invalidated or recompile exactly when what their
// symbols name changes, and compile once what they name comes into existence.
#include "RegistryFixture.h"

#include "functions/Utils.h"

#include <cmath>

namespace {

using registrytest::RegistryTest;
using registrytest::SCounts;

// Each test starts from one document, a.seq, with an ROI R1 whose mean is 10; the expected results
// are worked out from that value.
class PropagationTest : public RegistryTest {
protected:
    void SetUp() override
    {
        doc = openDocument("a.seq");
        roi = addRoi(doc, "R1");
        setMean(roi, 10.0);
    }
    DocumentModel* doc = nullptr;
    RoiModel* roi = nullptr;
};

TEST_F(PropagationTest, AStaleChainOfThreeReadsTheNewValueAtItsEnd)
{
    MeasurementFunctionModel* first = create("First", "doc[a.seq].roi[R1].mean");
    MeasurementFunctionModel* second = create("Second", "meas[First] + 1");
    MeasurementFunctionModel* third = create("Third", "meas[Second] * 2");
    ASSERT_TRUE(third->valid());
    // (10 + 1) * 2 = 22. Reading evaluates the chain, so none of the three is stale when the
    // counting starts.
    EXPECT_DOUBLE_EQ(third->doubleValue(), 22.0);
    SCounts c1(first), c2(second), c3(third);

    setMean(roi, 20.0);
    // The change travels down the chain as a notice and marks each function stale; evaluation
    // waits until a value is read.
    EXPECT_EQ(c1.value.count(), 1);
    EXPECT_EQ(c2.value.count(), 1);
    EXPECT_EQ(c3.value.count(), 1);
    EXPECT_TRUE(first->isStale() && second->isStale() && third->isStale());
    // The end is read first: the stale functions it uses are evaluated before it.
    EXPECT_DOUBLE_EQ(third->doubleValue(), 42.0);
    EXPECT_FALSE(first->isStale() || second->isStale());
    EXPECT_DOUBLE_EQ(second->doubleValue(), 21.0);
    // The total is still three, so reading and evaluating announced nothing further.
    EXPECT_EQ(c1.value.count() + c2.value.count() + c3.value.count(), 3);

    // A second change before any read is announced once more, not once per path.
    setMean(roi, 30.0);
    setMean(roi, 40.0);
    // One notice came from the change to 20 and one from the two later changes together: a
    // function that is already stale is not announced again. The value then read is (40 + 1) * 2 =
    // 82.
    EXPECT_EQ(c3.value.count(), 2);
    EXPECT_EQ(third->value(), "82");
    // New input values make functions stale without recompiling them, so the dependency signal
    // stays silent.
    EXPECT_EQ(c1.dependencies.count() + c2.dependencies.count() + c3.dependencies.count(), 0);
}

TEST_F(PropagationTest, ModelChangesMakeTheirReadersStale)
{
    MeasurementFunctionModel* emissivity = create("E", "doc[a.seq].objPar.emiss");
    MeasurementFunctionModel* distance = create("D", "doc[a.seq].objPar.dist");
    // The frame information has to offer Gain before G is created, or its formula would not
    // compile at this point.
    doc->frameInfo()->Update({{"Gain", "3", "int", ""}}, 1, 0, 0);
    MeasurementFunctionModel* gain = create("G", "doc[a.seq].frameInfo[Gain]");
    ASSERT_TRUE(gain->valid());
    SCounts e(emissivity), d(distance), g(gain);

    setEmissivity(doc, 0.5f);
    // A parameter change reaches the readers of that parameter alone: the function reading the
    // distance in the same document hears nothing.
    EXPECT_EQ(e.value.count(), 1);
    EXPECT_EQ(d.value.count(), 0);
    EXPECT_DOUBLE_EQ(emissivity->doubleValue(), 0.5);
    // Frame information arrives as text and may be hex: 0x20 is 32.
    doc->frameInfo()->Update({{"Gain", "0x20", "int", ""}}, 2, 0, 0);
    EXPECT_EQ(g.value.count(), 1);
    EXPECT_DOUBLE_EQ(gain->doubleValue(), 32.0);
    EXPECT_EQ(e.value.count() + d.value.count(), 1);
}

TEST_F(PropagationTest, TheSameExpressionDoesNotRecompile)
{
    MeasurementFunctionModel* func = create("F", "doc[a.seq].roi[R1].mean * 2");
    SCounts counts(func);
    QSignalSpy dirty(func, &MeasurementFunctionModel::dirtyPlots);
    // An identical text is not taken as a change, so nothing is compiled and no plot is marked.
    // The different text below gives exactly one signal of each kind.
    func->setExpression("doc[a.seq].roi[R1].mean * 2");
    EXPECT_EQ(counts.dependencies.count(), 0);
    EXPECT_EQ(dirty.count(), 0);
    func->setExpression("doc[a.seq].roi[R1].mean * 3");
    EXPECT_EQ(counts.dependencies.count(), 1);
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_EQ(counts.value.count(), 1);
    EXPECT_DOUBLE_EQ(func->doubleValue(), 30.0);
}

TEST_F(PropagationTest, AReferencedFunctionsUnitChangeRecompilesItsUsers)
{
    MeasurementFunctionModel* used = create("Used", "doc[a.seq].roi[R1].mean");
    MeasurementFunctionModel* user = create("User", "meas[Used] + 1");
    // The literal 1 has no unit, so the sum takes over the unit of the function it names.
    EXPECT_EQ(user->detectedUnit(), used->unit());
    SCounts counts(user);
    used->setExpression("doc[a.seq].roi[R1].dist");
    EXPECT_EQ(user->detectedUnit(), zvk::StandardUnit::Meters);
    // The new expression may recompile the user more than once, so this is a lower bound, unlike
    // the exact count for the unit override below.
    EXPECT_GE(counts.dependencies.count(), 1);
    counts.clear();
    // Users take the unit a function shows, which the override replaces, and not the one detected
    // from its formula.
    used->setOverrideUnit(zvk::StandardUnit::Kelvin);
    EXPECT_EQ(user->detectedUnit(), zvk::StandardUnit::Kelvin);
    EXPECT_EQ(counts.dependencies.count(), 1);
}

TEST_F(PropagationTest, TwoFunctionsNamingEachOtherRecompileOnceEach)
{
    // P waits for Q, and creating Q compiles both, so the pair is valid before the counting
    // starts.
    MeasurementFunctionModel* p = create("P", "meas[Q] + 1");
    MeasurementFunctionModel* q = create("Q", "meas[P] + doc[a.seq].roi[R1].mean");
    ASSERT_TRUE(p->valid() && q->valid());
    SCounts cp(p), cq(q);
    // The recompilation spreads from P to Q and would come back to P. The exact counts show that
    // the cycle is cut after one round.
    p->recompile();
    EXPECT_EQ(cp.dependencies.count(), 1);
    EXPECT_EQ(cq.dependencies.count(), 1);
    cp.clear();
    cq.clear();
    p->update();
    EXPECT_EQ(cp.value.count(), 1);
    EXPECT_EQ(cq.value.count(), 1);
    // Read, so neither is stale, then a change reaches both once.
    EXPECT_TRUE(std::isfinite(p->doubleValue()));
    cp.clear();
    cq.clear();
    setMean(roi, 11.0);
    EXPECT_EQ(cp.value.count(), 1);
    EXPECT_EQ(cq.value.count(), 1);
}

TEST_F(PropagationTest, RemovedOrRenamedThingsInvalidate)
{
    MeasurementFunctionModel* func = create("F", "doc[a.seq].roi[R1].mean");
    MeasurementFunctionModel* user = create("User", "meas[F] * 2");
    ASSERT_TRUE(user->valid());
    SCounts counts(func), userCounts(user);

    // Symbols refer to an ROI by its name, so renaming it breaks the formula even though the ROI
    // still exists. The function that uses F fails along with it.
    roi->setName("R2");
    EXPECT_FALSE(func->valid());
    EXPECT_FALSE(user->valid());
    EXPECT_EQ(counts.invalidated.count(), 1);
    EXPECT_EQ(userCounts.invalidated.count(), 1);
    EXPECT_EQ(func->value(), "Undefined");
    // The old name again: the ROI's rename re-resolves the functions that failed, the user
    // through its own re-resolution once the function it names is valid again.
    roi->setName("R1");
    EXPECT_TRUE(func->valid());
    EXPECT_TRUE(user->valid());
    // The ROI kept its mean through both renames: 10 * 2 = 20.
    EXPECT_DOUBLE_EQ(user->doubleValue(), 20.0);

    QSignalSpy available(registry.get(), &MeasurementFunctionsModel::availableVariableNamesChanged);
    doc->rois()->removeRoi(roi);
    EXPECT_FALSE(func->valid());
    EXPECT_FALSE(user->valid());
    EXPECT_EQ(func->value(), "Undefined");
    EXPECT_GE(available.count(), 1);
}

TEST_F(PropagationTest, AFunctionRenameInvalidatesUsersAndResolvesWaiters)
{
    MeasurementFunctionModel* func = create("Old", "doc[a.seq].roi[R1].mean");
    MeasurementFunctionModel* user = create("User", "meas[Old] + 1");
    MeasurementFunctionModel* waiter = create("Waiter", "meas[New] + 2");
    EXPECT_TRUE(user->valid());
    EXPECT_FALSE(waiter->valid());
    func->setName("New");
    // The formula text is not rewritten on a rename and still says Old, a name that no longer
    // exists.
    EXPECT_FALSE(user->valid());
    EXPECT_TRUE(waiter->valid());
    EXPECT_DOUBLE_EQ(waiter->doubleValue(), 12.0);
}

TEST_F(PropagationTest, AFormulaWaitsForItsFunctionToBeCreated)
{
    MeasurementFunctionModel* early = create("Early", "meas[Late] * 3");
    EXPECT_FALSE(early->valid());
    EXPECT_EQ(early->value(), "Undefined");
    // The counters are attached before Late exists, so they record the one recompilation that its
    // creation sets off.
    SCounts counts(early);
    create("Late", "doc[a.seq].roi[R1].mean");
    EXPECT_TRUE(early->valid());
    EXPECT_EQ(counts.valid.count(), 1);
    EXPECT_EQ(counts.dependencies.count(), 1);
    EXPECT_DOUBLE_EQ(early->doubleValue(), 30.0);
}

TEST_F(PropagationTest, ANewDocumentResolvesTheFunctionsThatNameIt)
{
    // This formula needs the document, the ROI and the frame information name, and stays invalid
    // until the last of them exists. The second formula needs the document alone.
    MeasurementFunctionModel* func = create("F", "doc[b.seq].roi[Spot].mean + doc[b.seq].frameInfo[Gain]");
    MeasurementFunctionModel* parameter = create("P", "doc[b.seq].objPar.dist");
    EXPECT_FALSE(func->valid());
    EXPECT_FALSE(parameter->valid());
    DocumentModel* second = openDocument("b.seq");
    EXPECT_TRUE(parameter->valid());
    EXPECT_FALSE(func->valid());
    RoiModel* spot = addRoi(second, "Spot");
    EXPECT_FALSE(func->valid());
    // The frame-information names arriving complete what the formula names.
    second->frameInfo()->Update({{"Gain", "2", "float", ""}}, 1, 0, 0);
    ASSERT_TRUE(func->valid());
    setMean(spot, 5.0);
    EXPECT_DOUBLE_EQ(func->doubleValue(), 7.0);

    closeDocument(second);
    EXPECT_FALSE(func->valid());
    // The reopened document has the right name but neither the ROI nor the frame information, so
    // the first formula stays invalid.
    openDocument("b.seq");
    EXPECT_FALSE(func->valid());
}

TEST_F(PropagationTest, DocumentNamesAndUnits)
{
    MeasurementFunctionModel* func = create("F", "doc[a.seq].roi[R1].mean");
    MeasurementFunctionModel* waiter = create("Waiter", "doc[renamed].roi[R1].mean");
    ASSERT_TRUE(func->valid());
    SCounts counts(func);
    // Units are detected while compiling, so a new document unit has to recompile its readers and
    // not merely mark them stale.
    doc->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    EXPECT_EQ(counts.dependencies.count(), 1);
    EXPECT_EQ(func->detectedUnit(), DocUnitToStandardUnit(DocumentModel::TEMPERATURE_FACTORY, doc->tempType()));
    // The module name is what doc[...] refers to, so one change breaks the formula with the old
    // name and completes the one that was waiting for the new.
    doc->setModuleName("renamed");
    EXPECT_FALSE(func->valid());
    EXPECT_TRUE(waiter->valid());

    // Everything compiles again, valid or not, and the names on offer are announced.
    SCounts waiterCounts(waiter);
    QSignalSpy available(registry.get(), &MeasurementFunctionsModel::availableVariableNamesChanged);
    registry->forceRecompileAll();
    EXPECT_EQ(waiterCounts.dependencies.count(), 1);
    EXPECT_FALSE(func->valid());
    EXPECT_EQ(available.count(), 1);
}

}  // namespace
