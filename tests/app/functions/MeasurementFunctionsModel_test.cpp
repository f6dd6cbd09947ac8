// The function registry and the function model: names, removal, value texts, units, and
// the symbols' values read from the live models of the open documents.
#include "RegistryFixture.h"

#include <QAbstractItemModelTester>

namespace {

using registrytest::RegistryTest;
using zvk::StandardUnit;

// Functions 1 and 3 leave a gap at 2, which is taken before 4. Asking for a name reserves nothing
// and creates nothing, so the count stays at two.
TEST_F(RegistryTest, NewNameTakesTheFirstFreeNumber)
{
    create("Function 1", "1");
    create("Function 3", "3");
    EXPECT_EQ(registry->newName(), "Function 2");
    EXPECT_EQ(registry->funcs()->size(), 2);
}

TEST_F(RegistryTest, CreatingUnderATakenNameCreatesNothing)
{
    QAbstractItemModelTester tester(registry->funcs());
    MeasurementFunctionModel* first = create("Level", "1");
    ASSERT_NE(first, nullptr);
    // A refused creation returns null and leaves the existing function with its own expression;
    // callers have to check the pointer.
    EXPECT_EQ(create("Level", "2"), nullptr);
    EXPECT_EQ(registry->funcs()->size(), 1);
    EXPECT_EQ(first->expression(), "1");

    // An empty expression is no reason to refuse: the function is registered and can be found by
    // name, but it is not valid and its text is "Undefined".
    MeasurementFunctionModel* empty = create("Empty", "");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->valid());
    EXPECT_EQ(empty->value(), "Undefined");
    EXPECT_EQ(registry->getByName("Empty"), empty);
    // Lookup distinguishes case, which is also why renaming "A" to "b" is allowed below while "B"
    // exists.
    EXPECT_EQ(registry->getByName("empty"), nullptr);
}

TEST_F(RegistryTest, ARenameToATakenOrTheSameNameIsSilent)
{
    MeasurementFunctionModel* a = create("A", "1");
    MeasurementFunctionModel* b = create("B", "2");
    QSignalSpy aNames(a, &MeasurementFunctionModel::nameChanged);
    QSignalSpy bNames(b, &MeasurementFunctionModel::nameChanged);
    // Both calls leave the name as it is, the first because "B" is taken, the second because it is
    // already the name. Neither may emit nameChanged, or listeners would handle a rename that did
    // not happen.
    a->setName("B");
    a->setName("A");
    EXPECT_EQ(a->name(), "A");
    EXPECT_EQ(b->name(), "B");
    EXPECT_EQ(aNames.count(), 0);
    EXPECT_FALSE(registry->canRenameFunc(a, "B"));
    // A function's own name counts as allowed although setName() then does nothing, so an edit
    // left unchanged is not reported as a conflict.
    EXPECT_TRUE(registry->canRenameFunc(a, "A"));
    EXPECT_TRUE(registry->canRenameFunc(a, "b"));
    a->setName("C");
    EXPECT_EQ(a->name(), "C");
    EXPECT_EQ(aNames.count(), 1);
    EXPECT_EQ(bNames.count(), 0);
}

TEST_F(RegistryTest, BooleanFunctionNamesFollowRenamesAndRemoval)
{
    // A numeric result keeps this function out of the boolean names. The others are listed in
    // order of creation, and a rename keeps its place in that order.
    create("Number", "1 + 1");
    MeasurementFunctionModel* hot = create("Hot", "2 > 1");
    create("Cold", "2 < 1");
    EXPECT_EQ(registry->boolFuncNames(), (QStringList{"Hot", "Cold"}));
    QSignalSpy changes(registry.get(), &MeasurementFunctionsModel::boolFuncNamesChanged);
    hot->setName("Warm");
    EXPECT_EQ(registry->boolFuncNames(), (QStringList{"Warm", "Cold"}));
    EXPECT_EQ(changes.count(), 1);

    // The spies have to be connected before the removal. Afterwards only the spies and the
    // registry are asked, not the removed function.
    QSignalSpy removed(hot, &MeasurementFunctionModel::removed);
    QSignalSpy available(registry.get(), &MeasurementFunctionsModel::availableVariableNamesChanged);
    registry->removeFunction(hot);
    EXPECT_EQ(registry->boolFuncNames(), (QStringList{"Cold"}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(available.count(), 1);
    EXPECT_EQ(registry->getByName("Warm"), nullptr);
    EXPECT_EQ(registry->funcs()->size(), 2);

    // Removing all functions must announce each one as a single removal does, so that whoever
    // holds a function can let go of it.
    QSignalSpy coldRemoved(registry->getByName("Cold"), &MeasurementFunctionModel::removed);
    registry->removeAllFunctions();
    EXPECT_EQ(coldRemoved.count(), 1);
    EXPECT_TRUE(registry->boolFuncNames().isEmpty());
    EXPECT_EQ(registry->funcs()->size(), 0);
}

TEST_F(RegistryTest, ValueTexts)
{
    // The text keeps six significant digits while doubleValue() stays exact: 1234567 shows as
    // 1.23457e+06. A number counts as true by its magnitude, with the limit somewhere between
    // 1e-101, which is false, and 1e-99, which is true even when negative.
    struct SCase {
        const char* expression;
        const char* text;
        bool boolValue;
        double doubleValue;
    };
    const SCase cases[] = {
        {"1234567", "1.23457e+06", true, 1234567.0},
        {"0.5", "0.5", true, 0.5},
        {"2 > 1", "True", true, 1.0},
        {"2 < 1", "False", false, 0.0},
        {"1e-101", "1e-101", false, 1e-101},
        {"-1e-99", "-1e-99", true, -1e-99},
    };
    int n = 0;
    for (const SCase& c : cases) {
        MeasurementFunctionModel* func = create(QString("F%1").arg(++n), c.expression);
        ASSERT_NE(func, nullptr);
        EXPECT_TRUE(func->valid()) << c.expression;
        EXPECT_EQ(func->value(), c.text) << c.expression;
        EXPECT_EQ(func->boolValue(), c.boolValue) << c.expression;
        EXPECT_EQ(func->doubleValue(), c.doubleValue) << c.expression;
    }
}

TEST_F(RegistryTest, TheOverrideUnitWinsOverTheDetectedOne)
{
    MeasurementFunctionModel* func = create("Length", "1");
    QSignalSpy overrides(func, &MeasurementFunctionModel::overrideUnitChanged);
    QSignalSpy units(func, &MeasurementFunctionModel::unitChanged);
    // Error stands for "no override". It is already the state of a new function, so setting it
    // emits neither signal.
    func->setOverrideUnit(StandardUnit::Error);
    EXPECT_EQ(overrides.count() + units.count(), 0);
    EXPECT_FALSE(func->unitOverridden());
    // An override changes the effective unit as well, hence one signal of each kind. The detected
    // unit stays None, as the constant 1 has no unit, and is still there beside the override.
    func->setOverrideUnit(StandardUnit::Meters);
    EXPECT_EQ(overrides.count(), 1);
    EXPECT_EQ(units.count(), 1);
    EXPECT_TRUE(func->unitOverridden());
    EXPECT_EQ(func->unit(), StandardUnit::Meters);
    EXPECT_EQ(func->detectedUnit(), StandardUnit::None);
    EXPECT_EQ(func->unitString(), ::StandardUnitToString(StandardUnit::Meters));
}

// One document with one ROI whose values are all different, so that a symbol reading the wrong
// field gives a wrong number. Tests change the ROI through a copy of its stats and UpdateStats().
class RegistryDocumentTest : public RegistryTest {
protected:
    void SetUp() override
    {
        doc = openDocument("a.seq");
        roi = addRoi(doc, "R1");
        zvk::reduce::CStats stats;
        stats.mean = 25.0;
        stats.maxValue = 40.0;
        // X and Y differ so that swapped coordinates would show.
        stats.maxPosition = {7, 9};
        stats.numPixels = 12;
        // The area holds a number but is marked invalid: a reader that ignores the flag would
        // return 3 where no value is expected.
        stats.areaValid = false;
        stats.area = 3.0;
        roi->UpdateStats(stats);
        // 0.75 is exact in float and in double, so the tests can compare it without a tolerance.
        setEmissivity(doc, 0.75f);
        // Each item is name, value text, type and unit. The texts cover a hexadecimal and a
        // negative integer, one beyond 32 bits, a boolean letter and a text that is no number; the
        // type word appears in both cases.
        doc->frameInfo()->Update({{"Count", "0x10", "INT", ""}, {"Neg", "-1", "int", ""}, {"Big", "4294967296", "int", ""},
                                     {"Flag", "Y", "bool", ""}, {"Temp", "21.5", "float", "deg C"},
                                     {"Junk", "abc", "float", ""}},
            1, 0, 0);
    }
    // The value a one-shot evaluation gives; undefined when it fails.
    zvk::SMeasVar eval(const QString& text, bool* ok = nullptr)
    {
        zvk::SMeasVar result;
        const bool success = registry->Eval(text, result);
        if (ok)
            *ok = success;
        return result;
    }

    DocumentModel* doc = nullptr;
    RoiModel* roi = nullptr;
};

TEST_F(RegistryDocumentTest, SymbolValuesFromTheDocumentModels)
{
    struct SCase {
        const char* text;
        uint32_t type;
        double number;
        bool boolean;
    };
    // "int" items go through the worker's reader: -1 stays -1 and 2^32 is a number.
    const SCase cases[] = {
        {"doc[a.seq].roi[R1].mean", zvk::SMeasVar::Number, 25.0, false},
        {"doc[a.seq].roi[R1].VALUE", zvk::SMeasVar::Number, 25.0, false},
        {"doc[a.seq].roi[R1].max", zvk::SMeasVar::Number, 40.0, false},
        {"doc[a.seq].roi[R1].maxy", zvk::SMeasVar::Number, 9.0, false},
        {"doc[a.seq].roi[R1].numpixels", zvk::SMeasVar::Number, 12.0, false},
        {"doc[a.seq].roi[\"R1\"].maxx", zvk::SMeasVar::Number, 7.0, false},
        {"doc[a.seq].objPar.emiss", zvk::SMeasVar::Number, 0.75, false},
        {"doc[a.seq].frameInfo[Count]", zvk::SMeasVar::Number, 16.0, false},
        {"doc[a.seq].frameInfo[Neg]", zvk::SMeasVar::Number, -1.0, false},
        {"doc[a.seq].frameInfo[Big]", zvk::SMeasVar::Number, 4294967296.0, false},
        {"doc[a.seq].frameInfo[Flag]", zvk::SMeasVar::Boolean, 0.0, true},
        {"doc[a.seq].frameInfo[Temp]", zvk::SMeasVar::Number, 21.5, false},
        {"doc[a.seq].frameInfo[Junk]", zvk::SMeasVar::Number, 0.0, false},
    };
    for (const SCase& c : cases) {
        bool ok = false;
        const zvk::SMeasVar value = eval(c.text, &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(value.type, c.type) << c.text;
        EXPECT_EQ(value.value, c.number) << c.text;
        EXPECT_EQ(value.boolValue != 0, c.boolean) << c.text;
    }
}

TEST_F(RegistryDocumentTest, SymbolsThatDoNotResolveOrHaveNoValue)
{
    // An area without a valid field of view has no value: the formula compiles but is not valid now.
    const QVariantMap area = registry->validateExpression("doc[a.seq].roi[R1].area");
    EXPECT_FALSE(area.value("valid").toBool());
    EXPECT_FALSE(area.value("isBoolean").toBool());
    // The unit follows from the symbol alone, so it is known even while the area has no value.
    EXPECT_EQ(area.value("unit").value<StandardUnit>(), StandardUnit::SquareCentimeters);
    EXPECT_FALSE(registry->expressionValid("doc[a.seq].roi[R1].area"));

    const QVariantMap flag = registry->validateExpression("doc[a.seq].frameInfo[Flag]");
    EXPECT_TRUE(flag.value("valid").toBool());
    EXPECT_TRUE(flag.value("isBoolean").toBool());
    EXPECT_EQ(registry->validateExpression("doc[a.seq].frameInfo[Temp]").value("unit").value<StandardUnit>(),
        ::ParseStandardUnit("deg C"));

    // Each text misses in one respect, such as an unknown ROI, a document that is not open or a
    // missing doc part. The keyword "roi" and the item name "Count" must match in case, unlike the
    // property word in "MAX" below.
    for (const char* text : {"doc[a.seq].ROI[R1].max", "doc[a.seq].roi[R2].max", "doc[b.seq].roi[R1].max",
             "doc[a.seq].roi[R1].maximum", "doc[a.seq].frameInfo[count]", "roi[R1].max", "Meas[X]", "meas[X]"}) {
        EXPECT_FALSE(registry->isValidSymbolName(text)) << text;
        // The flag starts opposite to the expected result, so the check cannot pass on its initial
        // value.
        bool ok = true;
        EXPECT_EQ(eval(text, &ok).type, zvk::SMeasVar::Undefined) << text;
        EXPECT_FALSE(ok) << text;
    }
    // The same text that failed in the loop resolves once a function of that name exists.
    create("X", "1");
    EXPECT_TRUE(registry->isValidSymbolName("meas[X]"));
    EXPECT_TRUE(registry->isValidSymbolName("meas[\"X\"]"));
    EXPECT_TRUE(registry->isValidSymbolName("doc[a.seq].roi[R1].MAX"));
}

TEST_F(RegistryDocumentTest, ARoiWithoutAValidPixelHasNoPixelStatistic)
{
    MeasurementFunctionModel* mean = create("M", "doc[a.seq].roi[R1].mean");
    MeasurementFunctionModel* count = create("N", "doc[a.seq].roi[R1].numpixels");
    ASSERT_TRUE(mean->valid() && count->valid());
    // Every pixel segmented out: the record keeps the earlier mean and extremes, count 0.
    zvk::reduce::CStats stats = roi->stats();
    // Only the count changes; the copied record still holds the mean of 25. The count therefore
    // has to decide whether the statistics have a value, not the numbers themselves.
    stats.numPixels = 0;
    roi->UpdateStats(stats);
    for (const char* word : {"mean", "min", "minx", "miny", "max", "maxx", "maxy", "sum", "stddev"}) {
        bool ok = true;
        eval(QStringLiteral("doc[a.seq].roi[R1].%1").arg(word), &ok);
        EXPECT_FALSE(ok) << word;
    }
    // The function stays compiled and comes back with the pixels; meanwhile it has no value.
    EXPECT_FALSE(mean->hasValue());
    EXPECT_EQ(mean->value(), "Undefined");
    EXPECT_TRUE(mean->valid());
    EXPECT_TRUE(count->hasValue());
    // The pixel count is itself a valid answer when it is 0, so it is not treated like the
    // statistics above.
    EXPECT_EQ(count->value(), "0");
    stats.numPixels = 12;
    // No update() is called: new stats on the ROI are enough for the functions that read it.
    roi->UpdateStats(stats);
    EXPECT_TRUE(mean->hasValue());
    EXPECT_EQ(mean->value(), "25");
    bool ok = false;
    // The ROI does not use an emissivity of its own here, so the symbol gives the document's 0.75.
    EXPECT_DOUBLE_EQ(eval("doc[a.seq].roi[R1].emiss", &ok).value, 0.75);
    EXPECT_TRUE(ok);
}

TEST_F(RegistryDocumentTest, AResultThatIsNotFiniteOrReadsAFunctionWithoutAValueIsNone)
{
    // Such a formula still validates: the user adds it, and it shows N/A.
    EXPECT_TRUE(registry->validateExpression("doc[a.seq].roi[R1].mean / 0").value("valid").toBool());
    struct SCase {
        const char* name;
        const char* expression;
    };
    // The first three fail by arithmetic: 25 / 0 is infinite, log(-25) is not a number and 10 to
    // the power 400 exceeds the range of a double. The last one reads "Inf" and so has to come
    // after it, or its symbol would not resolve.
    const SCase cases[] = {
        {"Inf", "doc[a.seq].roi[R1].mean / 0"},
        {"NaN", "log(-doc[a.seq].roi[R1].mean)"},
        {"Huge", "10 ** 400"},
        {"OfInf", "meas[Inf] * 0 + 1"},
    };
    for (const SCase& c : cases) {
        MeasurementFunctionModel* func = create(c.name, c.expression);
        // valid() tells that the formula compiled and hasValue() that it gives a usable result
        // now. These functions have the first without the second, and their text and current value
        // must both say so.
        ASSERT_TRUE(func && func->valid()) << c.expression;
        EXPECT_FALSE(func->hasValue()) << c.expression;
        EXPECT_EQ(func->value(), "Undefined") << c.expression;
        EXPECT_EQ(func->currentValue().type, zvk::SMeasVar::Undefined) << c.expression;
    }
    // A function over a ROI without a valid pixel gives its dependents none either, and its
    // value comes back with the pixels.
    MeasurementFunctionModel* mean = create("M", "doc[a.seq].roi[R1].mean");
    MeasurementFunctionModel* plusOne = create("P", "meas[M] + 1");
    zvk::reduce::CStats stats = roi->stats();
    stats.numPixels = 0;
    roi->UpdateStats(stats);
    EXPECT_FALSE(mean->hasValue());
    EXPECT_FALSE(plusOne->hasValue());
    EXPECT_EQ(plusOne->value(), "Undefined");
    stats.numPixels = 12;
    roi->UpdateStats(stats);
    // The value comes back through both functions: M gives 25 again and P adds 1.
    EXPECT_EQ(plusOne->value(), "26");
    // A boolean is a value, whatever its operands were.
    MeasurementFunctionModel* above = create("Above", "doc[a.seq].roi[R1].mean / 0 > 5");
    EXPECT_TRUE(above->hasValue());
    EXPECT_EQ(above->value(), "True");
}

TEST_F(RegistryDocumentTest, EmissivityOfAnIsothermIsTheDocuments)
{
    // Both ROIs ask for 0.5 of their own while the document has 0.75. The isotherm's own setting
    // has to be ignored, so its result can only have come from the document.
    roi->setUseEmissivity(true);
    roi->setEmissivity(0.5);
    RoiModel* isotherm = addRoi(doc, "Iso", RoiModel::ISOTHERM);
    isotherm->setUseEmissivity(true);
    isotherm->setEmissivity(0.5);
    EXPECT_DOUBLE_EQ(eval("doc[a.seq].roi[R1].emiss").value, 0.5);
    EXPECT_DOUBLE_EQ(eval("doc[a.seq].roi[Iso].emiss").value, 0.75);
}

TEST_F(RegistryDocumentTest, ASymbolOfADocumentWithoutIdentityReadsTheActiveDocument)
{
    // The null QUuid leaves this document without an identity. Its emissivity differs from that of
    // a.seq, so the value shows which document was read.
    DocumentModel* unnamed = openDocument("u.seq", QUuid());
    setEmissivity(unnamed, 0.25f);
    MeasurementFunctionModel* func = create("E", "doc[u.seq].objPar.emiss");
    ASSERT_TRUE(func->valid());
    EXPECT_DOUBLE_EQ(func->doubleValue(), 0.25);
    // The expression still names u.seq, but after update() it gives the 0.75 of the active
    // document. Before the switch it gave 0.25.
    host.active = doc;
    func->update();
    EXPECT_DOUBLE_EQ(func->doubleValue(), 0.75);
}

}  // namespace
