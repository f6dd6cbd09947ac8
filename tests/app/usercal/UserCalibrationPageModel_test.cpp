// A calibration page as QML sees it: fits and overrides, the lookup table and its guessed
// range, the ranges, the check calculator, the TP factor and the background correction.

#include "usercal/BackgroundMean.h"
#include "usercal/UserCalibrationBackgroundCorrectionModel.h"
#include "usercal/UserCalibrationMeasurementModel.h"
#include "usercal/UserCalibrationModel.h"
#include "usercal/UserCalibrationPageModel.h"

#include "FakeImagerFile.h"
#include "UserCalRecording.h"
#include "zvk/File.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Page = UserCalibrationPageModel;
using Correction = UserCalibrationBackgroundCorrectionModel;

// Checks a calibration page against results worked out independently. Points with chosen
// temperatures and counts go straight into the page, its model fits curves, builds tables and
// converts values, and the outcome is compared with figures written in the test or computed by a
// Python script that takes its cases as JSON. The fixture makes a one-page model and keeps a
// pointer to that page's model; tests that call create() again work through m_model from then on.
// The background tests build on the same fixture and add override coefficients and a measurement
// point.
QJsonArray toJson(const std::vector<double>& values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// What tests/app/usercal/page_reference.py computes for `cases`.
QJsonObject pythonReference(const QJsonObject& cases)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("cases.json"));
    QFile file(input);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(cases).toJson());
    // Closed before the script starts, so that all buffered text is in the file when it is read.
    // The directory lives until this function returns, after the script has ended.
    file.close();
    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3),
                 {QStringLiteral(ZVK_SOURCE_DIR "/tests/app/usercal/page_reference.py"), input});
    python.waitForFinished(60000);
    // The script's error output is attached to the failure, since nothing else would show why it
    // stopped.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is not valid JSON gives an empty object instead of an error. Callers therefore
    // assert the size of the array they take out before they index it. They also pass all four
    // keys, with empty arrays for the kinds they do not need.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Coefficients run from the constant term upwards, and the power is carried along instead of being
// computed anew. For c = {1, 2, 3} and x = 2 the sum goes 1, 5, 17.
double polyValue(const std::vector<double>& c, double x)
{
    double sum = 0;
    double power = 1;
    for (double k : c) {
        sum += k * power;
        power *= x;
    }
    return sum;
}

class UserCalibrationPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_model.create(1);
        // Set right after create() and before any point is added, because addPoints takes its
        // radiances from this response.
        m_model.cal().SetSpectralResponseTophat(3.0, 5.0, 0.01);
        m_page = static_cast<Page*>(m_model.pages()->at(0));
    }

    // Points at the temperatures, with counts growing with radiance and a little faster.
    void addPoints(std::initializer_list<double> temperatures, bool enabled = true)
    {
        for (double t : temperatures) {
            // The counts are 900 at zero radiance and curve slightly upwards: a radiance of 0.01
            // gives 900 + 400 + 20 = 1320. The points go to the calibration page directly, so the
            // page model's tables and ranges may need an explicit update afterwards.
            const double l = m_model.cal().CalcRadiance(t, 1.0);
            m_page->page()->AddPoint(t, 1.0, 900.0 + 4.0e4 * l + 2.0e5 * l * l, enabled);
        }
    }

    UserCalibrationModel m_model;
    Page* m_page = nullptr;
};

TEST_F(UserCalibrationPageTest, FitsOfEveryOrderMatchNumpy)
{
    // Seven points leave even the fourth order, with its five coefficients, a real least-squares
    // problem.
    addPoints({10, 25, 40, 60, 80, 95, 120});
    const auto& page = m_page->page();
    std::vector<double> counts, radiance;
    page->GetMeasurement(counts, false);
    page->GetRadiance(radiance, false);
    QJsonArray fits;
    std::vector<std::vector<double>> ours;
    for (int order = 1; order <= 4; ++order) {
        m_page->setOrder(order);
        ASSERT_EQ(m_page->order(), order);
        // Copied at once, because the next setOrder fits again into the same list.
        ours.push_back(page->coeffs);
        EXPECT_EQ(m_page->numCoeffs(), order + 1);
        fits.append(QJsonObject{{"x", toJson(counts)}, {"y", toJson(radiance)}, {"order", order}});
    }
    const QJsonArray reference = pythonReference({{"fits", fits}, {"rbf", QJsonArray()}, {"interp", QJsonArray()}, {"mean", QJsonArray()}})
                                     .value(QStringLiteral("fits"))
                                     .toArray();
    ASSERT_EQ(reference.size(), 4);
    for (int k = 0; k < 4; ++k) {
        std::vector<double> theirs;
        for (const QJsonValue& v : reference[k].toArray())
            theirs.push_back(v.toDouble());
        // The sizes are asserted first, so that a short answer from the script cannot pass
        // unnoticed in the comparison of the curves.
        ASSERT_EQ(theirs.size(), ours[k].size()) << "order " << k + 1;
        // Coefficients of high orders are ill-conditioned: compare the curves at the points,
        // to a share of the largest radiance that grows with the order (the page solves the
        // normal equations, numpy a least-squares factorisation).
        const double shares[] = {1e-9, 1e-9, 1e-8, 1e-6};
        const double top = *std::max_element(radiance.begin(), radiance.end());
        for (double x : counts)
            EXPECT_NEAR(polyValue(ours[k], x), polyValue(theirs, x), shares[k] * top) << "order " << k + 1;
    }
    // The loop ended at order 4, so all five coefficients exist here and the list can be indexed
    // up to 4.
    EXPECT_DOUBLE_EQ(m_page->coeff0(), page->coeffs[0]);
    EXPECT_EQ(m_page->coeff4(), page->coeffs[4]);
}

TEST_F(UserCalibrationPageTest, OrderIsCappedByThePointsAndStillSignalled)
{
    addPoints({20, 50, 80});
    QSignalSpy orderSpy(m_page, &Page::orderChanged);
    QSignalSpy coeffsSpy(m_page, &Page::coeffsChanged);
    QSignalSpy graphSpy(&m_model, &UserCalibrationModel::updateGraph);
    m_model.setDirty(false);
    // Three points determine at most a parabola, so a request for order 4 ends at order 2. The
    // request still gives one signal each for the order, the coefficients and the graph.
    m_page->setOrder(4);
    EXPECT_EQ(m_page->order(), 2);
    EXPECT_EQ(orderSpy.count(), 1);
    EXPECT_EQ(coeffsSpy.count(), 1);
    ASSERT_EQ(graphSpy.count(), 1);
    EXPECT_EQ(graphSpy.at(0).at(0).toUInt(), 0x1A0u);
    EXPECT_EQ(graphSpy.at(0).at(1).toInt(), 0);
    EXPECT_TRUE(m_model.dirty());
    // Values outside 1 to 4 are dropped before anything happens. The signal count below therefore
    // stays at the one from the capped request.
    for (int ignored : {0, 5, -1})
        m_page->setOrder(ignored);
    // The temperature order has its own setter, and whatever that does with these values must not
    // touch the order of the main fit.
    m_page->setTempOrder(7);
    m_page->setTempOrder(0);
    EXPECT_EQ(orderSpy.count(), 1);
    EXPECT_EQ(m_page->order(), 2);
}

TEST_F(UserCalibrationPageTest, OverrideOrdersSizeTheirListsAndEachCoefficientSignals)
{
    addPoints({20, 50, 80});
    // Switching the override on for a page that never chose an order adopts the fit's.
    ASSERT_EQ(m_page->overrideOrder(), 0);
    m_page->setOverrideCoeffs(true);
    EXPECT_EQ(m_page->overrideOrder(), m_page->order());
    EXPECT_EQ(m_page->page()->overrideCoeffs.size(), static_cast<size_t>(m_page->order() + 1));

    struct SCase {
        int order;
        bool accepted;
        int coefficients;
    };
    // The cases run one after another on the same page, so each starts from the order the previous
    // one left. The first three are refused and keep the two coefficients of order 1; after that
    // the list follows the order, for instance 5 entries for order 4. The special orders -1 and -2
    // both use two coefficients.
    const SCase cases[] = {{-3, false, 2}, {0, false, 2}, {5, false, 2}, {-2, true, 2},
                           {-1, true, 2},  {2, true, 3},  {4, true, 5},  {1, true, 2}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.order);
        const int before = m_page->overrideOrder();
        QSignalSpy spy(m_page, &Page::overrideOrderChanged);
        m_page->setOverrideOrder(c.order);
        EXPECT_EQ(m_page->overrideOrder(), c.accepted ? c.order : before);
        // One signal comes for an accepted order that differs from the one before, and none for a
        // refusal.
        EXPECT_EQ(spy.count(), c.accepted && before != c.order ? 1 : 0);
        EXPECT_EQ(m_page->numOverrideCoeffs(), c.coefficients);
        EXPECT_EQ(m_page->page()->overrideCoeffs.size(), static_cast<size_t>(c.coefficients));
    }

    m_page->setOverrideOrder(4);
    const char* changeSignals[] = {SIGNAL(overrideCoeff0Changed()), SIGNAL(overrideCoeff1Changed()),
                             SIGNAL(overrideCoeff2Changed()), SIGNAL(overrideCoeff3Changed()),
                             SIGNAL(overrideCoeff4Changed())};
    const char* properties[] = {"overrideCoeff0", "overrideCoeff1", "overrideCoeff2", "overrideCoeff3",
                                "overrideCoeff4"};
    // The setting goes through the Qt property by name, as QML would do it. Each coefficient gets
    // its own value, 1.5 to 5.5, so a mix-up of two of them shows.
    for (int n = 0; n < 5; ++n) {
        QSignalSpy own(m_page, changeSignals[n]);
        // The neighbour must stay silent; the remainder makes coefficient 0 the neighbour of
        // coefficient 4.
        QSignalSpy other(m_page, changeSignals[(n + 1) % 5]);
        ASSERT_TRUE(m_page->setProperty(properties[n], 1.5 + n));
        EXPECT_EQ(own.count(), 1) << n;
        EXPECT_EQ(other.count(), 0) << n;
        EXPECT_DOUBLE_EQ(m_page->property(properties[n]).toDouble(), 1.5 + n);
    }
    // Past the list nothing is stored.
    m_page->setOverrideOrder(1);
    QSignalSpy beyond(m_page, &Page::overrideCoeff3Changed);
    m_page->setOverrideCoeff3(9.0);
    EXPECT_EQ(beyond.count(), 0);
    EXPECT_EQ(m_page->overrideCoeff3(), 0.0);

    // The temperature pair adopts the temperature order.
    m_page->setOverrideTempCoeffs(true);
    EXPECT_EQ(m_page->overrideTempOrder(), m_page->tempOrder());
    EXPECT_EQ(m_page->numOverrideTempCoeffs(), m_page->tempOrder() + 1);
    // An order of 7 is refused here too and leaves the adopted one in place.
    m_page->setOverrideTempOrder(7);
    EXPECT_EQ(m_page->overrideTempOrder(), m_page->tempOrder());
}

TEST_F(UserCalibrationPageTest, OverrideCoefficientsAreFittedOnlyWithEnoughPoints)
{
    addPoints({20, 50});
    m_page->setOverrideCoeffs(true);
    m_page->setOverrideOrder(3);
    QSignalSpy spy(m_page, &Page::overrideCoeff0Changed);
    // Order 3 has four coefficients, which two points cannot settle. The failed call signals
    // nothing; with three more points there are five and the fit goes through.
    EXPECT_FALSE(m_page->calculateOverrideCoeffs());
    EXPECT_EQ(spy.count(), 0);
    addPoints({70, 90, 110});
    ASSERT_TRUE(m_page->calculateOverrideCoeffs());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(m_page->page()->overrideCoeffs.size(), 4u);
    EXPECT_NE(m_page->overrideCoeff3(), 0.0);
}

TEST_F(UserCalibrationPageTest, GuessedLookupRangeFollowsTheEnabledPoints)
{
    struct SCase {
        std::vector<double> temperatures;
        bool ok;
        double start, end, increment;
    };
    // The figures follow a margin of 10 or a tenth of the end temperature, whichever is larger,
    // and an increment of a two-hundredth of the range but at least 1. For -50 and 1500 that is
    // -50 - 10 = -60, 1500 + 150 = 1650 and 1710 / 200 = 8.55.
    const SCase cases[] = {
        {{20, 80}, true, 10, 90, 1},
        {{-50, 1500}, true, -60, 1650, 8.55},
        {{80, 20, 50}, true, 10, 90, 1},
        {{-200, -150}, true, -220, -135, 1},
        {{40}, false, 0, 0, 0},
        {{}, false, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.temperatures.size());
        // Each case gets its own model, so points do not pile up from one case to the next.
        UserCalibrationModel model;
        model.create(1);
        auto page = model.cal().page(0);
        for (double t : c.temperatures)
            page->AddPoint(t, 1.0, 1000.0 + t, true);
        page->AddPoint(5000.0, 1.0, 9000.0, false);  // disabled points play no part
        double start = 0, end = 0, increment = 0;
        // The disabled point does not count towards the two that are needed either: a single
        // enabled point at 40 is still refused.
        const bool ok = static_cast<Page*>(model.pages()->at(0))->GuessLookupRange(start, end, increment);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(start, c.start);
        EXPECT_DOUBLE_EQ(end, c.end);
        EXPECT_DOUBLE_EQ(increment, c.increment);
    }
}

TEST_F(UserCalibrationPageTest, AutomaticLookupIgnoresManualSettingsAndFollowsThePoints)
{
    addPoints({20, 80});
    ASSERT_TRUE(m_page->lookupAutoRange());
    // The points were added behind the page model's back, so the table has to be brought up to
    // date by hand.
    ASSERT_TRUE(m_page->UpdateLookupRange());
    EXPECT_DOUBLE_EQ(m_page->lookupStart(), 10.0);
    EXPECT_DOUBLE_EQ(m_page->lookupEnd(), 90.0);
    QSignalSpy startSpy(m_page, &Page::lookupStartChanged);
    // In automatic mode the value is dropped without a signal, and the guessed start of 20 - 10 =
    // 10 stays.
    m_page->setLookupStart(0.0);
    EXPECT_DOUBLE_EQ(m_page->lookupStart(), 10.0);
    EXPECT_EQ(startSpy.count(), 0);

    QSignalSpy graphSpy(&m_model, &UserCalibrationModel::updateGraph);
    m_page->setLookupAutoRange(false);
    // Leaving automatic mode changes no value of the table, so the graph is not redrawn until a
    // setting changes. The two setters that follow then give one redraw each.
    EXPECT_EQ(graphSpy.count(), 0);
    m_page->setLookupStart(0.0);
    m_page->setLookupIncrement(2.0);
    EXPECT_DOUBLE_EQ(m_page->lookupStart(), 0.0);
    EXPECT_DOUBLE_EQ(m_page->lookupIncrement(), 2.0);
    EXPECT_EQ(startSpy.count(), 1);
    ASSERT_EQ(graphSpy.count(), 2);
    EXPECT_EQ(graphSpy.at(0).at(0).toUInt(), 0x780u);
    // From 0 to the unchanged end of 90 in steps of 2 there are 90 / 2 + 1 = 46 entries.
    EXPECT_EQ(m_page->page()->lookupRadiance.size(), 46u);

    // A model built over this page sees a table automatic mode would not build.
    Page rebuilt(m_page->page(), &m_model);
    EXPECT_FALSE(rebuilt.lookupAutoRange());
    m_page->setLookupAutoRange(true);
    Page again(m_page->page(), &m_model);
    EXPECT_TRUE(again.lookupAutoRange());
    // Back in automatic mode the manual start of 0 is replaced by the guess.
    EXPECT_DOUBLE_EQ(m_page->lookupStart(), 10.0);
}

TEST_F(UserCalibrationPageTest, RangesStoreOnlyInManualModeButAlwaysSignal)
{
    addPoints({20, 50, 80});
    ASSERT_TRUE(m_page->autoRange());
    const double automatic = m_page->rangeMinCounts();
    QSignalSpy spy(m_page, &Page::rangeMinCountsChanged);
    m_model.setDirty(false);
    m_page->setRangeMinCounts(automatic - 100);
    EXPECT_EQ(m_page->rangeMinCounts(), automatic);
    // The signal comes although nothing was stored, so a bound control reads the old value again
    // and stops showing the refused one.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(m_model.dirty());

    m_page->setAutoRange(false);
    EXPECT_EQ(m_page->rangeMinCounts(), automatic);  // frozen as it was shown
    const double maxT = m_page->rangeMaxTemperature();
    m_page->setRangeMinCounts(automatic - 100);
    EXPECT_EQ(m_page->rangeMinCounts(), automatic - 100);
    // In manual mode the limits are independent: moving the lower count limit does not recalculate
    // the temperature limit.
    EXPECT_EQ(m_page->rangeMaxTemperature(), maxT);
    EXPECT_TRUE(m_model.dirty());

    QSignalSpy allSpy(m_page, &Page::rangeMaxRadianceChanged);
    // With manual ranges there is nothing to recalculate, so no signal comes. Switching back to
    // automatic both signals and restores the calculated limit.
    m_page->UpdateRange();
    EXPECT_EQ(allSpy.count(), 0);
    m_page->setAutoRange(true);
    EXPECT_EQ(allSpy.count(), 1);
    EXPECT_EQ(m_page->rangeMinCounts(), automatic);
}

TEST_F(UserCalibrationPageTest, ChecksAgreeWithNumpyOnTheTableAndTheBandModel)
{
    addPoints({20, 40, 60, 80, 100});
    m_page->setOrder(2);
    ASSERT_TRUE(m_page->UpdateLookupRange());
    const auto& page = m_page->page();
    std::vector<double> coeffs;
    page->GetCoefficients(coeffs);
    QJsonArray interp;
    std::vector<double> tableTemperature;
    // The last two values lie far outside the calibrated points, and the table still has to give a
    // temperature that agrees with the script's interpolation.
    const double countsList[] = {950.0, 2000.0, 4000.0, 1e6, 100.0};
    for (double counts : countsList) {
        double radiance = 0, temperature = 0;
        ASSERT_TRUE(m_page->CheckCounts(counts, radiance, temperature)) << counts;
        EXPECT_NEAR(radiance, polyValue(coeffs, counts), 1e-12 * std::abs(radiance));
        tableTemperature.push_back(temperature);
        interp.append(QJsonObject{{"L", radiance},
                                  {"r", toJson(page->lookupRadiance)},
                                  {"t", toJson(page->lookupTemperature)}});
    }
    // From here on temperatures come from the band model instead of the table, which is why the
    // table results were collected first. A nonzero rbfB shows that its parameters have been
    // fitted.
    page->setRbfEnabled(true);
    ASSERT_NE(page->rbfB, 0.0);
    QJsonArray rbf;
    std::vector<double> bandTemperature;
    for (double counts : countsList) {
        double radiance = 0, temperature = 0;
        // Below the intercept the band model has no temperature (see the refusal test).
        if (counts < 900.0)
            continue;
        ASSERT_TRUE(m_page->CheckCounts(counts, radiance, temperature)) << counts;
        bandTemperature.push_back(temperature);
        rbf.append(QJsonObject{{"R", page->rbfR}, {"B", page->rbfB}, {"F", page->rbfF}, {"L", radiance}});
    }
    const QJsonObject reference = pythonReference({{"fits", QJsonArray()}, {"rbf", rbf}, {"interp", interp}, {"mean", QJsonArray()}});
    ASSERT_EQ(reference["interp"].toArray().size(), 5);
    // One fewer than for the table, because 100 counts is left out of the band model cases.
    ASSERT_EQ(reference["rbf"].toArray().size(), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(tableTemperature[i], reference["interp"].toArray()[i].toDouble(), 1e-9) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(bandTemperature[i], reference["rbf"].toArray()[i].toDouble(), 1e-9) << i;
    // Round trips through the band model.
    double counts = 0, radiance = 0;
    // The counts found for 55 degrees go straight back in and have to return that temperature to
    // within a thousandth.
    ASSERT_TRUE(m_page->CheckTemperature(55.0, counts, radiance));
    double t = 0, l = 0;
    ASSERT_TRUE(m_page->CheckCounts(counts, l, t));
    EXPECT_NEAR(t, 55.0, 1e-3);
}

TEST_F(UserCalibrationPageTest, ChecksOfTheSpecialOrdersUseBackgroundAndTpFactor)
{
    addPoints({20, 40, 60, 80});
    m_page->setOverrideCoeffs(true);
    m_page->setBackgroundValue(300.0);
    m_page->setTpFactValid(true);
    m_page->setTpFact(0.8);
    const double c0 = 0.01;
    const double c1 = 2e-5;
    struct SCase {
        int order;
        double radiance;  // of 1500 counts
    };
    // The background of 300 counts for only in the special orders. For order -1 the factor scales
    // the slope part alone: 0.01 + 0.8 × 0.024 = 0.0292. For order -2 it scales the whole: 0.8 ×
    // 0.034 = 0.0272. Order 1 ignores the background: 0.8 × 0.04 = 0.032.
    const SCase cases[] = {
        {-1, c0 + 0.8 * c1 * (1500.0 - 300.0)},
        {-2, 0.8 * (c0 + c1 * (1500.0 - 300.0))},
        {1, 0.8 * (c0 + c1 * 1500.0)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.order);
        // The order comes before the coefficients because it sizes the list they are stored in.
        m_page->setOverrideOrder(c.order);
        m_page->setOverrideCoeff0(c0);
        m_page->setOverrideCoeff1(c1);
        double radiance = 0, temperature = 0, counts = 0;
        ASSERT_TRUE(m_page->CheckCounts(1500.0, radiance, temperature));
        EXPECT_NEAR(radiance, c.radiance, 1e-15);
        // The same case is worked backwards, so the inverse has to undo the factor and the
        // background in the right order.
        ASSERT_TRUE(m_page->CheckRadiance(c.radiance, counts, temperature));
        EXPECT_NEAR(counts, 1500.0, 1e-9);
    }
}

TEST_F(UserCalibrationPageTest, ChecksRefuseTooFewPointsAndResultsThatAreNoNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    addPoints({20});
    // Starting from NaN shows that none of the three refused checks writes a number into its
    // outputs.
    double a = nan, b = nan;
    EXPECT_FALSE(m_page->CheckCounts(1000.0, a, b));
    EXPECT_FALSE(m_page->CheckRadiance(0.1, a, b));
    EXPECT_FALSE(m_page->CheckTemperature(30.0, a, b));
    EXPECT_TRUE(std::isnan(a) && std::isnan(b));
    double start = 0, end = 0, increment = 0;
    EXPECT_FALSE(m_page->GuessLookupRange(start, end, increment));

    // Together with the point at 20 there are now four, so the refusals below come from the values
    // and not from missing points.
    addPoints({40, 60, 80});
    m_page->UpdateLookupRange();
    struct SCase {
        const char* name;
        int order;
        double c0, c1;
        double tp;
    };
    // With a slope of zero, or a factor of zero that wipes out the slope part of order -1, no
    // counts lead to the wanted radiance. A NaN coefficient carries through to the result.
    const SCase cases[] = {
        {"zero slope", 1, 0.0, 0.0, 1.0},
        {"zero TP factor", -1, 0.01, 2e-5, 0.0},
        {"coefficient that is no number", 1, std::numeric_limits<double>::quiet_NaN(), 2e-5, 1.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_page->setOverrideCoeffs(true);
        m_page->setOverrideOrder(c.order);
        m_page->setOverrideCoeff0(c.c0);
        m_page->setOverrideCoeff1(c.c1);
        m_page->setTpFactValid(true);
        m_page->setTpFact(c.tp);
        // Counts of -1 that are still there afterwards show that a refused check leaves its output
        // alone.
        double counts = -1, temperature = -1;
        EXPECT_FALSE(m_page->CheckRadiance(0.05, counts, temperature));
        EXPECT_EQ(counts, -1);
    }
    // A band model whose logarithm has no real value: counts below the fit's intercept
    // give a small negative radiance.
    m_page->setOverrideCoeffs(false);
    m_page->setTpFactValid(false);
    m_page->page()->setRbfEnabled(true);
    double radiance = 0, temperature = -1;
    EXPECT_FALSE(m_page->CheckCounts(100.0, radiance, temperature));
    // The radiance is handed out even though the check fails at the next step, while the
    // temperature keeps its old value.
    EXPECT_LT(radiance, 0.0);
    EXPECT_EQ(temperature, -1);
}

TEST_F(UserCalibrationPageTest, CheckSettersAlwaysComputeAndSignalAllThree)
{
    addPoints({20, 40, 60, 80});
    m_page->UpdateLookupRange();
    QSignalSpy counts(m_page, &Page::checkCountsChanged);
    QSignalSpy radiance(m_page, &Page::checkRadianceChanged);
    QSignalSpy temperature(m_page, &Page::checkTemperatureChanged);
    m_page->setCheckTemperature(50.0);
    // The same value is set a second time on purpose: the setter does not compare it with the old
    // one, so each of the three signals comes twice.
    m_page->setCheckTemperature(50.0);
    EXPECT_EQ(counts.count(), 2);
    EXPECT_EQ(radiance.count(), 2);
    EXPECT_EQ(temperature.count(), 2);
    const double c = m_page->checkCounts();
    m_page->setCheckCounts(c);
    // The tolerance is looser than in the band model round trip because this way leads through the
    // interpolated table.
    EXPECT_NEAR(m_page->checkTemperature(), 50.0, 0.05);
    EXPECT_TRUE(m_model.dirty());
}

TEST_F(UserCalibrationPageTest, BackgroundTypeReadsNoneUntilSet)
{
    ASSERT_EQ(m_page->page()->backgroundType, zvk::CKeloFile::BackgroundNotSet);
    EXPECT_EQ(m_page->backgroundType(), Page::None);
    QSignalSpy spy(m_page, &Page::backgroundTypeChanged);
    m_model.setDirty(false);
    // The page distinguishes "not set" from a chosen type, but reads as None to the outside.
    // Setting None here is therefore no change: no signal comes and the model stays clean.
    m_page->setBackgroundType(Page::None);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(m_model.dirty());
    m_page->setBackgroundType(Page::Value);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(m_page->page()->backgroundType, zvk::CKeloFile::BackgroundValue);
    EXPECT_FALSE(m_page->backgroundFileLoaded());
}

TEST_F(UserCalibrationPageTest, CommonTpFactorReadsPageZeroAndWritesEveryPage)
{
    // A model without pages has no page 0 to read, so the getters give false and 0. The setters
    // have no page to write to and still signal once each.
    UserCalibrationModel empty;
    QSignalSpy validSpy(&empty, &UserCalibrationModel::commonTPFactValidChanged);
    QSignalSpy valueSpy(&empty, &UserCalibrationModel::commonTPFactChanged);
    EXPECT_FALSE(empty.commonTPFactValid());
    EXPECT_EQ(empty.commonTPFact(), 0.0);
    empty.setCommonTPFactValid(true);
    empty.setCommonTPFact(0.5);
    EXPECT_EQ(validSpy.count(), 1);
    EXPECT_EQ(valueSpy.count(), 1);

    m_model.create(3);
    m_model.setCommonTPFact(0.7);
    m_model.setCommonTPFactValid(true);
    for (size_t p = 0; p < 3; ++p) {
        // Every page is read directly, since the common getter looks at page 0 and would not
        // notice a page that was left out.
        EXPECT_EQ(m_model.cal().page(p)->tpFact, 0.7);
        EXPECT_TRUE(m_model.cal().page(p)->tpFactValid);
    }
}

TEST_F(UserCalibrationPageTest, PresetSummariesNameEmptyAlmostEmptyAndRanges)
{
    m_model.create(3);
    m_model.cal().page(1)->AddPoint(30, 1, 1000, true);
    m_model.cal().page(2)->AddPoint(-5.26, 1, 1000, true);
    m_model.cal().page(2)->AddPoint(120.04, 1, 2000, true);
    // No point reads as empty and a single one as almost empty. From two points on the lowest and
    // highest temperatures are shown with one decimal, so -5.26 becomes -5.3 and 120.04 becomes
    // 120.0.
    EXPECT_EQ(m_model.readRangesFromCurrentCal(),
              QStringList({QStringLiteral("Preset 0: Empty"), QStringLiteral("Preset 1: Almost Empty"),
                           QStringLiteral("Preset 2: -5.3 - 120.0")}));
    EXPECT_TRUE(m_model.readRangesFromCalFile(QStringLiteral("/no/such/file.cal")).isEmpty());
}

// ---- background correction ----

class BackgroundCorrectionTest : public UserCalibrationPageTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because it creates the page that the following lines
        // use.
        UserCalibrationPageTest::SetUp();
        addPoints({20, 40, 60});
        // The override is on while its order and coefficients are stored and is then switched off
        // again. That leaves apply() to switch it on, with 0.25 and 1e-4 waiting as the values it
        // may change or keep.
        m_page->setOverrideCoeffs(true);
        m_page->setOverrideOrder(-1);
        m_page->setOverrideCoeff0(0.25);
        m_page->setOverrideCoeff1(1e-4);
        m_page->setOverrideCoeffs(false);
        m_correction = m_page->backgroundCorrection();
        // Belongs to no row and has no parent, so the test owns it and deletes it itself.
        m_point = new UserCalibrationMeasurementModel(nullptr, 0);
        m_point->setValue(1200.0);
    }
    // One test deletes the point early and sets the pointer to null, and deleting a null pointer
    // does nothing.
    void TearDown() override { delete m_point; }

    Correction* m_correction = nullptr;
    UserCalibrationMeasurementModel* m_point = nullptr;
};

TEST_F(BackgroundCorrectionTest, ApplyWritesValueTypeAndC0ByReference)
{
    const double source = m_model.cal().CalcRadiance(35.0, 0.9);
    struct SCase {
        const char* name;
        Correction::ETYPE type;
        Correction::EREFERENCE reference;
        double c0;
        double value;
    };
    // Contrast sets the constant coefficient to 0. Absolute takes the radiance of the given
    // temperature and emissivity when the values are custom, and keeps the stored 0.25 when a
    // calibration point is the reference.
    const SCase cases[] = {
        {"absolute, custom values", Correction::Absolute, Correction::NewValue, source, 400.0},
        {"contrast, custom values", Correction::Contrast, Correction::NewValue, 0.0, 400.0},
        {"absolute, a calibration point", Correction::Absolute, Correction::ExistingPoint, 0.25, 800.0},
        {"contrast, a calibration point", Correction::Contrast, Correction::ExistingPoint, 0.0, 800.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case undoes what apply() did in the one before, so the override is off again and
        // its switching on gives a signal.
        m_page->setOverrideCoeffs(false);
        m_page->setOverrideCoeff0(0.25);
        m_page->setBackgroundType(Page::None);
        m_correction->setType(c.type);
        m_correction->setReference(c.reference);
        m_correction->setTemperature(35.0);
        m_correction->setEmissivity(0.9);
        m_correction->setCounts(400.0);
        m_correction->setPoint(m_point);
        m_model.setDirty(false);
        QSignalSpy c0Spy(m_page, &Page::overrideCoeff0Changed);
        QSignalSpy switchSpy(m_page, &Page::overrideCoeffsChanged);
        ASSERT_TRUE(m_correction->apply());
        EXPECT_TRUE(m_page->overrideCoeffs());
        EXPECT_EQ(switchSpy.count(), 1);
        // The signal comes once in all four cases, including the one that leaves the coefficient
        // at 0.25.
        EXPECT_EQ(c0Spy.count(), 1);
        EXPECT_DOUBLE_EQ(m_page->overrideCoeff0(), c.c0);
        // Only the constant coefficient is adjusted; the slope stays as it was stored.
        EXPECT_DOUBLE_EQ(m_page->overrideCoeff1(), 1e-4);
        EXPECT_EQ(m_page->backgroundType(), Page::Value);
        EXPECT_DOUBLE_EQ(m_page->backgroundValue(), c.value);
        EXPECT_TRUE(m_model.dirty());
    }
}

TEST_F(BackgroundCorrectionTest, ApplyRefusesAMissingPointOrFileAndChangesNothing)
{
    m_correction->setReference(Correction::ExistingPoint);
    // The reference asks for a point and none has been given yet.
    EXPECT_FALSE(m_correction->apply());
    m_correction->setPoint(m_point);
    delete m_point;  // its row went
    m_point = nullptr;
    // The correction notices that the point was deleted and returns null instead of keeping a
    // stale pointer.
    EXPECT_EQ(m_correction->point(), nullptr);
    EXPECT_FALSE(m_correction->apply());
    m_correction->setReference(Correction::UseFile);
    m_correction->setFileUrl(QStringLiteral("file:///no/such/recording.seq"));
    EXPECT_FALSE(m_correction->apply());
    // After three refusals the override is still off, and both the coefficient and the background
    // type are as SetUp left them.
    EXPECT_FALSE(m_page->overrideCoeffs());
    EXPECT_DOUBLE_EQ(m_page->overrideCoeff0(), 0.25);
    EXPECT_EQ(m_page->backgroundType(), Page::None);
    EXPECT_FALSE(m_page->loadBackgroundFile(QStringLiteral("file:///no/such/recording.seq")));
    EXPECT_FALSE(m_page->backgroundFileLoaded());
}

TEST_F(BackgroundCorrectionTest, BackgroundFileIsTheFirstFrameWithItsMean)
{
    auto recording = std::make_shared<zvk::test::CFakeImagerFile>();
    recording->at(0).w = 5;
    recording->at(0).h = 3;
    // Each later frame is 100 counts brighter, so a mean taken from another frame, or over
    // several, would not match. Frame 0 averages 1000 + 7 × 2 + 31 × 1 = 1045.
    recording->at(0).pixel = [](uint32_t f, uint32_t x, uint32_t y) { return 1000.0 + 7 * x + 31 * y + 100 * f; };
    QTemporaryDir dir;
    const std::string key = dir.filePath(QStringLiteral("background.fake")).toStdString();
    zvk::test::FakeCatalogue()[key] = recording;
    m_correction->setType(Correction::Absolute);
    m_correction->setReference(Correction::UseFile);
    m_correction->setFileUrl(QUrl::fromLocalFile(QString::fromStdString(key)).toString());
    QSignalSpy loadedSpy(m_page, &Page::backgroundFileLoadedChanged);
    ASSERT_TRUE(m_correction->apply());
    // Removed as soon as apply() is done, so the checks that follow rest on what the page has
    // taken over.
    zvk::test::FakeCatalogue().erase(key);
    EXPECT_EQ(loadedSpy.count(), 1);
    EXPECT_TRUE(m_page->backgroundFileLoaded());
    EXPECT_EQ(m_page->backgroundType(), Page::File);
    double sum = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            sum += 1000.0 + 7 * x + 31 * y;
    EXPECT_DOUBLE_EQ(m_page->backgroundValue(), sum / 15);
    EXPECT_TRUE(m_model.cal().HasBackgroundFile(0, 5, 3));
    // No temperature or emissivity was set in this test, so these are the values the correction
    // starts with.
    EXPECT_DOUBLE_EQ(m_page->overrideCoeff0(), m_model.cal().CalcRadiance(22.0, 1.0));
    m_page->unloadBackgroundFile();
    EXPECT_FALSE(m_page->backgroundFileLoaded());
    // Unloading drops the data but not the choice, so a type of File does not prove that a file is
    // loaded.
    EXPECT_EQ(m_page->backgroundType(), Page::File);
}

TEST(BackgroundMean, AgreesWithNumpyOverTheElementTypes)
{
    QJsonArray means;
    std::vector<double> ours;
    for (zvk::EDataType type : {zvk::UInt8, zvk::Int16, zvk::UInt16, zvk::Int32, zvk::UInt32, zvk::Flt32,
                                zvk::Flt64}) {
        const uint32_t count = 1001;
        auto buffer = zvk::AllocTypedBuffer(type, count);
        QJsonArray values;
        for (uint32_t i = 0; i < count; ++i) {
            const bool isSigned = type == zvk::Int16 || type == zvk::Int32 || type == zvk::Flt32 || type == zvk::Flt64;
            const double signedPart = isSigned ? -60.0 : 0.0;
            // 251 is a prime that does not divide 7919, so the values run through 0 to 250 in
            // mixed order and fit the smallest type. Signed types are shifted to -60 to 190, which
            // brings in negative values.
            double v = static_cast<double>((i * 7919u) % 251u) + signedPart;
            if (type == zvk::Flt32 || type == zvk::Flt64)
                v = v * 0.37 + 1e4;
            buffer->setAt(i, v);
            // Read back from the buffer, so numpy averages what the element type really holds
            // after any rounding.
            values.append(buffer->getAt(i));
        }
        means.append(values);
        ours.push_back(backgroundMean(*buffer));
    }
    const QJsonArray reference = pythonReference({{"fits", QJsonArray()}, {"rbf", QJsonArray()}, {"interp", QJsonArray()}, {"mean", means}})
                                     .value(QStringLiteral("mean"))
                                     .toArray();
    ASSERT_EQ(reference.size(), static_cast<int>(ours.size()));
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i], reference[static_cast<int>(i)].toDouble(), 1e-10 * std::abs(ours[i])) << i;
    // An empty buffer gives 0 and must not divide by its element count.
    auto empty = zvk::AllocTypedBuffer(zvk::UInt16, 0);
    EXPECT_EQ(backgroundMean(*empty), 0.0);
}

}  // namespace
