// Points and pages of the Kelo calibration: order, range, fits, lookup table, copies.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "zvk/TypedBuffer.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {
namespace {

using Page = CKeloFile::SCalPage;
using Point = CKeloFile::SCalPoint;

// A file whose radiance is not zero: the editor's default tophat.
struct KeloPageTest : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so every one starts with this response and
  // without pages.
  void SetUp() override { file.SetSpectralResponseTophat(3, 5, 0.001); }
  CKeloFile file;
};

TEST_F(KeloPageTest, NewPageDefaults) {
  const auto page = file.AddPage();
  EXPECT_EQ(page->owner, &file);
  EXPECT_EQ(page->index(), 0);
  EXPECT_EQ(page->polyOrder, 1);
  EXPECT_EQ(page->tempPolyOrder, 6);
  EXPECT_TRUE(page->autoRange);
  EXPECT_TRUE(page->radiance);
  // The range of the table is set from the start, but the table itself stays empty until
  // UpdateLookup or SetLookup builds it.
  EXPECT_DOUBLE_EQ(page->lookupEnd, 100);
  EXPECT_DOUBLE_EQ(page->tpFact, 1.0);
  EXPECT_TRUE(page->lookupRadiance.empty());
  EXPECT_FALSE(page->rbfEnabled);
}

TEST_F(KeloPageTest, PageWithoutPointsFitsZerosAndKeepsRange) {
  const auto page = file.AddPage();
  page->UpdateCoeffs();
  // Without points the fit yields zeros in the length of order 1, not an empty list.
  EXPECT_EQ(page->coeffs, (std::vector<double>{0, 0}));
  EXPECT_EQ(page->coeffR2, 0);
  page->UpdateRange();
  EXPECT_EQ(page->maxTemperature, 0);
  // The limit of one less than the point count never goes below 1, so order 1 remains even without
  // points.
  page->setPolyOrder(4);
  EXPECT_EQ(page->polyOrder, 1);
}

TEST_F(KeloPageTest, PolyOrderIsLimitedByAllPoints) {
  const auto page = file.AddPage();
  page->AddPoint(20, 1, 1000, true);
  page->setPolyOrder(4);
  EXPECT_EQ(page->polyOrder, 1);
  page->AddPoint(30, 1, 1500, false);  // disabled points count for the limit
  page->AddPoint(40, 1, 2100, true);
  // Three points allow order 2, although only two of them are enabled.
  page->setPolyOrder(4);
  EXPECT_EQ(page->polyOrder, 2);
  EXPECT_EQ(page->coeffs.size(), 3u);
}

TEST_F(KeloPageTest, RangeAndFitUseEnabledPointsOnly) {
  const auto page = file.AddPage();
  page->AddPoint(80, 1, 3000, false);
  page->AddPoint(20, 1, 1000, true);
  page->AddPoint(50, 1, 2000, true);
  EXPECT_DOUBLE_EQ(page->minTemperature, 20);
  EXPECT_DOUBLE_EQ(page->maxTemperature, 50);
  EXPECT_DOUBLE_EQ(page->minCounts, 1000);
  EXPECT_DOUBLE_EQ(page->maxCounts, 2000);
  // Points are kept sorted by temperature, so index 0 is the one at 20 and index 1 the one at 50,
  // although the one at 80 was added first.
  EXPECT_DOUBLE_EQ(page->minRadiance, page->point(0)->radiance);
  EXPECT_DOUBLE_EQ(page->maxRadiance, page->point(1)->radiance);
  // Two enabled points: the line passes through both exactly.
  const double slope = (page->point(1)->radiance - page->point(0)->radiance) / 1000.0;
  EXPECT_NEAR(page->coeffs[1], slope, std::fabs(slope) * 1e-9);
  EXPECT_NEAR(page->coeffR2, 1.0, 1e-12);

  std::vector<double> counts;
  page->GetMeasurement(counts, false);
  EXPECT_EQ(counts, (std::vector<double>{1000, 2000}));
  // The flag adds the disabled points, here the 3000.
  page->GetMeasurement(counts, true);
  EXPECT_EQ(counts, (std::vector<double>{1000, 2000, 3000}));
}

TEST_F(KeloPageTest, RangeKeptWithoutTwoDistinctEnabledPoints) {
  const auto page = file.AddPage();
  // The arguments come in pairs of minimum and maximum: 1 and 2 are the temperatures, 5 and 6 the
  // counts.
  page->SetManualRange(1, 2, 3, 4, 5, 6);
  page->SetAutoRange();  // no points: nothing changes
  EXPECT_DOUBLE_EQ(page->maxCounts, 6);
  page->AddPoint(30, 1, 100, true);
  EXPECT_DOUBLE_EQ(page->minTemperature, 1);
  // A range needs two different temperatures. Two points at 30 would give one of zero width, so
  // the manual 1 to 2 stays, even though the counts differ.
  page->AddPoint(30, 0.9, 200, true);  // as hot as the first
  EXPECT_DOUBLE_EQ(page->maxTemperature, 2);
}

TEST_F(KeloPageTest, PointsStaySortedAndSubscribersHearOnce) {
  const auto page = file.AddPage();
  int calls = 0;
  // The callback holds page and calls by reference, but the fixture's file outlives both, so
  // nothing may reorder points after the test body has ended.
  file.pointsReordered.push_back([&](std::shared_ptr<Page> p) {
    EXPECT_EQ(p, page);
    ++calls;
  });
  page->AddPoint(50, 1, 2000, true);
  // 20 belongs before 50, so the points are reordered and the callback runs once. The first point
  // had nothing to move past.
  page->AddPoint(20, 1, 1000, true);
  EXPECT_EQ(calls, 1);
  page->AddPoint(80, 1, 3000, true);  // already in place
  EXPECT_EQ(calls, 1);
  // The point at 20 becomes the hottest and moves to the end, leaving 50, 80, 90. An index taken
  // before such an edit now names another point.
  page->point(0)->setTemperature(90, true);
  EXPECT_EQ(calls, 2);
  std::vector<double> t;
  page->GetTemperature(t, true);
  EXPECT_EQ(t, (std::vector<double>{50, 80, 90}));
  EXPECT_DOUBLE_EQ(page->minTemperature, 50);
  // A NaN is stored and sorted last, so the order stays defined.
  page->point(0)->setTemperature(std::numeric_limits<double>::quiet_NaN(), true);
  EXPECT_TRUE(std::isnan(page->point(2)->temperature));
}

TEST_F(KeloPageTest, SetterWithSameValueDoesNothing) {
  const auto page = file.AddPage();
  const auto p = page->AddPoint(20, 1, 1000, true);
  page->AddPoint(50, 1, 2000, true);
  const std::vector<double> before = page->coeffs;
  page->SetManualRange(0, 0, 0, 0, 0, 0);
  page->SetAutoRange();
  p->setTemperature(20, true);
  p->setMeasurement(1000, true);
  EXPECT_EQ(page->coeffs, before);
  // A real change with the flag set refits at once. The range follows too, because SetAutoRange
  // ended the manual one: the lowest count goes from 1000 to 1100.
  p->setMeasurement(1100, true);
  EXPECT_NE(page->coeffs, before);
  EXPECT_DOUBLE_EQ(page->minCounts, 1100);
}

TEST_F(KeloPageTest, ReflectedTermsAddToPointRadiance) {
  const auto page = file.AddPage();
  const auto p = page->AddPoint(40, 0.9, 1000, true);
  const double bare = file.CalcRadiance(40, 0.9);
  EXPECT_DOUBLE_EQ(p->radiance, bare);
  p->SetReflectedRadianceConstant(0.5, true);
  EXPECT_DOUBLE_EQ(p->radiance, bare + 0.5);
  p->SetReflectedRadianceCalculate(25, 0.8, true);
  // A surface of emissivity 0.9 reflects 1 - 0.9 = 0.1 of the surroundings, whose own emissivity
  // is 0.8, so the added term is the radiance at 25 with 0.08. It replaces the constant 0.5 and
  // does not add to it.
  EXPECT_DOUBLE_EQ(p->radiance, bare + file.CalcRadiance(25, 0.1 * 0.8));
  p->SetReflectedRadianceNone(true);
  EXPECT_DOUBLE_EQ(p->radiance, bare);
}

TEST_F(KeloPageTest, PointOfVanishedPageIgnoresSetters) {
  std::shared_ptr<Point> orphan;
  {
    auto page = file.AddPage();
    // The point is held from outside, the page only within this block. Since page() is null
    // afterwards, a point does not keep its page alive.
    orphan = page->AddPoint(20, 1, 1000, true);
    file.RemovePage(page);
  }
  EXPECT_EQ(orphan->page(), nullptr);
  const double radiance = orphan->radiance;
  orphan->setTemperature(60, true);
  orphan->setMeasurement(5, true);
  orphan->setEmissivity(0.5, true);
  orphan->setEnabled(false, true);
  orphan->Update(true);
  EXPECT_DOUBLE_EQ(orphan->temperature, 20);
  EXPECT_DOUBLE_EQ(orphan->measurement, 1000);
  EXPECT_TRUE(orphan->enabled);
  // The radiance stays as well: computing it takes the file's response, which the point could
  // reach only through its page.
  EXPECT_DOUBLE_EQ(orphan->radiance, radiance);
}

TEST(KeloPageLifetime, PageOutlivesItsFile) {
  std::shared_ptr<Page> page;
  {
    CKeloFile file;
    file.SetSpectralResponseTophat(3, 5, 0.01);
    page = file.AddPage();
    page->AddPoint(20, 1, 1000, true);
    page->AddPoint(60, 1, 2000, true);
    page->UpdateLookup();
  }
  // Still usable: values stay, fits of its own points still run, nothing reaches the file.
  const double radiance = page->point(1)->radiance;
  // The page notices that its file is gone and reports -1, as a removed page does.
  EXPECT_EQ(page->index(), -1);
  page->point(1)->setMeasurement(2500, true);
  // Without the file there is no response to integrate over, so the radiance keeps its last value,
  // while the range, which needs only the points, follows the new count.
  EXPECT_DOUBLE_EQ(page->point(1)->radiance, radiance);
  EXPECT_DOUBLE_EQ(page->maxCounts, 2500);
  page->AddPoint(40, 1, 1500, true);
  page->Update(true);
  // The steps from 0 to 10 would give 11 rows, but the table cannot be computed without the file,
  // so the 101 rows built earlier remain.
  page->SetLookup(0, 10, 1, 1);
  page->setRbfEnabled(true);
  EXPECT_EQ(page->lookupTemperature.size(), 101u);
  EXPECT_EQ(page->pointCount(), 3u);
}

TEST_F(KeloPageTest, RemovePointOfAnotherPageChangesNothing) {
  const auto a = file.AddPage();
  const auto b = file.AddPage();
  a->AddPoint(20, 1, 1000, true);
  a->AddPoint(50, 1, 2000, true);
  const auto foreign = b->AddPoint(30, 1, 1500, true);
  // The point is looked up in the page's own list; this one belongs to b, so a keeps both of its
  // points.
  a->RemovePoint(foreign);
  EXPECT_EQ(a->pointCount(), 2u);
  a->RemovePointAt(0);
  EXPECT_EQ(a->pointCount(), 1u);
  EXPECT_DOUBLE_EQ(a->point(0)->temperature, 50);
}

TEST_F(KeloPageTest, TrialFitOrders) {
  const auto page = file.AddPage();
  for (double t : {10.0, 30.0, 50.0, 70.0}) page->AddPoint(t, 1, 100 + 20 * t, true);
  std::vector<double> c, line;
  double r2 = -1, lineR2 = -1;
  ASSERT_TRUE(page->CalcCoeffsForOrder(1, line, lineR2));
  EXPECT_GT(lineR2, 0.9);
  for (int order : {-1, -2}) {
    // The background-relative lines are fitted as the plain straight line.
    EXPECT_TRUE(page->CalcCoeffsForOrder(order, c, r2)) << order;
    EXPECT_EQ(c, line);
    EXPECT_EQ(r2, lineR2);
  }
  EXPECT_FALSE(page->CalcCoeffsForOrder(0, c, r2));
  // A refused order still resets r2 to 0, so the value of the previous fit is not left standing.
  EXPECT_EQ(r2, 0);
  EXPECT_TRUE(page->CalcCoeffsForOrder(3, c, r2));
  EXPECT_EQ(c.size(), 4u);
  EXPECT_EQ(page->polyOrder, 1);  // the page itself is not changed
}

TEST_F(KeloPageTest, ReverseCoefficientsThroughOverrides) {
  const auto page = file.AddPage();
  for (double t : {10.0, 30.0, 50.0}) page->AddPoint(t, 1, 100 + 20 * t, true);
  std::vector<double> c;
  // For these orders the two override coefficients are handed back as they are, not inverted.
  for (int order : {1, -1, -2}) {
    page->overrideCoeffsValid = true;
    page->overrideOrder = order;
    page->overrideCoeffs = {0.25, 0.5};
    ASSERT_TRUE(page->GetReverseCoefficients(c));
    EXPECT_EQ(c, (std::vector<double>{0.25, 0.5})) << order;
  }
  // Order 2: the override is sampled at the points and fitted back with polyOrder 1.
  page->overrideOrder = 2;
  // With a zero square term the override is the line y = 1 + 2x, lowest power first. Its inverse
  // is x = -0.5 + 0.5y, which gives the two values expected below.
  page->overrideCoeffs = {1.0, 2.0, 0.0};
  ASSERT_TRUE(page->GetReverseCoefficients(c));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR(c[0], -0.5, 1e-9);
  EXPECT_NEAR(c[1], 0.5, 1e-12);
}

TEST_F(KeloPageTest, LookupTableLengths) {
  struct Case {
    double start, end, increment;
    size_t count;
    double first, last;
  };
  // Steps of 1 from 0 to 100 give 101 rows. A start above the end is swapped, so 50 to 10 becomes
  // 10 to 50 with 41 rows. A step of 50 would give only 3, but the table has at least 10, spread
  // so that both ends are still met.
  for (const Case& c : {Case{0, 100, 1, 101, 0, 100}, Case{50, 10, 1, 41, 10, 50}, Case{0, 100, 50, 10, 0, 100}}) {
    const auto page = file.AddPage();
    page->SetLookup(c.start, c.end, c.increment, 1);
    ASSERT_EQ(page->lookupTemperature.size(), c.count) << c.start << " " << c.end;
    EXPECT_EQ(page->lookupRadiance.size(), c.count);
    EXPECT_DOUBLE_EQ(page->lookupTemperature.front(), c.first);
    EXPECT_DOUBLE_EQ(page->lookupTemperature.back(), c.last);
    EXPECT_DOUBLE_EQ(page->lookupRadiance.back(), file.CalcRadiance(c.last, 1));
  }
}

TEST_F(KeloPageTest, UnusableLookupStepGivesAnEmptyTable) {
  const auto page = file.AddPage();
  // A full table comes first, so the first unusable step shows that old rows are removed and not
  // kept.
  page->UpdateLookup();
  ASSERT_EQ(page->lookupTemperature.size(), 101u);
  // The first three steps never lead to the end. 1e-12 would, but only after 1e14 rows for a span
  // of 100, so it is refused as well.
  for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e-12}) {
    page->SetLookup(0, 100, step, 1);
    EXPECT_TRUE(page->lookupTemperature.empty()) << step;
    EXPECT_TRUE(page->lookupRadiance.empty());
    EXPECT_EQ(page->tempCoeffR2, 0);
  }
}

TEST_F(KeloPageTest, TempPolyOrderClamps) {
  const auto page = file.AddPage();
  page->UpdateLookup();
  page->setTempPolyOrder(0);
  EXPECT_EQ(page->tempPolyOrder, 1);
  EXPECT_EQ(page->tempCoeffs.size(), 2u);
  page->setTempPolyOrder(7);
  EXPECT_EQ(page->tempPolyOrder, 6);
  // As an unsigned number -1 is the largest value, so it is clamped to 6 at the top and not to 1
  // at the bottom.
  page->setTempPolyOrder(static_cast<unsigned>(-1));
  EXPECT_EQ(page->tempPolyOrder, 6);
  // Changing the order refits the existing table and does not drop its rows.
  EXPECT_EQ(page->lookupTemperature.size(), 101u);
}

TEST_F(KeloPageTest, RbfStartValuesStayWhenTheFitCannotRun) {
  const auto page = file.AddPage();  // no lookup table yet
  page->setRbfEnabled(true);
  // The start values follow from the band of 3 to 5, with width 2 and centre 4: 2 * 11910.66 / 4^5
  // = 23.263, and 14388.3 / 4 = 3597.075 for rbfB.
  EXPECT_NEAR(page->rbfR, 2 * 11910.66 / 1024.0, 1e-12);
  EXPECT_NEAR(page->rbfR, 23.263, 1e-3);
  EXPECT_NEAR(page->rbfB, 3597.075, 1e-9);
  EXPECT_EQ(page->rbfF, 1);
  // An R2 of 0 tells that these are start values and not a fitted model.
  EXPECT_EQ(page->rbfR2, 0);
  page->setRbfEnabled(false);
  EXPECT_FALSE(page->rbfEnabled);
  EXPECT_NE(page->rbfR, 0);  // clearing the flag keeps the model
}

TEST_F(KeloPageTest, UpdateRecomputesAfterResponseChange) {
  const auto page = file.AddPage();
  const auto p = page->AddPoint(30, 1, 1000, true);
  page->AddPoint(60, 1, 2000, true);
  // This has to come before the table is read: a new page has no rows, and back() on an empty
  // vector is undefined.
  page->Update(true);
  const double before = p->radiance;
  const double lookupBefore = page->lookupRadiance.back();
  file.SetSpectralResponseTophat(8, 12, 0.001);  // ends with UpdateAllPages
  EXPECT_DOUBLE_EQ(p->radiance, file.CalcRadiance(30, 1));
  EXPECT_NE(p->radiance, before);
  EXPECT_NE(page->lookupRadiance.back(), lookupBefore);
  EXPECT_DOUBLE_EQ(page->minRadiance, p->radiance);
}

TEST_F(KeloPageTest, CopyCarriesEverythingAndSharesImages) {
  const auto source = file.AddPage();
  source->AddPoint(20, 0.95, 1000, true);
  source->AddPoint(70, 0.95, 3000, false);
  source->checkCounts = 1;
  source->checkRadiance = 2;
  source->checkLookup = 3;
  source->checkTemperature = 4;
  source->tags.emplace_back("Lens", "25mm");
  source->tpFact = 0.9;
  source->areaUnits = 3;
  source->UpdateLookup();
  auto image = AllocTypedBuffer(UInt16, 4);
  ASSERT_TRUE(file.AddBackgroundFile(0, 2, 2, image));

  const auto copy = file.AddPage();
  copy->CopyFrom(*source);
  // The copy stays with its own file, and its points are new objects linked to it, so editing them
  // does not touch the source.
  EXPECT_EQ(copy->owner, &file);
  ASSERT_EQ(copy->pointCount(), 2u);
  EXPECT_EQ(copy->point(0)->page(), copy);
  EXPECT_NE(copy->point(0), source->point(0));
  EXPECT_FALSE(copy->point(1)->enabled);
  EXPECT_DOUBLE_EQ(copy->checkCounts, 1);
  EXPECT_DOUBLE_EQ(copy->checkRadiance, 2);
  EXPECT_DOUBLE_EQ(copy->checkLookup, 3);
  EXPECT_DOUBLE_EQ(copy->checkTemperature, 4);
  ASSERT_EQ(copy->tags.size(), 1u);
  EXPECT_EQ(copy->tags[0].value, "25mm");
  ASSERT_EQ(copy->backgroundFiles.size(), 1u);
  // Both pages refer to one buffer, so a change to its pixels would show in both.
  EXPECT_EQ(copy->backgroundFiles[0].data, image);
  EXPECT_EQ(copy->lookupRadiance, source->lookupRadiance);
  EXPECT_EQ(copy->coeffs, source->coeffs);
  EXPECT_EQ(copy->areaUnits, 3);
  EXPECT_DOUBLE_EQ(copy->tpFact, 0.9);

  copy->CopyFrom(*copy);  // copying a page onto itself keeps it whole
  EXPECT_EQ(copy->pointCount(), 2u);
}

TEST_F(KeloPageTest, ClampFitDataBoundsOrdersAndSizesLists) {
  const auto page = file.AddPage();
  page->overrideOrder = 1000;
  page->overrideCoeffs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  page->overrideTempOrder = -7;
  page->overrideTempCoeffs = {1};
  page->ClampFitData();
  // Ten coefficients are cut to the five that the highest order needs.
  EXPECT_EQ(page->overrideOrder, CKeloFile::MaxPolyOrder);
  EXPECT_EQ(page->overrideCoeffs.size(), 5u);
  // A negative override order becomes 0 and its list is emptied, whereas the page's own
  // temperature order does not go below 1.
  EXPECT_EQ(page->overrideTempOrder, 0);
  EXPECT_TRUE(page->overrideTempCoeffs.empty());
  // The page's own lists are sized as well: order 1 gives two zeros and temperature order 6 gives
  // seven values.
  EXPECT_EQ(page->coeffs, (std::vector<double>{0, 0}));
  EXPECT_EQ(page->tempCoeffs.size(), 7u);
}

}  // namespace
}  // namespace zvk
