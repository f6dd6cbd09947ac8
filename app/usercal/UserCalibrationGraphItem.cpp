/*
 * Computes the samples of one calibration curve and derives from its type the units, the default
 * name and the refresh flags it answers to. The type number indexes two tables, which have to keep
 * the same length and order. New samples come from updateData: it runs compute, which hands curves
 * of one calibration page to computePage, then fills the two lists behind the item's buffers and
 * signals both. The setters store and signal without recomputing, so updateData has to follow
 * them.
 */
#include "UserCalibrationGraphItem.h"

#include "UserCalibrationModel.h"

#include "toolkit/QtTypedBuffer.h"
#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/UserCalibration.h"

#include <QFileInfo>
#include <QQmlEngine>

#include <cmath>

namespace {

constexpr unsigned kFitSamples = 1000;
constexpr double kKelvinOffset = 273.15;

using Item = UserCalibrationGraphItem;

struct SAxes {
    Item::EAXIS_TYPE x;
    Item::EAXIS_TYPE y;
};

// The axes of each item type, by its number.
constexpr SAxes kAxes[] = {
    {Item::AXIS_MICRONS, Item::AXIS_RADIANCE},      {Item::AXIS_MICRONS, Item::AXIS_RADIANCE},
    {Item::AXIS_COUNTS, Item::AXIS_RADIANCE},       {Item::AXIS_COUNTS, Item::AXIS_RADIANCE},
    {Item::AXIS_RADIANCE, Item::AXIS_TEMPERATURE},  {Item::AXIS_RADIANCE, Item::AXIS_TEMPERATURE},
    {Item::AXIS_RADIANCE, Item::AXIS_TEMPERATURE},  {Item::AXIS_COUNTS, Item::AXIS_TEMPERATURE},
    {Item::AXIS_COUNTS, Item::AXIS_TEMPERATURE},    {Item::AXIS_COUNTS, Item::AXIS_TEMPERATURE},
    {Item::AXIS_COUNTS, Item::AXIS_TEMPERATURE},    {Item::AXIS_MICRONS, Item::AXIS_NORMALIZED},
    {Item::AXIS_MICRONS, Item::AXIS_NORMALIZED},    {Item::AXIS_MICRONS, Item::AXIS_RADIANCE},
    {Item::AXIS_MICRONS, Item::AXIS_NORMALIZED},    {Item::AXIS_MICRONS, Item::AXIS_NORMALIZED},
};

// The refresh bits of each type: a page type needs its bit and its page, the others any bit
// of their mask.
constexpr uint kRefreshMask[] = {0x1, 0xF, 0x10, 0x20, 0x200, 0x400, 0x400, 0x40,
                                 0x80, 0x80, 0x100, 0x1, 0xB, 0x5, 0x3, 0x1};

// Guards the lookups in both kAxes and kRefreshMask. Only the length of kAxes is tested, so a new
// type needs an entry in each table.
bool knownType(int type)
{
    return type >= 0 && type < static_cast<int>(std::size(kAxes));
}

QList<double> toList(const std::vector<double>& values)
{
    return QList<double>(values.begin(), values.end());
}

// Solves radiance = rbfR / (exp(rbfB / T) - rbfF) for T in kelvin. With rbfB = 1500 and a sum of
// about 148.41 inside the logarithm, the logarithm is 5, T is 300 K and the result 26.85 degrees
// Celsius. A radiance of 0 with a positive rbfR makes the logarithm infinite and gives -273.15; a
// negative sum gives NaN.
double bandModelTemperature(const zvk::CKeloFile::SCalPage& page, double radiance)
{
    return page.rbfB / std::log(page.rbfR / radiance + page.rbfF) - kKelvinOffset;
}

}  // namespace

// The buffers get the addresses of m_x and m_y, so these two lists are assigned in place, and each
// change has to be announced through the buffers' updated signal.
UserCalibrationGraphItem::UserCalibrationGraphItem(QObject* parent)
    : QObject(parent), m_xBuffer(new QtTypedBuffer(&m_x, this)), m_yBuffer(new QtTypedBuffer(&m_y, this))
{
    // The buffers live as long as the item, whatever QML does with them.
    QQmlEngine::setObjectOwnership(m_xBuffer, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_yBuffer, QQmlEngine::CppOwnership);
}

UserCalibrationGraphItem::~UserCalibrationGraphItem() = default;

// A number outside the table falls back to counts, and in GetYAxisType to radiance, instead of
// reading past the end.
UserCalibrationGraphItem::EAXIS_TYPE UserCalibrationGraphItem::GetXAxisType(int type)
{
    return knownType(type) ? kAxes[type].x : AXIS_COUNTS;
}

UserCalibrationGraphItem::EAXIS_TYPE UserCalibrationGraphItem::GetYAxisType(int type)
{
    return knownType(type) ? kAxes[type].y : AXIS_RADIANCE;
}

// The texts belong to the QObject translation context; a plain tr would look them up under this
// class instead. An undefined axis has an empty title.
QString UserCalibrationGraphItem::GetAxisTitle(int axis)
{
    switch (axis) {
    case AXIS_NORMALIZED:
        return QObject::tr("Spectral Response");
    case AXIS_COUNTS:
        return QObject::tr("Counts");
    case AXIS_RADIANCE:
        return QObject::tr("In-band Radiance  (W/sr/cm²)");
    case AXIS_TEMPERATURE:
        return QObject::tr("Temperature  (°C)");
    case AXIS_MICRONS:
        return QObject::tr("Wavelength  (μm)");
    default:
        return QString();
    }
}

QString UserCalibrationGraphItem::GetAxisFormat(int axis)
{
    switch (axis) {
    case AXIS_NORMALIZED:
    case AXIS_COUNTS:
    case AXIS_MICRONS:
        return QStringLiteral("%0.1f");
    case AXIS_RADIANCE:
        return QStringLiteral("%0.4:2e");
    case AXIS_TEMPERATURE:
        return QStringLiteral("%0.2f");
    default:
        return QStringLiteral("I am error");
    }
}

UserCalibrationModel* UserCalibrationGraphItem::cal() const
{
    return m_cal;
}

void UserCalibrationGraphItem::setCal(UserCalibrationModel* cal)
{
    if (m_cal == cal)
        return;
    m_cal = cal;
    emit calChanged();
}

void UserCalibrationGraphItem::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
}

void UserCalibrationGraphItem::setType(EITEM_TYPE type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit typeChanged();
    // The units follow from the type alone, so a type change sets both. The graph reads the same
    // table in canAddItem before an item exists.
    setXAxisType(GetXAxisType(type));
    setYAxisType(GetYAxisType(type));
}

void UserCalibrationGraphItem::setTemperature(double temperature)
{
    if (m_temperature == temperature)
        return;
    m_temperature = temperature;
    emit temperatureChanged();
}

void UserCalibrationGraphItem::setEmissivity(double emissivity)
{
    if (m_emissivity == emissivity)
        return;
    m_emissivity = emissivity;
    emit emissivityChanged();
}

void UserCalibrationGraphItem::setIndex(int index)
{
    if (m_index == index)
        return;
    m_index = index;
    emit indexChanged();
}

void UserCalibrationGraphItem::setXAxisType(EAXIS_TYPE type)
{
    if (m_xAxisType == type)
        return;
    m_xAxisType = type;
    emit xAxisTypeChanged();
}

void UserCalibrationGraphItem::setYAxisType(EAXIS_TYPE type)
{
    if (m_yAxisType == type)
        return;
    m_yAxisType = type;
    emit yAxisTypeChanged();
}

void UserCalibrationGraphItem::setMoveFlags(bool up, bool down)
{
    if (m_canMoveUp != up) {
        m_canMoveUp = up;
        emit canMoveUpChanged();
    }
    if (m_canMoveDown != down) {
        m_canMoveDown = down;
        emit canMoveDownChanged();
    }
}

UserCalibrationGraphItem* UserCalibrationGraphItem::clone() const
{
    auto* copy = new UserCalibrationGraphItem();
    copy->setCal(m_cal);
    copy->setName(m_name);
    copy->setType(m_type);
    copy->setIndex(m_index);
    copy->setTemperature(m_temperature);
    copy->setEmissivity(m_emissivity);
    // The samples are copied too, so the copy can be drawn without updateData; its buffers point
    // at its own lists. The move flags are left out because they depend on the place in a list.
    copy->m_x = m_x;
    copy->m_y = m_y;
    return copy;
}

QString UserCalibrationGraphItem::defaultName() const
{
    switch (m_type) {
    case TYPE_PLANCK:
        return tr("Planck (%1C %2)").arg(m_temperature, 0, 'f', 1).arg(m_emissivity, 0, 'f', 2);
    case TYPE_PLANCK_FINAL:
        return tr("Planck (Final %1C %2)").arg(m_temperature, 0, 'f', 1).arg(m_emissivity, 0, 'f', 2);
    case TYPE_COUNTS_VS_RADIANCE:
        return tr("Radiance vs. Counts PS%1").arg(m_index);
    case TYPE_COUNTS_VS_RADIANCE_FIT:
        return tr("Radiance vs. Counts (Fit) PS%1").arg(m_index);
    case TYPE_RADIANCE_VS_TEMPERATURE:
        return tr("Temperature vs. Radiance PS%1").arg(m_index);
    case TYPE_RADIANCE_VS_TEMPERATURE_FIT:
        return tr("Temperature vs. Radiance (Fit) PS%1").arg(m_index);
    case TYPE_RADIANCE_VS_TEMPERATURE_RBF:
        return tr("Temperature vs. Radiance (RBF) PS%1").arg(m_index);
    case TYPE_COUNTS_VS_TEMPERATURE:
        return tr("Temperature vs. Counts PS%1").arg(m_index);
    case TYPE_COUNTS_VS_TEMPERATURE_FIT:
        return tr("Temperature vs. Counts (Fit) PS%1").arg(m_index);
    case TYPE_COUNTS_VS_TEMPERATURE_RBF:
        return tr("Temperature vs. Counts (RBF) PS%1").arg(m_index);
    case TYPE_COUNTS_VS_TEMPERATURE_LOOKUP:
        return tr("Temperature vs. Counts (Lut) PS%1").arg(m_index);
    case TYPE_SPECTRAL_RESPONSE:
        return tr("Spectral Response");
    case TYPE_SPECTRAL_RESPONSE_FINAL:
        return tr("Spectral Response (Final)");
    case TYPE_MODTRAN_PATH_TERMAL:
        return tr("Path Thermal");
    case TYPE_MODTRAN_TOTAL_TRANS:
        return tr("Total Transmission");
    case TYPE_ADDITIONAL_SPECTRAL_RESPONSE: {
        if (!m_cal || m_index < 0 || static_cast<size_t>(m_index) >= m_cal->cal().additionalResponseCount())
            return QString();
        // Only the last suffix goes: a file lens.v2.csv is named lens.v2.
        return QFileInfo(QString::fromStdString(m_cal->cal().additionalResponse(static_cast<size_t>(m_index))->file))
            .completeBaseName();
    }
    }
    return tr("Unknown axis name");
}

bool UserCalibrationGraphItem::concernedBy(uint flags, int page) const
{
    if (!knownType(m_type))
        return false;
    // Flags 0x30 with page 2 refresh a page item of mask 0x10 only if its index is 2. For the
    // other types the page is not looked at, so an additional response is refreshed whatever its
    // index.
    if (isPageType(m_type))
        return (flags & kRefreshMask[m_type]) != 0 && m_index == page;
    return (flags & kRefreshMask[m_type]) != 0;
}

void UserCalibrationGraphItem::updateData()
{
    std::vector<double> x;
    std::vector<double> y;
    // Without a calibration the vectors stay empty and the curve is cleared, rather than keeping
    // samples of a calibration that is gone.
    if (m_cal)
        compute(x, y);
    m_x = toList(x);
    m_y = toList(y);
    // Both lists are filled before the first signal, so that a reader woken by x finds the y of
    // the same run.
    emit m_xBuffer->updated();
    emit m_yBuffer->updated();
}

void UserCalibrationGraphItem::compute(std::vector<double>& x, std::vector<double>& y) const
{
    const zvk::CKeloFile& cal = m_cal->cal();
    switch (m_type) {
    case TYPE_PLANCK: {
        std::vector<double> response;
        // Only the wavelengths are wanted: they are the grid on which zvk::Planck is evaluated,
        // and the response itself is dropped.
        cal.GetSpectralResponse(x, response);
        zvk::Planck(x, y, m_temperature, m_emissivity);
        return;
    }
    case TYPE_PLANCK_FINAL:
        cal.GetFinalPlanck(x, y, m_temperature, m_emissivity);
        return;
    case TYPE_SPECTRAL_RESPONSE:
        cal.GetSpectralResponse(x, y);
        return;
    case TYPE_SPECTRAL_RESPONSE_FINAL:
        cal.GetFinalSpectralResponse(x, y);
        return;
    case TYPE_MODTRAN_PATH_TERMAL:
        cal.GetModtranPathTherml(x, y);
        // With the path term switched off the curve is a flat 0 over the wavelengths of the
        // spectral response, the value that adds nothing.
        if (!cal.pathThrmlEnabled) {
            std::vector<double> response;
            cal.GetSpectralResponse(x, response);
            y.assign(x.size(), 0.0);
        }
        return;
    case TYPE_MODTRAN_TOTAL_TRANS:
        cal.GetModtranTotalTrans(x, y);
        // Switched off, the transmission is a flat 1, which leaves a product unchanged; y is sized
        // only after x has taken the wavelengths of the response.
        if (!cal.totTransEnabled) {
            std::vector<double> response;
            cal.GetSpectralResponse(x, response);
            y.assign(x.size(), 1.0);
        }
        return;
    case TYPE_ADDITIONAL_SPECTRAL_RESPONSE:
        cal.GetAdditionalResponse(m_index, x, y);
        return;
    default:
        computePage(x, y);
        return;
    }
}

void UserCalibrationGraphItem::computePage(std::vector<double>& x, std::vector<double>& y) const
{
    const zvk::CKeloFile& cal = m_cal->cal();
    // A page that does not exist leaves x and y empty. The sign is tested first, as -1 cast to
    // size_t would be a huge index.
    const auto page = m_index >= 0 ? cal.page(static_cast<size_t>(m_index)) : nullptr;
    if (!page)
        return;
    std::vector<double> counts;
    page->GetMeasurement(counts, false);
    std::vector<double> coeffs;
    cal.GetCoefficients(m_index, coeffs);
    std::vector<double> tempCoeffs;
    cal.GetTempCoefficients(m_index, tempCoeffs);
    std::vector<double> lookupRadiance;
    std::vector<double> lookupTemperature;
    cal.GetLookup(m_index, lookupRadiance, lookupTemperature);
    // The fitted curves over counts run between the first and the last enabled point.
    std::vector<double> axis;
    std::vector<double> radiance;
    // Without points there is no range to sample; axis and radiance stay empty, and so do the
    // curves built on them.
    if (!counts.empty()) {
        zvk::XAxis(axis, counts.front(), counts.back(), kFitSamples);
        zvk::PolyCurve(axis, radiance, coeffs);
    }
    switch (m_type) {
    case TYPE_COUNTS_VS_RADIANCE:
        x = counts;
        page->GetRadiance(y, false);
        return;
    case TYPE_COUNTS_VS_RADIANCE_FIT:
        x = axis;
        y = radiance;
        return;
    case TYPE_RADIANCE_VS_TEMPERATURE:
        x = lookupRadiance;
        y = lookupTemperature;
        return;
    case TYPE_RADIANCE_VS_TEMPERATURE_FIT:
        // The radiances of the lookup table serve as x for the fit and the band model too, so the
        // three curves can be compared value by value.
        x = lookupRadiance;
        zvk::PolyCurve(x, y, tempCoeffs);
        return;
    case TYPE_RADIANCE_VS_TEMPERATURE_RBF:
        x = lookupRadiance;
        // Appending relies on y arriving empty, which the fresh vectors of updateData ensure.
        for (double l : x)
            y.push_back(bandModelTemperature(*page, l));
        return;
    case TYPE_COUNTS_VS_TEMPERATURE:
        x = counts;
        page->GetTemperature(y, false);
        return;
    case TYPE_COUNTS_VS_TEMPERATURE_FIT:
        x = axis;
        // Two steps in a row: axis holds counts, radiance the fitted radiance at each of them, and
        // the second polynomial turns that into a temperature. Sample i of y thus belongs to count
        // i of x.
        zvk::PolyCurve(radiance, y, tempCoeffs);
        return;
    case TYPE_COUNTS_VS_TEMPERATURE_RBF:
        x = axis;
        for (double l : radiance)
            y.push_back(bandModelTemperature(*page, l));
        return;
    case TYPE_COUNTS_VS_TEMPERATURE_LOOKUP: {
        // The shorter list sets the row count, so neither is read past its end. Fewer than two
        // rows give no interval to interpolate in, and the return comes before x is set, so both
        // vectors stay empty.
        const int rows = static_cast<int>(std::min(lookupRadiance.size(), lookupTemperature.size()));
        if (rows < 2)
            return;
        x = axis;
        for (double l : radiance) {
            double t = 0;
            zvk::reduce::ToTemperatureLookup(t, l, lookupRadiance.data(), lookupTemperature.data(), rows, true, 1.0,
                                             zvk::Celsius);
            y.push_back(t);
        }
        return;
    }
    default:
        return;
    }
}

#include "moc_UserCalibrationGraphItem.cpp"
