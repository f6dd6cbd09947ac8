// The document's output unit and temperature scale as QML sees them, with the strings the
// unit selector shows and the conversions between kelvin and the document's scale.

#include "DocumentModel.h"

#include "DocumentModelWorker.h"

#include <algorithm>

namespace {

QString Icon(char16_t code) { return QString(QChar(code)); }

}  // namespace

// The early return keeps a repeated value from reaching the worker or the bindings. The member is
// set before the worker call and the signal, so a slot that reads the unit back sees the new one.
void DocumentModel::setUnit(EUNIT unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    // The worker takes unit and scale as a pair, so the half that did not change is passed along
    // from its member.
    m_worker->SetUnit(static_cast<zvk::EUnit>(unit), static_cast<zvk::ETempType>(m_tempType));
    emit unitChanged();
}

void DocumentModel::setTempType(ETEMPTYPE type)
{
    if (type == m_tempType)
        return;
    m_tempType = type;
    m_worker->SetUnit(static_cast<zvk::EUnit>(m_unit), static_cast<zvk::ETempType>(type));
    emit unitChanged();
    // A change of scale also alters the label from tempUnits(), which a change of unit leaves
    // alone; hence the second signal here and not in setUnit.
    emit tempUnitsUpdated();
}

void DocumentModel::setTempTypeIndex(int index)
{
    // Rejected before the cast, so an index outside the scales changes nothing and emits nothing.
    if (index < CELSIUS || index > RANKINE)
        return;
    setTempType(static_cast<ETEMPTYPE>(index));
}

// The position in the list of available units, not the enumerator's value; -1 when the current
// unit is not in the list. setUnitIndex ignores that -1, so handing it back does no harm.
int DocumentModel::unitIndex() const { return static_cast<int>(m_availableUnits.indexOf(m_unit)); }

void DocumentModel::setUnitIndex(int index)
{
    if (index < 0 || index >= m_availableUnits.size())
        return;
    setUnit(m_availableUnits.at(index));
}

bool DocumentModel::hasUnit(EUNIT unit) const { return m_availableUnits.contains(unit); }

QString DocumentModel::tempUnits() const
{
    // A scale the stored settings did not name is treated as kelvin by the conversions, so
    // it is labelled as kelvin too.
    if (m_tempType < CELSIUS || m_tempType > RANKINE || m_tempType == KELVIN)
        return m_tempTypeStrings.value(KELVIN);
    // Puts the degree sign before the label; kelvin, which is written without one, has already
    // returned above.
    return QString(QChar(0x00B0)) + m_tempTypeStrings.value(m_tempType);
}

// Works in double and narrows once at the end. 300 K gives 26.85 in Celsius, 300 * 1.8 - 459.67 =
// 80.33 in Fahrenheit and 540 in Rankine.
float DocumentModel::tempKtoDoc(float kelvin) const
{
    const double k = kelvin;
    switch (m_tempType) {
    case CELSIUS: return static_cast<float>(k - 273.15);
    case FAHRENHEIT: return static_cast<float>(k * 1.8 - 459.67);
    case RANKINE: return static_cast<float>(k * 1.8);
    default: return kelvin;
    }
}

// The inverse of tempKtoDoc, so the Fahrenheit offset is added before the division: (80.33 +
// 459.67) / 1.8 = 300. Both results are rounded to float, so a round trip can differ in the last
// digits.
float DocumentModel::tempDocToK(float temperature) const
{
    const double x = temperature;
    switch (m_tempType) {
    case CELSIUS: return static_cast<float>(x + 273.15);
    case FAHRENHEIT: return static_cast<float>((x + 459.67) / 1.8);
    case RANKINE: return static_cast<float>(x / 1.8);
    default: return temperature;
    }
}

// Takes over the worker's values without calling SetUnit, so they are not sent back to where they
// came from. Signals go out only for what differs.
void DocumentModel::initUnitWorker(zvk::EUnit unit, zvk::ETempType tempType)
{
    const auto u = static_cast<EUNIT>(unit);
    if (u != m_unit) {
        m_unit = u;
        emit unitChanged();
    }
    // A scale outside the four (a stored name that matched none) is held as kelvin, which
    // is how the conversions and the labels read it anyway.
    const auto t = tempType <= zvk::Rankine ? static_cast<ETEMPTYPE>(tempType) : KELVIN;
    if (t != m_tempType) {
        m_tempType = t;
        emit unitChanged();
        emit tempUnitsUpdated();
    }
}

// Fills four lists parallel to m_availableUnits: entry i of each describes unit i. It must run
// again after every change of that list, and each pass of the loop has to append exactly one entry
// to every list.
void DocumentModel::RebuildUnitStrings()
{
    m_availableUnitStrings.clear();
    m_availableUnitShortStrings.clear();
    m_availableUnitCalIconStrings.clear();
    m_availableUnitCalDescriptionStrings.clear();
    // The long text names the calibration only when both kinds are on offer. With TEMPERATURE_USER
    // alone it is "Temperature"; once TEMPERATURE_FACTORY joins, the two read "Temperature (User)"
    // and "Temperature (Factory)". The short text stays the same for both.
    const bool radianceUser = hasUnit(RADIANCE_USER), radianceFactory = hasUnit(RADIANCE_FACTORY);
    const bool tempUser = hasUnit(TEMPERATURE_USER), tempFactory = hasUnit(TEMPERATURE_FACTORY);
    const QString noCal = tr("No Calibration"), userCal = tr("User Calibration"), factoryCal = tr("Factory Calibration");
    const QString none = Icon(0xF05E), user = Icon(0xF007), factory = Icon(0xF275);
    for (EUNIT unit : std::as_const(m_availableUnits)) {
        QString longText, shortText, icon, description;
        switch (unit) {
        case COUNTS: longText = shortText = tr("Counts"); icon = none; description = noCal; break;
        case RADIANCE_USER:
            longText = radianceFactory ? tr("Radiance (User)") : tr("Radiance");
            shortText = tr("Radiance"); icon = user; description = userCal;
            break;
        case TEMPERATURE_USER:
            longText = tempFactory ? tr("Temperature (User)") : tr("Temperature");
            shortText = tr("Temperature"); icon = user; description = userCal;
            break;
        case OBJECT_SIGNAL: longText = shortText = tr("Object Signal"); icon = none; description = noCal; break;
        case RADIANCE_FACTORY:
            longText = radianceUser ? tr("Radiance (Factory)") : tr("Radiance");
            shortText = tr("Radiance"); icon = factory; description = factoryCal;
            break;
        case TEMPERATURE_FACTORY:
            longText = tempUser ? tr("Temperature (Factory)") : tr("Temperature");
            shortText = tr("Temperature"); icon = factory; description = factoryCal;
            break;
        case RED_CHANNEL: longText = shortText = tr("Red Channel"); icon = none; description = noCal; break;
        case GREEN_CHANNEL: longText = shortText = tr("Green Channel"); icon = none; description = noCal; break;
        case BLUE_CHANNEL: longText = shortText = tr("Blue Channel"); icon = none; description = noCal; break;
        case RGB_AVERAGE: longText = shortText = tr("RGB Average"); icon = none; description = noCal; break;
        // An unknown unit still gets its entries, which keeps the lists aligned with the units
        // after it.
        default: longText = shortText = description = tr("Error"); icon = Icon(0xF071); break;
        }
        m_availableUnitStrings << longText;
        m_availableUnitShortStrings << shortText;
        m_availableUnitCalIconStrings << icon;
        m_availableUnitCalDescriptionStrings << description;
    }
}

void DocumentModel::availableUnitsChangedWorker(QList<zvk::EUnit> units)
{
    m_availableUnits.clear();
    for (zvk::EUnit unit : std::as_const(units))
        m_availableUnits << static_cast<EUNIT>(unit);
    bool replaced = false;
    // An empty list leaves the current unit as it is, since there is nothing to replace it with.
    if (!m_availableUnits.isEmpty() && !m_availableUnits.contains(m_unit)) {
        EUNIT fallback = m_availableUnits.first();
        // The first of these that is available wins, whatever its place in the list: COUNTS,
        // RADIANCE_USER, TEMPERATURE_USER gives TEMPERATURE_USER. With none of them available, the
        // list's first unit stays.
        for (EUNIT preferred : {TEMPERATURE_FACTORY, TEMPERATURE_USER, RGB_AVERAGE, COUNTS}) {
            if (m_availableUnits.contains(preferred)) {
                fallback = preferred;
                break;
            }
        }
        m_unit = fallback;
        replaced = true;
    }
    // Comes after the unit is settled and before the signals, so that slots find list, texts and
    // current unit in agreement.
    RebuildUnitStrings();
    emit availableUnitsChanged();
    // Sent even when the unit was kept, because its index may have moved within the new list.
    emit unitChanged();
    if (replaced)
        m_worker->SetUnit(static_cast<zvk::EUnit>(m_unit), static_cast<zvk::ETempType>(m_tempType));
}
