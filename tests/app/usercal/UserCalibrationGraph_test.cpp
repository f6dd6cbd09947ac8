// Calibration curves and graphs: item data against python, the refresh flags, the axes a
// graph assigns and swaps, the items it offers, its colours and its CSV export.

#include "usercal/UserCalibrationGraph.h"
#include "usercal/UserCalibrationGraphItem.h"
#include "usercal/UserCalibrationMeasurementModel.h"
#include "usercal/UserCalibrationModel.h"
#include "usercal/UserCalibrationPageModel.h"
#include "usercal/UserCalibrationRowModel.h"

#include "plots/GraphView.h"
#include "plots/GraphViewItem.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Item = UserCalibrationGraphItem;
using Graph = UserCalibrationGraph;

// Checks calibration curves and the graphs that collect them against values computed by a python
// script. Requests and answers travel as JSON, and a fixture with a two-page calibration builds
// points, items and graphs for the tests. An item's samples come from its calibration, type and
// index when its data is updated, and a graph derives its axes and the items it offers from what
// it already holds. Items and graphs refer to a calibration they do not own, so the last test
// destroys it first.
QJsonArray toJson(const QList<double>& values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// What tests/app/usercal/graph_reference.py answers to `request`.
QJsonObject pythonReference(const QJsonObject& request)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("request.json"));
    QFile file(input);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(request).toJson());
    // Closing writes out what is still buffered; the script could otherwise read a request cut
    // short.
    file.close();
    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3),
                 {QStringLiteral(ZVK_SOURCE_DIR "/tests/app/usercal/graph_reference.py"), input});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is not JSON becomes an empty object. Callers therefore check the size of an
    // array before they index it.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

class UserCalibrationGraphTest : public ::testing::Test {
protected:
    // Two pages, so a test can measure on page 0 and use page 1 as the one without points.
    void SetUp() override { m_model.create(2); }

    // A row measured on page `page` (enabled) at a temperature with counts.
    void addPoint(int page, double temperature, double counts)
    {
        // The row is freed when this helper returns, so tests reach its point through the
        // calibration and not through the row.
        std::unique_ptr<UserCalibrationRowModel> row(m_model.createRow());
        row->setTemperature(temperature);
        row->measurementAt(page)->setValue(counts);
        row->measurementAt(page)->setEnabled(true);
        m_model.addRow(row.get());
    }

    // The caller owns the graph. It does not enter the model's own list of graphs, which the tests
    // count separately.
    std::unique_ptr<Graph> newGraph() { return std::unique_ptr<Graph>(m_model.createGraph()); }

    std::unique_ptr<Item> newItem(Item::EITEM_TYPE type, int index = 0)
    {
        // Calibration, type and index are set before updateData, which computes the samples from
        // them. A test that changes the item afterwards has to call updateData again, as the
        // Planck test does for its temperature and emissivity.
        auto item = std::make_unique<Item>();
        item->setCal(&m_model);
        item->setType(type);
        item->setIndex(index);
        item->updateData();
        return item;
    }

    UserCalibrationModel m_model;
};

// The curve is compared at the x values the item chose itself, which are sent along with the
// request. Both bounds are relative to y, so they stay meaningful for very small radiances: 1e-9
// against one reference and 1e-4 against the other.
TEST_F(UserCalibrationGraphTest, PlanckCurvesAgreeWithPythonAndWithThePhysicalConstants)
{
    m_model.setSpectralResponseTophat(8.0, 12.0, 0.01);
    auto item = newItem(Item::TYPE_PLANCK);
    item->setTemperature(1000.0);
    item->setEmissivity(0.9);
    item->updateData();
    ASSERT_EQ(item->xValues().size(), item->yValues().size());
    // Keeps the comparison from passing on a curve with hardly any samples.
    ASSERT_GT(item->xValues().size(), 100);
    const QJsonObject reference =
        pythonReference({{"planck", QJsonObject{{"x", toJson(item->xValues())}, {"t", 1000.0}, {"e", 0.9}}}});
    const QJsonArray part = reference["part"].toArray();
    const QJsonArray scipy = reference["scipy"].toArray();
    ASSERT_EQ(part.size(), item->yValues().size());
    for (int i = 0; i < part.size(); ++i) {
        const double y = item->yValues()[i];
        EXPECT_NEAR(y, part[i].toDouble(), 1e-9 * y) << i;
        EXPECT_NEAR(y, scipy[i].toDouble(), 1e-4 * y) << i;
    }
}

TEST_F(UserCalibrationGraphTest, FittedCountsCurvesHaveThousandSamplesOfThePolynomial)
{
    // The first enabled point has the larger counts: the axis still runs upwards.
    addPoint(0, 80, 4000);
    addPoint(0, 20, 1200);
    addPoint(0, 50, 2400);
    auto page = m_model.cal().page(0);
    // The fit is computed from the measured points, so the first one must have arrived with its
    // counts.
    ASSERT_GT(page->point(0)->measurement, 0);
    auto fit = newItem(Item::TYPE_COUNTS_VS_RADIANCE_FIT);
    // The axis spans the smallest to the largest enabled count, 1200 to 4000, whatever order the
    // points were added in.
    ASSERT_EQ(fit->xValues().size(), 1000);
    EXPECT_DOUBLE_EQ(fit->xValues().front(), 1200.0);
    EXPECT_DOUBLE_EQ(fit->xValues().back(), 4000.0);
    std::vector<double> coeffs;
    // The reference evaluates the calibration's own coefficients. This checks how the curve is
    // sampled and evaluated, not how good the fit is.
    m_model.cal().GetCoefficients(0, coeffs);
    const QJsonArray reference = pythonReference({{"polyval", QJsonObject{{"x", toJson(fit->xValues())},
                                                                          {"c", QJsonArray::fromVariantList([&] {
                                                                               // fromVariantList takes a QVariantList, so the
                                                                               // coefficients are copied over one by one in their
                                                                               // order.
                                                                               QVariantList l;
                                                                               for (double c : coeffs)
                                                                                   l.append(c);
                                                                               return l;
                                                                           }())}}}})
                                     .value(QStringLiteral("polyval"))
                                     .toArray();
    ASSERT_EQ(reference.size(), 1000);
    for (int i = 0; i < 1000; ++i)
        EXPECT_NEAR(fit->yValues()[i], reference[i].toDouble(), 1e-12 * std::abs(reference[i].toDouble())) << i;

    // The other page has no enabled point: its point and fit curves are empty, its table
    // curve is not.
    m_model.cal().page(1)->SetLookup(0.0, 100.0, 1.0, 1.0);
    auto empty = newItem(Item::TYPE_COUNTS_VS_TEMPERATURE_FIT, 1);
    EXPECT_TRUE(empty->xValues().isEmpty());
    EXPECT_TRUE(newItem(Item::TYPE_COUNTS_VS_RADIANCE, 1)->xValues().isEmpty());
    // Unlike the two curves above, this one has samples without a measured point, with just the
    // lookup range set.
    EXPECT_FALSE(newItem(Item::TYPE_RADIANCE_VS_TEMPERATURE, 1)->xValues().isEmpty());
    EXPECT_EQ(newItem(Item::TYPE_COUNTS_VS_TEMPERATURE_LOOKUP, 0)->xValues().size(), 1000);
}

TEST_F(UserCalibrationGraphTest, AtmosphereCurvesAreFlatWhileSwitchedOff)
{
    auto total = newItem(Item::TYPE_MODTRAN_TOTAL_TRANS);
    auto path = newItem(Item::TYPE_MODTRAN_PATH_TERMAL);
    // An empty curve would let the loops below pass without checking a value.
    ASSERT_FALSE(total->yValues().isEmpty());
    // Switched off means neutral: a transmission of 1 takes nothing away and a path radiance of 0
    // adds nothing. The comparison is exact because no rounding is expected.
    for (double y : total->yValues())
        EXPECT_EQ(y, 1.0);
    for (double y : path->yValues())
        EXPECT_EQ(y, 0.0);
    // The atmosphere curve has as many samples as the spectral response.
    EXPECT_EQ(total->xValues().size(), newItem(Item::TYPE_SPECTRAL_RESPONSE)->xValues().size());
}

// Whether an item is refreshed depends on its type, the change flags and, for items of a page, the
// page. The second half checks the names, titles and formats that are built from an item's type
// and values.
TEST(UserCalibrationGraphItem, RefreshFlagsSelectTheItemsTheyConcern)
{
    struct SCase {
        Item::EITEM_TYPE type;
        int index;
        uint flags;
        // -1 goes with the types that belong to no page. For the others it is compared with the
        // item's index.
        int page;
        bool refreshed;
    };
    // Neighbouring rows narrow down which bits matter. RADIANCE_VS_TEMPERATURE ignores 0x480 but
    // reacts to 0x780, so the difference lies in the added bits 0x300. COUNTS_VS_RADIANCE ignores
    // 0x1A0 but reacts to 0x7F0, which leaves 0x650. With index 1 it also ignores 0x7F0 when page
    // 0 is the one that changed.
    const SCase cases[] = {
        {Item::TYPE_PLANCK, 0, 0x1, -1, true},
        {Item::TYPE_PLANCK, 0, 0x8, -1, false},
        {Item::TYPE_PLANCK_FINAL, 0, 0x8, -1, true},
        {Item::TYPE_SPECTRAL_RESPONSE_FINAL, 0, 0x8, -1, true},
        {Item::TYPE_SPECTRAL_RESPONSE_FINAL, 0, 0x4, -1, false},
        {Item::TYPE_ADDITIONAL_SPECTRAL_RESPONSE, 0, 0x8, -1, false},
        {Item::TYPE_MODTRAN_PATH_TERMAL, 0, 0x4, -1, true},
        {Item::TYPE_MODTRAN_PATH_TERMAL, 0, 0x2, -1, false},
        {Item::TYPE_MODTRAN_TOTAL_TRANS, 0, 0x6, -1, true},
        {Item::TYPE_COUNTS_VS_RADIANCE, 1, 0x7F0, 1, true},
        {Item::TYPE_COUNTS_VS_RADIANCE, 1, 0x7F0, 0, false},
        {Item::TYPE_COUNTS_VS_RADIANCE, 1, 0x1A0, 1, false},
        {Item::TYPE_COUNTS_VS_RADIANCE_FIT, 0, 0x1A0, 0, true},
        {Item::TYPE_COUNTS_VS_TEMPERATURE_FIT, 0, 0x1A0, 0, true},
        {Item::TYPE_COUNTS_VS_TEMPERATURE_LOOKUP, 0, 0x1A0, 0, true},
        {Item::TYPE_RADIANCE_VS_TEMPERATURE_FIT, 0, 0x480, 0, true},
        {Item::TYPE_RADIANCE_VS_TEMPERATURE, 0, 0x480, 0, false},
        {Item::TYPE_RADIANCE_VS_TEMPERATURE, 0, 0x780, 0, true},
        {Item::TYPE_COUNTS_VS_TEMPERATURE, 0, 0x780, 0, false},
    };
    // The items get no calibration, so the answer must come from type and index alone.
    for (const SCase& c : cases) {
        Item item;
        item.setType(c.type);
        item.setIndex(c.index);
        EXPECT_EQ(item.concernedBy(c.flags, c.page), c.refreshed) << c.type << " flags " << c.flags << " page " << c.page;
    }
    Item planck;
    // A new item is a Planck curve at 30 degrees with emissivity 1. Its name shows the temperature
    // with one decimal and the emissivity with two.
    EXPECT_EQ(planck.defaultName(), QStringLiteral("Planck (30.0C 1.00)"));
    planck.setType(Item::TYPE_PLANCK_FINAL);
    planck.setTemperature(-5.0);
    planck.setEmissivity(0.95);
    EXPECT_EQ(planck.defaultName(), QStringLiteral("Planck (Final -5.0C 0.95)"));
    EXPECT_EQ(Item::GetAxisTitle(Item::AXIS_MICRONS), QStringLiteral("Wavelength  (μm)"));
    EXPECT_EQ(Item::GetAxisFormat(Item::AXIS_RADIANCE), QStringLiteral("%0.4:2e"));
    EXPECT_EQ(Item::GetAxisFormat(Item::AXIS_UNDEFINED), QStringLiteral("I am error"));
}

// The first item's unit takes the left axis and a second unit the right one. Items added later
// join the side that already has their unit.
TEST_F(UserCalibrationGraphTest, AxesFollowTheItemsAndKeepTheirSidesAfterASwap)
{
    struct SCase {
        const char* name;
        std::vector<Item::EITEM_TYPE> added;
        bool swapAfterFirstTwo;
        Item::EAXIS_TYPE x, left, right;
    };
    // In the last case the response puts normalized on the left and Planck puts radiance on the
    // right. The swap exchanges them, and the transmission, normalized again, must join the right
    // side without undoing the swap.
    const SCase cases[] = {
        {"response alone", {Item::TYPE_SPECTRAL_RESPONSE}, false, Item::AXIS_MICRONS, Item::AXIS_NORMALIZED,
         Item::AXIS_UNDEFINED},
        {"radiance then normalized", {Item::TYPE_MODTRAN_PATH_TERMAL, Item::TYPE_SPECTRAL_RESPONSE}, false,
         Item::AXIS_MICRONS, Item::AXIS_RADIANCE, Item::AXIS_NORMALIZED},
        {"normalized, radiance, swapped, then normalized", {Item::TYPE_SPECTRAL_RESPONSE, Item::TYPE_PLANCK,
         Item::TYPE_MODTRAN_TOTAL_TRANS}, true, Item::AXIS_MICRONS, Item::AXIS_RADIANCE, Item::AXIS_NORMALIZED},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto graph = newGraph();
        for (size_t i = 0; i < c.added.size(); ++i) {
            // Planck curves are added by a call of their own because they need a temperature and
            // an emissivity.
            if (c.added[i] == Item::TYPE_PLANCK)
                graph->addItemPlanck(false, 30.0, 1.0);
            else
                graph->addItemByType(c.added[i]);
            // Index 1 is the second item, so the swap comes before the third is added.
            if (c.swapAfterFirstTwo && i == 1)
                graph->swapYAxis();
        }
        EXPECT_EQ(graph->items()->size(), static_cast<int>(c.added.size()));
        EXPECT_EQ(graph->xAxisType(), c.x);
        EXPECT_EQ(graph->yAxisLeftType(), c.left);
        EXPECT_EQ(graph->yAxisRightType(), c.right);
    }

    // Removing the first item moves the remaining unit to the left.
    auto graph = newGraph();
    graph->addItemByType(Item::TYPE_MODTRAN_PATH_TERMAL);
    graph->addItemByType(Item::TYPE_SPECTRAL_RESPONSE);
    // Item 0 is the radiance curve. With it gone, just the normalized unit is left.
    graph->removeItem(graph->itemAt(0));
    EXPECT_EQ(graph->yAxisLeftType(), Item::AXIS_NORMALIZED);
    EXPECT_EQ(graph->yAxisRightType(), Item::AXIS_UNDEFINED);
    // Only microns-based items remain on offer, and no counts item.
    for (const Item* item : graph->availableItems()->toList<Item>())
        EXPECT_EQ(item->xAxisType(), Item::AXIS_MICRONS) << item->type();
    // The items of a graph share one x axis. While it shows microns, a curve over radiance cannot
    // be added but a Planck curve can.
    EXPECT_FALSE(graph->canAddItem(Item::TYPE_COUNTS_VS_RADIANCE));
    EXPECT_TRUE(graph->canAddPlanckItem());
}

TEST_F(UserCalibrationGraphTest, PageItemsAreOfferedForAPresetWithEnoughPoints)
{
    auto graph = newGraph();
    auto offered = [&](Item::EITEM_TYPE type, int index) {
        for (const Item* item : graph->availableItems()->toList<Item>())
            if (item->type() == type && item->index() == index)
                return true;
        return false;
    };
    // Without points the page's curve is not on offer, while the spectral response, which needs
    // none, is.
    EXPECT_FALSE(offered(Item::TYPE_COUNTS_VS_RADIANCE, 0));
    EXPECT_TRUE(offered(Item::TYPE_SPECTRAL_RESPONSE, 0));
    addPoint(0, 20, 1000);
    addPoint(0, 60, 3000);
    // The filter goes to page 1 and back, so the offer checked next has been through two page
    // changes.
    graph->setFilterPage(1);
    graph->setFilterPage(0);
    EXPECT_TRUE(offered(Item::TYPE_COUNTS_VS_RADIANCE, 0));
    EXPECT_FALSE(offered(Item::TYPE_COUNTS_VS_RADIANCE, 1));
    // Sorted by type, then index.
    const QList<Item*> list = graph->availableItems()->toList<Item>();
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1]->type(), list[i]->type());

    // The preset got its default graph once it had enough points, and only once.
    ASSERT_EQ(m_model.graphs()->size(), 1);
    auto* autoGraph = static_cast<Graph*>(m_model.graphs()->at(0));
    EXPECT_EQ(autoGraph->name(), QStringLiteral("Cal Curve PS0"));
    EXPECT_EQ(autoGraph->items()->size(), 2);
    EXPECT_EQ(m_model.graphs()->data(m_model.graphs()->index(0), UserCalibrationGraphListModel::NameRole).toString(),
              QStringLiteral("Cal Curve PS0"));
    // The user may delete the default graph. A further point on the same page must not bring it
    // back.
    m_model.graphs()->removeAt(0);
    addPoint(0, 90, 4000);
    EXPECT_EQ(m_model.graphs()->size(), 0);
    // The number starts at 1 although this test already holds a graph, since that one is not in
    // the model's list.
    EXPECT_EQ(newGraph()->name(), QStringLiteral("Graph 1"));

    // Moving items changes only the move flags.
    graph->addItemByTypeAndIndex(Item::TYPE_COUNTS_VS_RADIANCE, 0);
    graph->addItemByTypeAndIndex(Item::TYPE_COUNTS_VS_RADIANCE_FIT, 0);
    Item* first = graph->itemAt(0);
    EXPECT_FALSE(first->canMoveUp());
    EXPECT_TRUE(first->canMoveDown());
    // Moving the first item up or the last one down leaves the order as it is.
    graph->moveItemUp(first);
    EXPECT_EQ(graph->itemAt(0), first);
    graph->moveItemDown(first);
    EXPECT_EQ(graph->itemAt(1), first);
    EXPECT_TRUE(first->canMoveUp());
    graph->moveItemDown(first);
    EXPECT_EQ(graph->itemAt(1), first);
}

TEST_F(UserCalibrationGraphTest, ColourTableMatchesPythonAndWraps)
{
    const QJsonArray colors = pythonReference({{"colors", true}}).value(QStringLiteral("colors")).toArray();
    // The loop below indexes the reference up to this size.
    ASSERT_EQ(colors.size(), Graph::kColorTableSize);
    for (int n = 0; n < Graph::kColorTableSize; ++n)
        EXPECT_EQ(Graph::tableColor(n).name(), colors[n].toString()) << n;
    // The table wraps in both directions. Entry 110 is entry 0 again, and -1 is entry 109,
    // although -1 % 110 is -1 in C++, so a plain remainder would not do for negative numbers.
    EXPECT_EQ(Graph::tableColor(8), QColor(0, 234, 0));
    EXPECT_EQ(Graph::tableColor(109), QColor(3, 0, 0));
    EXPECT_EQ(Graph::tableColor(110), Graph::tableColor(0));
    EXPECT_EQ(Graph::tableColor(-1), Graph::tableColor(109));

    // A view of nine items without the safe palette draws the ninth in entry 8.
    auto graph = newGraph();
    graph->setUseColorBlindSafePalette(false);
    // Nine curves from 20 to 28 degrees. The ninth has index 8, whose table colour was checked
    // above.
    for (int i = 0; i < 9; ++i)
        graph->addItemPlanck(false, 20.0 + i, 1.0);
    GraphView view;
    graph->configureGraphView(&view);
    ASSERT_EQ(view.items()->size(), 9);
    EXPECT_EQ(static_cast<GraphViewItem*>(view.items()->at(8))->color(), QColor(0, 234, 0));
}

TEST_F(UserCalibrationGraphTest, CsvHasAColumnPairPerItemReadByPythonsCsv)
{
    m_model.setSpectralResponseTophat(3.0, 5.0, 0.5);  // 5 samples
    auto graph = newGraph();
    graph->addItemPlanck(false, 30.0, 1.0);
    graph->addItemByType(Item::TYPE_SPECTRAL_RESPONSE);
    Item* response = graph->itemAt(1);
    ASSERT_EQ(response->name(), QStringLiteral("Spectral Response"));
    // A shorter item with a name that needs quoting.
    graph->addItemPlanck(true, 40.0, 1.0);
    Item* shorter = graph->itemAt(2);
    // The comma and the quotes force the export to quote this cell and double the quotes inside
    // it. Python's reader has to give back the plain name.
    shorter->setName(QStringLiteral("Final, \"hot\""));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("graph.csv"));
    ASSERT_TRUE(graph->exportToCsv(QUrl::fromLocalFile(path)));
    const QJsonObject reference = pythonReference({{"csv", path}});
    // Lines end with a bare newline on any platform.
    EXPECT_FALSE(reference["carriageReturn"].toBool());
    const QJsonArray rows = reference["rows"].toArray();
    // One header row, then as many rows as the first item has samples. No other item here is
    // longer.
    ASSERT_EQ(rows.size(), 1 + graph->itemAt(0)->xValues().size());
    const QJsonArray header = rows[0].toArray();
    // Three items with an x and a y column each.
    ASSERT_EQ(header.size(), 6);
    EXPECT_EQ(header[0].toString(), QStringLiteral("Wavelength  (μm)"));
    // The y column is headed by the item's name followed by its axis title in brackets. The
    // normalized response has no unit to show, so its name stands alone.
    EXPECT_EQ(header[1].toString(), QStringLiteral("Planck (30.0C 1.00)[In-band Radiance  (W/sr/cm²)]"));
    EXPECT_EQ(header[3].toString(), QStringLiteral("Spectral Response"));
    EXPECT_EQ(header[5].toString(), QStringLiteral("Final, \"hot\"[In-band Radiance  (W/sr/cm²)]"));
    for (int i = 1; i < rows.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        ASSERT_EQ(row.size(), 6) << i;
        // Item k fills columns 2k and 2k + 1, so the response is found in columns 2 and 3. Row 0
        // is the header, which is why row i holds sample i - 1.
        for (int k = 0; k < 2; ++k) {
            const Item* item = graph->itemAt(k);
            // Values are compared as text: %g writes at most six significant digits, so the file
            // holds rounded numbers.
            EXPECT_EQ(row[2 * k].toString(), QString::asprintf("%g", item->xValues()[i - 1])) << i;
            EXPECT_EQ(row[2 * k + 1].toString(), QString::asprintf("%g", item->yValues()[i - 1])) << i;
        }
    }

    // Past a shorter item's end its cells are empty.
    graph->removeAllItems();
    graph->addItemByType(Item::TYPE_SPECTRAL_RESPONSE);
    graph->setCal(nullptr);  // an item without a calibration has no samples at all
    graph->addItemPlanck(false, 30.0, 1.0);
    // The response still has the samples it got before the calibration was taken away, so the two
    // items differ in length.
    ASSERT_LT(graph->itemAt(1)->xValues().size(), graph->itemAt(0)->xValues().size());
    ASSERT_TRUE(graph->exportToCsv(QUrl::fromLocalFile(path)));
    const QJsonArray uneven = pythonReference({{"csv", path}})["rows"].toArray();
    const QJsonArray last = uneven.last().toArray();
    EXPECT_FALSE(last[0].toString().isEmpty());
    EXPECT_TRUE(last[2].toString().isEmpty());
    EXPECT_TRUE(last[3].toString().isEmpty());

    // An empty graph writes its header only; an unwritable place fails.
    graph->removeAllItems();
    ASSERT_TRUE(graph->exportToCsv(QUrl::fromLocalFile(path)));
    EXPECT_EQ(pythonReference({{"csv", path}})["rows"].toArray().size(), 1);
    // The export does not create missing folders; it reports failure instead.
    EXPECT_FALSE(graph->exportToCsv(QUrl::fromLocalFile(dir.filePath(QStringLiteral("no/such/dir/g.csv")))));
}

// Here the graph outlives the model it came from. It and its items must drop their calibration
// when that goes, or updating them would read freed memory.
TEST(UserCalibrationGraphLifetime, AGraphKeptPastItsCalibrationStaysUsable)
{
    auto graph = std::make_unique<Graph>();
    {
        UserCalibrationModel model;
        model.create(1);
        // The tester checks the list model's signals and indexes on each change and ends the
        // program at the first violation.
        QAbstractItemModelTester tester(model.graphs(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        graph.reset(model.createGraph());
        graph->addItemByType(Item::TYPE_SPECTRAL_RESPONSE);
        ASSERT_EQ(graph->items()->size(), 1);
        // A clone goes into the model's list, so the graph under test stays owned by the pointer
        // outside the block.
        model.graphs()->append(graph->clone());
        // The object itself comes through ItemRole. The display role stays empty, so a view has to
        // ask for the name role.
        EXPECT_NE(model.graphs()->data(model.graphs()->index(0), ObjectListModel::ItemRole).value<QObject*>(), nullptr);
        EXPECT_FALSE(model.graphs()->data(model.graphs()->index(0), Qt::DisplayRole).isValid());
    }
    // The calibration went first, as a graph QML still holds may see it go.
    EXPECT_EQ(graph->cal(), nullptr);
    EXPECT_EQ(graph->itemAt(0)->cal(), nullptr);
    // Updating without a calibration is allowed and leaves the curves empty instead of keeping old
    // samples.
    graph->updateData();
    EXPECT_TRUE(graph->itemAt(0)->xValues().isEmpty());
    EXPECT_FALSE(graph->canAddItem(Item::TYPE_SPECTRAL_RESPONSE));
}

}  // namespace
