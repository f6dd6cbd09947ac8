/*
 * The constructor does nearly all the work: it copies the entry's texts and unit code, then
 * derives the settable switch, parameter names, type word and choice-list flags. The other methods
 * compute from those stored members and never go back to the entry. Parameter names come from the
 * definition's name, so its spelling decides which list SafTagsLookupListModel puts the definition
 * in.
 */
#include "SafTagLookupModel.h"

#include <QRegularExpression>

#include <array>

SafTagLookupModel::SafTagLookupModel(QObject* parent, const zvk::CTagEntry& entry)
    : QObject(parent),
      m_name(QString::fromStdString(entry.GetName())),
      m_description(QString::fromStdString(entry.GetDescription())),
      m_units(static_cast<int>(entry.GetUnits()))
{
    static constexpr std::array kSwitchable{"TPFACT", "SLTRNG", "IHFOV", "IVFOV", "SBPLO", "SBPUP"};
    // Upper case makes the prefix test ignore case: "ihfov_x" is caught by "IHFOV" and becomes not
    // settable.
    const QString upper = m_name.toUpper();
    for (const char* prefix : kSwitchable)
        if (upper.startsWith(QLatin1String(prefix)))
            m_settable = false;

    // A match consumes both percent signs, so "A%Sub-Frame%B%Band%" gives "Sub-Frame" and "Band",
    // not the "B" between them.
    static const QRegularExpression paramPattern(QStringLiteral("%([^%]+)%"));
    for (const QRegularExpressionMatch& match : paramPattern.globalMatch(m_name))
        m_params.append(match.captured(1));

    switch (entry.GetDataType()) {
    case zvk::CTagEntry::Int16:
    case zvk::CTagEntry::Int32:
        m_dataTypeString = tr("Integer");
        break;
    case zvk::CTagEntry::Flt32:
    case zvk::CTagEntry::Flt64:
        m_dataTypeString = tr("Float");
        break;
    default:
        m_dataTypeString = tr("Text");
        break;
    }

    // Bounds set both flags, suggestions only the first; in other modes both stay false, though
    // the texts are still copied.
    const zvk::CTagEntry::TEXT_VALUES_MODE mode = entry.GetTextValuesMode();
    m_textValuesExist = mode == zvk::CTagEntry::UseAsBounds || mode == zvk::CTagEntry::UseAsSuggestions;
    m_textValueMustBeFromList = mode == zvk::CTagEntry::UseAsBounds;
    for (unsigned i = 0; i < entry.nTextValues(); ++i)
        m_textValues.append(QString::fromStdString(entry.GetTextValue(i)));
}

QString SafTagLookupModel::unitsString() const
{
    // Translated at each call, unlike the type word, which keeps the language of construction.
    switch (m_units) {
    case 0: return tr("None");
    case 1: return tr("Years");
    case 2: return tr("Days");
    case 3: return tr("Hours");
    case 4: return tr("Minutes");
    case 5: return tr("Seconds");
    case 6: return tr("Degrees");
    case 7: return tr("Meters");
    case 8: return tr("Meters Per Second");
    case 9: return tr("Microns");
    case 10: return tr("Microradians");
    case 11: return tr("Kilopounds-force");
    case 12: return tr("Percent");
    case 13: return tr("Millimeters");
    case 14: return tr("Hertz");
    case 15: return tr("Kelvin");
    case 16: return tr("Gram Per Cubic Meter");
    case 17: return tr("Millibar");
    case 18: return tr("Parts Per Million");
    case 19: return tr("Kilometers");
    default: return {};
    }
}

QStringList SafTagLookupModel::nonSubFrameParamsStringList() const
{
    QStringList params = m_params;
    // Works on a copy, so m_params keeps the name for hasSubFrameParam().
    params.removeOne(QStringLiteral("Sub-Frame"));
    return params;
}

bool SafTagLookupModel::hasNonSubFrameParams() const
{
    for (const QString& param : m_params)
        if (param != QLatin1String("Sub-Frame"))
            return true;
    return false;
}
