/*
 * Keeps one result format per standard unit and stores only what differs from the unit table's
 * defaults. `setupFromStandardUnitsAndLoad` has to run first, since it creates the rows that
 * loading, saving, resetting and filtering walk over. Each row carries its current and its default
 * format, so later reads and saves need no second look at the unit table. Filtering changes only a
 * row's visibility and striping; rows are never moved or dropped, so row numbers stay equal to
 * unit numbers.
 */
#include "AppSettingsFunctionPrecisionModel.h"

#include "AppSettingsPrecisionModel.h"
#include "SettingsStore.h"
#include "functions/Utils.h"
#include "functions/engine/StandardUnit.h"
#include "toolkit/StoreAndNotify.h"

#include <QCoreApplication>
#include <QtQml/qqml.h>

using Representation = FunctionResultPrecisionModel::ResultRepresentation;

// The current and default formats come in separately because the current one may have been read
// from the store. Nothing is signalled here, and a row starts out visible.
FunctionResultPrecisionModel::FunctionResultPrecisionModel(const QString& settingsBase, const QString& translatedName,
    ResultRepresentation representation, unsigned precision, ResultRepresentation defaultRepresentation,
    unsigned defaultPrecision, bool oddRowHighlight, QObject* parent)
    : QObject(parent), m_settingsBase(settingsBase), m_translatedName(translatedName),
      m_representation(representation), m_defaultRepresentation(defaultRepresentation), m_precision(precision),
      m_defaultPrecision(defaultPrecision), m_oddRowHighlight(oddRowHighlight)
{
}

void FunctionResultPrecisionModel::setRepresentation(ResultRepresentation representation)
{
    storeAndNotify(this, m_representation, representation, &FunctionResultPrecisionModel::representationChanged);
}

void FunctionResultPrecisionModel::setPrecision(unsigned precision)
{
    storeAndNotify(this, m_precision, precision, &FunctionResultPrecisionModel::precisionChanged);
}

void FunctionResultPrecisionModel::setVisible(bool visible)
{
    storeAndNotify(this, m_visible, visible, &FunctionResultPrecisionModel::visibleChanged);
}

void FunctionResultPrecisionModel::setOddRowHighlight(bool highlight)
{
    storeAndNotify(this, m_oddRowHighlight, highlight, &FunctionResultPrecisionModel::oddRowHighlightChanged);
}

namespace {

struct SDefaultFormat {
    Representation representation;
    unsigned precision;
};

// The unit table's default number format, compared whole.
SDefaultFormat defaultFormatOf(const char* format)
{
    // Only three exact texts are recognised; digits are not parsed out. "%0.2f" gives fixed point
    // with 2 digits, while "%0.3f" would match nothing and end as fixed point with 0 digits after
    // the debug message.
    const QLatin1String text(format);
    if (text == QLatin1String("%d"))
        return {FunctionResultPrecisionModel::RR_INTEGER, 0};
    if (text == QLatin1String("%0.2f"))
        return {FunctionResultPrecisionModel::RR_FIXED_POINT, 2};
    if (text == QLatin1String("%0.2:1e"))
        return {FunctionResultPrecisionModel::RR_EXPONENTIAL, 2};
    qDebug("Warning: One of the representation/precision pairs wasn't set.");
    return {FunctionResultPrecisionModel::RR_FIXED_POINT, 0};
}

} // namespace

AppSettingsFunctionPrecisionModel::AppSettingsFunctionPrecisionModel(QObject* parent) : QObject(parent) {}

FunctionResultPrecisionModel* AppSettingsFunctionPrecisionModel::row(int index) const
{
    return qobject_cast<FunctionResultPrecisionModel*>(m_rows.at(index));
}

QStringList AppSettingsFunctionPrecisionModel::resultRepresentationStrings() const
{
    return {tr("Integer"), tr("Fixed Point"), tr("Exponential")};
}

// The literals and the unit identifier together form the stored key, here and in
// `generatePrecisionKey`. Changing any of them leaves previously saved values under keys that are
// no longer read.
QString AppSettingsFunctionPrecisionModel::generateRepresentationKey(const QString& base) const
{
    return QLatin1String("functionPrecision/FuncPrecision") + base + QLatin1String("ResultRep");
}

QString AppSettingsFunctionPrecisionModel::generatePrecisionKey(const QString& base) const
{
    return QLatin1String("functionPrecision/FuncPrecision") + base + QLatin1String("ResultPrec");
}

Representation AppSettingsFunctionPrecisionModel::readRepresentation(const QString& base, Representation fallback) const
{
    // The enum's lowest and highest values, 0 and 2, go to the store as limits because the
    // resulting int is cast without a further check.
    return static_cast<Representation>(settingsstore::readInt(generateRepresentationKey(base), fallback,
        FunctionResultPrecisionModel::RR_INTEGER, FunctionResultPrecisionModel::RR_EXPONENTIAL));
}

unsigned AppSettingsFunctionPrecisionModel::readPrecision(const QString& base, unsigned fallback) const
{
    return settingsstore::readUInt(generatePrecisionKey(base), fallback, 0, AppSettingsPrecisionModel::kMostDigits);
}

void AppSettingsFunctionPrecisionModel::setupFromStandardUnitsAndLoad()
{
    // A second call has to start from an empty list, or the new rows would land behind the old
    // ones and row N would no longer be unit N.
    m_rows.removeAll();
    const QStringList names = Utils::instance()->standardUnitTranslatedNames();
    bool odd = true;
    // One row per row of the unit table: the functions module takes row N for unit N. The
    // name list leaves out the last unit ("Error"), which takes its table name.
    for (int n = 0; n < zvk::kStandardUnitCount; ++n) {
        const zvk::SStandardUnitInfo info = zvk::GetStandardUnitInfo(static_cast<zvk::StandardUnit>(n));
        const QString name = n < names.size() ? names.at(n) : QCoreApplication::translate("Utils", info.name);
        // The key is built from the identifier, not the translated name, so saved formats are
        // found again after a language change.
        const QString base = QString::fromUtf8(info.identifier);
        const SDefaultFormat format = defaultFormatOf(info.format);
        // Representation and precision are read under separate keys with separate fallbacks, so a
        // row can have one stored value and one default.
        m_rows.append(new FunctionResultPrecisionModel(base, name,
            readRepresentation(base, format.representation), readPrecision(base, format.precision),
            format.representation, format.precision, odd));
        odd = !odd;
    }
}

// Updates the existing rows in place, so pointers to them stay valid, unlike with
// `setupFromStandardUnitsAndLoad`. Each row's own default is the fallback for its read.
void AppSettingsFunctionPrecisionModel::load()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        FunctionResultPrecisionModel* r = row(i);
        r->setRepresentation(readRepresentation(r->qSettingBase(), r->defaultRepresentation()));
        r->setPrecision(readPrecision(r->qSettingBase(), r->defaultPrecision()));
    }
}

void AppSettingsFunctionPrecisionModel::saveRepAndPrecisionIfNotDefault(int index)
{
    const FunctionResultPrecisionModel* r = row(index);
    if (!r)
        return;
    const QString repKey = generateRepresentationKey(r->qSettingBase());
    const QString precKey = generatePrecisionKey(r->qSettingBase());
    // Both keys go first and only differing values are written back, so a value returned to its
    // default leaves no old key behind. With a default of fixed point and 2 digits, a row at fixed
    // point and 4 digits stores just the precision, 4.
    settingsstore::remove(repKey);
    settingsstore::remove(precKey);
    if (r->representation() != r->defaultRepresentation())
        settingsstore::write(repKey, int(r->representation()));
    if (r->precision() != r->defaultPrecision())
        settingsstore::write(precKey, r->precision());
}

void AppSettingsFunctionPrecisionModel::save()
{
    for (int i = 0; i < m_rows.size(); ++i)
        saveRepAndPrecisionIfNotDefault(i);
}

// Touches the store only. A following `load` finds no keys and so brings the rows to their
// defaults.
void AppSettingsFunctionPrecisionModel::resetToDefaults()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        settingsstore::remove(generateRepresentationKey(row(i)->qSettingBase()));
        settingsstore::remove(generatePrecisionKey(row(i)->qSettingBase()));
    }
}

void AppSettingsFunctionPrecisionModel::setFilterHasResults(bool has)
{
    storeAndNotify(this, m_filterHasResults, has, &AppSettingsFunctionPrecisionModel::filterHasResultsChanged);
}

void AppSettingsFunctionPrecisionModel::setFilter(const QString& text)
{
    // An unchanged text ends here, so the rows are not walked again.
    if (!storeAndNotify(this, m_filter, text, &AppSettingsFunctionPrecisionModel::filterChanged))
        return;
    bool odd = true;
    bool any = false;
    for (int i = 0; i < m_rows.size(); ++i) {
        FunctionResultPrecisionModel* r = row(i);
        const bool match = r->translatedName().contains(text, Qt::CaseInsensitive);
        r->setVisible(match);
        // The stripe flips only on a match, so the visible rows alternate whatever lies hidden
        // between them: matches at rows 2, 5 and 9 get true, false, true.
        if (match) {
            r->setOddRowHighlight(odd);
            odd = !odd;
            any = true;
        }
    }
    setFilterHasResults(any);
}

void AppSettingsFunctionPrecisionModel::clearFilter()
{
    m_filter.clear();
    emit filterChanged();
    bool odd = true;
    for (int i = 0; i < m_rows.size(); ++i) {
        row(i)->setVisible(true);
        // Brings back the striping from setup: row 0 true, row 1 false, and so on.
        row(i)->setOddRowHighlight(odd);
        odd = !odd;
        setFilterHasResults(true);
    }
}

// Has to run before QML that uses these types is loaded. The row type is registered as
// uncreatable: QML can name its enum values, but the rows themselves come from the setup above.
void AppSettingsFunctionPrecisionModel::declareQMLForContainedClasses()
{
    qmlRegisterType<AppSettingsFunctionPrecisionModel>("com.vyra", 1, 0, "AppSettingsFunctionPrecisionModel");
    qmlRegisterUncreatableType<FunctionResultPrecisionModel>("com.vyra", 1, 0, "FunctionResultPrecisionModel",
        QString());
}

#include "moc_AppSettingsFunctionPrecisionModel.cpp"
