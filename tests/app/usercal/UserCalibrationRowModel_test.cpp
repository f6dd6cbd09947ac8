// Rows of calibration points: grouping the file's points into rows, adding, editing and
// removing rows through to the file, the pages' point lists, and the stored defaults.

#include "usercal/UserCalibrationMeasurementModel.h"
#include "usercal/UserCalibrationModel.h"
#include "usercal/UserCalibrationPageModel.h"
#include "usercal/UserCalibrationReflectedRadianceModel.h"
#include "usercal/UserCalibrationRowModel.h"

#include "zvk/File.h"
#include "zvk/reduce/CalPack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Model = UserCalibrationModel;
using Row = UserCalibrationRowModel;
using Measurement = UserCalibrationMeasurementModel;
using RR = UserCalibrationReflectedRadianceModel;
using Type = zvk::CKeloFile::EReflectedRadianceType;

// The cast is unchecked, so the list must hold only row models and i must be below rows()->size().
Row* rowAt(const Model& model, int i)
{
    return static_cast<Row*>(model.rows()->at(i));
}

// One calibration point in short form, in the order the page literals below use: temperature,
// emissivity, type, then the three reflected values.
struct SPoint {
    double t, e;
    Type type;
    // Reflected temperature, reflected emissivity and reflected radiance. AddPoint takes the
    // emissivity before the temperature, so loadPages passes re ahead of rt; swapping them would
    // go unnoticed by the compiler, as both are doubles.
    double rt, re, c;
};

class UserCalibrationRowTest : public ::testing::Test {
protected:
    // A calibration of `pages` pages loaded from a file, so that the rows are built.
    void loadPages(const std::vector<std::vector<SPoint>>& pages)
    {
        zvk::CKeloFile cal;
        cal.SetSpectralResponseTophat(3.0, 5.0, 0.01);
        // Raised by 37 for each point and never reset between pages, giving 1037, 1074, 1111 and
        // so on. No two points share a count, so a check on a measurement also tells which point
        // it came from.
        double counts = 1000;
        for (const auto& points : pages) {
            auto page = cal.AddPage();
            for (const SPoint& p : points)
                page->AddPoint(p.t, p.e, counts += 37, p.type, p.re, p.rt, p.c, true);
        }
        const QString path = m_dir.filePath(QStringLiteral("rows.cal"));
        // ASSERT macros return from the function they stand in, which is why this helper has to
        // return void.
        ASSERT_TRUE(cal.Save(zvk::fileSystem(), path.toStdString(), 0));
        ASSERT_TRUE(m_model.load(QUrl::fromLocalFile(path).toString()));
    }

    // Every page's points of every row as (page, index in the page).
    std::vector<std::vector<std::pair<int, int>>> rowPoints() const
    {
        // Turns rows into plain index pairs that can be compared with the script's output. The row
        // order and the order of points within a row are both kept, so a comparison covers them
        // too.
        std::vector<std::vector<std::pair<int, int>>> rows;
        for (int r = 0; r < m_model.rows()->size(); ++r) {
            std::vector<std::pair<int, int>> at;
            for (const auto& point : rowAt(m_model, r)->points()) {
                // list below is a reference into this page, so the page is held in a local for as
                // long as the search runs.
                const auto page = point->page();
                const auto& list = page->points;
                at.emplace_back(page->index(),
                                static_cast<int>(std::find(list.begin(), list.end(), point) - list.begin()));
            }
            rows.push_back(at);
        }
        return rows;
    }

    // Counts the points in the calibration object the model holds in memory, bypassing the row
    // models. This shows whether an edit made through a row got through to the data; nothing is
    // read back from disk.
    size_t filePoints(int page) const { return m_model.cal().page(static_cast<size_t>(page))->pointCount(); }

    // Declared before the model, so it is destroyed after it and the folder outlives the model
    // that loaded from it.
    QTemporaryDir m_dir;
    Model m_model;
};

// The expected grouping is computed by a Python script from the same points instead of being
// written out here, so the rules live in one reference and this test checks agreement with it.
TEST_F(UserCalibrationRowTest, PointsOfDifferentPagesGroupAsPythonGroupsThem)
{
    const Type none = zvk::CKeloFile::ReflectedNone;
    const Type constant = zvk::CKeloFile::ReflectedConstant;
    const Type calc = zvk::CKeloFile::ReflectedCalculate;
    // Many values differ by tiny amounts: 5e-9 and 2e-8 on the constant 0.1, 2e-5 on an
    // emissivity. 20.000008 and 19.999995 are each within 1e-5 of 20 but 1.3e-5 apart, so the
    // result can depend on which point a candidate is compared with. Other points differ only in
    // values their type may not use, such as the radiance 3 against 99 under calc.
    loadPages({
        {{20, 0.99, none, 22, 0.9, 0}, {20, 0.99, none, 22, 0.9, 0}, {20, 0.99, constant, 22, 0.9, 0.1},
         {50, 0.95, none, 22, 0.9, 0}, {80, 0.9, calc, 25, 0.8, 3}},
        {{20.000008, 0.99, none, 22, 0.9, 0}, {20, 0.99, constant, 22, 0.9, 0.1 + 5e-9},
         {20, 0.99, constant, 22, 0.9, 0.1 + 2e-8}, {50, 0.95, calc, 22, 0.9, 7}, {80, 0.9, calc, 25, 0.8, 99},
         {50, 0.95 + 2e-5, none, 22, 0.9, 0}},
        {{19.999995, 0.99, none, 22, 0.9, 0}, {20.000003, 0.99, none, 22, 0.9, 0}, {50, 0.95, calc, 22, 0.9, 1},
         {80, 0.9, calc, 25.00002, 0.8, 3}, {50, 0.95, none, 40, 0.1, 5}},
    });
    // Built from the loaded model and not from the literals above, so the script sees exactly the
    // values the rows were grouped from, with any change made by saving and loading.
    QJsonArray pages;
    for (size_t i = 0; i < m_model.cal().pageCount(); ++i) {
        QJsonArray points;
        for (const auto& p : m_model.cal().page(i)->points)
            points.append(QJsonObject{{"t", p->temperature},
                                      {"e", p->emissivity},
                                      {"type", static_cast<int>(p->reflectedRadianceType)},
                                      {"rt", p->reflectedTemperature},
                                      {"re", p->reflectedEmissivity},
                                      {"c", p->reflectedRadiance}});
        pages.append(points);
    }
    const QString input = m_dir.filePath(QStringLiteral("pages.json"));
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(pages).toJson());
    // Closing flushes the buffered text; the script would otherwise be able to start on an
    // incomplete file.
    file.close();
    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3), {QStringLiteral(ZVK_SOURCE_DIR "/tests/app/usercal/row_reference.py"), input});
    // The exit code and the output are complete only once the process has ended. The wait gives up
    // after 60 seconds.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<std::vector<std::pair<int, int>>> expected;
    // The script prints an array of groups, each an array of [page, index] pairs, the same shape
    // rowPoints() returns.
    for (const QJsonValue& group : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        std::vector<std::pair<int, int>> at;
        for (const QJsonValue& member : group.toArray())
            at.emplace_back(member.toArray()[0].toInt(), member.toArray()[1].toInt());
        expected.push_back(at);
    }
    // Vector equality is strict about order: the same groups in another row order, or the same
    // points in another order within a row, would fail.
    EXPECT_EQ(rowPoints(), expected);
    // The fixture exercises the cases that matter: a group taking two points of one page,
    // a point joining a group on a later page only, and rows of a single point.
    bool takesTwoOfAPage = false;
    bool single = false;
    for (const auto& group : expected) {
        // A missing page starts at 0, so the count equals 2 exactly once, at a group's second
        // point of that page.
        std::map<int, int> perPage;
        for (const auto& [page, index] : group)
            takesTwoOfAPage |= ++perPage[page] == 2;
        single |= group.size() == 1;
    }
    EXPECT_TRUE(takesTwoOfAPage);
    EXPECT_TRUE(single);

    // Every row has one measurement per page, showing the last of its points there.
    for (int r = 0; r < m_model.rows()->size(); ++r) {
        Row* row = rowAt(m_model, r);
        ASSERT_EQ(row->measurements()->size(), 3);
        for (int page = 0; page < 3; ++page) {
            // An empty list must go with a measurement that does not exist, and then no value is
            // compared. Otherwise back() picks the last point, and the distinct counts make sure
            // that no other point could pass in its place.
            const auto on = row->pointsOn(page);
            EXPECT_EQ(row->measurementAt(page)->exists(), !on.empty());
            if (!on.empty())
                EXPECT_EQ(row->measurementAt(page)->value(), on.back()->measurement);
        }
    }
    // The pages' point lists borrow the existing measurements in row order.
    auto* page0 = static_cast<UserCalibrationPageModel*>(m_model.pages()->at(0));
    EXPECT_EQ(page0->points()->size(), 5);
}

TEST_F(UserCalibrationRowTest, AddedEditedAndRemovedRowsReachTheFilePoints)
{
    m_model.create(2);
    // createRow hands ownership to the caller. The row starts detached, with one measurement per
    // page and the default emissivity.
    std::unique_ptr<Row> copy(m_model.createRow());
    EXPECT_TRUE(copy->detached());
    EXPECT_EQ(copy->measurements()->size(), 2);
    EXPECT_DOUBLE_EQ(copy->emissivity(), m_model.defaultEmissivity());
    copy->setTemperature(60.0);
    // Only page 1 gets counts. The measurement for page 0 stays without a value, and that decides
    // below which page receives a point.
    copy->measurementAt(1)->setValue(3000.0);
    copy->measurementAt(1)->setEnabled(true);
    EXPECT_EQ(filePoints(1), 0u);  // a working copy touches no file data

    // A row without a single measurement has nothing to store, so addRow must ignore it. The dirty
    // flag is cleared first, otherwise the check that it stays false would prove nothing.
    std::unique_ptr<Row> empty(m_model.createRow());
    m_model.setDirty(false);
    m_model.addRow(empty.get());
    EXPECT_EQ(m_model.rows()->size(), 0);
    EXPECT_FALSE(m_model.dirty());

    // The unique_ptr still owns copy after this call, so the test goes on with the row it looks up
    // in the model and not with copy.
    m_model.addRow(copy.get());
    ASSERT_EQ(m_model.rows()->size(), 1);
    EXPECT_TRUE(m_model.dirty());
    // Page 0 had no measurement in the copy, so it gets no point; a row does not need one on every
    // page.
    EXPECT_EQ(filePoints(0), 0u);
    ASSERT_EQ(filePoints(1), 1u);
    // Kept through the edits below. Finding the new values through this same handle proves that
    // assign changes the point in place and does not replace it.
    const auto point = m_model.cal().page(1)->point(0);
    EXPECT_DOUBLE_EQ(point->temperature, 60.0);
    EXPECT_DOUBLE_EQ(point->measurement, 3000.0);
    EXPECT_TRUE(point->enabled);
    Row* row = rowAt(m_model, 0);
    EXPECT_FALSE(row->detached());
    EXPECT_DOUBLE_EQ(row->radiance(), point->radiance);

    // Taking over an edited copy: a new measurement on page 0, new counts on page 1, a new
    // emissivity and temperature.
    std::unique_ptr<Row> edit(row->clone());
    // A clone carries the values but no points, so nothing set on it can reach the calibration
    // before assign.
    EXPECT_TRUE(edit->points().empty());
    edit->setTemperature(65.0);
    edit->setEmissivity(0.9);
    // Setting a value is enough to make a missing measurement count as present; setExists(true) is
    // not called, yet assign creates the point on page 0.
    edit->measurementAt(0)->setValue(2500.0);
    edit->measurementAt(1)->setValue(3100.0);
    // Still the old count: the clone's edits take effect only at assign.
    EXPECT_DOUBLE_EQ(point->measurement, 3000.0);
    row->assign(edit.get());
    ASSERT_EQ(filePoints(0), 1u);
    EXPECT_DOUBLE_EQ(m_model.cal().page(0)->point(0)->measurement, 2500.0);
    EXPECT_DOUBLE_EQ(point->measurement, 3100.0);
    EXPECT_DOUBLE_EQ(point->temperature, 65.0);
    EXPECT_DOUBLE_EQ(point->emissivity, 0.9);
    // One point per page now: the new one on page 0 and the old one on page 1.
    EXPECT_EQ(row->points().size(), 2u);

    // A copy with a different number of measurements changes nothing.
    std::unique_ptr<Row> wrong(m_model.createRow());
    // The model has two pages, so a row with one measurement does not fit. assign must then refuse
    // the whole copy, and the temperature of 10 shows whether part of it was taken over.
    wrong->resizeMeasurements(1);
    wrong->setTemperature(10.0);
    row->assign(wrong.get());
    EXPECT_DOUBLE_EQ(row->temperature(), 65.0);

    // Clearing a measurement through a copy removes its point.
    std::unique_ptr<Row> clear(row->clone());
    // Only page 0 is cleared. The row itself stays, as it still has its point on page 1.
    clear->measurementAt(0)->setExists(false);
    row->assign(clear.get());
    EXPECT_EQ(filePoints(0), 0u);
    EXPECT_FALSE(row->measurementAt(0)->exists());

    // Takes the remaining point on page 1 along. The row pointer is not used after this.
    m_model.removeRow(row);
    EXPECT_EQ(m_model.rows()->size(), 0);
    EXPECT_EQ(filePoints(1), 0u);
    // Without rows the answer is false; "all have points" does not hold for an empty list here.
    EXPECT_FALSE(m_model.atLeastOneRowExistsAndAllHavePoints());
}

TEST_F(UserCalibrationRowTest, MeasurementsEditTheirPagePoints)
{
    const Type none = zvk::CKeloFile::ReflectedNone;
    // Page 1 holds two identical points at 20. Both join the row that page 0's point belongs to,
    // which gives a row with more points than pages.
    loadPages({{{20, 1, none, 0, 0, 0}, {60, 1, none, 0, 0, 0}},
               {{20, 1, none, 0, 0, 0}, {20, 1, none, 0, 0, 0}, {60, 1, none, 0, 0, 0}}});
    ASSERT_EQ(m_model.rows()->size(), 2);
    Row* twenty = rowAt(m_model, 0);
    ASSERT_EQ(twenty->points().size(), 3u);  // page 0's point and both of page 1
    EXPECT_TRUE(m_model.atLeastOneRowExistsAndAllHavePoints());

    // Writing the same counts still refits the page and marks the calibration edited.
    m_model.setDirty(false);
    QSignalSpy graphSpy(&m_model, &Model::updateGraph);
    Measurement* m = twenty->measurementAt(0);
    // The value itself is unchanged, so only the act of writing can cause the signal and the dirty
    // flag checked next.
    m->setValue(m->value());
    EXPECT_TRUE(m_model.dirty());
    EXPECT_EQ(graphSpy.count(), 1);

    m->setEnabled(false);
    EXPECT_FALSE(twenty->pointsOn(0).front()->enabled);

    // Clearing exists removes only the first of the row's points on the page.
    twenty->measurementAt(1)->setExists(false);
    EXPECT_EQ(filePoints(1), 2u);
    EXPECT_EQ(twenty->pointsOn(1).size(), 1u);
    // One of the row's points is still on the page, yet setting exists to true adds another, so
    // the page goes from 2 back to 3 points.
    twenty->measurementAt(1)->setExists(true);
    EXPECT_EQ(filePoints(1), 3u);

    // A temperature past the next row's moves the row at once.
    twenty->setTemperature(90.0);
    EXPECT_EQ(m_model.rows()->indexOf(twenty), 1);
    EXPECT_DOUBLE_EQ(twenty->points().front()->temperature, 90.0);
    // A change of emissivity from 1 to 0.5 must not move the row.
    twenty->setEmissivity(0.5);
    EXPECT_EQ(m_model.rows()->indexOf(twenty), 1);

    // Removing a row removes every one of its points.
    const size_t before = filePoints(1);
    const size_t onPage1 = twenty->pointsOn(1).size();
    m_model.removeRow(twenty);
    EXPECT_EQ(filePoints(1), before - onPage1);
    EXPECT_EQ(m_model.rows()->size(), 1);
    m_model.removeAllRows();
    EXPECT_EQ(filePoints(0) + filePoints(1), 0u);
}

TEST_F(UserCalibrationRowTest, RemovingAPageRenumbersEveryRowsMeasurements)
{
    const Type none = zvk::CKeloFile::ReflectedNone;
    // The last page has a point at 40 that the others lack, so the second row has measurements
    // without points on the first two pages and must be renumbered all the same.
    loadPages({{{20, 1, none, 0, 0, 0}}, {{20, 1, none, 0, 0, 0}}, {{20, 1, none, 0, 0, 0}, {40, 1, none, 0, 0, 0}}});
    ASSERT_EQ(m_model.rows()->size(), 2);
    // Belongs to the last of three pages. It has to survive the removal of the middle page as the
    // same object, with its index lowered from 2 to 1.
    Measurement* last = rowAt(m_model, 0)->measurementAt(2);
    QSignalSpy renumbered(last, &Measurement::pageIndexChanged);
    m_model.removePage(1);
    for (int r = 0; r < 2; ++r) {
        Row* row = rowAt(m_model, r);
        ASSERT_EQ(row->measurements()->size(), 2);
        EXPECT_EQ(row->measurementAt(0)->pageIndex(), 0);
        EXPECT_EQ(row->measurementAt(1)->pageIndex(), 1);
    }
    // One removal gives one signal for the index that changed.
    EXPECT_EQ(renumbered.count(), 1);
    EXPECT_EQ(last->pageIndex(), 1);
    // A new page gives every row a measurement for it.
    m_model.addPage();
    // The new measurement is there for editing but does not exist as a point yet.
    EXPECT_EQ(rowAt(m_model, 1)->measurements()->size(), 3);
    EXPECT_FALSE(rowAt(m_model, 1)->measurementAt(2)->exists());
}

TEST_F(UserCalibrationRowTest, DefaultsReachEveryRowAndAreStored)
{
    const Type none = zvk::CKeloFile::ReflectedNone;
    loadPages({{{20, 0.9, none, 0, 0, 0}, {60, 0.95, none, 0, 0, 0}}});
    QSignalSpy first(rowAt(m_model, 0), &Row::emissivityChanged);
    QSignalSpy second(rowAt(m_model, 1), &Row::emissivityChanged);
    // The default is not in use yet, so this alone changes no row. Together with the next call
    // each row signals once, not twice.
    m_model.setDefaultEmissivity(0.9);
    m_model.setUseDefaultEmissivity(true);
    EXPECT_EQ(first.count(), 1);  // also the row that already had it
    EXPECT_EQ(second.count(), 1);
    // The second point had 0.95; switching the default on writes it into the calibration's points,
    // not just into what the rows show.
    EXPECT_DOUBLE_EQ(m_model.cal().page(0)->point(1)->emissivity, 0.9);
    // Editing one row's emissivity now edits the default and so every row.
    rowAt(m_model, 1)->setEmissivity(0.8);
    EXPECT_DOUBLE_EQ(m_model.defaultEmissivity(), 0.8);
    EXPECT_DOUBLE_EQ(rowAt(m_model, 0)->emissivity(), 0.8);
    EXPECT_DOUBLE_EQ(m_model.cal().page(0)->point(0)->emissivity, 0.8);

    // The edits go to a clone, and the default is replaced in one step by passing that clone back.
    std::unique_ptr<RR> reflected(m_model.defaultReflectedRadiance()->clone());
    reflected->setType(RR::Calculate);
    reflected->setTemperature(30.0);
    reflected->setEmissivity(0.7);
    m_model.setUseDefaultReflectedRadiance(true);
    m_model.setDefaultReflectedRadiance(reflected.get());
    // The points were loaded with no reflected radiance, so each value found here comes from the
    // default.
    for (const auto& p : m_model.cal().page(0)->points) {
        EXPECT_EQ(p->reflectedRadianceType, zvk::CKeloFile::ReflectedCalculate);
        EXPECT_DOUBLE_EQ(p->reflectedTemperature, 30.0);
    }
    // The last argument is the row's own emissivity, 0.8 since the edit above: the reflected
    // radiance depends on it as well as on the reflecting surface's 30.0 and 0.7.
    EXPECT_DOUBLE_EQ(rowAt(m_model, 0)->reflectedRadiance()->radiance(),
                     m_model.calcReflectedRadiance(30.0, 0.7, 0.8));

    // The settings store (in this test program's own home folder) keeps the defaults.
    QSettings settings;
    EXPECT_DOUBLE_EQ(settings.value(QStringLiteral("userCalibrationDefaultEmissivity")).toDouble(), 0.8);
    // The type is stored as a bare number, and the new model below reads this 2 back as Calculate.
    // Renumbering the types would change the meaning of settings already stored.
    EXPECT_EQ(settings.value(QStringLiteral("userCalibrationDefaultReflectedRadianceType")).toInt(), 2);
    EXPECT_DOUBLE_EQ(settings.value(QStringLiteral("userCalibrationDefaultReflectedRadianceTemperature")).toDouble(),
                     30.0);
    // A second model picks up the stored defaults in its constructor, with no file loaded.
    Model next;
    EXPECT_DOUBLE_EQ(next.defaultEmissivity(), 0.8);
    EXPECT_EQ(next.defaultReflectedRadiance()->type(), RR::Calculate);
    EXPECT_DOUBLE_EQ(next.defaultReflectedRadiance()->emissivity(), 0.7);
    // The values are restored but the switch is not, although it was turned on above: a new model
    // does not apply its defaults to rows unasked.
    EXPECT_FALSE(next.useDefaultEmissivity());
    // The store outlasts this test, and later models would start from these values.
    settings.clear();
}

TEST(UserCalibrationRadiance, RowRadianceIsByFormulaWithoutPoints)
{
    Model model;
    model.create(1);
    std::unique_ptr<Row> row(model.createRow());
    row->setTemperature(40.0);
    row->setEmissivity(0.9);
    row->reflectedRadiance()->setType(RR::Constant);
    row->reflectedRadiance()->setConstant(0.002);
    // Without points there is no fit to bring the radiance up to date, so it is requested here.
    row->UpdateRadiance();
    // The constant is added as it stands; it is not scaled by the emissivity.
    EXPECT_DOUBLE_EQ(row->radiance(), 0.002 + model.cal().CalcRadiance(40.0, 0.9));
    // The surface reflects 1 - 0.9 = 0.1 of what arrives, so the reflected part is taken at 25
    // with emissivity 0.1 * 0.8 = 0.08. The constant 5 is ignored for this type. 1 - 0.9 is not
    // exactly 0.1 in floating point, so the comparison allows for a few units in the last place.
    EXPECT_DOUBLE_EQ(model.calcRadiance(40, 0.9, RR::Calculate, 25, 0.8, 5),
                     model.cal().CalcRadiance(25, 0.1 * 0.8) + model.cal().CalcRadiance(40, 0.9));
    // With no reflected radiance the three reflected arguments have no effect.
    EXPECT_DOUBLE_EQ(model.calcRadiance(40, 0.9, RR::None, 25, 0.8, 5), model.cal().CalcRadiance(40, 0.9));
}

}  // namespace
