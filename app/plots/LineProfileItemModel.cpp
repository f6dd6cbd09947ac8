/*
 * Turns a worker's line-profile record into lists that a graph can read. The constructor obtains
 * the record and posts the thick-profile settings; a later change of type or statistic only posts
 * them again, and the new curve arrives with the next `Update()`. That method copies the record
 * under its mutex, converts the positions outside the lock and announces the result last.
 */
#include "plots/LineProfileItemModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"

#include <QMutexLocker>

// The buffers keep the addresses of `m_values` and `m_positions`, so both lists must stay declared
// before the buffers in the class: members are constructed in declaration order.
LineProfileItemModel::LineProfileItemModel(QObject* parent)
    : PlotCurveItemModel(parent), m_valuesBuffer(QtTypedBuffer::applicationOwned(new QtTypedBuffer(&m_values))),
      m_positionsBuffer(QtTypedBuffer::applicationOwned(new QtTypedBuffer(&m_positions)))
{
}

LineProfileItemModel::LineProfileItemModel(QObject* parent, DocumentModel* document, RoiModel* roi,
    ELENGTH_UNIT unit, ETHICK_PROFILE_TYPE type, ETHICK_PROFILE_STAT stat)
    : LineProfileItemModel(parent)
{
    m_document = document;
    m_roi = roi;
    if (document && roi)
        m_record = document->CreateLineProfileData(roi->ref());
    m_type = type;
    m_stat = stat;
    m_isThick = roi && roi->isFilled();
    m_lengthUnit = unit;
    postSettings();
}

LineProfileItemModel::~LineProfileItemModel()
{
    // The buffers have no parent: QML must never own them, so the item deletes them.
    delete m_valuesBuffer;
    delete m_positionsBuffer;
}

// The order must follow the enum's values, because `setThickProfileTypeIndex` casts a position in
// this list straight to the enum. The same holds for the statistics below.
QStringList LineProfileItemModel::thickProfileTypeStrings()
{
    return {tr("Horizontal"), tr("Vertical")};
}

QStringList LineProfileItemModel::thickProfileStatStrings()
{
    return {tr("Min"), tr("Max"), tr("Mean"), tr("Sum"), tr("Std. Dev.")};
}

void LineProfileItemModel::postSettings()
{
    // The casts carry the numbers over unchanged, so the item's enums and the engine's must keep
    // the same numbering.
    if (m_document && m_record)
        m_document->SetLineProfileSettings(m_record, EThickProfileType(m_type), EThickProfileStat(m_stat));
}

void LineProfileItemModel::setThickProfileType(ETHICK_PROFILE_TYPE type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit thickProfileTypeChanged();
    postSettings();
}

void LineProfileItemModel::setThickProfileStat(ETHICK_PROFILE_STAT stat)
{
    if (stat == m_stat)
        return;
    m_stat = stat;
    emit thickProfileStatChanged();
    postSettings();
}

void LineProfileItemModel::setLengthUnit(ELENGTH_UNIT unit)
{
    if (unit == m_lengthUnit)
        return;
    m_lengthUnit = unit;
    // Converts from a fresh copy of the record, because `m_positions` is already divided: 254 cm
    // shows as 100 in, and going back to centimetres has to start from 254 again.
    Update();
}

void LineProfileItemModel::Update()
{
    if (!m_record)
        return;
    bool valid = false;
    {
        QMutexLocker lock(&m_record->mutex);
        // Copied element by element into the item's own storage, which the buffers wrap:
        // sharing the record's storage would let the worker's next write reach QML.
        m_values.resize(m_record->values.size());
        std::copy(m_record->values.cbegin(), m_record->values.cend(), m_values.begin());
        m_positions.resize(m_record->length.size());
        std::copy(m_record->length.cbegin(), m_record->length.cend(), m_positions.begin());
        valid = m_record->lengthValid;
    }
    // The record's lengths are centimetres, so 250 becomes 2.5 in metres. Zero marks the pixel
    // unit, which has no divisor.
    float divisor = 0.0f;
    switch (m_lengthUnit) {
    case LENGTH_METERS:
        divisor = 100.0f;
        break;
    case LENGTH_CENTIMETERS:
        divisor = 1.0f;
        break;
    case LENGTH_FEET:
        divisor = 30.48f;
        break;
    case LENGTH_INCHES:
        divisor = 2.54f;
        break;
    default:
        break;
    }
    if (divisor != 0.0f) {
        for (float& p : m_positions)
            p /= divisor;
    } else if (valid) {
        // Pixel units of a calibrated profile: the point numbers.
        for (qsizetype i = 0; i < m_positions.size(); ++i)
            m_positions[i] = float(i + 1);
    }
    // The flag starts unset, so the first update announces it even when it is false. It is stored
    // before the signal because the plot's slot reads it back from the item.
    if (!m_lengthValid || *m_lengthValid != valid) {
        m_lengthValid = valid;
        emit lengthValidChanged();
    }
    emit updated();
    emit m_valuesBuffer->updated();
    emit m_positionsBuffer->updated();
}

#include "moc_LineProfileItemModel.cpp"
