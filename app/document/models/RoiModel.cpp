/*
 * Holds the GUI side of one ROI and keeps it in step with the worker's record. An edit comes in
 * through a setter, which ignores an unchanged value, stores a new one, emits its signals and,
 * where the worker needs to know, posts the whole group of values it belongs to. What the worker
 * pushes comes in through UpdateFromRecord, UpdateStats, UpdateIsotherm and UpdateMask, which
 * store and emit but post nothing, so a push is not echoed back as a request. The record pointer
 * serves here only as a handle passed to the worker; values are read from copies. Without a list,
 * a worker or a record the posts are skipped and the model still works locally.
 */
#include "RoiModel.h"

#include "RoiListModel.h"
#include "document/DocumentModelWorker.h"
#include "toolkit/DialogPaths.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using zvk::reduce::ERoiNamePos;
using zvk::reduce::ERoiOnImageStatistic;

namespace {

// Packed colour words hold red in the lowest byte; the fourth byte is not an alpha the
// interface uses, so the colour is always opaque.
QColor unpackColor(uint32_t word)
{
    // For example 0x00FF8020 gives red 0x20 (32), green 0x80 (128) and blue 0xFF (255).
    return QColor(word & 0xFFu, (word >> 8) & 0xFFu, (word >> 16) & 0xFFu);
}

// Doubles may be NaN; a NaN never equals the stored value.
bool differs(double a, double b)
{
    return !(a == b);
}

// QPointF's own comparison is fuzzy; a setter compares the values it was given exactly.
bool samePoints(const QList<QPointF>& a, const QList<QPointF>& b)
{
    // The form with both end iterators returns false for lists of different length instead of
    // reading past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const QPointF& p, const QPointF& q) { return p.x() == q.x() && p.y() == q.y(); });
}

// Coordinates come from QML and from files: a NaN or a huge value must not overflow the
// conversion to int.
int clampedInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Half the int range leaves room for QRect, which adds left and width: two values at the upper
    // limit sum to 2147483646, which still fits.
    constexpr double lo = std::numeric_limits<int>::min() / 2;
    constexpr double hi = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(value, lo, hi));
}

RoiModel::EISOTHERM_TYPE isothermTypeOf(const zvk::reduce::SRoi& roi)
{
    // The invert flag counts only when both bounds are in use; a record that uses neither bound
    // reads as ISO_ABOVE.
    if (roi.useMin && roi.useMax)
        return roi.invert ? RoiModel::ISO_INVERTED_INTERVAL : RoiModel::ISO_INTERVAL;
    if (roi.useMax)
        return RoiModel::ISO_BELOW;
    return RoiModel::ISO_ABOVE;
}

RoiModel::EON_IMAGE_STAT onImageStatOf(ERoiOnImageStatistic stat)
{
    // Going through unsigned lets one comparison catch every value outside the range, since a
    // negative one would become very large. The two enums must keep the same numbering, because
    // postLabel casts straight back.
    const auto value = static_cast<uint32_t>(stat);
    return value <= RoiModel::STAT_BOTTOM_RIGHT ? static_cast<RoiModel::EON_IMAGE_STAT>(value) : RoiModel::STAT_NONE;
}

RoiModel::ENAME_POS namePosOf(ERoiNamePos position)
{
    const auto value = static_cast<uint32_t>(position);
    return value <= RoiModel::BOTTOM_RIGHT ? static_cast<RoiModel::ENAME_POS>(value) : RoiModel::TOP_LEFT;
}

}  // namespace

// Together with IsoUseMax this is the reverse of isothermTypeOf: the type is split into the two
// flags that postIsotherm sends, and the inversion travels as a separate flag.
bool IsoUseMin(RoiModel::EISOTHERM_TYPE type)
{
    return type == RoiModel::ISO_ABOVE || type == RoiModel::ISO_INTERVAL || type == RoiModel::ISO_INVERTED_INTERVAL;
}

bool IsoUseMax(RoiModel::EISOTHERM_TYPE type)
{
    return type == RoiModel::ISO_BELOW || type == RoiModel::ISO_INTERVAL || type == RoiModel::ISO_INVERTED_INTERVAL;
}

QRect RoiPointBounds(const QList<QPointF>& points)
{
    // No points gives a null rectangle, whereas a single point gives one of zero width and height
    // at that point.
    if (points.isEmpty())
        return QRect();
    double minX = points.first().x(), maxX = minX;
    double minY = points.first().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // The size is rounded up from the exact extent, not from the rounded edges: x values 1.5 and
    // 4.2 give left 1 and width ceil(2.7) = 3.
    return QRect(clampedInt(std::trunc(minX)), clampedInt(std::trunc(minY)), clampedInt(std::ceil(maxX - minX)),
        clampedInt(std::ceil(maxY - minY)));
}

RoiModel::RoiModel(RoiListModel* list) : QObject(list), m_list(list) {}

// Fills the fields directly, without signals or posts, since the values come from the worker in
// the first place. The record itself is only kept for later requests; reading its fields here
// could race with the worker, hence the separate copy.
RoiModel::RoiModel(RoiListModel* list, std::shared_ptr<zvk::reduce::SRoi> record, const zvk::reduce::SRoi& copy)
    : QObject(list), m_list(list), m_record(std::move(record)), m_type(static_cast<ETYPE>(copy.type))
{
    m_name = QString::fromStdString(copy.name);
    m_paletteIndex = copy.paletteIndex;
    m_color = unpackColor(copy.color);
    m_emissivity = copy.emissivity;
    m_useEmissivity = copy.useEmissivity;
    m_distance = copy.distance;
    m_useDistance = copy.useDistance;
    m_drawName = copy.drawName;
    m_drawMinMaxMarkers = copy.drawMinMaxMarkers;
    m_namePos = namePosOf(copy.namePos);
    m_onImageStat = onImageStatOf(copy.onImageStat);
    m_isothermType = isothermTypeOf(copy);
    // Reads the unit from the list, so the list must already hold the current unit when it builds
    // or refreshes a model.
    const uint32_t unit = isothermUnitIndex();
    m_isothermMin = copy.isothermMin[unit];
    m_isothermMax = copy.isothermMax[unit];
    // Scaled points win when the record has them; the plain ones are the fallback.
    // UpdateFromRecord must choose the same way, or a refresh would move the ROI.
    takePoints(copy.scaledPoints.empty() ? copy.points : copy.scaledPoints);
}

DocumentModelWorker* RoiModel::worker() const
{
    return m_list ? m_list->worker() : nullptr;
}

uint32_t RoiModel::isothermUnitIndex() const
{
    const auto unit = static_cast<uint32_t>(m_list ? m_list->isothermUnit() : zvk::reduce::EIsothermUnit::Counts);
    // The per-unit arrays have eight entries; a unit outside them reads as counts.
    return unit < zvk::reduce::kIsothermUnitCount ? unit : static_cast<uint32_t>(zvk::reduce::EIsothermUnit::Counts);
}

// Replaces points and bounds together so that they always match. It emits nothing; a caller that
// refreshes a live model has to compare and announce the change itself.
void RoiModel::takePoints(const std::vector<zvk::reduce::SPointF>& points)
{
    m_points.clear();
    m_points.reserve(static_cast<qsizetype>(points.size()));
    for (const zvk::reduce::SPointF& p : points)
        m_points.append(QPointF(p.x, p.y));
    m_bounds = RoiPointBounds(m_points);
}

// ---- Requests --------------------------------------------------------------------------------

void RoiModel::postInfo()
{
    if (DocumentModelWorker* w = worker(); w && m_record)
        w->UpdateRoiInfo(m_record, m_color, m_paletteIndex);
}

void RoiModel::postObjPar()
{
    if (DocumentModelWorker* w = worker(); w && m_record)
        w->UpdateRoiObjPar(m_record, m_useEmissivity, m_emissivity, m_useDistance, m_distance);
}

void RoiModel::postIsotherm()
{
    // Both bounds are sent even when the type uses only one, so the unused value is not lost when
    // the type is switched back to an interval.
    if (DocumentModelWorker* w = worker(); w && m_record) {
        w->UpdateIsotherm(m_record, IsoUseMin(m_isothermType), m_isothermMin, IsoUseMax(m_isothermType),
            m_isothermMax, m_isothermType == ISO_INVERTED_INTERVAL);
    }
}

void RoiModel::postOptions()
{
    if (DocumentModelWorker* w = worker(); w && m_record)
        w->UpdateRoiOptions(m_record, m_drawName, m_drawMinMaxMarkers);
}

void RoiModel::postLabel()
{
    if (DocumentModelWorker* w = worker(); w && m_record) {
        w->UpdateRoiLabel(m_record, static_cast<ERoiNamePos>(m_namePos),
            static_cast<ERoiOnImageStatistic>(m_onImageStat));
    }
}

void RoiModel::requestRedraw()
{
    if (m_list)
        emit m_list->redrawRois();
}

// ---- Setters ---------------------------------------------------------------------------------

void RoiModel::setName(const QString& name)
{
    if (name == m_name)
        return;
    // A refused name leaves the model as it was, with no signal and no post. Without a list there
    // is nothing to check against and any name is taken.
    if (m_list && !m_list->CanRenameRoi(this, name))
        return;
    m_name = name;
    emit nameChanged();
    if (DocumentModelWorker* w = worker(); w && m_record)
        w->RenameRoi(m_record, m_name);
    requestRedraw();
}

void RoiModel::setColor(const QColor& color)
{
    // Index -1 marks a custom colour. Setting the colour a palette ROI already shows is still a
    // change: with index 2 and the same colour, the index becomes -1 and is posted, and later
    // palette changes no longer apply.
    if (m_paletteIndex == -1 && color == m_color)
        return;
    if (m_paletteIndex != -1) {
        m_paletteIndex = -1;
        emit paletteIndexChanged();
    }
    if (color != m_color) {
        m_color = color;
        emit colorChanged();
    }
    // Posted once after both fields are settled, because postInfo sends colour and index together.
    postInfo();
    requestRedraw();
}

void RoiModel::setPaletteIndex(int paletteIndex)
{
    if (paletteIndex == m_paletteIndex)
        return;
    m_paletteIndex = paletteIndex;
    emit paletteIndexChanged();
    // A negative index has no palette entry, so the ROI keeps its present colour and only becomes
    // custom.
    if (paletteIndex >= 0 && m_list) {
        const QColor color = m_type == IMAGE ? m_list->imageRoiColor() : m_list->getRoiColor(paletteIndex);
        if (color != m_color) {
            m_color = color;
            emit colorChanged();
        }
    }
    postInfo();
    requestRedraw();
}

void RoiModel::setPoints(const QList<QPointF>& points)
{
    if (samePoints(points, m_points))
        return;
    m_points = points;
    // Updated before the signal, so that a handler of pointsChanged reads bounds that fit the new
    // points.
    m_bounds = RoiPointBounds(m_points);
    emit pointsChanged();
    if (DocumentModelWorker* w = worker(); w && m_record)
        w->UpdateRoi(m_record, m_points);
}

void RoiModel::setEmissivity(double emissivity)
{
    if (!differs(emissivity, m_emissivity))
        return;
    m_emissivity = emissivity;
    emit emissivityChanged();
    // Emitted besides the field's own signal by each of the four object parameter setters, for
    // listeners that care about the group; postObjPar likewise sends all four values.
    emit objParChanged();
    requestRedraw();
    postObjPar();
}

void RoiModel::setUseEmissivity(bool use)
{
    if (use == m_useEmissivity)
        return;
    m_useEmissivity = use;
    emit useEmissivityChanged();
    emit objParChanged();
    requestRedraw();
    postObjPar();
}

void RoiModel::setDistance(double distance)
{
    if (!differs(distance, m_distance))
        return;
    m_distance = distance;
    emit distanceChanged();
    emit objParChanged();
    requestRedraw();
    postObjPar();
}

void RoiModel::setUseDistance(bool use)
{
    if (use == m_useDistance)
        return;
    m_useDistance = use;
    emit useDistanceChanged();
    emit objParChanged();
    requestRedraw();
    postObjPar();
}

void RoiModel::setIsothermType(EISOTHERM_TYPE type)
{
    if (type == m_isothermType)
        return;
    m_isothermType = type;
    emit isothermTypeChanged();
    emit isothermChanged();
    postIsotherm();
}

void RoiModel::setIsothermMin(double minimum)
{
    if (!differs(minimum, m_isothermMin))
        return;
    m_isothermMin = minimum;
    emit isothermMinChanged();
    emit isothermChanged();
    postIsotherm();
}

void RoiModel::setIsothermMax(double maximum)
{
    if (!differs(maximum, m_isothermMax))
        return;
    m_isothermMax = maximum;
    emit isothermMaxChanged();
    emit isothermChanged();
    postIsotherm();
}

void RoiModel::setIsActive(bool active)
{
    // Only the list decides which ROI is active; a ROI cannot make itself inactive.
    if (active && m_list)
        m_list->setActiveRoi(this);
}

void RoiModel::setIsSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    // Selection is a matter of the interface alone: nothing is posted to the worker.
    m_isSelected = selected;
    emit isSelectedChanged();
}

void RoiModel::setDrawMinMaxMarkers(bool draw)
{
    if (draw == m_drawMinMaxMarkers)
        return;
    m_drawMinMaxMarkers = draw;
    emit drawMinMaxMarkersChanged();
    postOptions();
    requestRedraw();
}

void RoiModel::setDrawName(bool draw)
{
    if (draw == m_drawName)
        return;
    m_drawName = draw;
    emit drawNameChanged();
    postOptions();
    requestRedraw();
}

void RoiModel::setOnImageStat(EON_IMAGE_STAT stat)
{
    if (stat == m_onImageStat)
        return;
    m_onImageStat = stat;
    emit onImageStatChanged();
    postLabel();
    requestRedraw();
}

void RoiModel::setNamePos(ENAME_POS position)
{
    if (position == m_namePos)
        return;
    m_namePos = position;
    emit namePosChanged();
    postLabel();
    requestRedraw();
}

void RoiModel::save(const QString& url)
{
    if (DocumentModelWorker* w = worker(); w && m_record)
        w->SaveRoi(m_record, dialogpaths::localPath(url));
}

// ---- From the worker and the list ------------------------------------------------------------

void RoiModel::UpdateFromRecord(const zvk::reduce::SRoi& copy)
{
    // Assigns and emits only on a difference. The public setters are no substitute here: they
    // would post the values back, setName could refuse the name, and setColor would reset the
    // palette index to -1.
    const auto update = [this](auto& field, const auto& value, void (RoiModel::*signal)()) {
        if (field == value)
            return;
        field = value;
        emit(this->*signal)();
    };
    update(m_name, QString::fromStdString(copy.name), &RoiModel::nameChanged);
    update(m_paletteIndex, static_cast<int>(copy.paletteIndex), &RoiModel::paletteIndexChanged);
    update(m_color, unpackColor(copy.color), &RoiModel::colorChanged);
    // Has to be evaluated before the four updates below, which overwrite the fields it compares;
    // afterwards it would find no difference.
    const bool objPar = m_emissivity != copy.emissivity || m_useEmissivity != copy.useEmissivity
        || m_distance != copy.distance || m_useDistance != copy.useDistance;
    update(m_emissivity, copy.emissivity, &RoiModel::emissivityChanged);
    update(m_useEmissivity, copy.useEmissivity, &RoiModel::useEmissivityChanged);
    update(m_distance, copy.distance, &RoiModel::distanceChanged);
    update(m_useDistance, copy.useDistance, &RoiModel::useDistanceChanged);
    if (objPar)
        emit objParChanged();
    update(m_drawName, copy.drawName, &RoiModel::drawNameChanged);
    update(m_drawMinMaxMarkers, copy.drawMinMaxMarkers, &RoiModel::drawMinMaxMarkersChanged);
    update(m_namePos, namePosOf(copy.namePos), &RoiModel::namePosChanged);
    update(m_onImageStat, onImageStatOf(copy.onImageStat), &RoiModel::onImageStatChanged);
    update(m_isothermType, isothermTypeOf(copy), &RoiModel::isothermTypeChanged);
    const uint32_t unit = isothermUnitIndex();
    UpdateIsotherm(copy.isothermMin[unit], copy.isothermMax[unit]);

    // takePoints overwrites the list, so the old one is kept for the comparison. QList is
    // implicitly shared, which makes this copy cheap.
    const QList<QPointF> previous = m_points;
    takePoints(copy.scaledPoints.empty() ? copy.points : copy.scaledPoints);
    if (!samePoints(previous, m_points))
        emit pointsChanged();
}

void RoiModel::UpdateStats(const zvk::reduce::CStats& stats)
{
    // Taken before m_stats is replaced, so that fovValidChanged fires only when the validity
    // flips.
    const bool fovWasValid = m_stats.areaValid;
    m_stats = stats;
    m_hasStats = true;
    emit statsChanged();
    if (m_stats.areaValid != fovWasValid)
        emit fovValidChanged();
}

void RoiModel::ClearStats()
{
    if (!m_hasStats)
        return;
    // Only the flag is dropped. m_stats keeps the last values, and the next UpdateStats compares
    // its areaValid with them.
    m_hasStats = false;
    emit statsChanged();
}

void RoiModel::UpdateIsotherm(double minimum, double maximum)
{
    // Both comparisons and both assignments come before the signals, so a handler of the first
    // signal already sees the new pair. isothermChanged is left to the setters and thus marks
    // edits made on this side.
    const bool minimumChanged = differs(minimum, m_isothermMin);
    const bool maximumChanged = differs(maximum, m_isothermMax);
    m_isothermMin = minimum;
    m_isothermMax = maximum;
    if (minimumChanged)
        emit isothermMinChanged();
    if (maximumChanged)
        emit isothermMaxChanged();
}

void RoiModel::UpdateMask(RoiMaskPtr mask)
{
    // Compares pointers, not bytes. SnapshotRoiMask allocates a new object for each copy, so a
    // rebuilt mask counts as changed even with equal content; a null pointer removes the mask.
    if (mask == m_mask)
        return;
    m_mask = std::move(mask);
    emit maskChanged();
}

// Sets the flag alone, whereas setIsActive goes through the list. Calling this by itself leaves
// the list's active ROI unchanged.
void RoiModel::setIsActiveImpl(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    emit isActiveChanged();
}

void RoiModel::updateColorFromPalette(const QColor& color)
{
    // Unlike setColor this keeps the palette index, so the ROI goes on following the palette.
    // Stopping on an equal colour keeps a repeated palette pass from posting anything.
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    postInfo();
    requestRedraw();
}

#include "moc_RoiModel.cpp"
