// The calibration-wide spectral settings of the calibration model: the camera response,
// the atmosphere file, additional responses, bandpass, field of view and slant range.

#include "UserCalibrationModel.h"

#include "UserCalibrationPageModel.h"
#include "UserCalibrationReflectedRadianceModel.h"
#include "UserCalibrationResponseModel.h"
#include "UserCalibrationRowModel.h"

#include <QUrl>

#include <cmath>

namespace {

// UpdateResponse passes this to updateGraph with a page index, so each page gets its own redraw
// request.
constexpr uint kPageGraphs = 0x7F0;
// Sent with -1 in place of a page index, because a newly loaded atmosphere file is not tied to one
// page.
constexpr uint kAtmosphereGraphs = 6;

QString fileUrlOf(const std::string& name)
{
    return name.empty() ? QString() : QUrl::fromLocalFile(QString::fromStdString(name)).toString();
}

// A band the tophat can sample: a positive finite step over a non-empty range.
bool validTophat(double start, double end, double increment)
{
    // The comparisons alone would let an infinite edge or step through, so finiteness is tested as
    // well. A band of 3 to 5 with step 0.001 passes; 5 to 5, or a step of 0, does not.
    return std::isfinite(start) && std::isfinite(end) && std::isfinite(increment) && increment > 0 && start < end;
}

}  // namespace

// Rebuilds the wrapper list from the records held in m_cal. The old wrappers go first, otherwise a
// second call would list each record twice.
void UserCalibrationModel::createResponses()
{
    m_additionalResponses->removeAll();
    // Wrappers are appended in record order, and addAdditionalResponse keeps to that order by
    // appending at the end.
    for (size_t i = 0; i < m_cal.additionalResponseCount(); ++i)
        m_additionalResponses->append(new UserCalibrationResponseModel(m_cal.additionalResponse(i), this));
}

// Announces the properties without comparing old and new values. It neither recalculates radiances
// nor marks the calibration dirty, so a caller that changed spectral data still needs
// UpdateResponse.
void UserCalibrationModel::emitCalibrationWideChanged()
{
    emit tophatStartChanged();
    emit tophatEndChanged();
    emit tophatIncrementChanged();
    emit spectralResponseTypeChanged();
    emit specRespMethodIndexChanged();
    emit spectralResponseStatusChanged();
    emit spectralResponseUrlChanged();
    emit modtranUrlChanged();
    emit modtranStatusChanged();
    emit modtranUsePathThermalChanged();
    emit modtranUseTotalTransChanged();
    emit fovValidChanged();
    emit fovHorzChanged();
    emit fovVertChanged();
    emit bandpassOverrideChanged();
    emit bandpassOverrideLowChanged();
    emit bandpassOverrideHighChanged();
    emit slantRangeValidChanged();
    emit slantRangeChanged();
    emit bandpassChanged();
}

// Recalculates what depends on the spectral settings. Call it after m_cal holds the new setting,
// since the radiances are worked out from there.
void UserCalibrationModel::UpdateResponse()
{
    m_defaultReflectedRadiance->UpdateRadiance();
    // Row radiances are renewed before the pages are touched, so anything reacting to a page
    // signal reads rows that are already up to date.
    for (UserCalibrationRowModel* row : m_rows->toList<UserCalibrationRowModel>()) {
        row->UpdateRadiance();
        row->reflectedRadiance()->UpdateRadiance();
    }
    for (int i = 0; i < numPages(); ++i) {
        UserCalibrationPageModel* page = pageModel(i);
        emit page->coeffsChanged();
        page->UpdateRange();
        emit page->tempCoeffsChanged();
        emit updateGraph(kPageGraphs, i);
    }
}

// The part of a camera response change that the tophat and file setters share. It sends signals
// and computes nothing, so those setters follow it with UpdateResponse.
void UserCalibrationModel::afterResponseChanged()
{
    emit bandpassChanged();
    emit updateGraph(kResponseGraphs, -1);
}

// ---- camera response ----

UserCalibrationModel::ESPECTRAL_RESPONSE_TYPE UserCalibrationModel::spectralResponseType() const
{
    // Any stored value other than 1 reads as Tophat.
    return m_cal.spectralResponseType() == 1 ? File : Tophat;
}

QStringList UserCalibrationModel::specRespMethodNames() const
{
    // The order matters: position 1 is the file method, which is the index setSpecRespMethodIndex
    // tests for.
    return {tr("Use Bandpass (Tophat)"), tr("Use File")};
}

QString UserCalibrationModel::spectralResponseUrl() const
{
    return fileUrlOf(m_cal.spectralResponseFile);
}

UserCalibrationModel::ERESPONSE_STATUS UserCalibrationModel::spectralResponseStatus() const
{
    return static_cast<ERESPONSE_STATUS>(m_cal.spectralResponseStatus);
}

QString UserCalibrationModel::spectralResponseStatusString() const
{
    // An empty name is answered before the stored status is looked at, so the user reads that no
    // file was chosen instead of a load result.
    if (m_cal.spectralResponseFile.empty())
        return tr("No file specified");
    return responseStatusText("UserCalibrationModel", m_cal.spectralResponseStatus);
}

// Replaces the whole band in one step. Invalid input is dropped silently, before any signal or
// flag. The response type is announced too, because this can be called while a file response is in
// force, unlike the single-value setters, which return in that case.
void UserCalibrationModel::setSpectralResponseTophat(double start, double end, double inc)
{
    if (!validTophat(start, end, inc))
        return;
    m_cal.SetSpectralResponseTophat(start, end, inc);
    emit spectralResponseTypeChanged();
    emit specRespMethodIndexChanged();
    emit tophatStartChanged();
    emit tophatEndChanged();
    emit tophatIncrementChanged();
    afterResponseChanged();
    UpdateResponse();
    setDirty(true);
    setHasCal(true);
}

// Ignored while a file supplies the response. The new start is checked against the stored end, so
// the order of edits counts: to move a band of 3 to 5 up to 7 to 12, setting the start to 7 first
// is refused because 7 is not below 5. Set the end first, or use setSpectralResponseTophat.
void UserCalibrationModel::setTophatStart(double value)
{
    if (spectralResponseType() == File)
        return;
    const bool changed = value != m_cal.tophatStart && validTophat(value, m_cal.tophatEnd, m_cal.tophatIncrement);
    if (changed) {
        m_cal.SetSpectralResponseTophat(value, m_cal.tophatEnd, m_cal.tophatIncrement);
        emit tophatStartChanged();
        afterResponseChanged();
        UpdateResponse();
        setDirty(true);
    }
    // Reached for an unchanged or refused value as well; only a real change marks the calibration
    // dirty.
    setHasCal(true);
}

// Mirrors setTophatStart with the order reversed: to move a band of 3 to 5 down to 1 to 2, the
// start has to go first, since an end of 2 is refused while the start is 3.
void UserCalibrationModel::setTophatEnd(double value)
{
    if (spectralResponseType() == File)
        return;
    const bool changed = value != m_cal.tophatEnd && validTophat(m_cal.tophatStart, value, m_cal.tophatIncrement);
    if (changed) {
        m_cal.SetSpectralResponseTophat(m_cal.tophatStart, value, m_cal.tophatIncrement);
        emit tophatEndChanged();
        afterResponseChanged();
        UpdateResponse();
        setDirty(true);
    }
    setHasCal(true);
}

void UserCalibrationModel::setTophatIncrement(double value)
{
    if (spectralResponseType() == File)
        return;
    // NaN differs from every number and so passes the first test; validTophat is what turns it
    // away, along with zero and negative steps.
    const bool changed = value != m_cal.tophatIncrement && validTophat(m_cal.tophatStart, m_cal.tophatEnd, value);
    if (changed) {
        m_cal.SetSpectralResponseTophat(m_cal.tophatStart, m_cal.tophatEnd, value);
        emit tophatIncrementChanged();
        afterResponseChanged();
        UpdateResponse();
        setDirty(true);
    }
    setHasCal(true);
}

// The signals go out whatever the result, so a failed load still shows its name and status. The
// status is returned for callers that want to report it.
UserCalibrationModel::ERESPONSE_STATUS UserCalibrationModel::setSpectralResponseFile(const QString& url)
{
    const auto status = static_cast<ERESPONSE_STATUS>(m_cal.SetSpectralResponseFile(localPath(url)));
    emit spectralResponseTypeChanged();
    emit specRespMethodIndexChanged();
    emit spectralResponseStatusChanged();
    emit spectralResponseUrlChanged();
    afterResponseChanged();
    // Radiances are recalculated only from a response that loaded.
    if (status == Okay)
        UpdateResponse();
    setDirty(true);
    setHasCal(true);
    return status;
}

// Choosing the file method with no file named changes just the index; the response itself stays as
// it was until setSpectralResponseFile is called.
void UserCalibrationModel::setSpecRespMethodIndex(int index)
{
    if (index == m_specRespMethodIndex)
        return;
    // Stored before the setters below run, because they emit specRespMethodIndexChanged again and
    // listeners should find the new index.
    m_specRespMethodIndex = index;
    emit specRespMethodIndexChanged();
    // The stored edges are reused but the step is set to 0.001, so an increment chosen earlier
    // does not survive a switch to the file and back.
    if (index != 1)
        setSpectralResponseTophat(m_cal.tophatStart, m_cal.tophatEnd, 0.001);
    else if (!m_cal.spectralResponseFile.empty())
        setSpectralResponseFile(spectralResponseUrl());
}

// ---- atmosphere ----

QString UserCalibrationModel::modtranUrl() const
{
    return fileUrlOf(m_cal.modtranFile);
}

bool UserCalibrationModel::modtranUseTotalTrans() const
{
    // With no file loaded the switch reads as on, which matches the flags setModtranUrl passes for
    // a first file.
    return m_cal.modtranFile.empty() || m_cal.totTransEnabled;
}

bool UserCalibrationModel::modtranUsePathThermal() const
{
    return m_cal.modtranFile.empty() || m_cal.pathThrmlEnabled;
}

UserCalibrationModel::ERESPONSE_STATUS UserCalibrationModel::modtranStatus() const
{
    return static_cast<ERESPONSE_STATUS>(m_cal.modtranStatus);
}

QString UserCalibrationModel::modtranStatusString() const
{
    if (m_cal.modtranFile.empty())
        return tr("No file specified");
    return responseStatusText("UserCalibrationModel", m_cal.modtranStatus);
}

// Loads the file with both switches packed into one flag value; with both off the value is 0. It
// emits no signal for the url, the status or the switches: setModtranUrl does that after calling
// it.
UserCalibrationModel::ERESPONSE_STATUS UserCalibrationModel::setModtranFile(const QString& url, bool useTotalTrans,
                                                                            bool usePathThermal)
{
    const int flags = (useTotalTrans ? zvk::CKeloFile::ModtranTotalTrans : 0) |
                      (usePathThermal ? zvk::CKeloFile::ModtranPathThermal : 0);
    const auto status = static_cast<ERESPONSE_STATUS>(
        m_cal.SetModtranFile(localPath(url), static_cast<zvk::CKeloFile::EModtranFlags>(flags)));
    // Graphs and radiances are left alone after a failed load, yet the calibration is still marked
    // dirty below.
    if (status == Okay) {
        emit updateGraph(kAtmosphereGraphs, -1);
        UpdateResponse();
    }
    setDirty(true);
    setHasCal(true);
    return status;
}

void UserCalibrationModel::setModtranUrl(const QString& url)
{
    // The same url does not read the file again.
    if (url == modtranUrl()) {
        setHasCal(true);
        return;
    }
    // Read before the load, which can change the stored name. A first file starts with both
    // switches on; a replacement keeps the user's choices, so total transmission switched off
    // stays off.
    const bool named = !m_cal.modtranFile.empty();
    const ERESPONSE_STATUS status = setModtranFile(url, named ? m_cal.totTransEnabled : true,
                                                   named ? m_cal.pathThrmlEnabled : true);
    emit modtranUrlChanged();
    emit modtranStatusChanged();
    emit modtranUseTotalTransChanged();
    emit modtranUsePathThermalChanged();
    // Unloading (an empty url) leaves status NotFound, which is reported as a failed load too.
    if (status != Okay)
        emit loadModtranFailed();
    setHasCal(true);
}

// Has no effect without a file, when the getter reports true regardless of the stored flag.
void UserCalibrationModel::setModtranUseTotalTrans(bool use)
{
    if (m_cal.modtranFile.empty() || use == m_cal.totTransEnabled)
        return;
    // SetModtranFlags takes both switches at once, so the current path thermal state is put back
    // in. Leaving it out would switch it off.
    const int flags = (use ? zvk::CKeloFile::ModtranTotalTrans : 0) |
                      (m_cal.pathThrmlEnabled ? zvk::CKeloFile::ModtranPathThermal : 0);
    m_cal.SetModtranFlags(static_cast<zvk::CKeloFile::EModtranFlags>(flags));
    emit modtranUseTotalTransChanged();
    emit updateGraph(kTotalTransGraphs, -1);
    UpdateResponse();
    setDirty(true);
}

void UserCalibrationModel::setModtranUsePathThermal(bool use)
{
    if (m_cal.modtranFile.empty() || use == m_cal.pathThrmlEnabled)
        return;
    // The total transmission state is carried over here for the same reason as in
    // setModtranUseTotalTrans.
    const int flags = (m_cal.totTransEnabled ? zvk::CKeloFile::ModtranTotalTrans : 0) |
                      (use ? zvk::CKeloFile::ModtranPathThermal : 0);
    m_cal.SetModtranFlags(static_cast<zvk::CKeloFile::EModtranFlags>(flags));
    emit modtranUsePathThermalChanged();
    emit updateGraph(kPathThermalGraphs, -1);
    UpdateResponse();
    setDirty(true);
}

// ---- additional responses ----

UserCalibrationResponseModel* UserCalibrationModel::addAdditionalResponse(const QString& url, bool enable)
{
    // A response that fails to load returns null and leaves the wrappers, graphs and flags
    // untouched.
    if (m_cal.AddAdditionalResponse(localPath(url), enable) != Okay)
        return nullptr;
    // The new record is taken as the last one: with a count of 3 it is at index 2.
    auto* response = new UserCalibrationResponseModel(m_cal.additionalResponse(m_cal.additionalResponseCount() - 1), this);
    m_additionalResponses->append(response);
    UpdateResponse();
    emit updateGraph(kAdditionalResponseGraphs, -1);
    setDirty(true);
    setHasCal(true);
    return response;
}

void UserCalibrationModel::removeAdditionalResponse(UserCalibrationResponseModel* response)
{
    // A null response and one whose record m_cal does not hold both give -1, and the call does
    // nothing.
    const long index = response ? m_cal.indexOf(response->record()) : -1;
    if (index < 0)
        return;
    m_cal.RemoveAdditionalResponse(static_cast<size_t>(index));
    m_additionalResponses->remove(response);
    UpdateResponse();
    emit updateGraph(kAdditionalResponseGraphs, -1);
    setDirty(true);
}

void UserCalibrationModel::removeAllAdditionalResponses()
{
    // Iterates over a list taken beforehand, since remove changes m_additionalResponses during the
    // loop.
    for (UserCalibrationResponseModel* response : m_additionalResponses->toList<UserCalibrationResponseModel>()) {
        // Looked up afresh on each pass because a removal shifts the later records: once record 0
        // is gone, the old record 1 is at 0.
        const long index = m_cal.indexOf(response->record());
        if (index < 0)
            continue;
        m_cal.RemoveAdditionalResponse(static_cast<size_t>(index));
        m_additionalResponses->remove(response);
    }
    // Done once after the loop, so removing many responses costs a single recalculation.
    UpdateResponse();
    emit updateGraph(kAdditionalResponseGraphs, -1);
    setDirty(true);
}

// ---- bandpass, field of view, slant range ----

double UserCalibrationModel::bandpassLow() const
{
    // GetBandpass hands back both edges together; the one not wanted is discarded.
    double low = 0, high = 0;
    m_cal.GetBandpass(low, high);
    return low;
}

double UserCalibrationModel::bandpassHigh() const
{
    double low = 0, high = 0;
    m_cal.GetBandpass(low, high);
    return high;
}

// Shared tail of the plain setters below. They compare before they store, because the old value is
// gone afterwards, and pass the result in as changed. The signal comes as a member pointer so that
// one function serves them all.
void UserCalibrationModel::afterSettingChanged(bool changed, void (UserCalibrationModel::*signal)())
{
    if (changed) {
        emit(this->*signal)();
        setDirty(true);
    }
    setHasCal(true);
}

// Switching the override also announces the bandpass, which listeners read separately through
// bandpassLow and bandpassHigh.
void UserCalibrationModel::setBandpassOverride(bool on)
{
    const bool changed = on != m_cal.bandpassOverride;
    m_cal.bandpassOverride = on;
    afterSettingChanged(changed, &UserCalibrationModel::bandpassOverrideChanged);
    if (changed)
        emit bandpassChanged();
}

// The value is stored whether or not the override is on.
void UserCalibrationModel::setBandpassOverrideLow(double value)
{
    const bool changed = value != m_cal.bandpassOverrideLow;
    m_cal.bandpassOverrideLow = value;
    afterSettingChanged(changed, &UserCalibrationModel::bandpassOverrideLowChanged);
    if (changed)
        emit bandpassChanged();
}

void UserCalibrationModel::setBandpassOverrideHigh(double value)
{
    const bool changed = value != m_cal.bandpassOverrideHigh;
    m_cal.bandpassOverrideHigh = value;
    afterSettingChanged(changed, &UserCalibrationModel::bandpassOverrideHighChanged);
    if (changed)
        emit bandpassChanged();
}

// Clearing the flag leaves fovHorz and fovVert as they are, so switching it back on restores them.
// Neither this nor the setters below recalculate radiances.
void UserCalibrationModel::setFovValid(bool valid)
{
    const bool changed = valid != m_cal.fovValid;
    m_cal.fovValid = valid;
    afterSettingChanged(changed, &UserCalibrationModel::fovValidChanged);
}

void UserCalibrationModel::setFovHorz(double value)
{
    const bool changed = value != m_cal.fovHorz;
    m_cal.fovHorz = value;
    afterSettingChanged(changed, &UserCalibrationModel::fovHorzChanged);
}

void UserCalibrationModel::setFovVert(double value)
{
    const bool changed = value != m_cal.fovVert;
    m_cal.fovVert = value;
    afterSettingChanged(changed, &UserCalibrationModel::fovVertChanged);
}

// Works like setFovValid: the stored distance is kept while the flag is off.
void UserCalibrationModel::setSlantRangeValid(bool valid)
{
    const bool changed = valid != m_cal.slantRangeValid;
    m_cal.slantRangeValid = valid;
    afterSettingChanged(changed, &UserCalibrationModel::slantRangeValidChanged);
}

void UserCalibrationModel::setSlantRange(double value)
{
    const bool changed = value != m_cal.slantRange;
    m_cal.slantRange = value;
    afterSettingChanged(changed, &UserCalibrationModel::slantRangeChanged);
}
