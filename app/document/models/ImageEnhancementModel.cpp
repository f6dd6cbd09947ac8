/*
 * Keeps the GUI's copy of a document's scaling, level-and-span and fusion settings in step with
 * its worker. A user's change goes through a setter, which stores it, emits its signal and, where
 * rendering depends on it, posts it to the worker. The worker's reports arrive in the `Worker`
 * slots, which store and announce them but post nothing, so a report is not echoed. Fusion bounds
 * are held both as image values and as fractions of the image range, and a change of either form
 * updates the other. The segmentation indexes are not stored but looked up in the current scale
 * table.
 */
#include "ImageEnhancementModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/models/SegmentationModel.h"

#include <algorithm>
#include <utility>

namespace {

// `modeTexts` indexes this table with the mode's numeric value, so the order of the entries must
// follow the enumerators. The entries are only marked for translation here; `tr` translates them
// at lookup, and finds them only while the context named here is this class.
const char* const kScaleModeTexts[] = {
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "PE Scale"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Linear Scale"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Custom Scale"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Red Channel"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Green Channel"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Blue Channel"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Color Image"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "LDX Scale"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "APE Scale"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "None"),
};

// Ordered by the numeric values of the fusion modes, under the same rule as the scale texts.
const char* const kFusionModeTexts[] = {
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Thermal"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Blend"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Fusion"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "PIP"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "KFX"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Visual"),
};

// Doubles compare with ==, so a NaN always counts as a change.
bool differs(double a, double b)
{
    return !(a == b);
}

// The texts of `modes` in order; a value outside the table adds none, so the texts may be
// fewer than the modes.
template <typename Mode, size_t N>
QStringList modeTexts(const QList<Mode>& modes, const char* const (&texts)[N])
{
    QStringList result;
    for (Mode mode : modes) {
        const auto value = static_cast<int>(mode);
        if (value >= 0 && value < static_cast<int>(N))
            result.append(ImageEnhancementModel::tr(texts[value]));
    }
    return result;
}

}  // namespace

ImageEnhancementModel::ImageEnhancementModel(DocumentModel* doc) : QObject(doc), m_document(doc)
{
    // `setLevelAndSpanIndex` casts a position directly to the mode, so these texts must stay in
    // the order of the enumerators.
    m_levelAndSpanStrings = {tr("From Image"), tr("From Active ROI"), tr("Manual")};
    DocumentModelWorker* w = doc ? doc->worker() : nullptr;
    // Without a worker the model still stores and announces what its setters receive; the post
    // helpers then do nothing.
    if (!w)
        return;
    using M = ImageEnhancementModel;
    using W = DocumentModelWorker;
    connect(w, &W::initLevelAndSpanMode, this, &M::initLevelAndSpanModeWorker);
    connect(w, &W::initLevelAndSpan, this, &M::initLevelAndSpanWorker);
    connect(w, &W::levelAndSpanUpdated, this, &M::levelAndSpanUpdatedWorker);
    connect(w, &W::scaleUpdated, this, &M::scaleUpdatedWorker);
    connect(w, &W::availableScaleModesChanged, this, &M::availableScaleModesChangedWorker);
    connect(w, &W::initScaleOptions, this, &M::initScaleOptionsWorker);
    connect(w, &W::kfxFusionAvailableChanged, this, &M::kfxFusionAvailableChangedWorker);
    connect(w, &W::kfxFusionModeChanged, this, &M::kfxFusionModeChangedWorker);
    connect(w, &W::kfxFusionBlendChanged, this, &M::kfxFusionBlendChangedWorker);
    connect(w, &W::kfxFusionHcfAlphaChanged, this, &M::kfxFusionHcfAlphaChangedWorker);
    connect(w, &W::kfxFusionPIPWindowChanged, this, &M::kfxFusionPIPWindowChangedWorker);
    connect(w, &W::availableKFXFusionModesChanged, this, &M::availableKFXFusionModesChangedWorker);
    connect(w, &W::kfxFusionLevelAndSpanUpdated, this, &M::kfxFusionLevelAndSpanUpdatedWorker);
    connect(w, &W::imageRangeUpdated, this, &M::imageRangeUpdatedWorker);
}

// Gives the first entry that is not below `value`, which need not be the closest one, and relies
// on an ascending table. With 10, 20, 30 in the table, 12 and 20 both give 1, 5 gives 0 and 35
// gives 2. An empty table gives 0 too, so callers that go on to read the entry must check the size
// themselves.
int ImageEnhancementModel::findNearestScaleValueIndex(double value) const
{
    const auto n = static_cast<int>(m_scaleValues.size());
    if (n == 0 || value <= m_scaleValues.first())
        return 0;
    if (value >= m_scaleValues.last())
        return n - 1;
    for (int j = 1; j < n; ++j) {
        if (m_scaleValues.at(j - 1) < value && value <= m_scaleValues.at(j))
            return j;
    }
    // Reached by a NaN, which fails the comparisons above, or when the table is not ascending.
    return 0;
}

DocumentModelWorker* ImageEnhancementModel::worker() const
{
    return m_document ? m_document->worker() : nullptr;
}

// The worker takes the scale options as one set, so a change of one option sends the current
// values of the others with it. The lock is not part of the set and has its own call.
void ImageEnhancementModel::PostScaleOptions() const
{
    if (DocumentModelWorker* w = worker())
        w->SetScaleOptions(static_cast<zvk::ir::EScaleMode>(m_scaleMode), m_plateauP, m_ldxSharpness, m_linearIgnore,
            m_useLog);
}

void ImageEnhancementModel::PostLevelAndSpan() const
{
    if (DocumentModelWorker* w = worker())
        w->SetLevelAndSpan(static_cast<zvk::ir::ELevelAndSpan>(m_levelAndSpan), m_levelAndSpanMin, m_levelAndSpanMax);
}

// The setters that post share this order: return if nothing changed, store, announce, post. The
// early return ends the loop when a view bound to the property writes the same value back, and it
// spares the worker a repeated request. The post reads the members, so it has to come after the
// store.
void ImageEnhancementModel::setScaleMode(ESCALE_MODE mode)
{
    if (mode == m_scaleMode)
        return;
    m_scaleMode = mode;
    emit scaleModeChanged();
    PostScaleOptions();
}

void ImageEnhancementModel::setScaleModeIndex(int index)
{
    // The index is a position in the offered list, not a mode value: with SCALE_PE and SCALE_RGB
    // offered in that order, 1 selects SCALE_RGB. A position outside the list, such as the -1 of
    // an empty selection, changes nothing.
    if (index < 0 || index >= m_availableScaleModes.size())
        return;
    setScaleMode(m_availableScaleModes.at(index));
}

void ImageEnhancementModel::setPlateauP(quint32 plateauP)
{
    if (plateauP == m_plateauP)
        return;
    m_plateauP = plateauP;
    emit plateauPChanged();
    PostScaleOptions();
}

void ImageEnhancementModel::setLdxSharpness(quint8 sharpness)
{
    if (sharpness == m_ldxSharpness)
        return;
    m_ldxSharpness = sharpness;
    emit ldxSharpnessChanged();
    PostScaleOptions();
}

void ImageEnhancementModel::setLinearIgnore(int linearIgnore)
{
    if (linearIgnore == m_linearIgnore)
        return;
    m_linearIgnore = linearIgnore;
    emit linearIgnoreChanged();
    PostScaleOptions();
}

void ImageEnhancementModel::setUseLog(bool useLog)
{
    if (useLog == m_useLog)
        return;
    m_useLog = useLog;
    emit useLogChanged();
    PostScaleOptions();
}

void ImageEnhancementModel::setLockScale(bool lock)
{
    if (lock == m_lockScale)
        return;
    m_lockScale = lock;
    emit lockScaleChanged();
    if (DocumentModelWorker* w = worker())
        w->SetLockScale(lock);
}

void ImageEnhancementModel::setLevelAndSpan(ELEVEL_AND_SPAN mode)
{
    if (mode == m_levelAndSpan)
        return;
    m_levelAndSpan = mode;
    emit levelAndSpanChanged();
    // The stored bounds go along with the mode. Outside the manual mode they follow the worker's
    // running reports, so a switch to manual starts from the last range reported or set.
    PostLevelAndSpan();
}

void ImageEnhancementModel::setLevelAndSpanIndex(int index)
{
    setLevelAndSpan(static_cast<ELEVEL_AND_SPAN>(index));
}

void ImageEnhancementModel::setLevelAndSpanMin(double minimum)
{
    if (!differs(minimum, m_levelAndSpanMin))
        return;
    m_levelAndSpanMin = minimum;
    // Outside the manual mode the worker's next running report replaces the bound, so it
    // is not announced; it is still posted, so the worker keeps it for a later switch.
    if (m_levelAndSpan == LS_MANUAL)
        emit levelAndSpanMinChanged();
    PostLevelAndSpan();
}

void ImageEnhancementModel::setLevelAndSpanMax(double maximum)
{
    if (!differs(maximum, m_levelAndSpanMax))
        return;
    m_levelAndSpanMax = maximum;
    if (m_levelAndSpan == LS_MANUAL)
        emit levelAndSpanMaxChanged();
    PostLevelAndSpan();
}

// Concerns the view only, so nothing is posted to the worker.
void ImageEnhancementModel::setTypeinsVisibleForFusionMinMax(bool visible)
{
    if (visible == m_typeinsVisibleForFusionMinMax)
        return;
    m_typeinsVisibleForFusionMinMax = visible;
    emit typeinsVisibleForFusionMinMaxChanged();
}

void ImageEnhancementModel::PostFusionOptions() const
{
    if (DocumentModelWorker* w = worker())
        w->SetKfxFusionOptions(static_cast<zvk::ir::EKfxFusionMode>(m_kfxFusionMode), m_kfxFusionBlend,
            m_kfxFusionHcfAlpha);
}

void ImageEnhancementModel::PostFusionLevelAndSpan() const
{
    // An inverted or empty range is a type-in in progress, not a range to render with.
    if (!(m_kfxFusionMax > m_kfxFusionMin))
        return;
    // A NaN bound fails the test above as well and is held back. The setters have already stored
    // and announced the bound by then, so it goes out with the next change that completes a valid
    // range: from 20 to 30, a minimum of 40 posts nothing, and a maximum of 50 after it posts 40
    // to 50.
    if (DocumentModelWorker* w = worker())
        w->SetKfxFusionLevelAndSpan(m_kfxFusionMin, m_kfxFusionMax);
}

// Places a bound within the image range: with an image from 20 to 40, 25 gives 0.25 and 50 gives
// 1.5. An image of a single value would divide by zero, so the caller's `emptyRange` is returned
// instead; callers pass 0 for the minimum and 1 for the maximum, which shows the full span.
double ImageEnhancementModel::FusionFraction(double bound, double emptyRange) const
{
    // Not clamped: a bound outside the image range gives a fraction outside 0..1.
    if (m_imageMin == m_imageMax)
        return emptyRange;
    return (bound - m_imageMin) / (m_imageMax - m_imageMin);
}

void ImageEnhancementModel::setkfxFusionMode(EKFX_FUSION_MODE mode)
{
    if (mode == m_kfxFusionMode)
        return;
    m_kfxFusionMode = mode;
    emit kfxFusionModeChanged();
    PostFusionOptions();
}

void ImageEnhancementModel::setkfxFusionModeIndex(int index)
{
    if (index < 0 || index >= m_availableKfxFusionModes.size())
        return;
    setkfxFusionMode(m_availableKfxFusionModes.at(index));
}

void ImageEnhancementModel::setkfxFusionBlend(double blend)
{
    if (!differs(blend, m_kfxFusionBlend))
        return;
    m_kfxFusionBlend = blend;
    emit kfxFusionBlendChanged();
    PostFusionOptions();
}

void ImageEnhancementModel::setkfxFusionHcfAlpha(double hcfAlpha)
{
    if (!differs(hcfAlpha, m_kfxFusionHcfAlpha))
        return;
    m_kfxFusionHcfAlpha = hcfAlpha;
    emit kfxFusionHcfAlphaChanged();
    PostFusionOptions();
}

void ImageEnhancementModel::setkfxFusionPIPWindow(QRect window)
{
    // A rectangle dragged towards the upper left has a negative width or height. Normalising
    // before the comparison makes both ways of dragging the same area count as one window, and the
    // worker gets the normalised form.
    const QRect normalised = window.normalized();
    if (normalised == m_kfxFusionPipWindow)
        return;
    m_kfxFusionPipWindow = normalised;
    emit kfxFusionPIPWindowChanged();
    if (DocumentModelWorker* w = worker())
        w->SetKfxFusionPipWindow(normalised);
}

void ImageEnhancementModel::setkfxFusionLevelAndSpanMin(double minimum)
{
    if (!differs(minimum, m_kfxFusionMin))
        return;
    m_kfxFusionMin = minimum;
    emit kfxFusionLevelAndSpanMinChanged();
    // The fraction follows the new bound and is announced only if it moved; with an image range of
    // one value it stays at 0 whatever the bound.
    const double scaled = FusionFraction(minimum, 0.0);
    if (differs(scaled, m_kfxFusionMinScaled)) {
        m_kfxFusionMinScaled = scaled;
        emit kfxFusionLevelAndSpanMinScaledChanged();
    }
    PostFusionLevelAndSpan();
}

void ImageEnhancementModel::setkfxFusionLevelAndSpanMax(double maximum)
{
    if (!differs(maximum, m_kfxFusionMax))
        return;
    m_kfxFusionMax = maximum;
    emit kfxFusionLevelAndSpanMaxChanged();
    const double scaled = FusionFraction(maximum, 1.0);
    if (differs(scaled, m_kfxFusionMaxScaled)) {
        m_kfxFusionMaxScaled = scaled;
        emit kfxFusionLevelAndSpanMaxScaledChanged();
    }
    PostFusionLevelAndSpan();
}

// The inverse of `FusionFraction`: with an image from 20 to 40, a fraction of 0.25 sets the bound
// to 25. The fraction is kept as given rather than recomputed from the bound, so rounding does not
// shift the value the caller has just set.
void ImageEnhancementModel::setKfxFusionLevelAndSpanMinScaled(double minimum)
{
    if (!differs(minimum, m_kfxFusionMinScaled))
        return;
    m_kfxFusionMinScaled = minimum;
    emit kfxFusionLevelAndSpanMinScaledChanged();
    const double bound = (m_imageMax - m_imageMin) * minimum + m_imageMin;
    // With an image range of one value, different fractions give the same bound; the fraction is
    // then announced, but there is no new bound to post.
    if (!differs(bound, m_kfxFusionMin))
        return;
    m_kfxFusionMin = bound;
    emit kfxFusionLevelAndSpanMinChanged();
    PostFusionLevelAndSpan();
}

// Works as for the minimum: with an image from 20 to 40, 0.75 sets the upper bound to 35.
void ImageEnhancementModel::setKfxFusionLevelAndSpanMaxScaled(double maximum)
{
    if (!differs(maximum, m_kfxFusionMaxScaled))
        return;
    m_kfxFusionMaxScaled = maximum;
    emit kfxFusionLevelAndSpanMaxScaledChanged();
    const double bound = (m_imageMax - m_imageMin) * maximum + m_imageMin;
    if (!differs(bound, m_kfxFusionMax))
        return;
    m_kfxFusionMax = bound;
    emit kfxFusionLevelAndSpanMaxChanged();
    PostFusionLevelAndSpan();
}

// Goes through the setters, so only settings that differ from their defaults are announced and
// posted, each with its own post. The level-and-span bounds, the fusion range, blend, alpha and
// picture window keep their values.
void ImageEnhancementModel::reset()
{
    setLevelAndSpan(LS_FROM_IMAGE);
    // A colour recording looks right only as its own colours; a source without a scale
    // offers "none"; everything else starts equalised.
    ESCALE_MODE mode = SCALE_PE;
    if (m_availableScaleModes.contains(SCALE_RGB))
        mode = SCALE_RGB;
    else if (m_availableScaleModes.contains(SCALE_NONE))
        mode = SCALE_NONE;
    setScaleMode(mode);
    setPlateauP(2);
    setLdxSharpness(5);
    setLinearIgnore(0);
    setUseLog(false);
    setLockScale(false);
    // The fusion mode has no fixed default here; it returns to the one the worker reported last.
    setkfxFusionMode(m_workerKfxFusionMode);
}

// Computed at each call from the segmentation limit and the current table, so the index can change
// although the limit does not. That is why the slots that replace the table announce it again.
int ImageEnhancementModel::segmentationMinScaledNearIndex() const
{
    const SegmentationModel* segmentation = m_document ? m_document->segmentation() : nullptr;
    return segmentation ? findNearestScaleValueIndex(segmentation->minValue()) : 0;
}

void ImageEnhancementModel::setSegmentationMinScaledNearIndex(int index)
{
    SegmentationModel* segmentation = m_document ? m_document->segmentation() : nullptr;
    const auto n = static_cast<int>(m_scaleValues.size());
    // The empty table must be turned away before the clamp, whose upper limit would otherwise be
    // -1, below its lower one. Other indexes are clamped instead of ignored: with three entries,
    // -1 selects the first and 7 the last.
    if (!segmentation || n == 0)
        return;
    segmentation->setMinValue(m_scaleValues.at(std::clamp(index, 0, n - 1)));
}

void ImageEnhancementModel::setSegmentationMaxScaledNearIndex(int index)
{
    SegmentationModel* segmentation = m_document ? m_document->segmentation() : nullptr;
    const auto n = static_cast<int>(m_scaleValues.size());
    if (!segmentation || n == 0)
        return;
    segmentation->setMaxValue(m_scaleValues.at(std::clamp(index, 0, n - 1)));
}

int ImageEnhancementModel::segmentationMaxScaledNearIndex() const
{
    const SegmentationModel* segmentation = m_document ? m_document->segmentation() : nullptr;
    return segmentation ? findNearestScaleValueIndex(segmentation->maxValue()) : 0;
}

// Stores the mode directly, because `setLevelAndSpan` would post the worker's own report back to
// it together with the bounds held here.
void ImageEnhancementModel::initLevelAndSpanModeWorker(zvk::ir::ELevelAndSpan mode)
{
    const auto value = static_cast<ELEVEL_AND_SPAN>(mode);
    if (value == m_levelAndSpan)
        return;
    m_levelAndSpan = value;
    emit levelAndSpanChanged();
    emit segmentationMinScaledNearIndexChanged();
    emit segmentationMaxScaledNearIndexChanged();
}

// Applies in the manual mode too, unlike the running reports in `levelAndSpanUpdatedWorker`, so
// this is how the worker can set manual bounds.
void ImageEnhancementModel::initLevelAndSpanWorker(double minimum, double maximum)
{
    if (differs(minimum, m_levelAndSpanMin)) {
        m_levelAndSpanMin = minimum;
        emit levelAndSpanMinChanged();
        emit segmentationMinScaledNearIndexChanged();
        emit segmentationMaxScaledNearIndexChanged();
    }
    if (differs(maximum, m_levelAndSpanMax)) {
        m_levelAndSpanMax = maximum;
        emit levelAndSpanMaxChanged();
        emit segmentationMinScaledNearIndexChanged();
        emit segmentationMaxScaledNearIndexChanged();
    }
}

void ImageEnhancementModel::levelAndSpanUpdatedWorker(double minimum, double maximum)
{
    // In the manual mode the bounds are the user's; a running report taken here would overwrite
    // what was typed in.
    if (m_levelAndSpan == LS_MANUAL)
        return;
    if (differs(minimum, m_levelAndSpanMin)) {
        m_levelAndSpanMin = minimum;
        emit levelAndSpanMinChanged();
        emit segmentationMinScaledNearIndexChanged();
    }
    if (differs(maximum, m_levelAndSpanMax)) {
        m_levelAndSpanMax = maximum;
        emit levelAndSpanMaxChanged();
        emit segmentationMaxScaledNearIndexChanged();
    }
}

void ImageEnhancementModel::scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status)
{
    // Replaced without comparing: the table changes with nearly every frame.
    m_scaleValues = std::move(scale);
    // Values and status are both replaced before the signal, so a slot reading them gets two lists
    // of the same report.
    m_scaleStatus = std::move(status);
    emit scaleChanged();
    emit segmentationMinScaledNearIndexChanged();
    emit segmentationMaxScaledNearIndexChanged();
}

void ImageEnhancementModel::availableScaleModesChangedWorker(QList<zvk::ir::EScaleMode> modes)
{
    QList<ESCALE_MODE> offered;
    for (zvk::ir::EScaleMode mode : modes) {
        // The custom scale is never offered for selection.
        if (mode != zvk::ir::EScaleMode::Custom)
            offered.append(static_cast<ESCALE_MODE>(mode));
    }
    // Compared after the custom scale has been dropped, so a report that differs only by that mode
    // announces nothing.
    if (offered == m_availableScaleModes)
        return;
    m_availableScaleModes = offered;
    m_availableScaleModeStrings = modeTexts(offered, kScaleModeTexts);
    emit availableScaleModesChanged();
    // The mode itself is unchanged, but its position in the new list may not be: SCALE_RGB moves
    // from 1 to 0 when a mode ahead of it is withdrawn. Views that select by position have to read
    // it again.
    emit scaleModeChanged();
}

void ImageEnhancementModel::initScaleOptionsWorker(zvk::ir::EScaleMode scaleMode, uint32_t plateauP,
    uint8_t ldxSharpness, int32_t linearIgnore, bool useLog, bool lockScale)
{
    // The options are stored one by one without the setters. A setter would post after the first
    // changed option, sending the worker a mix of its new value and the old values of the options
    // not yet copied.
    if (static_cast<ESCALE_MODE>(scaleMode) != m_scaleMode) {
        m_scaleMode = static_cast<ESCALE_MODE>(scaleMode);
        emit scaleModeChanged();
    }
    if (plateauP != m_plateauP) {
        m_plateauP = plateauP;
        emit plateauPChanged();
    }
    if (ldxSharpness != m_ldxSharpness) {
        m_ldxSharpness = ldxSharpness;
        emit ldxSharpnessChanged();
    }
    if (linearIgnore != m_linearIgnore) {
        m_linearIgnore = linearIgnore;
        emit linearIgnoreChanged();
    }
    if (useLog != m_useLog) {
        m_useLog = useLog;
        emit useLogChanged();
    }
    if (lockScale != m_lockScale) {
        m_lockScale = lockScale;
        emit lockScaleChanged();
    }
}

void ImageEnhancementModel::kfxFusionAvailableChangedWorker(bool available)
{
    if (available == m_kfxFusionAvailable)
        return;
    m_kfxFusionAvailable = available;
    emit kfxFusionAvailableChanged();
}

void ImageEnhancementModel::kfxFusionModeChangedWorker(zvk::ir::EKfxFusionMode mode)
{
    const auto value = static_cast<EKFX_FUSION_MODE>(mode);
    // Stored before the comparison, because `reset` needs the worker's mode even when the model
    // already shows it. If the user has picked a mode and the worker then reports the same one,
    // nothing is announced, but a reset now returns to that mode.
    m_workerKfxFusionMode = value;
    if (value == m_kfxFusionMode)
        return;
    m_kfxFusionMode = value;
    emit kfxFusionModeChanged();
}

void ImageEnhancementModel::kfxFusionBlendChangedWorker(double blend)
{
    if (!differs(blend, m_kfxFusionBlend))
        return;
    m_kfxFusionBlend = blend;
    emit kfxFusionBlendChanged();
}

void ImageEnhancementModel::kfxFusionHcfAlphaChangedWorker(double hcfAlpha)
{
    if (!differs(hcfAlpha, m_kfxFusionHcfAlpha))
        return;
    m_kfxFusionHcfAlpha = hcfAlpha;
    emit kfxFusionHcfAlphaChanged();
}

void ImageEnhancementModel::kfxFusionPIPWindowChangedWorker(QRect pip)
{
    // Kept as received, not normalised: the worker's window is the reference.
    if (pip == m_kfxFusionPipWindow)
        return;
    m_kfxFusionPipWindow = pip;
    emit kfxFusionPIPWindowChanged();
}

void ImageEnhancementModel::availableKFXFusionModesChangedWorker(QList<zvk::ir::EKfxFusionMode> modes)
{
    QList<EKFX_FUSION_MODE> offered;
    for (zvk::ir::EKfxFusionMode mode : modes)
        offered.append(static_cast<EKFX_FUSION_MODE>(mode));
    // Unlike the scale modes, the fusion modes are taken over without leaving any out.
    if (offered == m_availableKfxFusionModes)
        return;
    m_availableKfxFusionModes = offered;
    m_availableKfxFusionModeStrings = modeTexts(offered, kFusionModeTexts);
    emit availableKFXFusionModesChanged();
    // Announced for the same reason as the scale mode: the position of the current mode in the
    // list may have moved.
    emit kfxFusionModeChanged();
}

void ImageEnhancementModel::kfxFusionLevelAndSpanUpdatedWorker(double minimum, double maximum)
{
    if (differs(minimum, m_kfxFusionMin)) {
        m_kfxFusionMin = minimum;
        emit kfxFusionLevelAndSpanMinChanged();
    }
    if (differs(maximum, m_kfxFusionMax)) {
        m_kfxFusionMax = maximum;
        emit kfxFusionLevelAndSpanMaxChanged();
    }
    // Runs after both bounds are stored, and even if neither changed. A fraction set while the
    // image range was a single value, say a minimum of 0.5, returns to 0 here.
    UpdateFusionScaled();
}

void ImageEnhancementModel::imageRangeUpdatedWorker(double minimum, double maximum)
{
    if (minimum == m_imageMin && maximum == m_imageMax)
        return;
    m_imageMin = minimum;
    m_imageMax = maximum;
    // Both ends of the range must be stored first, as each fraction depends on both. The bounds
    // stay and the fractions move: with bounds 25 and 35, a change of the image from 20 to 40 into
    // 0 to 50 turns 0.25 and 0.75 into 0.5 and 0.7. Nothing is posted, since the worker is sent
    // bounds, not fractions.
    UpdateFusionScaled();
}

// Derives both fractions from the bounds and leaves the bounds alone. It writes the members
// directly, since the scaled setters would calculate the bounds anew and post them.
void ImageEnhancementModel::UpdateFusionScaled()
{
    const double minScaled = FusionFraction(m_kfxFusionMin, 0.0);
    const double maxScaled = FusionFraction(m_kfxFusionMax, 1.0);
    if (differs(minScaled, m_kfxFusionMinScaled)) {
        m_kfxFusionMinScaled = minScaled;
        emit kfxFusionLevelAndSpanMinScaledChanged();
    }
    if (differs(maxScaled, m_kfxFusionMaxScaled)) {
        m_kfxFusionMaxScaled = maxScaled;
        emit kfxFusionLevelAndSpanMaxScaledChanged();
    }
}

#include "moc_ImageEnhancementModel.cpp"
