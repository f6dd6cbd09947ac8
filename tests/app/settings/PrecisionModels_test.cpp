// The display precisions of the three unit families and the function result precisions:
// the lookup, staging through commit, revert and reset (a key only while a value differs
// from its default), the 59 unit rows and their filter.

#include "settings/AppSettingsModel.h"

#include "SettingsTestSupport.h"
#include "functions/Utils.h"

#include <QSignalSpy>

namespace {

using PrecisionTest = settingstest::EmptyStore;

// Searches by the base of the settings key, which does not depend on the interface language as the
// translated name does. Gives nullptr if no row has it.
FunctionResultPrecisionModel* rowNamed(AppSettingsFunctionPrecisionModel* model, const QString& base)
{
    for (int i = 0; i < model->precisionListModel()->size(); ++i) {
        if (model->row(i)->qSettingBase() == base)
            return model->row(i);
    }
    return nullptr;
}

// Collects just the precision keys, so that other settings in the store cannot upset the
// comparisons. A precision stored under a name that fits none of these four tests would go
// unnoticed here and has to be added.
QStringList precisionKeys()
{
    QStringList keys;
    for (const QString& key : QSettings().allKeys()) {
        if (key.contains("Stats") || key.contains("ImgView") || key.contains("PrecisionBase")
            || key.startsWith("functionPrecision/"))
            keys.append(key);
    }
    return keys;
}

TEST_F(PrecisionTest, TheLookupChoosesTheFamilyByUnitAndTheFieldByNumber)
{
    const AppSettingsModel settings;
    // The store is empty, so the digits are the built-in defaults. An unknown unit or field is no
    // error but gives 2, as units 6 and 12 and field 17 show.
    struct Case {
        uint unit;
        uint field;
        uint digits;
    } const cases[] = {
        {0, AppSettingsPrecisionModel::BASE, 0},     // counts
        {1, AppSettingsPrecisionModel::BASE, 3},     // user radiance
        {2, AppSettingsPrecisionModel::BASE, 2},     // user temperature
        {3, 1, 2},                                   // object signal, mean: the temperature family
        {4, 1, 3},                                   // factory radiance, mean
        {11, AppSettingsPrecisionModel::STATS_MEAN, 2},
        {0, AppSettingsPrecisionModel::STATS_PIXEL_AREA, 4},
        {1, AppSettingsPrecisionModel::STATS_NUM_PIXELS, 0},
        {1, AppSettingsPrecisionModel::IMG_VIEW_COLOR_BAR, 3},
        {5, AppSettingsPrecisionModel::STATS_INTENSITY, 4},
        {6, 0, 2},                                   // no family
        {12, 0, 2},
        {0, 17, 2},                                  // no field
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings.getPrecisionForUnitTypeAndField(c.unit, c.field), c.digits)
            << "unit " << c.unit << " field " << c.field;
}

TEST_F(PrecisionTest, CommitStoresOnlyValuesThatDifferRevertAndResetGoBack)
{
    AppSettingsModel settings;
    AppSettingsPrecisionModel* radiance = settings.radiancePrecisionModel();
    // Counts over the whole test and is checked once near the end, so adding a commit, revert or
    // reset in between changes the expected total.
    QSignalSpy changed(&settings, &AppSettingsModel::precisionChanged);

    radiance->setStatsMean(3);
    settings.commitPrecisionChanges();
    EXPECT_TRUE(precisionKeys().isEmpty()) << "the default leaves no key";
    // The default is 3, so 1 has to be stored. Setting 3 again further down must delete the key,
    // not store a 3.
    radiance->setStatsMean(1);
    settings.commitPrecisionChanges();
    EXPECT_EQ(precisionKeys(), QStringList{"radianceStatsMean"});
    EXPECT_EQ(QSettings().value("radianceStatsMean").toUInt(), 1u);
    EXPECT_EQ(settings.getPrecisionForUnitTypeAndField(1, AppSettingsPrecisionModel::STATS_MEAN), 1u);
    radiance->setStatsMean(3);
    settings.commitPrecisionChanges();
    EXPECT_TRUE(precisionKeys().isEmpty()) << "back at the default removes the key";

    // An edit shows at once; cancelling loads the store and says so for every field.
    settings.temperaturePrecisionModel()->setPrecisionBase(4);
    EXPECT_EQ(settings.getPrecisionForUnitTypeAndField(2, 0), 4u);
    // Both spies start after the edit, so they see only what revert sends. Neither of the watched
    // fields was edited, yet each must signal once.
    QSignalSpy countsBase(settings.countsAndColorsPrecisionModel(), &AppSettingsPrecisionModel::precisionBaseChanged);
    QSignalSpy temperatureSum(settings.temperaturePrecisionModel(), &AppSettingsPrecisionModel::statsSumChanged);
    settings.revertPrecisionChanges();
    EXPECT_EQ(settings.getPrecisionForUnitTypeAndField(2, 0), 2u);
    EXPECT_EQ(countsBase.count(), 1);
    EXPECT_EQ(temperatureSum.count(), 1);

    // Reset removes every key at once, the function precisions' included.
    radiance->setStatsMaximum(0);
    FunctionResultPrecisionModel* celsius = rowNamed(settings.functionPrecisionModel(), "Celsius");
    ASSERT_NE(celsius, nullptr);
    celsius->setPrecision(4);
    settings.commitPrecisionChanges();
    // One key for the radiance maximum, 0 instead of 3, and one for the Celsius digits, 4 instead
    // of 2.
    EXPECT_EQ(precisionKeys().size(), 2);
    // No commit follows: reset clears the store itself and puts the defaults into the existing
    // objects, which is why the pointers fetched earlier can be checked below.
    settings.resetAllPrecisionToFactoryDefaults();
    EXPECT_TRUE(precisionKeys().isEmpty());
    EXPECT_EQ(radiance->statsMaximum(), 3u);
    EXPECT_EQ(celsius->precision(), 2u);
    // Four commits, one revert and one reset make six. The first commit counts although it had
    // nothing to store, and the edits in between add nothing.
    EXPECT_EQ(changed.count(), 6);

    // A stored value that is no number or more digits than the dialog offers reads as the default.
    for (const char* text : {"[General]\nradianceStatsMean=lots\n", "[General]\nradianceStatsMean=17\n",
             "[General]\nradianceStatsMean=-1\n"}) {
        settingstest::writeStoreFile(text);
        // A new model for each text, because the stored values are read when the model is built.
        EXPECT_EQ(AppSettingsModel().radiancePrecisionModel()->statsMean(), 3u) << text;
    }
}

TEST_F(PrecisionTest, FunctionRowsFollowTheUnitTableAndStoreOnlyChanges)
{
    AppSettingsModel settings;
    AppSettingsFunctionPrecisionModel* functions = settings.functionPrecisionModel();
    ObjectListModel* rows = functions->precisionListModel();
    // Fatal, because row 58 is fetched by its index further down.
    ASSERT_EQ(rows->size(), 59);
    const QStringList names = Utils::instance()->standardUnitTranslatedNames();
    int integers = 0;
    int exponentials = 0;
    for (int i = 0; i < rows->size(); ++i) {
        FunctionResultPrecisionModel* row = functions->row(i);
        // Row order has to follow the unit table, since a row's position is its unit number. Rows
        // beyond the end of the table have no name to compare with.
        if (i < names.size())
            EXPECT_EQ(row->translatedName(), names.value(i)) << "row " << i << " is unit " << i;
        EXPECT_EQ(row->oddRowHighlight(), i % 2 == 0);
        // The comparison adds 1 or 0. With 9 integer and 11 exponential rows, the other 39 of the
        // 59 are fixed point, so a changed default in the table shows up in these sums.
        integers += row->representation() == FunctionResultPrecisionModel::RR_INTEGER;
        exponentials += row->representation() == FunctionResultPrecisionModel::RR_EXPONENTIAL;
    }
    EXPECT_EQ(integers, 9);
    EXPECT_EQ(exponentials, 11);
    EXPECT_EQ(functions->row(58)->qSettingBase(), "Error");
    FunctionResultPrecisionModel* celsius = rowNamed(functions, "Celsius");
    FunctionResultPrecisionModel* counts = rowNamed(functions, "Counts");
    FunctionResultPrecisionModel* radiance = rowNamed(functions, "InBandRadiance");
    // Fatal, since the three pointers are used straight away.
    ASSERT_TRUE(celsius && counts && radiance);
    EXPECT_EQ(celsius->representation(), FunctionResultPrecisionModel::RR_FIXED_POINT);
    EXPECT_EQ(celsius->precision(), 2u);
    EXPECT_EQ(counts->representation(), FunctionResultPrecisionModel::RR_INTEGER);
    EXPECT_EQ(counts->precision(), 0u);
    EXPECT_EQ(radiance->representation(), FunctionResultPrecisionModel::RR_EXPONENTIAL);

    celsius->setRepresentation(FunctionResultPrecisionModel::RR_EXPONENTIAL);
    settings.commitPrecisionChanges();
    // Representation and digits have separate keys. The digits still have their default of 2, so
    // only the representation is written.
    EXPECT_EQ(precisionKeys(), QStringList{"functionPrecision/FuncPrecisionCelsiusResultRep"});
    // The enumerator's number is what gets stored, so renumbering the representations would change
    // the meaning of settings already saved.
    EXPECT_EQ(QSettings().value("functionPrecision/FuncPrecisionCelsiusResultRep").toInt(), 2);
    // Reading through a second model shows that the value comes back from the store and not from
    // the edited object.
    EXPECT_EQ(rowNamed(AppSettingsModel().functionPrecisionModel(), "Celsius")->representation(),
        FunctionResultPrecisionModel::RR_EXPONENTIAL);
    celsius->setRepresentation(FunctionResultPrecisionModel::RR_FIXED_POINT);
    settings.commitPrecisionChanges();
    EXPECT_TRUE(precisionKeys().isEmpty());

    // A representation outside the three reads as the row's default.
    settingstest::writeStoreFile("[functionPrecision]\nFuncPrecisionCelsiusResultRep=7\n"
                                 "FuncPrecisionCountsResultPrec=x\n");
    AppSettingsModel damaged;
    EXPECT_EQ(rowNamed(damaged.functionPrecisionModel(), "Celsius")->representation(),
        FunctionResultPrecisionModel::RR_FIXED_POINT);
    EXPECT_EQ(rowNamed(damaged.functionPrecisionModel(), "Counts")->precision(), 0u);
}

TEST_F(PrecisionTest, TheFilterShowsMatchingRowsStripedAndClearingShowsAll)
{
    AppSettingsModel settings;
    AppSettingsFunctionPrecisionModel* functions = settings.functionPrecisionModel();
    QSignalSpy filter(functions, &AppSettingsFunctionPrecisionModel::filterChanged);
    // Capitals on purpose: the filter looks for the text anywhere in the translated name and
    // ignores case.
    functions->setFilter("METER");
    int visible = 0;
    // Stripes alternate over the visible rows, not over the indexes. If rows 3, 4 and 7 were
    // shown, they would get true, false, true, where their indexes would give false, true, false.
    bool stripe = true;
    for (int i = 0; i < functions->precisionListModel()->size(); ++i) {
        FunctionResultPrecisionModel* row = functions->row(i);
        EXPECT_EQ(row->visible(), row->translatedName().contains("meter", Qt::CaseInsensitive)) << i;
        if (row->visible()) {
            EXPECT_EQ(row->oddRowHighlight(), stripe) << "visible rows are restriped from true";
            stripe = !stripe;
            ++visible;
        }
    }
    // Keeps the loop above from passing without having tested anything, as it would if no name
    // contained the text.
    EXPECT_GT(visible, 3);
    EXPECT_TRUE(functions->filterHasResults());
    functions->setFilter("METER");
    EXPECT_EQ(filter.count(), 1) << "the same filter again is no change";

    functions->setFilter("no unit is called this");
    EXPECT_FALSE(functions->filterHasResults());
    functions->clearFilter();
    functions->clearFilter();
    // One signal for "METER", one for the text without a match and one for each of the two clears;
    // the repeated "METER" added none.
    EXPECT_EQ(filter.count(), 4) << "clearing signals even an empty filter";
    EXPECT_TRUE(functions->filterHasResults());
    for (int i = 0; i < functions->precisionListModel()->size(); ++i) {
        EXPECT_TRUE(functions->row(i)->visible());
        // With all rows back, the stripes follow the index again, so clearing has to restripe as
        // well as show the rows.
        EXPECT_EQ(functions->row(i)->oddRowHighlight(), i % 2 == 0);
    }
}

} // namespace
