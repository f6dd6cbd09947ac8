// Spectral description of the calibration file: the response (tophat or file), additional
// responses, atmosphere curves, the working wavelength axis and the in-band integrations.

#include <algorithm>
#include <cmath>
#include <string>

#include "zvk/File.h"
#include "zvk/Log.h"
#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {

namespace {

// An axis this long already makes every page update slow; longer ones only come from
// damaged settings or files, and would allocate without bound.
constexpr double kMaxAxisSamples = 200'000;

// The sample count is estimated before anything is allocated: 3 to 5 in steps of 0.01 gives 2 /
// 0.01 + 1 = 201 samples and passes. A zero, negative or NaN step fails the first test, and a NaN
// or infinite limit fails the finite test on the count. A refusal is logged under the name in
// `who`, and the caller must then leave its axis empty.
bool axisAffordable(double start, double end, double step, const char* who) {
  const double samples = std::fabs(end - start) / step + 1;
  if (step > 0 && std::isfinite(step) && std::isfinite(samples) && samples <= kMaxAxisSamples) return true;
  logger().WriteLine(std::string(who) + ": Unusable wavelength axis " + std::to_string(start) + " to " +
                     std::to_string(end) + " step " + std::to_string(step) + ".");
  return false;
}

// The old wavelengths are cleared first, so a refused axis leaves an empty curve rather than the
// previous one. Later steps recognise this by the wavelength count being below 2.
void makeTophat(CKeloFile::SResponse& response, double start, double end, double increment, const char* who) {
  response.wavelengths.clear();
  if (axisAffordable(start, end, increment, who)) {
    XAxis(response.wavelengths, start, end, increment);
  }
  Tophat(response.wavelengths, response.values);
}

// Curve value `i`, 0 past its end: the adjusted curves share the axis length, but a
// damaged file must not make one shorter curve read out of bounds.
double valueAt(const std::vector<double>& values, size_t i) { return i < values.size() ? values[i] : 0.0; }

bool isExistingFile(const std::string& path) { return !path.empty() && fileSystem()->FileExists(path); }

}  // namespace

// ---- spectral response ----

void CKeloFile::SetSpectralResponseTophat(double start, double end, double increment) {
  // The flag and the type are kept in step: tophat is true with type 0, a file is false with type
  // 1. AdjustSpectralResponse chooses its branch by the flag first, so both must be set before
  // AdjustAllResponses runs.
  useTophat = true;
  m_spectralResponseType = 0;
  m_tophatStart = start;
  m_tophatEnd = end;
  m_tophatIncrement = increment;
  makeTophat(spectralResponse, start, end, increment, "CKeloFile::SetSpectralResponseTophat");
  bandpassLow = start;
  bandpassHigh = end;
  AdjustAllResponses(true);
}

// Rebuilds the tophat from the limits last stored in the members, and does nothing while a file
// response is selected. SetSpectralResponseFile uses it as its fallback when a file cannot be
// loaded.
void CKeloFile::SetupTophat(bool update) {
  if (!useTophat) return;
  makeTophat(spectralResponse, m_tophatStart, m_tophatEnd, m_tophatIncrement, "CKeloFile::SetupTophat");
  bandpassLow = m_tophatStart;
  bandpassHigh = m_tophatEnd;
  if (update) AdjustAllResponses(true);
}

// Selects the file before loading it, because the load adjusts the curves at once and the
// adjustment reads useTophat. If the load fails, the selection returns to the stored tophat, but
// the returned status still gives the reason for the failure and the failed path stays in
// spectralResponseFile.
int CKeloFile::SetSpectralResponseFile(const std::string& path) {
  useTophat = false;
  m_spectralResponseType = 1;
  spectralResponseFile = path;
  LoadSpectralResponse(true);
  if (m_spectralResponseStatus != StatusLoaded) {
    m_spectralResponseType = 0;
    useTophat = true;
    SetupTophat(true);
  }
  return m_spectralResponseStatus;
}

void CKeloFile::LoadSpectralResponse(bool update) {
  // With a tophat selected this returns without touching the status, so the status then still
  // describes the last file attempt.
  if (m_spectralResponseType != 1) return;
  if (!isExistingFile(spectralResponseFile)) {
    m_spectralResponseStatus = StatusNoFile;
    return;
  }
  // Read aside: after a failure the previous curve, band and working axis stay.
  SResponse read;
  if (!ReadXYFile(read.wavelengths, read.values, fileSystem(), spectralResponseFile)) {
    m_spectralResponseStatus = StatusUnreadable;
    return;
  }
  if (read.wavelengths.size() < 2 || read.values.size() < 2) {
    m_spectralResponseStatus = StatusTooFewValues;
    return;
  }
  // Scaling has to come before the band search below, since its threshold of 0.5 is meant for the
  // scaled curve, not for the file's own units.
  ScaleToOne(read.values);
  spectralResponse = std::move(read);
  const auto& w = spectralResponse.wavelengths;
  const auto& v = spectralResponse.values;
  const size_t n = std::min(w.size(), v.size());
  // The value n stands for "not found". The band runs from the first to the last sample above 0.5,
  // without interpolating between samples and ignoring dips in between: values 0.2, 0.6, 1.0, 0.4
  // at 3.0, 3.1, 3.2, 3.3 give a band of 3.1 to 3.2.
  size_t first = n, last = n;
  for (size_t i = 0; i < n; ++i) {
    if (v[i] > 0.5) {
      if (first == n) first = i;
      last = i;
    }
  }
  // When no sample exceeds 0.5, which includes a curve of NaN, the band falls back to the whole
  // range of the file.
  bandpassLow = first == n ? w.front() : w[first];
  bandpassHigh = first == n ? w[n - 1] : w[last];
  m_spectralResponseStatus = StatusLoaded;
  if (update) AdjustAllResponses(true);
}

// Builds the working axis that all the other curves are resampled onto. The result is cleared
// first, so an unusable response leaves an empty axis, for which the radiance methods return 0.
void CKeloFile::AdjustSpectralResponse(bool update) {
  adjustedResponse.wavelengths.clear();
  adjustedResponse.values.clear();
  const auto& w = spectralResponse.wavelengths;
  if (w.size() < 2) return;
  if (useTophat) {
    adjustedResponse = spectralResponse;
  } else if (m_spectralResponseType == 1) {
    // The step is the mean spacing of the file, but at most 0.01. From 3 to 5, 101 samples have a
    // spacing of 0.02 and are refined to 0.01, while 401 samples keep their 0.005. A file with
    // descending wavelengths gives a negative step, which axisAffordable refuses.
    const double step = std::min(0.01, (w.back() - w.front()) / static_cast<double>(w.size() - 1));
    if (axisAffordable(w.front(), w.back(), step, "CKeloFile::AdjustSpectralResponse")) {
      XAxis(adjustedResponse.wavelengths, w.front(), w.back(), step);
    }
    Interpolate(w, spectralResponse.values, adjustedResponse.wavelengths, adjustedResponse.values, 0.0);
  }
  if (update) UpdateAllPages();
}

// Copies the axis of adjustedResponse into the target, so that the integrations can combine curves
// index by index without looking up wavelengths. It must therefore run after
// AdjustSpectralResponse, and again whenever that axis changes.
void CKeloFile::resampleOntoAxis(const SResponse& source, SResponse& target) const {
  target.wavelengths = adjustedResponse.wavelengths;
  Interpolate(source.wavelengths, source.values, target.wavelengths, target.values, 0.0);
}

void CKeloFile::AdjustAllResponses(bool update) {
  // The working axis comes first because the calls below copy it. Passing false holds back the
  // page update, so that pages are refreshed once, after every curve is on the new axis.
  AdjustSpectralResponse(false);
  resampleOntoAxis(totalTrans, adjustedTotalTrans);
  resampleOntoAxis(pathThermal, adjustedPathThermal);
  for (const auto& entry : m_additionalResponses) resampleOntoAxis(entry->response, entry->adjusted);
  if (update && spectralResponse.wavelengths.size() >= 2) UpdateAllPages();
}

void CKeloFile::GetSpectralResponse(std::vector<double>& wavelengths, std::vector<double>& values) const {
  wavelengths = adjustedResponse.wavelengths;
  values = adjustedResponse.values;
}

// ---- additional responses ----

int CKeloFile::AddAdditionalResponse(const std::string& path, bool enabled) {
  auto entry = std::make_shared<SResponseFile>();
  const int status = LoadAdditionalSpectralResponse(entry->response, path);
  if (status != StatusLoaded) return status;
  entry->enabled = enabled;
  entry->file = path;
  entry->status = status;
  m_additionalResponses.push_back(std::move(entry));
  AdjustAdditionalSpectralResponse(static_cast<int>(m_additionalResponses.size() - 1), true);
  return status;
}

// Replaces `response` only on success. An entry whose reload fails keeps its last curve, and only
// its status changes.
int CKeloFile::LoadAdditionalSpectralResponse(SResponse& response, const std::string& path) {
  if (!isExistingFile(path)) return StatusNoFile;
  SResponse read;
  if (!ReadXYFile(read.wavelengths, read.values, fileSystem(), path)) return StatusUnreadable;
  if (read.wavelengths.size() < 2 || read.values.size() < 2) return StatusTooFewValues;
  response = std::move(read);
  return StatusLoaded;
}

// Reloads one entry, or all of them for -1; other indices out of range are ignored. With `update`
// set, reloading all refreshes the pages once per entry.
void CKeloFile::LoadAdditionalSpectralResponse(int n, bool update) {
  if (n == -1) {
    for (size_t i = 0; i < m_additionalResponses.size(); ++i) LoadAdditionalSpectralResponse(static_cast<int>(i), update);
    return;
  }
  if (n < 0 || static_cast<size_t>(n) >= m_additionalResponses.size()) return;
  SResponseFile& entry = *m_additionalResponses[static_cast<size_t>(n)];
  entry.status = LoadAdditionalSpectralResponse(entry.response, entry.file);
  if (update) AdjustAdditionalSpectralResponse(n, true);
}

void CKeloFile::AdjustAdditionalSpectralResponse(int n, bool update) {
  if (n == -1) {
    for (const auto& entry : m_additionalResponses) resampleOntoAxis(entry->response, entry->adjusted);
  } else if (n >= 0 && static_cast<size_t>(n) < m_additionalResponses.size()) {
    SResponseFile& entry = *m_additionalResponses[static_cast<size_t>(n)];
    resampleOntoAxis(entry.response, entry.adjusted);
  } else {
    return;
  }
  if (update) UpdateAllPages();
}

bool CKeloFile::SetAdditionalResponseEnabled(size_t n, bool enabled) {
  if (n >= m_additionalResponses.size()) return false;
  SResponseFile& entry = *m_additionalResponses[n];
  entry.enabled = enabled;
  // An entry that is not loaded gets another attempt here, for instance after its file has
  // reappeared. The method returns true even if that fails; the outcome is in the entry's status.
  if (entry.status != StatusLoaded) entry.status = LoadAdditionalSpectralResponse(entry.response, entry.file);
  AdjustAdditionalSpectralResponse(static_cast<int>(n), true);
  return true;
}

// The remaining curves already lie on the working axis, so only the pages need refreshing. Entries
// behind the removed one move down by one index.
bool CKeloFile::RemoveAdditionalResponse(size_t n) {
  if (n >= m_additionalResponses.size()) return false;
  m_additionalResponses.erase(m_additionalResponses.begin() + static_cast<std::ptrdiff_t>(n));
  UpdateAllPages();
  return true;
}

// Compares pointers, not paths or curves, so two entries loaded from the same file are told apart.
// Returns -1 when the entry is not in the list.
long CKeloFile::indexOf(std::shared_ptr<SResponseFile> response) const {
  const auto it = std::find(m_additionalResponses.begin(), m_additionalResponses.end(), response);
  return it == m_additionalResponses.end() ? -1 : static_cast<long>(it - m_additionalResponses.begin());
}

void CKeloFile::GetAdditionalResponse(int n, std::vector<double>& wavelengths, std::vector<double>& values) const {
  // A bad index leaves both output vectors as the caller passed them.
  if (n < 0 || static_cast<size_t>(n) >= m_additionalResponses.size()) return;
  const SResponseFile& entry = *m_additionalResponses[static_cast<size_t>(n)];
  wavelengths = entry.adjusted.wavelengths;
  values = entry.adjusted.values;
}

// ---- atmosphere curves ----

int CKeloFile::SetModtranFile(const std::string& path, EModtranFlags flags) {
  m_totTransEnabled = (flags & ModtranTotalTrans) != 0;
  m_pathThrmlEnabled = (flags & ModtranPathThermal) != 0;
  m_modtranFile = path;
  m_modtranStatus = StatusNotLoaded;
  LoadModtran(true);
  return m_modtranStatus;
}

void CKeloFile::LoadModtran(bool update) {
  if (!isExistingFile(m_modtranFile)) {
    m_modtranStatus = StatusNoFile;
    return;
  }
  SResponse transmission, path;
  if (!ReadModtranFile(transmission.wavelengths, transmission.values, path.values, fileSystem(), m_modtranFile)) {
    m_modtranStatus = StatusUnreadable;
    return;
  }
  // Both curves share the single wavelength list that the reader returns. The copy must be made
  // before `transmission` is moved from on the next line.
  path.wavelengths = transmission.wavelengths;
  totalTrans = std::move(transmission);
  pathThermal = std::move(path);
  if (totalTrans.wavelengths.size() < 2) {
    m_modtranStatus = StatusTooFewValues;
    return;
  }
  m_modtranStatus = StatusLoaded;
  if (update) AdjustModtran(true);
}

void CKeloFile::AdjustModtran(bool update) {
  resampleOntoAxis(totalTrans, adjustedTotalTrans);
  resampleOntoAxis(pathThermal, adjustedPathThermal);
  if (update) UpdateAllPages();
}

// Both curves stay loaded and resampled whatever the flags say, so switching needs no reading or
// resampling. Without a loaded file the flags do not affect any result, and the pages are left
// alone.
void CKeloFile::SetModtranFlags(EModtranFlags flags) {
  m_totTransEnabled = (flags & ModtranTotalTrans) != 0;
  m_pathThrmlEnabled = (flags & ModtranPathThermal) != 0;
  if (m_modtranStatus == StatusLoaded) UpdateAllPages();
}

void CKeloFile::GetModtranTotalTrans(std::vector<double>& wavelengths, std::vector<double>& values) const {
  wavelengths = adjustedTotalTrans.wavelengths;
  values = adjustedTotalTrans.values;
}

void CKeloFile::GetModtranPathTherml(std::vector<double>& wavelengths, std::vector<double>& values) const {
  wavelengths = adjustedPathThermal.wavelengths;
  values = adjustedPathThermal.values;
}

// ---- integrations ----

bool CKeloFile::atmosphereInForce() const {
  return (m_totTransEnabled || m_pathThrmlEnabled) && m_modtranStatus == StatusLoaded;
}

// Multiplies the base response by every enabled additional response, sample by sample: 0.8 with
// one filter of 0.5 gives 0.4. The atmosphere is left to the callers, since CalcTao and
// CalcPathThermal need the response without it. Only the enabled flag is checked, not the entry's
// status.
void CKeloFile::weightedResponse(std::vector<double>& values) const {
  const size_t n = adjustedResponse.wavelengths.size();
  values.resize(n);
  for (size_t i = 0; i < n; ++i) values[i] = valueAt(adjustedResponse.values, i);
  for (const auto& entry : m_additionalResponses) {
    if (!entry->enabled) continue;
    for (size_t i = 0; i < n; ++i) values[i] *= valueAt(entry->adjusted.values, i);
  }
}

double CKeloFile::CalcRadianceNoModtran(double temperature, double emissivity) const {
  const std::vector<double>& x = adjustedResponse.wavelengths;
  // At least two samples are needed to span an interval; an empty axis from a refused response
  // ends here with 0.
  if (x.size() < 2) return 0.0;
  std::vector<double> y, response;
  Planck(x, y, temperature, emissivity);
  weightedResponse(response);
  for (size_t i = 0; i < x.size(); ++i) y[i] *= response[i];
  return IntegrateRectTR(x, y);
}

double CKeloFile::CalcRadiance(double temperature, double emissivity) const {
  const std::vector<double>& x = adjustedResponse.wavelengths;
  if (x.size() < 2) return 0.0;
  std::vector<double> y, response;
  Planck(x, y, temperature, emissivity);
  weightedResponse(response);
  const bool transmission = atmosphereInForce() && m_totTransEnabled;
  const bool path = atmosphereInForce() && m_pathThrmlEnabled;
  for (size_t i = 0; i < x.size(); ++i) {
    y[i] *= response[i];
    if (transmission) y[i] *= valueAt(adjustedTotalTrans.values, i);
    // The path glows by itself: weighted by the base response only, not by emissivity.
    if (path) y[i] += valueAt(adjustedResponse.values, i) * valueAt(adjustedPathThermal.values, i);
  }
  return IntegrateRectTR(x, y);
}

double CKeloFile::CalcSourceRadiance(double temperature, double emissivity) const {
  return CalcRadianceNoModtran(temperature, emissivity);
}

double CKeloFile::CalcRadianceEx(double temperature, double emissivity, double reflectedRadiance) const {
  // The reflected radiance is added as given: neither the emissivity nor the atmosphere is applied
  // to it here.
  return CalcRadiance(temperature, emissivity) + reflectedRadiance;
}

double CKeloFile::CalcRadianceEx(double temperature, double emissivity, double reflectedTemperature,
                                 double reflectedEmissivity) const {
  // An opaque target reflects the share it does not emit, so the surroundings enter with (1 -
  // emissivity) times their own emissivity: 0.9 and 1.0 give an effective emissivity of 0.1.
  return CalcRadiance(temperature, emissivity) +
         CalcRadiance(reflectedTemperature, (1.0 - emissivity) * reflectedEmissivity);
}

double CKeloFile::CalcRadianceEx(double temperature, double emissivity, EReflectedRadianceType type,
                                 double reflectedTemperature, double reflectedEmissivity,
                                 double reflectedRadiance) const {
  switch (type) {
    case ReflectedConstant:
      return CalcRadianceEx(temperature, emissivity, reflectedRadiance);
    case ReflectedCalculate:
      return CalcRadianceEx(temperature, emissivity, reflectedTemperature, reflectedEmissivity);
    // For any other type the reflected arguments are ignored and only the target's radiance is
    // returned.
    default:
      return CalcRadiance(temperature, emissivity);
  }
}

// Transmission is included because it is a factor on the response. The path glow is an added term,
// not a weight, so it appears only in GetFinalPlanck.
void CKeloFile::GetFinalSpectralResponse(std::vector<double>& wavelengths, std::vector<double>& values) const {
  wavelengths = adjustedResponse.wavelengths;
  weightedResponse(values);
  if (atmosphereInForce() && m_totTransEnabled) {
    for (size_t i = 0; i < values.size(); ++i) values[i] *= valueAt(adjustedTotalTrans.values, i);
  }
}

// Yields, sample by sample, the same quantity that CalcRadiance integrates. The response is
// fetched first because that call also fills the wavelengths Planck is evaluated on.
void CKeloFile::GetFinalPlanck(std::vector<double>& wavelengths, std::vector<double>& values, double temperature,
                               double emissivity) const {
  GetFinalSpectralResponse(wavelengths, values);
  std::vector<double> planck;
  Planck(wavelengths, planck, temperature, emissivity);
  const bool path = atmosphereInForce() && m_pathThrmlEnabled;
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] *= planck[i];
    if (path) values[i] += valueAt(adjustedResponse.values, i) * valueAt(adjustedPathThermal.values, i);
  }
}

// Gives the mean transmission over the band, weighted by the response; a constant transmission of
// 0.8 gives 0.8. It returns 1, the neutral factor, when transmission is switched off or not
// loaded.
double CKeloFile::CalcTao() const {
  if (!(atmosphereInForce() && m_totTransEnabled)) return 1.0;
  std::vector<double> response;
  weightedResponse(response);
  ScaleToOne(response);
  std::vector<double> transmitted(response.size());
  for (size_t i = 0; i < response.size(); ++i) transmitted[i] = response[i] * valueAt(adjustedTotalTrans.values, i);
  const double weight = IntegrateRectTR(adjustedResponse.wavelengths, response);
  // No weighted band (no axis, or a response of zeros, which scaling turns into NaN):
  // nothing to attenuate.
  if (weight == 0.0 || std::isnan(weight)) return 1.0;
  // The scaling of the response appears in both integrals and cancels, so the ratio depends on the
  // shape of the response and not on its height.
  return IntegrateRectTR(adjustedResponse.wavelengths, transmitted) / weight;
}

double CKeloFile::CalcPathThermal() const {
  // Zero is the neutral value for an added term, as 1 is for the factor from CalcTao.
  if (!(atmosphereInForce() && m_pathThrmlEnabled)) return 0.0;
  std::vector<double> response;
  weightedResponse(response);
  for (size_t i = 0; i < response.size(); ++i) response[i] *= valueAt(adjustedPathThermal.values, i);
  return IntegrateRectTR(adjustedResponse.wavelengths, response);
}

}  // namespace zvk
