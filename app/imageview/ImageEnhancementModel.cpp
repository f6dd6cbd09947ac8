/*
 * Mirrors the display settings of a document's worker, such as scale mode, level and span, and
 * fusion, as state that views can bind to. The constructor connects the worker's signals to the
 * `...Worker` slots, which store what they receive and emit change signals, mostly only when a
 * value differs. Two results are derived here: the positions of the segmentation limits in the
 * scale table, looked up on each read, and the fusion limits as fractions of the image range,
 * recomputed when either input changes.
 */
#include "ImageEnhancementModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "imageview/SegmentationModel.h"

#include <utility>

namespace {

// Indexed by the numeric value of the scale mode, so the order must follow the enum: value 0 gives
// the first text and 9 the last. The macro only marks the texts for translation; `modeTexts`
// translates them through `tr`, whose context must match the one written here.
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

// Indexed by the fusion mode's numeric value, 0 to 5, under the same ordering rule as the scale
// texts.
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
    m_levelAndSpanStrings = {tr("From Image"), tr("From Active ROI"), tr("Manual")};
    // Without a document or worker nothing is connected, and the model keeps its initial values.
    DocumentModelWorker* w = doc ? doc->worker() : nullptr;
    if (!w)
        return;
    using M = ImageEnhancementModel;
    using W = DocumentModelWorker;
    // With `this` as the receiver, Qt's default connection runs the slot in this object's thread
    // even if the signal is emitted in another, and drops the connection when either object is
    // destroyed.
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

// Returns the index of the first table entry that is not below `value`, limited to the ends of the
// table. It relies on ascending values. With 10, 20, 30, a value of 21 gives index 2, because 20 <
// 21 <= 30; 5 gives 0 and 40 gives 2.
int ImageEnhancementModel::findNearestScaleValueIndex(double value) const
{
    const auto n = static_cast<int>(m_scaleValues.size());
    // The size test has to come first, since `first()` must not be called on an empty list. An
    // empty table therefore also gives 0, which callers cannot tell from a real first position.
    if (n == 0 || value <= m_scaleValues.first())
        return 0;
    if (value >= m_scaleValues.last())
        return n - 1;
    for (int j = 1; j < n; ++j) {
        if (m_scaleValues.at(j - 1) < value && value <= m_scaleValues.at(j))
            return j;
    }
    // Reached by a NaN, for which every comparison above is false.
    return 0;
}

int ImageEnhancementModel::segmentationMinScaledNearIndex() const
{
    // The limit is fetched and searched for on each read; nothing is cached. Views therefore learn
    // of a new position only through the index signals that the slots below emit.
    const SegmentationModel* segmentation = m_document ? m_document->segmentation() : nullptr;
    return segmentation ? findNearestScaleValueIndex(segmentation->minValue()) : 0;
}

int ImageEnhancementModel::segmentationMaxScaledNearIndex() const
{
    const SegmentationModel* segmentation = m_document ? m_document->segmentation() : nullptr;
    return segmentation ? findNearestScaleValueIndex(segmentation->maxValue()) : 0;
}

void ImageEnhancementModel::initLevelAndSpanModeWorker(zvk::ir::ELevelAndSpan mode)
{
    // The cast carries the number over unchanged, so both enums must number their modes alike.
    const auto value = static_cast<ELEVEL_AND_SPAN>(mode);
    if (value == m_levelAndSpan)
        return;
    m_levelAndSpan = value;
    emit levelAndSpanChanged();
    emit segmentationMinScaledNearIndexChanged();
    emit segmentationMaxScaledNearIndexChanged();
}

// Applies in every mode, manual included, unlike `levelAndSpanUpdatedWorker`. A change of either
// limit announces both segmentation indices.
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
    // In manual mode the limits stay as they are while the worker goes on reporting new ones; only
    // `initLevelAndSpanWorker` among these slots can still change them.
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
    // Values and status are both replaced before the first signal, so a handler never reads the
    // values of one update with the status of another.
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
    // The comparison includes the order, so the same modes in a different order count as a change
    // and the texts are rebuilt to match.
    if (offered == m_availableScaleModes)
        return;
    m_availableScaleModes = offered;
    m_availableScaleModeStrings = modeTexts(offered, kScaleModeTexts);
    emit availableScaleModesChanged();
    // The current mode itself is not touched here; the signal makes bindings that relate it to the
    // offered list read it again.
    emit scaleModeChanged();
}

void ImageEnhancementModel::initScaleOptionsWorker(zvk::ir::EScaleMode scaleMode, uint32_t plateauP,
    uint8_t ldxSharpness, int32_t linearIgnore, bool useLog, bool lockScale)
{
    // Each option is stored and announced on its own, so an unchanged one stays silent. A handler
    // of an early signal still sees the old values of the options further down, for example the
    // old plateau during `scaleModeChanged`.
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
    // Recorded before the early return, so the mode last reported by the worker is kept even when
    // the model already shows that mode.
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
    if (offered == m_availableKfxFusionModes)
        return;
    m_availableKfxFusionModes = offered;
    m_availableKfxFusionModeStrings = modeTexts(offered, kFusionModeTexts);
    emit availableKFXFusionModesChanged();
    // As with the scale modes, the selected mode is announced again because the list it is chosen
    // from has changed, not its own value.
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
    // Called once both raw limits are stored, so the fractions never mix a new minimum with an old
    // maximum. It may run without a change, since it emits only for fractions that differ.
    UpdateFusionScaled();
}

void ImageEnhancementModel::imageRangeUpdatedWorker(double minimum, double maximum)
{
    if (minimum == m_imageMin && maximum == m_imageMax)
        return;
    // The image range has no signal of its own here; its effect shows through the scaled fusion
    // limits.
    m_imageMin = minimum;
    m_imageMax = maximum;
    UpdateFusionScaled();
}

void ImageEnhancementModel::UpdateFusionScaled()
{
    // These defaults stand when the image range has no width, which also avoids a division by
    // zero: the fusion limits then span the full 0 to 1.
    double minScaled = 0.0;
    double maxScaled = 1.0;
    // Not clamped: a bound outside the image range gives a fraction outside 0..1.
    if (m_imageMin != m_imageMax) {
        // For an image range of 20 to 120 the span is 100, so fusion limits of 45 and 95 become
        // 0.25 and 0.75, and a maximum of 145 becomes 1.25.
        const double span = m_imageMax - m_imageMin;
        minScaled = (m_kfxFusionMin - m_imageMin) / span;
        maxScaled = (m_kfxFusionMax - m_imageMin) / span;
    }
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
