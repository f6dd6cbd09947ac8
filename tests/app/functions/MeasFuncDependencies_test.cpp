// The registry's walks over function references: documents, cycles, used functions in
// evaluation order, dependents, and the dependency flags they give.
#include "RegistryFixture.h"

namespace {

using registrytest::RegistryTest;

// Keeps the order of the records, so comparing the result with a list checks the order of the walk
// as well as its members.
QStringList names(const std::vector<zvk::SFunction>& records)
{
    QStringList result;
    for (const zvk::SFunction& record : records)
        result.append(record.name);
    return result;
}

// Each entry must hold a MeasurementFunctionModel pointer, because for another type value() yields
// null and name() is called on the result unchecked.
QStringList names(const QVariantList& funcs)
{
    QStringList result;
    for (const QVariant& func : funcs)
        result.append(func.value<MeasurementFunctionModel*>()->name());
    return result;
}

// Opens two documents that each have an ROI called R1, so that formulas can differ in nothing but
// the document they read.
class DependenciesTest : public RegistryTest {
protected:
    void SetUp() override
    {
        a = openDocument("a");
        addRoi(a, "R1");
        b = openDocument("b");
        addRoi(b, "R1");
    }
    DocumentModel* a = nullptr;
    DocumentModel* b = nullptr;
};

TEST_F(DependenciesTest, FlagsByTheDocumentsAFunctionReads)
{
    struct SCase {
        const char* expression;
        bool constant, single, multi;
    };
    // The third case reads document a twice, through an ROI and through a parameter, and still
    // counts as a single document.
    const SCase cases[] = {
        {"1 + 2", true, false, false},
        {"doc[a].roi[R1].mean", false, true, false},
        {"doc[a].roi[R1].mean + doc[a].objPar.emiss", false, true, false},
        {"doc[a].roi[R1].mean - doc[b].roi[R1].mean", false, false, true},
    };
    int n = 0;
    for (const SCase& c : cases) {
        // The functions are named F1 to F4 in table order and the formulas after the loop use
        // those names, so reordering the cases changes what these read.
        MeasurementFunctionModel* func = create(QString("F%1").arg(++n), c.expression);
        ASSERT_TRUE(func->valid()) << c.expression;
        EXPECT_EQ(func->isConstant(), c.constant) << c.expression;
        EXPECT_EQ(func->isSingleDocument(), c.single) << c.expression;
        EXPECT_EQ(func->isMultiDocument(), c.multi) << c.expression;
        EXPECT_FALSE(func->isCircular()) << c.expression;
        EXPECT_TRUE(func->isFile()) << c.expression;
    }
    // Only function symbols whose functions read no document: constant too.
    MeasurementFunctionModel* viaConstant = create("ViaConstant", "meas[F1] * 2");
    EXPECT_TRUE(viaConstant->isConstant());
    // F2 reads a, while F4 reads a and b. The union has two documents, and a is listed once.
    MeasurementFunctionModel* viaTwo = create("ViaTwo", "meas[F2] + meas[F4]");
    EXPECT_TRUE(viaTwo->isMultiDocument());
    QStringList documents;
    // Starts as true so that the check for false proves that the walk writes it.
    bool circular = true;
    EXPECT_TRUE(registry->CollectDocuments(viaTwo, documents, circular));
    EXPECT_EQ(documents, (QStringList{"a", "b"}));
    EXPECT_FALSE(circular);
}

TEST_F(DependenciesTest, CyclesAreFlaggedAndEveryWalkEnds)
{
    // A function's own name already resolves while its formula compiles, so a formula naming
    // itself is valid and circular at the same time.
    MeasurementFunctionModel* self = create("Self", "meas[Self] + 1");
    ASSERT_TRUE(self->valid());
    EXPECT_TRUE(self->isCircular());

    // P is created before Q exists and compiles once Q's creation re-resolves it.
    MeasurementFunctionModel* p = create("P", "meas[Q] + doc[a].roi[R1].mean");
    EXPECT_FALSE(p->valid());
    MeasurementFunctionModel* q = create("Q", "meas[P] * 2");
    ASSERT_TRUE(p->valid());
    ASSERT_TRUE(q->valid());
    EXPECT_TRUE(p->isCircular());
    EXPECT_TRUE(q->isCircular());

    std::vector<zvk::SFunction> records;
    bool circular = false;
    EXPECT_TRUE(registry->CollectFunctions(records, "P", circular));
    EXPECT_TRUE(circular);
    // From P the walk goes to Q, whose reference back to P is not followed again. A function is
    // listed after those it uses, so Q comes before P.
    EXPECT_EQ(names(records), (QStringList{"Q", "P"}));
    // The list still holds Q and P from the walk before; finding Self alone shows that its
    // contents are replaced.
    EXPECT_TRUE(registry->CollectFunctions(records, "Self", circular));
    EXPECT_EQ(names(records), (QStringList{"Self"}));
    // The cycle leads back to P, but a function is not listed among the functions it references.
    EXPECT_EQ(names(p->getReferencedFuncs()), (QStringList{"Q"}));
    EXPECT_EQ(p->getFunctionDependenciesNames(), (QStringList{"Q"}));
    // P's value reads Q's, which reads P's as it stands: the evaluation ends.
    EXPECT_TRUE(p->evaluate());
}

TEST_F(DependenciesTest, ADiamondIsWalkedInEvaluationOrder)
{
    create("D", "doc[a].roi[R1].mean");
    create("B", "meas[D] + 1");
    create("C", "meas[D] * 2");
    MeasurementFunctionModel* top = create("A", "meas[B] + meas[C]");
    top->setOverrideUnit(zvk::StandardUnit::Meters);

    std::vector<zvk::SFunction> records;
    bool circular = true;
    ASSERT_TRUE(registry->CollectFunctions(records, "A", circular));
    EXPECT_FALSE(circular);
    // D is reached through both B and C but listed once, ahead of both, so running the records
    // from front to back finds each input already computed.
    ASSERT_EQ(names(records), (QStringList{"D", "B", "C", "A"}));
    // Each copy carries its function's unit as shown, and shares the compiled lists.
    EXPECT_EQ(records.back().unit, zvk::StandardUnit::Meters);
    EXPECT_EQ(records.back().code, top->record().code);
    QStringList documents;
    // This overload works on records that are already collected. Of the four only D names a
    // document.
    MeasurementFunctionsModel::CollectDocuments(records, documents);
    EXPECT_EQ(documents, (QStringList{"a"}));
    ASSERT_TRUE(registry->CollectDocuments(top, documents, circular));
    EXPECT_EQ(documents, (QStringList{"a"}));
    EXPECT_EQ(names(top->getReferencedFuncs()), (QStringList{"D", "B", "C"}));
    QList<MeasurementFunctionModel*> direct;
    top->GetDirectReferencedFuncs(direct);
    // Direct references stop after one step, so D is absent, and they follow the order in the
    // formula.
    EXPECT_EQ(direct, (QList<MeasurementFunctionModel*>{registry->getByName("B"), registry->getByName("C")}));
}

TEST_F(DependenciesTest, DependentsDirectlyOrThroughOthers)
{
    MeasurementFunctionModel* base = create("Base", "doc[a].roi[R1].mean");
    create("Middle", "meas[Base] + 1");
    create("Top", "meas[Middle] + 1");
    create("Other", "doc[b].roi[R1].mean");
    // With false only the direct users are named. With true, and by default in the model's own
    // method, users of users follow, so Top appears. Other reads a different document and is not
    // listed.
    EXPECT_EQ(registry->GetFunctionDependenciesNames(base, false), (QStringList{"Middle"}));
    EXPECT_EQ(base->getFunctionDependenciesNames(true), (QStringList{"Middle", "Top"}));
    EXPECT_EQ(base->getFunctionDependenciesNames(), (QStringList{"Middle", "Top"}));
}

TEST_F(DependenciesTest, AWalkOverARemovedFunctionFailsButListsWhatExists)
{
    create("Gone", "doc[b].roi[R1].mean");
    create("Kept", "doc[a].roi[R1].mean");
    // Neither document is named in this formula: b comes in through Gone and a through Kept.
    MeasurementFunctionModel* user = create("User", "meas[Gone] + meas[Kept]");
    ASSERT_TRUE(user->valid());
    EXPECT_TRUE(user->isMultiDocument());
    registry->removeFunction(registry->getByName("Gone"));
    EXPECT_FALSE(user->valid());
    QStringList documents;
    bool circular = false;
    EXPECT_FALSE(registry->CollectDocuments(user, documents, circular));
    // With Gone missing, this call still returns the functions that exist, whereas
    // CollectFunctions below returns false and leaves its list empty.
    EXPECT_EQ(names(user->getReferencedFuncs()), (QStringList{"Kept"}));
    std::vector<zvk::SFunction> records;
    EXPECT_FALSE(registry->CollectFunctions(records, "User", circular));
    EXPECT_TRUE(records.empty());
    // A failed compilation keeps the flags of the last good one.
    user->recompile();
    EXPECT_FALSE(user->valid());
    EXPECT_TRUE(user->isMultiDocument());
}

}  // namespace
