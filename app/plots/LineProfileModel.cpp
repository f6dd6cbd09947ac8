/*
 * Manages the curves of one line-profile plot and derives from them what its axes show: the unit
 * and temperature type of each y axis, the shared length unit and the conflict flags. `addPlot`
 * subscribes to the document and ROI, and each way of removing curves ends in `plotsRemoved`,
 * which works the derived state out again. Results pass through `lineProfileUpdated` to the items,
 * whose changes of length validity come back by signal and refresh the length conflict.
 */
#include "plots/LineProfileModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

LineProfileModel::LineProfileModel(QObject* parent) : PlotListModel(parent) {}

LineProfileModel::~LineProfileModel() = default;

// Listed in the order of `ELENGTH_UNIT`, since `setLengthUnitIndex` casts the index to that enum.
QStringList LineProfileModel::lengthUnitStrings()
{
    return {tr("Pixel"), tr("Length (m)"), tr("Length (cm)"), tr("Length (ft)"), tr("Length (in)")};
}

// These connections are not unique ones: connecting a document twice would run every slot twice
// per signal. Callers therefore connect only for a document's first curve and disconnect after its
// last.
void LineProfileModel::connectDocument(DocumentModel* doc, bool on)
{
    if (!doc)
        return;
    if (on) {
        connect(doc, &DocumentModel::lineProfileUpdated, this, &LineProfileModel::lineProfileUpdated);
        connect(doc, &DocumentModel::closed, this, &LineProfileModel::documentClosed);
        connect(doc, &DocumentModel::unitChanged, this, &LineProfileModel::unitChangedDocument);
    } else {
        disconnect(doc, &DocumentModel::lineProfileUpdated, this, &LineProfileModel::lineProfileUpdated);
        disconnect(doc, &DocumentModel::closed, this, &LineProfileModel::documentClosed);
        disconnect(doc, &DocumentModel::unitChanged, this, &LineProfileModel::unitChangedDocument);
    }
}

LineProfileItemModel* LineProfileModel::addPlot(DocumentModel* doc, RoiModel* roi, int profileType, int profileStat)
{
    if (!doc || !roi)
        return nullptr;
    const auto type = profileType != 0 ? LineProfileItemModel::TYPE_VERT : LineProfileItemModel::TYPE_HORZ;
    // The cast to unsigned tests both ends at once: -1 becomes a huge number, fails the comparison
    // with 4 and falls back to the mean.
    const auto stat = unsigned(profileStat) <= LineProfileItemModel::STAT_STD_DEV
        ? LineProfileItemModel::ETHICK_PROFILE_STAT(profileStat)
        : LineProfileItemModel::STAT_MEAN;
    // Must be asked before the item joins the list; afterwards the document would always be found
    // and never be connected.
    const bool firstOfDocument = !hasDocument(doc);
    auto* item = new LineProfileItemModel(this, doc, roi, m_lengthUnit, type, stat);
    connect(item, &LineProfileItemModel::lengthValidChanged, this, &LineProfileModel::itemLengthValidChanged);
    connect(item, &LineProfileItemModel::axisChanged, this, &LineProfileModel::unitChangedDocument);
    m_items.push_back(item);
    if (firstOfDocument)
        connectDocument(doc, true);
    connect(roi, &RoiModel::removed, this, &LineProfileModel::roiRemoved, Qt::UniqueConnection);
    // Needs the new item in the list. The length conflict is not worked out here, as the curve's
    // validity is still unset; its first update signals it.
    unitChangedDocument();
    return item;
}

void LineProfileModel::removePlot(LineProfileItemModel* plot)
{
    if (!plot || !m_items.remove(plot))
        return;
    // With the curve already out of the list, this asks whether any remaining one still needs the
    // document.
    if (!hasDocument(plot->document()))
        connectDocument(plot->document(), false);
    if (plot->roi() && !hasRoi(plot->roi()))
        disconnect(plot->roi(), &RoiModel::removed, this, &LineProfileModel::roiRemoved);
    if (DocumentModel* doc = plot->document(); doc && plot->ref())
        doc->RemoveLineProfileData(plot->ref());
    plotsRemoved();
}

void LineProfileModel::plotsRemoved()
{
    unitChangedDocument();
    recalculateLengthUnitConflict();
}

void LineProfileModel::removeAllPlots()
{
    // Runs from the back because each removal shortens the list: with three curves the indices are
    // 2, 1, 0, whereas counting upwards would skip the second.
    for (int i = m_items.size() - 1; i >= 0; --i)
        removePlot(qobject_cast<LineProfileItemModel*>(m_items.at(i)));
}

void LineProfileModel::lineProfileUpdated(DocumentModel* doc, LineProfileDataPtr data)
{
    UpdateItems<LineProfileItemModel>(doc, data);
}

void LineProfileModel::documentClosed(DocumentModel* doc)
{
    const auto taken = TakeItems<LineProfileItemModel>([doc](const LineProfileItemModel* item) {
        return item->document() == doc;
    }, [this](const LineProfileItemModel* item) {
        if (item->roi() && !hasRoi(item->roi()))
            disconnect(item->roi(), &RoiModel::removed, this, &LineProfileModel::roiRemoved);
    });
    // A document without curves here has nothing to disconnect and must not set off
    // `allPlotsRemoved`.
    if (taken.isEmpty())
        return;
    // The document's worker ends with the document: nothing to tell it.
    connectDocument(doc, false);
    if (m_items.size() == 0)
        emit allPlotsRemoved();
    plotsRemoved();
}

void LineProfileModel::roiRemoved(RoiModel* roi)
{
    const auto taken = TakeItems<LineProfileItemModel>([roi](const LineProfileItemModel* item) {
        return item->roi() == roi;
    }, [](const LineProfileItemModel* item) {
        // The worker would otherwise go on computing a profile nobody shows.
        if (DocumentModel* doc = item->document(); doc && item->ref())
            doc->RemoveLineProfileData(item->ref());
    });
    if (taken.isEmpty())
        return;
    // The taken curves may belong to several documents, and one that still has curves of other
    // ROIs must stay connected.
    ReleaseDocuments(taken);
    if (m_items.size() == 0)
        emit allPlotsRemoved();
    plotsRemoved();
}

// Runs after any change that can alter a y axis: a curve added, removed or moved to the other
// axis, or a document's new unit.
void LineProfileModel::unitChangedDocument()
{
    struct Axis {
        int unit = 12;
        int tempType = 0;
        bool conflict = false;
        bool any = false;
    } axes[2];
    for (const LineProfileItemModel* item : plots()) {
        Axis& a = axes[item->axis() == LineProfileItemModel::AXIS_LEFT ? 0 : 1];
        DocumentModel* doc = item->document();
        const int unit = doc ? int(doc->unit()) : 12;
        if (!a.any) {
            // The first curve on an axis sets its unit and temperature type; later ones can only
            // raise the conflict. Units 3, 3, 5 give unit 3 with a conflict. An axis without
            // curves keeps the defaults above.
            a = {unit, doc ? int(doc->tempType()) : 0, false, true};
        } else if (unit != a.unit) {
            a.conflict = true;
        }
    }
    // A new temperature type changes the unit's text too.
    const bool leftTemp = Store(m_leftTempType, axes[0].tempType);
    const bool rightTemp = Store(m_rightTempType, axes[1].tempType);
    // `Store` has to stand left of `||`: the other way round, a changed temperature type would
    // short-circuit the expression and leave the old unit in place.
    const bool leftUnit = Store(m_leftUnit, axes[0].unit) || leftTemp;
    const bool rightUnit = Store(m_rightUnit, axes[1].unit) || rightTemp;
    const bool leftConflict = Store(m_leftUnitConflict, axes[0].conflict);
    const bool rightConflict = Store(m_rightUnitConflict, axes[1].conflict);
    // Signals go out only after all six values are stored, so a slot that reads another property
    // finds the new state.
    EmitChanged(this, {{leftUnit, &LineProfileModel::leftUnitChanged}, {leftTemp, &LineProfileModel::leftTempTypeChanged},
        {rightUnit, &LineProfileModel::rightUnitChanged}, {rightTemp, &LineProfileModel::rightTempTypeChanged},
        {leftConflict, &LineProfileModel::leftUnitConflictChanged},
        {rightConflict, &LineProfileModel::rightUnitConflictChanged}});
    // Not tied to a changed unit: adding or removing a curve also turns automatic scaling back on.
    setAutoScale(true);
}

void LineProfileModel::itemLengthValidChanged()
{
    // Passed on from each curve without comparing, since `lengthValid()` is computed from the
    // curves when read.
    emit lengthValidChanged();
    recalculateLengthUnitConflict();
}

bool LineProfileModel::lengthValid() const
{
    const QList<LineProfileItemModel*> all = plots();
    return std::any_of(all.cbegin(), all.cend(), [](const LineProfileItemModel* p) { return p->lengthValid(); });
}

void LineProfileModel::recalculateLengthUnitConflict()
{
    bool anyValid = false, anyInvalid = false;
    for (const LineProfileItemModel* item : plots()) {
        // Curves that have not been updated yet count for neither side, so a fresh curve raises no
        // conflict until its first result.
        if (const auto valid = item->nullableLengthValid())
            (*valid ? anyValid : anyInvalid) = true;
    }
    // In pixels curves with and without lengths share the point numbers, so only a real length
    // unit can conflict.
    const bool conflict = m_lengthUnit != LineProfileItemModel::LENGTH_PIXEL && anyValid && anyInvalid;
    if (conflict == m_lengthUnitConflict)
        return;
    m_lengthUnitConflict = conflict;
    emit lengthUnitConflictChanged();
}

void LineProfileModel::setLengthUnit(LineProfileItemModel::ELENGTH_UNIT unit)
{
    if (unit == m_lengthUnit)
        return;
    // Stored before the items convert, because an item's update may signal its validity and so run
    // `recalculateLengthUnitConflict`, which reads this unit.
    m_lengthUnit = unit;
    for (LineProfileItemModel* item : plots())
        item->setLengthUnit(unit);
    emit lengthUnitChanged();
    recalculateLengthUnitConflict();
}

void LineProfileModel::setAutoScale(bool autoScale)
{
    if (autoScale == m_autoScale)
        return;
    m_autoScale = autoScale;
    emit autoScaleChanged();
}

QPointF LineProfileModel::rescaleView(int oldUnit, QPointF oldScale, int newUnit)
{
    if (oldUnit == newUnit)
        return oldScale;
    qsizetype points = 0;
    float longest = 0.0f;
    // Reads the records, not the items' lists, because those are already converted to the current
    // unit while the extents below start from centimetres.
    for (const LineProfileItemModel* item : plots()) {
        const LineProfileDataPtr record = item->ref();
        if (!record)
            continue;
        QMutexLocker lock(&record->mutex);
        points = std::max(points, record->length.size());
        if (record->lengthValid && !record->length.isEmpty())
            longest = std::max(longest, record->length.back());
    }
    const double l = longest;
    auto extent = [&](int unit) {
        switch (unit) {
        case LineProfileItemModel::LENGTH_METERS:
            return l / 100.0;
        case LineProfileItemModel::LENGTH_CENTIMETERS:
            return l;
        case LineProfileItemModel::LENGTH_FEET:
            return l / 30.48;
        case LineProfileItemModel::LENGTH_INCHES:
            return l / 2.54;
        default:
            // Point numbers run from 1 to n, so the axis spans n - 1: 101 points span 100.
            return double(points) - 1.0;
        }
    };
    const double from = extent(oldUnit), to = extent(newUnit);
    // Profiles without lengths or of one point give no scale to map by: the view stays.
    if (!(from > 0.0) || !std::isfinite(from) || !std::isfinite(to))
        return oldScale;
    // The pixel axis starts at 1 and the length axes at 0, so the 1 is taken off before scaling
    // and added after it. With 101 points over 50 cm, the pixel view 11 to 51 becomes 10/100 and
    // 50/100 of 50, that is 5 to 25 cm; mapping back gives 11 to 51.
    const double shift = oldUnit == LineProfileItemModel::LENGTH_PIXEL ? 1.0 : 0.0;
    const double offset = newUnit == LineProfileItemModel::LENGTH_PIXEL ? 1.0 : 0.0;
    return {to * ((oldScale.x() - shift) / from) + offset, to * ((oldScale.y() - shift) / from) + offset};
}

#include "moc_LineProfileModel.cpp"
