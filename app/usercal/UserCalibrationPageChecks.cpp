// The check calculator of a calibration page and the reading of its background image.

#include "UserCalibrationPageModel.h"

#include "BackgroundMean.h"
#include "UserCalibrationModel.h"

#include "zvk/File.h"
#include "zvk/imaging/ImagerFile.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/ToRadiance.h"
#include "zvk/reduce/UserCalibration.h"

#include <cmath>

namespace {

// The band model works in kelvin while the page's temperatures are in Celsius: 25 degrees Celsius
// is 298.15 K.
constexpr double kKelvinOffset = 273.15;
constexpr unsigned kImagerOpenFlags = 2;

}  // namespace

bool UserCalibrationPageModel::enoughPointsForChecks() const
{
    // The count follows the fitted order even when an override order is in force: order 2 needs
    // three enabled points.
    return m_page->enabledPointCount() >= static_cast<size_t>(m_page->polyOrder) + 1;
}

bool UserCalibrationPageModel::countsToRadiance(double counts, double& radiance) const
{
    std::vector<double> c;
    m_page->GetCoefficients(c);
    const int order = effectiveOrder();
    // ToRadiance gets a bare pointer without a length, so the list must be known to hold all
    // coefficients of the order. Order 0 means that no override order has been chosen yet.
    if (c.size() < static_cast<size_t>(zvk::CKeloFile::GetNumCoeffsForOrder(order)) || order == 0)
        return false;
    const double value = zvk::reduce::ToRadiance(counts, c.data(), order, m_page->backgroundValue, tpFactor());
    if (!std::isfinite(value))
        return false;
    radiance = value;
    return true;
}

bool UserCalibrationPageModel::radianceToTemperature(double radiance, double& temperature) const
{
    double value = 0;
    if (m_page->rbfEnabled) {
        // Inverse of the formula in temperatureToRadiance; the two must be changed together. With
        // R 14741, B 1500 and F 1, radiance 100 gives ln(148.41), about 5, hence 300 K or 26.85
        // degrees Celsius.
        value = m_page->rbfB / std::log(m_page->rbfR / radiance + m_page->rbfF) - kKelvinOffset;
    } else {
        const auto& r = m_page->lookupRadiance;
        const auto& t = m_page->lookupTemperature;
        // The length passed is that of the radiance table, so the temperature table must have an
        // entry for each radiance.
        if (!zvk::reduce::ToTemperatureLookup(value, radiance, r.data(), t.data(), static_cast<int>(r.size()), true,
                                              1.0, zvk::Celsius))
            return false;
    }
    // The band model's logarithm and a table that does not ascend give values that are no
    // temperature at all.
    if (!std::isfinite(value))
        return false;
    temperature = value;
    return true;
}

bool UserCalibrationPageModel::radianceToCounts(double radiance, double& counts) const
{
    std::vector<double> c;
    m_page->GetCoefficients(c);
    const int order = effectiveOrder();
    const double tp = tpFactor();
    const double bg = m_page->backgroundValue;
    double value = 0;
    // These three orders are straight lines and are solved for counts directly; the other orders
    // go through the page's reverse polynomial.
    if (order == -1 || order == 1 || order == -2) {
        if (c.size() < 2)
            return false;
        // The orders differ in where the TP factor and the background enter. With coefficients 2
        // and 0.5, factor 2, background 100 and radiance 12, order -1 gives 110, order 1 gives 8
        // and order -2 gives 108.
        if (order == -1)
            value = (radiance - c[0]) / tp / c[1] + bg;
        else if (order == 1)
            value = (radiance / tp - c[0]) / c[1];
        else
            value = (radiance / tp - c[0]) / c[1] + bg;
    } else {
        std::vector<double> r;
        if (!m_page->GetReverseCoefficients(r) || r.empty())
            return false;
        // The coefficients run from the constant term upwards: {1, 2, 3} at radiance 2 gives 1 + 4
        // + 12 = 17.
        double power = 1.0;
        for (double coefficient : r) {
            value += coefficient * power;
            power *= radiance;
        }
    }
    // A zero slope or a zero TP factor divides to infinity or NaN and is caught here, before the
    // output is written.
    if (!std::isfinite(value))
        return false;
    counts = value;
    return true;
}

bool UserCalibrationPageModel::temperatureToRadiance(double temperature, double& radiance) const
{
    double value = 0;
    if (m_page->rbfEnabled) {
        value = m_page->rbfR / (std::exp(m_page->rbfB / (temperature + kKelvinOffset)) - m_page->rbfF);
    } else {
        const auto& r = m_page->lookupRadiance;
        const auto& t = m_page->lookupTemperature;
        if (!zvk::reduce::ToRadianceLookup(value, temperature, r.data(), t.data(), static_cast<int>(r.size()), true,
                                           1.0, zvk::Celsius))
            return false;
    }
    if (!std::isfinite(value))
        return false;
    radiance = value;
    return true;
}

bool UserCalibrationPageModel::CheckCounts(double counts, double& radiance, double& temperature) const
{
    // The radiance is written before the temperature step runs, so a false result can still come
    // with a new radiance.
    if (!enoughPointsForChecks() || !countsToRadiance(counts, radiance))
        return false;
    return radianceToTemperature(radiance, temperature);
}

bool UserCalibrationPageModel::CheckRadiance(double radiance, double& counts, double& temperature) const
{
    if (!enoughPointsForChecks() || !radianceToCounts(radiance, counts))
        return false;
    return radianceToTemperature(radiance, temperature);
}

bool UserCalibrationPageModel::CheckTemperature(double temperature, double& counts, double& radiance) const
{
    if (!enoughPointsForChecks() || !temperatureToRadiance(temperature, radiance))
        return false;
    return radianceToCounts(radiance, counts);
}

void UserCalibrationPageModel::emitChecksChanged()
{
    emit checkCountsChanged();
    emit checkRadianceChanged();
    emit checkTemperatureChanged();
    markDirty();
}

void UserCalibrationPageModel::setCheckCounts(double counts)
{
    m_page->checkCounts = counts;
    // The page's own fields serve as outputs and the result is not tested: after a failed
    // temperature step the new radiance stands beside the earlier temperature.
    CheckCounts(counts, m_page->checkRadiance, m_page->checkTemperature);
    emitChecksChanged();
}

void UserCalibrationPageModel::setCheckRadiance(double radiance)
{
    m_page->checkRadiance = radiance;
    CheckRadiance(radiance, m_page->checkCounts, m_page->checkTemperature);
    emitChecksChanged();
}

void UserCalibrationPageModel::setCheckTemperature(double temperature)
{
    m_page->checkTemperature = temperature;
    CheckTemperature(temperature, m_page->checkCounts, m_page->checkRadiance);
    emitChecksChanged();
}

bool UserCalibrationPageModel::readBackgroundFile(const QString& url)
{
    zvk::file::CImagerFile file;
    if (!file.Open(zvk::fileSystem(), UserCalibrationModel::localPath(url), kImagerOpenFlags) ||
        !file.GetFrame(0, true))
        return false;
    // The frame and its size are taken before the file is closed; the shared pointer keeps the
    // buffer alive for the steps below.
    const std::shared_ptr<zvk::ITypedBuffer> frame = file.adjusted();
    const auto width = static_cast<uint16_t>(file.width());
    const auto height = static_cast<uint16_t>(file.height());
    file.Close();
    if (!frame || frame->size() == 0)
        return false;
    // The calibration is first touched here, after every check on the file has passed. The old
    // images are cleared so that the new one replaces them instead of being added. No signal is
    // sent; that is left to the caller, as loadBackgroundFile does.
    zvk::CKeloFile& cal = m_owner->cal();
    const int n = index();
    cal.SetBackgroundType(n, zvk::CKeloFile::BackgroundFile);
    cal.ClearBackgroundFiles(n);
    cal.AddBackgroundFile(n, width, height, frame);
    cal.SetBackgroundValue(n, backgroundMean(*frame));
    return true;
}
