/*
 * Mirrors the object parameters that the document worker reports and signals what differs from the
 * stored copy. The first record and later updates take the same route: the transmission in use,
 * then the values, then the editable flags. An override stops updates from replacing the values,
 * but not the transmission in use or the flags.
 */
#include "ObjectParametersModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"

namespace {

// A NaN never equals the stored value.
bool differs(float a, float b)
{
    return !(a == b);
}

}  // namespace

// Without a document or worker nothing is connected, and the parameters keep their initial values.
ObjectParametersModel::ObjectParametersModel(DocumentModel* doc) : QObject(doc)
{
    DocumentModelWorker* w = doc ? doc->worker() : nullptr;
    if (!w)
        return;
    connect(w, &DocumentModelWorker::initImageObjectParameters, this,
        &ObjectParametersModel::initImageObjectParameters);
    connect(w, &DocumentModelWorker::updateImageObjectParameters, this,
        &ObjectParametersModel::updateImageObjectParameters);
}

void ObjectParametersModel::initImageObjectParameters(
    bool override, const zvk::reduce::CObjectParametersReduceObject& record)
{
    // The override state comes first, so listeners to its signal still read the previous values.
    // The values below are taken whatever the state is, unlike in an update.
    if (override != m_override) {
        m_override = override;
        emit overrideChanged();
    }
    TakeUsedTransmission(record);
    TakeValues(record);
    TakeFlags(record.editableFlags);
}

void ObjectParametersModel::updateImageObjectParameters(const zvk::reduce::CObjectParametersReduceObject& record)
{
    TakeUsedTransmission(record);
    // Under an override the stored values win: with emissivity stored as 0.95, a record saying
    // 0.90 changes nothing.
    if (!m_override)
        TakeValues(record);
    // The flags have to be stored before the check below, as bit 8 tells whether automatic
    // transmission is available. That check matters only under an override; otherwise TakeValues
    // has already stored the reported transmission.
    TakeFlags(record.editableFlags);
    // Without an automatic transmission a stored 0 cannot stand: take the reported value
    // even under an override, or the converter and the interface would disagree.
    if (!autoAtmosphericTransmissionAvailable() && m_parameters.estAtmosphericTransmission == 0.0f
        && differs(record.estAtmosphericTransmission, 0.0f)) {
        m_parameters.estAtmosphericTransmission = record.estAtmosphericTransmission;
        emit atmosphericTransmissionChanged();
        emit autoAtmosphericTransmissionEnabledChanged();
    }
}

void ObjectParametersModel::TakeUsedTransmission(const zvk::reduce::CObjectParametersReduceObject& record)
{
    if (!differs(record.atmosphericTransmission, m_parameters.atmosphericTransmission))
        return;
    m_parameters.atmosphericTransmission = record.atmosphericTransmission;
    emit atmosphericTransmissionUsedChanged();
}

void ObjectParametersModel::TakeValues(const zvk::reduce::CObjectParametersReduceObject& record)
{
    // Stores before it signals, so a listener reads the new value. The fields go one by one,
    // though: a listener to the humidity signal still sees the old emissivity. The emit keyword
    // adds nothing to the call; the signal is invoked through its member pointer.
    auto take = [this](float& stored, float value, void (ObjectParametersModel::*changed)()) {
        if (!differs(value, stored))
            return;
        stored = value;
        emit(this->*changed)();
    };
    auto& p = m_parameters;
    take(p.relativeHumidity, record.relativeHumidity, &ObjectParametersModel::relativeHumidityChanged);
    take(p.emissivity, record.emissivity, &ObjectParametersModel::emissivityChanged);
    take(p.reflectedTemp, record.reflectedTemp, &ObjectParametersModel::reflectedTempChanged);
    take(p.distance, record.distance, &ObjectParametersModel::distanceChanged);
    take(p.atmosphereTemp, record.atmosphereTemp, &ObjectParametersModel::atmosphereTempChanged);
    take(p.extOpticsTemp, record.extOpticsTemp, &ObjectParametersModel::externalOpticsTempChanged);
    TakeAtmosphericTransmission(record.estAtmosphericTransmission);
    take(p.extOpticsTransmission, record.extOpticsTransmission,
        &ObjectParametersModel::externalOpticsTransmissionChanged);
}

// Kept apart from the other values because a new number can also switch the automatic state, which
// has a signal of its own.
void ObjectParametersModel::TakeAtmosphericTransmission(float value)
{
    if (!differs(value, m_parameters.estAtmosphericTransmission))
        return;
    // The state follows from the stored value, so it has to be read before that value is
    // overwritten.
    const bool wasAutomatic = autoAtmosphericTransmissionEnabled();
    m_parameters.estAtmosphericTransmission = value;
    emit atmosphericTransmissionChanged();
    if (autoAtmosphericTransmissionEnabled() != wasAutomatic)
        emit autoAtmosphericTransmissionEnabledChanged();
}

void ObjectParametersModel::TakeFlags(uint32_t flags)
{
    // The exclusive or leaves the bits that differ: from binary 0101 to 0110 it is 0011, so
    // emissivity and distance are signalled and reflected temperature, bit 2, is not. The new
    // flags are stored before any signal, so each listener sees the full new state.
    const uint32_t changed = flags ^ m_parameters.editableFlags;
    m_parameters.editableFlags = flags;
    // A fixed order, not the bit order: bit 2 before 1, bit 8 before 7.
    struct Bit {
        int bit;
        void (ObjectParametersModel::*signal)();
    };
    // A bit without an entry here is stored but never signalled, so a new flag needs its own row.
    static constexpr Bit kOrder[] = {
        {0, &ObjectParametersModel::emissivityEditableChanged},
        {2, &ObjectParametersModel::reflectedTempEditableChanged},
        {1, &ObjectParametersModel::distanceEditableChanged},
        {3, &ObjectParametersModel::atmosphereTempEditableChanged},
        {4, &ObjectParametersModel::externalOpticsTempEditableChanged},
        {5, &ObjectParametersModel::externalOpticsTransmissionEditableChanged},
        {6, &ObjectParametersModel::atmosphericTransmissionEditableChanged},
        {8, &ObjectParametersModel::autoAtmosphericTransmissionAvailableChanged},
        {7, &ObjectParametersModel::relativeHumidityEditableChanged},
    };
    for (const Bit& entry : kOrder) {
        if ((changed >> entry.bit) & 1u)
            emit(this->*entry.signal)();
    }
}

#include "moc_ObjectParametersModel.cpp"
