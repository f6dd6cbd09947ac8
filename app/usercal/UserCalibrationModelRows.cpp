// The rows of the calibration model: building them from the file's points, adding,
// placing and removing them, the pages' point lists, and the defaults for new rows.

#include "UserCalibrationModel.h"

#include "UserCalibrationMeasurementModel.h"
#include "UserCalibrationPageModel.h"
#include "UserCalibrationReflectedRadianceModel.h"
#include "UserCalibrationRowModel.h"

#include <QSettings>

#include <algorithm>
#include <map>
#include <vector>

using RRModel = UserCalibrationReflectedRadianceModel;

namespace {

// Shared by readDefaults and setDefaultEmissivity, so the value is read back from where it was
// written.
const QString kDefaultEmissivityKey = QStringLiteral("userCalibrationDefaultEmissivity");

constexpr uint kPointGraphs = 2032;

// Points taken on different pages belong to one row when all three of these agree; their measured
// values play no part.
bool sameSource(const std::shared_ptr<zvk::CKeloFile::SCalPoint>& p, const std::shared_ptr<zvk::CKeloFile::SCalPoint>& q)
{
    return zvk::CKeloFile::SameTemperature(p, q) && zvk::CKeloFile::SameEmissivity(p, q) &&
           zvk::CKeloFile::SameReflectedRadiance(p, q);
}

}  // namespace

// Each current value serves as the fallback, so a missing key changes nothing. The emissivity is
// assigned directly instead of through its setter, which would announce it, could apply it to the
// rows and would write it back to the settings.
void UserCalibrationModel::readDefaults()
{
    QSettings settings;
    m_defaultEmissivity = settings.value(kDefaultEmissivityKey, m_defaultEmissivity).toDouble();
    RRModel* d = m_defaultReflectedRadiance;
    d->setType(static_cast<RRModel::ETYPE>(
        settings.value(QStringLiteral("userCalibrationDefaultReflectedRadianceType"), static_cast<int>(d->type()))
            .toInt()));
    d->setTemperature(
        settings.value(QStringLiteral("userCalibrationDefaultReflectedRadianceTemperature"), d->temperature()).toDouble());
    d->setEmissivity(
        settings.value(QStringLiteral("userCalibrationDefaultReflectedRadianceEmissivity"), d->emissivity()).toDouble());
    d->setConstant(
        settings.value(QStringLiteral("userCalibrationDefaultReflectedRadianceConstant"), d->constant()).toDouble());
}

// Call after the page's points have changed. The lookup range is renewed just for a full refresh,
// which adding and removing rows ask for, and it comes before UpdateRange. An index without a page
// is ignored.
void UserCalibrationModel::refreshPage(int index, bool full)
{
    UserCalibrationPageModel* page = pageModel(index);
    if (!page)
        return;
    emit page->coeffsChanged();
    if (full)
        page->UpdateLookupRange();
    page->UpdateRange();
    emit updateGraph(kPointGraphs, index);
}

double UserCalibrationModel::calcRadiance(double temp, double emissivity, int reflType, double reflTemp,
                                          double reflEmiss, double reflConstant) const
{
    switch (reflType) {
    case RRModel::Constant:
        return reflConstant + m_cal.CalcRadiance(temp, emissivity);
    case RRModel::Calculate:
        // The surface reflects the share it does not emit: with emissivity 0.9 and a reflected
        // emissivity of 1.0, the surroundings are weighted by (1 - 0.9) * 1.0 = 0.1 and added to
        // the target's own radiance.
        return m_cal.CalcRadiance(reflTemp, (1.0 - emissivity) * reflEmiss) + m_cal.CalcRadiance(temp, emissivity);
    default:
        return m_cal.CalcRadiance(temp, emissivity);
    }
}

double UserCalibrationModel::calcReflectedRadiance(double temp, double reflEmissivity, double targetEmissivity) const
{
    // The same reflected term that calcRadiance adds in its Calculate case, on its own: 0.8
    // against a target emissivity of 0.95 gives a weight of 0.04.
    return m_cal.CalcRadiance(temp, reflEmissivity * (1.0 - targetEmissivity));
}

// Points are stored per page, while a row spans pages. Each point not yet used starts a group and
// collects matching points from later pages, so a source measured on pages 0 and 1 becomes one row
// with two points.
void UserCalibrationModel::CreateRows()
{
    // Measurements are emptied before their rows are removed, the same order removeRow keeps.
    emptyRowMeasurements();
    m_rows->removeAll();
    using Point = std::shared_ptr<zvk::CKeloFile::SCalPoint>;
    // Keyed by address, so two points with equal values remain distinct. Looking up an unseen
    // point inserts false.
    std::map<const zvk::CKeloFile::SCalPoint*, bool> taken;
    std::vector<UserCalibrationRowModel::PointList> groups;
    const size_t pages = m_cal.pageCount();
    for (size_t i = 0; i < pages; ++i) {
        const auto page = m_cal.page(i);
        for (size_t j = 0; j < page->pointCount(); ++j) {
            const Point p = page->point(j);
            if (taken[p.get()])
                continue;
            UserCalibrationRowModel::PointList group{p};
            for (size_t k = i + 1; k < pages; ++k) {
                const auto later = m_cal.page(k);
                for (size_t n = 0; n < later->pointCount(); ++n) {
                    const Point q = later->point(n);
                    // Candidates are compared with the group's first point, not with each other.
                    if (!taken[q.get()] && sameSource(p, q)) {
                        group.push_back(q);
                        taken[q.get()] = true;
                    }
                }
            }
            taken[p.get()] = true;
            groups.push_back(std::move(group));
        }
    }
    // The first point stands for its whole group. Groups that tie on all three values keep the
    // order in which they were found.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        const auto& p = *a.front();
        const auto& q = *b.front();
        if (p.temperature != q.temperature)
            return p.temperature < q.temperature;
        if (p.emissivity != q.emissivity)
            return p.emissivity < q.emissivity;
        return p.reflectedRadiance < q.reflectedRadiance;
    });
    for (auto& group : groups)
        m_rows->append(new UserCalibrationRowModel(std::move(group), this));
}

// Refills a page's list with the existing measurements of the rows, in row order. The list borrows
// them from the rows, so they are detached and not owned here.
void UserCalibrationModel::UpdatePoints(UserCalibrationPageModel* page)
{
    if (!page)
        return;
    page->points()->detachAll();
    const int index = page->index();
    for (UserCalibrationRowModel* row : m_rows->toList<UserCalibrationRowModel>()) {
        UserCalibrationMeasurementModel* measurement = row->measurementAt(index);
        if (measurement && measurement->exists())
            page->points()->append(measurement);
    }
}

// Returns a row filled with the defaults and one measurement slot per page. It is not in m_rows
// yet: addRow creates the points.
UserCalibrationRowModel* UserCalibrationModel::createRow()
{
    auto* row = new UserCalibrationRowModel(this);
    row->setEmissivity(m_defaultEmissivity);
    row->reflectedRadiance()->assign(m_defaultReflectedRadiance);
    row->resizeMeasurements(numPages());
    return row;
}

// Uses the given row as a template: its existing measurements become points on their pages, and a
// new row model built from those points joins the list. The passed row itself is not inserted.
void UserCalibrationModel::addRow(UserCalibrationRowModel* row)
{
    if (!row)
        return;
    UserCalibrationRowModel::PointList points;
    const RRModel& r = *row->reflectedRadiance();
    const int count = row->measurements()->size();
    for (int i = 0; i < count; ++i) {
        const UserCalibrationMeasurementModel* m = row->measurementAt(i);
        const auto page = m_cal.page(static_cast<size_t>(m->pageIndex()));
        if (!m->exists() || !page)
            continue;
        points.push_back(page->AddPoint(row->temperature(), row->emissivity(), m->value(),
                                        static_cast<zvk::CKeloFile::EReflectedRadianceType>(r.type()), r.emissivity(),
                                        r.temperature(), r.constant(), m->enabled()));
    }
    // With no point created, the defaults, the row list and the dirty flag stay as they were.
    if (points.empty())
        return;
    // While a shared default is in use, the new row's value becomes that default, and the setter
    // applies it to the rows already listed. This happens before the new row is inserted, which
    // already carries the value.
    if (m_useDefaultEmissivity)
        setDefaultEmissivity(row->emissivity());
    if (m_useDefaultReflectedRadiance)
        setDefaultReflectedRadiance(row->reflectedRadiance());
    sortRow(new UserCalibrationRowModel(std::move(points), this));
    for (int i = 0; i < numPages(); ++i) {
        const UserCalibrationMeasurementModel* m = row->measurementAt(i);
        if (m && m->exists() && m->enabled()) {
            refreshPage(i, true);
            UpdatePoints(pageModel(i));
        }
    }
    CheckAutoGraphs();
    setDirty(true);
    setHasCal(true);
}

// Inserts a new row at its sorted place, or moves a listed one after its values changed. Order is
// by temperature, then emissivity, then reflected radiance; a row equal to others goes behind
// them.
void UserCalibrationModel::sortRow(UserCalibrationRowModel* row)
{
    if (!row)
        return;
    const QList<UserCalibrationRowModel*> rows = m_rows->toList<UserCalibrationRowModel>();
    int target = static_cast<int>(rows.size());
    for (int k = 0; k < rows.size(); ++k) {
        const UserCalibrationRowModel* r = rows[k];
        // The row being placed is not compared with itself.
        if (r == row)
            continue;
        const bool after = r->temperature() > row->temperature() ||
                           (r->temperature() == row->temperature() &&
                            (r->emissivity() > row->emissivity() ||
                             (r->emissivity() == row->emissivity() &&
                              r->reflectedRadiance()->radiance() > row->reflectedRadiance()->radiance())));
        if (after) {
            target = k;
            break;
        }
    }
    const int at = m_rows->indexOf(row);
    if (at < 0) {
        m_rows->insertAt(target, row);
        return;
    }
    // Taking the row out shifts later rows down by one. With 10, 20, 30 and the first changed to
    // 25, the target is 2 (before 30), which becomes 1, giving 20, 25, 30.
    if (target > at)
        --target;
    if (target != at)
        m_rows->move(at, target);
}

// Takes the points off their pages first, then the measurements, then the row. A row that is not
// in the list is ignored.
void UserCalibrationModel::removeRow(UserCalibrationRowModel* row)
{
    if (!row || m_rows->indexOf(row) < 0)
        return;
    for (const auto& point : row->points()) {
        // The page is fetched before the point is removed, and this reference is used for the
        // refresh afterwards.
        const auto page = point->page();
        if (!page)
            continue;
        page->RemovePoint(point);
        refreshPage(page->index(), true);
    }
    row->points().clear();
    // The pages stop borrowing the row's measurements before the row goes.
    row->measurements()->removeAll();
    updateAllPoints();
    m_rows->remove(row);
    setDirty(true);
}

void UserCalibrationModel::removeAllRows()
{
    // Runs backwards so that a removal does not shift the rows still to be visited.
    for (int i = m_rows->size() - 1; i >= 0; --i)
        removeRow(static_cast<UserCalibrationRowModel*>(m_rows->at(i)));
}

bool UserCalibrationModel::atLeastOneRowExistsAndAllHavePoints() const
{
    const QList<UserCalibrationRowModel*> rows = m_rows->toList<UserCalibrationRowModel>();
    // The empty test is needed because all_of is true for an empty range.
    return !rows.isEmpty() &&
           std::all_of(rows.begin(), rows.end(), [](const UserCalibrationRowModel* r) { return !r->points().empty(); });
}

// While the default is in use, a new value is applied to the rows at once. The value is saved to
// the settings whether or not it is in use.
void UserCalibrationModel::setDefaultEmissivity(double emissivity)
{
    if (m_defaultEmissivity == emissivity)
        return;
    m_defaultEmissivity = emissivity;
    emit defaultEmissivityChanged();
    if (m_useDefaultEmissivity)
        ApplyDefaultEmissivity(emissivity);
    m_defaultReflectedRadiance->UpdateRadiance();
    QSettings().setValue(kDefaultEmissivityKey, emissivity);
}

// Switching on overwrites the emissivity of the listed rows with the default. Switching off does
// not bring their earlier values back.
void UserCalibrationModel::setUseDefaultEmissivity(bool use)
{
    if (m_useDefaultEmissivity == use)
        return;
    m_useDefaultEmissivity = use;
    emit useDefaultEmissivityChanged();
    if (use)
        ApplyDefaultEmissivity(m_defaultEmissivity);
}

// The order carries the change through: rows first, then the pages' calculations, then the row
// radiances, and last the page refresh that sends the signals.
void UserCalibrationModel::ApplyDefaultEmissivity(double emissivity)
{
    const QList<UserCalibrationRowModel*> rows = m_rows->toList<UserCalibrationRowModel>();
    for (UserCalibrationRowModel* row : rows)
        row->applyEmissivity(emissivity);
    for (size_t i = 0; i < m_cal.pageCount(); ++i)
        m_cal.page(i)->Update(false);
    for (UserCalibrationRowModel* row : rows)
        row->UpdateRadiance();
    for (int i = 0; i < numPages(); ++i)
        refreshPage(i, false);
    setDirty(true);
}

void UserCalibrationModel::setDefaultReflectedRadiance(UserCalibrationReflectedRadianceModel* value)
{
    // applyDefault both copies the value and tells whether to go on, so the rows are rewritten
    // only if it returns true and the default is in use.
    if (value && m_defaultReflectedRadiance->applyDefault(value) && m_useDefaultReflectedRadiance)
        ApplyDefaultReflectedRadiance(value);
}

void UserCalibrationModel::setUseDefaultReflectedRadiance(bool use)
{
    if (m_useDefaultReflectedRadiance == use)
        return;
    m_useDefaultReflectedRadiance = use;
    emit useDefaultReflectedRadianceChanged();
    if (use)
        ApplyDefaultReflectedRadiance(m_defaultReflectedRadiance);
}

// Follows the same order as ApplyDefaultEmissivity. Both the row's model and its stored points
// take the value; updating just the model would leave the pages calculating from the old one.
void UserCalibrationModel::ApplyDefaultReflectedRadiance(UserCalibrationReflectedRadianceModel* value)
{
    if (!value)
        return;
    const QList<UserCalibrationRowModel*> rows = m_rows->toList<UserCalibrationRowModel>();
    for (UserCalibrationRowModel* row : rows) {
        row->reflectedRadiance()->applyDefault(value);
        for (const auto& point : row->points())
            value->writeTo(*point, false);
    }
    for (size_t i = 0; i < m_cal.pageCount(); ++i)
        m_cal.page(i)->Update(false);
    for (UserCalibrationRowModel* row : rows)
        row->UpdateRadiance();
    for (int i = 0; i < numPages(); ++i)
        refreshPage(i, false);
    setDirty(true);
}
