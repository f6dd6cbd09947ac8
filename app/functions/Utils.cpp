/*
 * Builds the lists of unit names once, from the engine's unit table, and serves them to QML
 * through a single shared object. The constructor does all the work on the lists; later calls only
 * read them. A separate free function maps a document's display unit to a standard unit, which
 * ParseSymbol uses for ROI statistics.
 */
#include "functions/Utils.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace {
// Indexes the table without a range check, so unit must be one of its rows.
QString withSymbolSuffix(const QString& name, int unit)
{
    const QString symbol = QString::fromUtf8(zvk::gStandardUnitInfoTable[unit].symbol);
    return symbol.isEmpty() ? name : name + QStringLiteral(" [ ") + symbol + QStringLiteral(" ]");
}
}  // namespace

Utils::Utils()
{
    // Row and enum value must agree: the loops below use the unit's number as the index both here
    // and in the table. They stop before Error, which therefore never appears in the two public
    // lists.
    for (const zvk::SStandardUnitInfo& row : zvk::gStandardUnitInfoTable)
        m_names.append(QString::fromUtf8(row.name));
    for (int unit = 0; unit < int(zvk::StandardUnit::Error); ++unit)
        m_standardUnitNames.append(withSymbolSuffix(m_names[unit], unit));
    // Taken once: a later language change does not rebuild the list.
    for (int unit = 0; unit < int(zvk::StandardUnit::Error); ++unit) {
        // Holds the UTF-8 bytes while translate reads them through the pointer. The name itself is
        // the key, so a name without a translation stays as it is; the symbol is never translated.
        const QByteArray source = m_names[unit].toUtf8();
        m_standardUnitTranslatedNames.append(
            withSymbolSuffix(QCoreApplication::translate("Utils", source.constData()), unit));
    }
}

Utils* Utils::instance()
{
    // Built at the first call, so the translator must be installed before then for the translated
    // names to use it.
    static Utils utils;
    return &utils;
}

QObject* Utils::create(QQmlEngine*, QJSEngine*)
{
    Utils* utils = instance();
    // The object is a static, so a delete by the engine would be invalid.
    QQmlEngine::setObjectOwnership(utils, QQmlEngine::CppOwnership);
    return utils;
}

QString Utils::standardUnitToSymbol(zvk::StandardUnit unit) const
{
    return QString::fromUtf8(zvk::GetStandardUnitInfo(unit).symbol);
}

QString Utils::translateFromContext(const QString& text) const
{
    const QByteArray source = text.toUtf8();
    return QCoreApplication::translate("QObject", source.constData());
}

// The temperature type matters only for the two temperature units: user temperature with RANKINE
// gives Rankine, while COUNTS with KELVIN stays Counts. A temperature of any type not listed is
// taken as Celsius, and an unlisted display unit gives None.
zvk::StandardUnit DocUnitToStandardUnit(DocumentModel::EUNIT unit, DocumentModel::ETEMPTYPE tempType)
{
    switch (unit) {
    case DocumentModel::COUNTS:
    case DocumentModel::RED_CHANNEL:
    case DocumentModel::GREEN_CHANNEL:
    case DocumentModel::BLUE_CHANNEL:
    case DocumentModel::RGB_AVERAGE:
        return zvk::StandardUnit::Counts;
    case DocumentModel::RADIANCE_USER:
    case DocumentModel::RADIANCE_FACTORY:
        return zvk::StandardUnit::InBandRadiance;
    case DocumentModel::TEMPERATURE_USER:
    case DocumentModel::TEMPERATURE_FACTORY:
        switch (tempType) {
        case DocumentModel::FAHRENHEIT: return zvk::StandardUnit::Fahrenheit;
        case DocumentModel::KELVIN: return zvk::StandardUnit::Kelvin;
        case DocumentModel::RANKINE: return zvk::StandardUnit::Rankine;
        default: return zvk::StandardUnit::Celsius;
        }
    case DocumentModel::OBJECT_SIGNAL:
        return zvk::StandardUnit::ObjectSignal;
    default:
        return zvk::StandardUnit::None;
    }
}

#include "moc_Utils.cpp"
