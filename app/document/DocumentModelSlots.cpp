/*
 * Takes what the worker reports, keeps the latest values in the document's members and tells the
 * views through change signals. Slots that compare first stay silent when a value repeats, and
 * members are written before their signal so that handlers read the new state. Export progress,
 * messages and plot results are passed on without being kept. A change of presets or sequencing
 * can also move the active preset back to PRESET_ALL, and plot results go either to the document's
 * own signals or to the host, depending on data->func.
 */
#include "DocumentModel.h"

#include "DocumentHost.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/NameValuePairListModel.h"
#include "document/models/PaletteListModel.h"

#include <QUrl>

#include <cstring>
#include <limits>

// The worker's results, arriving on the GUI thread: each stores and notifies.

void DocumentModel::renderedImageWorker(QImage image)
{
    m_image = std::move(image);
    emit imageChanged();
}

void DocumentModel::visibleImageWorker(QImage image)
{
    m_visibleImage = std::move(image);
    emit visibleImageChanged();
}

void DocumentModel::irImageWorker(QImage image)
{
    m_irImage = std::move(image);
    emit irImageChanged();
}

void DocumentModel::cursorValueChangedWorker(double value)
{
    m_cursorValue = value;
    emit cursorValueChanged(value);
}

void DocumentModel::frameUnreadableChangedWorker(bool unreadable, uint32_t frame)
{
    // The frame number is widened to qint64 so that -1 can mean "readable" without clashing with a
    // real frame: frame 0 stays 0 and 4294967295 stays positive.
    m_unreadableFrame = unreadable ? qint64{frame} : -1;
    if (unreadable) {
        // What the colour bar and the spot meter show belongs to a frame that is not there.
        if (!m_scaleValues.isEmpty()) {
            // Emptying the list also resets the comparison in scaleUpdatedWorker: the next
            // non-empty scale differs in size and is announced, even if it equals the one shown
            // before the gap.
            m_scaleValues.clear();
            emit scaleUpdated();
        }
        // NaN stands for "no value". It never equals itself, so the change is emitted without a
        // comparison.
        m_cursorValue = std::numeric_limits<double>::quiet_NaN();
        emit cursorValueChanged(m_cursorValue);
    }
    emit frameUnreadableChanged();
}

void DocumentModel::updateFrameInfoWorker(QList<FrameInfoItem> items, quint64 frameNumber, quint64 timestamp,
    quint8 preset)
{
    m_frameInfo->Update(items, frameNumber, timestamp, preset);
}

void DocumentModel::updateSourceInfoWorker(QList<StringPair> list) { m_sourceInfo->Update(list); }

void DocumentModel::availablePresetsUpdatedWorker(uchar mask)
{
    if (mask != m_availablePresets) {
        m_availablePresets = mask;
        emit availablePresetsChanged();
    }
    // Bit n of the mask stands for preset n. With mask 5 (binary 101), active preset 2 stays
    // because 5 & 4 is set, while active preset 1 gives 5 & 2 = 0 and falls back to PRESET_ALL.
    // Negative values are no bit index and must not reach the shift. The test also runs when the
    // mask is unchanged.
    if (m_activePreset >= 0 && (m_availablePresets & (1 << m_activePreset)) == 0)
        setActivePreset(PRESET_ALL);
}

void DocumentModel::sequencingUpdatedWorker(bool sequencing, bool superframing)
{
    // Read before the member is overwritten below; the last branch needs the old value to
    // recognise that superframing has just ended.
    const bool superframingWasOn = m_isSuperframing;
    if (sequencing != m_isSequencing) {
        m_isSequencing = sequencing;
        emit isSequencingChanged();
    }
    if (superframing != m_isSuperframing) {
        m_isSuperframing = superframing;
        emit isSuperframingChanged();
    }
    // With both modes off there is nothing left to select from, so the preset is reset whatever it
    // was. If only superframing ends while sequencing goes on, just PRESET_SUPERFRAME loses its
    // meaning, and a single preset chosen by the user is kept.
    if (!sequencing && !superframing)
        setActivePreset(PRESET_ALL);
    else if (superframingWasOn && !superframing && m_activePreset == PRESET_SUPERFRAME)
        setActivePreset(PRESET_ALL);
}

void DocumentModel::imageSizeChangedWorker(int width, int height)
{
    m_imageSize = QSize(width, height);
    emit imageSizeChanged();
}

void DocumentModel::fileRecordedWorker(QString fileName)
{
    // The host gets a file URL as text, not the plain path; without a host the report is dropped.
    if (m_host)
        m_host->documentRecordedFile(QUrl::fromLocalFile(fileName).toString());
}

void DocumentModel::initNucConfigWorker(bool applyNuc, bool applyBP)
{
    if (applyNuc != m_applyNuc) {
        m_applyNuc = applyNuc;
        emit applyNucChanged();
    }
    if (applyBP != m_applyBP) {
        m_applyBP = applyBP;
        emit applyBPChanged();
    }
}

void DocumentModel::updateNucMaskWorker(uchar hasNucMask, uchar hasBPMask)
{
    if (hasNucMask != m_hasNucMask) {
        m_hasNucMask = hasNucMask;
        emit hasNucMaskChanged();
    }
    if (hasBPMask != m_hasBPMask) {
        m_hasBPMask = hasBPMask;
        emit hasBPMaskChanged();
    }
}

void DocumentModel::updateHasUserCalWorker(bool hasUserCal)
{
    if (hasUserCal == m_hasUserCal)
        return;
    m_hasUserCal = hasUserCal;
    emit hasUserCalChanged();
}

void DocumentModel::isLiveChangedWorker()
{
    // The signal carries no value, so the state is asked through isLive(). The realtime pointer is
    // cleared and announced first, so handlers of isLiveChanged on a document no longer live
    // already find it null.
    if (!isLive() && m_realtime) {
        m_realtime = nullptr;
        emit realtimeChanged();
    }
    emit isLiveChanged();
    emit isFileChanged();
}

void DocumentModel::didDiscardIncompleteSuperframesChangedWorker(bool value)
{
    if (value == m_didDiscardIncompleteSuperframes)
        return;
    m_didDiscardIncompleteSuperframes = value;
    emit didDiscardIncompleteSuperframesChanged();
}

void DocumentModel::exportDoneWorker(bool success, QString msg) { emit exportDone(success, msg); }

void DocumentModel::exportProgressWorker(uint32_t current, uint32_t total, uint32_t pass, uint32_t passes,
    bool useFrameNumbers, bool done)
{
    emit exportProgress(current, total, pass, passes, useFrameNumbers, done);
}

void DocumentModel::isExportingChangedWorker() { emit isExportingChanged(); }

// The scale is compared byte by byte after the sizes match, so memcmp stays inside both lists.
// Unlike ==, this treats a repeated NaN with the same bits as unchanged and does not signal it
// again. The status list plays no part here.
void DocumentModel::scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status)
{
    Q_UNUSED(status)
    const bool same = scale.size() == m_scaleValues.size()
        && std::memcmp(scale.constData(), m_scaleValues.constData(), sizeof(double) * scale.size()) == 0;
    if (same)
        return;
    m_scaleValues = std::move(scale);
    emit scaleUpdated();
}

void DocumentModel::initPaletteWorker(QString name)
{
    if (PaletteListModel* list = palettes()) {
        // A name the list does not know gives a negative index, and the current palette then stays
        // selected.
        const int index = list->indexOf(name);
        if (index >= 0)
            setPaletteIndex(index);
    }
}

void DocumentModel::initShowSaturationColorsWorker(bool value)
{
    if (value == m_showSaturationColors)
        return;
    m_showSaturationColors = value;
    emit showSaturationColorsChanged();
}

void DocumentModel::workspaceDirtyChangedWorker(bool dirty)
{
    if (dirty == m_workspaceDirty)
        return;
    m_workspaceDirty = dirty;
    emit workspaceDirtyChanged();
}

void DocumentModel::settingsStorableChangedWorker(bool storable)
{
    if (storable == m_settingsStorable)
        return;
    m_settingsStorable = storable;
    emit settingsStorableChanged();
}

void DocumentModel::autoSaveWorkspaceChangedWorker(bool value)
{
    if (value == m_autoSaveWorkspace)
        return;
    m_autoSaveWorkspace = value;
    emit autoSaveWorkspaceChanged();
}

void DocumentModel::initImageViewSettingsWorker(double zoom, QPointF pan, bool hflip, bool vflip, int angle)
{
    // All differences are taken before any member is written, and all five members are written
    // before the first signal. A handler of imageViewPanChanged therefore already reads the new
    // zoom, flips and angle.
    const bool panChanged = !SamePan(pan, m_imageViewPan);
    const bool zoomChanged = zoom != m_imageViewZoom;
    const bool hChanged = hflip != m_imageViewHFlip;
    const bool vChanged = vflip != m_imageViewVFlip;
    const bool angleChanged = angle != m_imageViewAngle;
    m_imageViewZoom = zoom;
    m_imageViewPan = pan;
    m_imageViewHFlip = hflip;
    m_imageViewVFlip = vflip;
    m_imageViewAngle = angle;
    if (panChanged)
        emit imageViewPanChanged();
    if (zoomChanged)
        emit imageViewZoomChanged();
    if (hChanged)
        emit imageViewHFlipChanged();
    if (vChanged)
        emit imageViewVFlipChanged();
    if (angleChanged)
        emit imageViewAngleChanged();
}

void DocumentModel::initActivePresetWorker(int value)
{
    if (value == m_activePreset)
        return;
    // The worker's value is stored as it came, without going through setActivePreset as the
    // fallbacks to PRESET_ALL do.
    m_activePreset = value;
    emit activePresetChanged();
}

void DocumentModel::filterStatusChangedWorker(int value)
{
    if (value == m_filterStatus)
        return;
    m_filterStatus = value;
    emit filterStatusChanged();
}

void DocumentModel::showAutoFocusRoiWorker(int x, int y, int width, int height)
{
    emit showAutoFocusRoi(x, y, width, height);
}

void DocumentModel::hideAutoFocusRoiWorker() { emit hideAutoFocusRoi(); }

void DocumentModel::loadRoisResultsWorker(bool success, QString message) { emit sendMessageToUser(success, message); }

void DocumentModel::saveRoisResultsWorker(bool success, QString message) { emit sendMessageToUser(success, message); }

void DocumentModel::lineProfileUpdatedWorker(LineProfileDataPtr data)
{
    emit lineProfileUpdated(this, data);
}

void DocumentModel::histogramUpdatedWorker(HistogramDataPtr data)
{
    emit histogramUpdated(this, data);
}

void DocumentModel::temporalPlotUpdatedWorker(TemporalPlotDataPtr data)
{
    if (!data)
        return;
    // Plots without a func belong to the document's own listeners, the others to the host.
    // measurementFunctions() is the only guard before m_host is used, so it must yield nothing
    // when there is no host.
    if (!data->func) {
        emit temporalPlotUpdated(this, data);
    } else if (measurementFunctions()) {
        m_host->functionTemporalPlotUpdated(data);
    }
}

void DocumentModel::temporalPlotDirtyWorker(TemporalPlotDataPtr data)
{
    // Same split by func as in temporalPlotUpdatedWorker; null data passes this test and leaves at
    // the next one.
    if (data && !data->func)
        emit temporalPlotDirty(data);
    if (!data || !data->func)
        return;
    if (measurementFunctions())
        m_host->functionTemporalPlotDirty(data);
}

void DocumentModel::temporalPlotBuiltWorker(TemporalPlotDataPtr data, bool success)
{
    // A failed build is reported as well, with success false, so whoever waits for the plot hears
    // of either outcome.
    if (data && !data->func)
        emit temporalPlotBuilt(data, success);
    if (!data || !data->func)
        return;
    if (measurementFunctions())
        m_host->functionTemporalPlotBuilt(data, success);
}
