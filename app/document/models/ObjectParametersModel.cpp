/*
 * Keeps the GUI-side copy of an image's object parameters in step with the document's worker.
 * Edits are accepted only while the override is on; an accepted edit is stored, signalled if it
 * differs, and posted as part of the whole parameter set. Reports come back through two slots that
 * store and signal but never post. An update leaves edited values alone under an override, apart
 * from one transmission case. The estimated transmission carries two things in one field: a
 * positive number is a manual value, while 0 selects the automatic mode.
 */
#include "ObjectParametersModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"

#include <algorithm>

namespace {

// A NaN never equals the stored value.
bool differs(float a, float b)
{
    return !(a == b);
}

}  // namespace

ObjectParametersModel::ObjectParametersModel(DocumentModel* doc) : QObject(doc), m_document(doc)
{
    // Without a document or worker nothing is connected, and later posts are dropped by the same
    // null test in PostParameters.
    DocumentModelWorker* w = doc ? doc->worker() : nullptr;
    if (!w)
        return;
    connect(w, &DocumentModelWorker::initImageObjectParameters, this,
        &ObjectParametersModel::initImageObjectParameters);
    connect(w, &DocumentModelWorker::updateImageObjectParameters, this,
        &ObjectParametersModel::updateImageObjectParameters);
}

DocumentModelWorker* ObjectParametersModel::worker() const
{
    return m_document ? m_document->worker() : nullptr;
}

void ObjectParametersModel::PostParameters()
{
    if (DocumentModelWorker* w = worker())
        w->SetObjectParameters(m_parameters);
}

// `stored` must be a field of m_parameters, because that struct is what gets posted, and `changed`
// the signal that belongs to it.
void ObjectParametersModel::SetValue(float& stored, float value, void (ObjectParametersModel::*changed)())
{
    // With the override off the values follow the worker's reports, so an edit is neither stored
    // nor posted.
    if (!m_override)
        return;
    if (differs(value, stored)) {
        stored = value;
        emit(this->*changed)();
    }
    // Posted even when unchanged: the worker may hold other values than the ones shown
    // (a report that arrived while an edit was under way).
    PostParameters();
}

void ObjectParametersModel::setEmissivity(float value)
{
    SetValue(m_parameters.emissivity, value, &ObjectParametersModel::emissivityChanged);
}

void ObjectParametersModel::setReflectedTemp(float value)
{
    SetValue(m_parameters.reflectedTemp, value, &ObjectParametersModel::reflectedTempChanged);
}

void ObjectParametersModel::setDistance(float value)
{
    SetValue(m_parameters.distance, value, &ObjectParametersModel::distanceChanged);
}

void ObjectParametersModel::setAtmosphereTemp(float value)
{
    SetValue(m_parameters.atmosphereTemp, value, &ObjectParametersModel::atmosphereTempChanged);
}

void ObjectParametersModel::setExternalOpticsTemp(float value)
{
    SetValue(m_parameters.extOpticsTemp, value, &ObjectParametersModel::externalOpticsTempChanged);
}

void ObjectParametersModel::setExternalOpticsTransmission(float value)
{
    SetValue(m_parameters.extOpticsTransmission, value, &ObjectParametersModel::externalOpticsTransmissionChanged);
}

void ObjectParametersModel::setRelativeHumidity(float value)
{
    // Humidity is a fraction, not a percentage: 0.55 is kept, while 55 would be stored as 1.
    SetValue(m_parameters.relativeHumidity, std::clamp(value, 0.0f, 1.0f),
        &ObjectParametersModel::relativeHumidityChanged);
}

// Does the work of SetValue itself because a new value can also switch between manual and
// automatic mode, which needs a second signal.
void ObjectParametersModel::setAtmosphericTransmission(float value)
{
    if (!m_override)
        return;
    // The negated test sends NaN the same way as 0 and negatives. Where no automatic mode is
    // available they become 0.01, which keeps the field in manual mode.
    if (!(value > 0.0f) && !autoAtmosphericTransmissionAvailable())
        value = 0.01f;
    const float stored = m_parameters.estAtmosphericTransmission;
    if (differs(value, stored)) {
        // From 0.8 to 0 the mode flips and 0.8 is remembered for
        // setAutoAtmosphericTransmissionEnabled(false); from 0.8 to 0.9 it stays manual and
        // nothing is remembered.
        const bool modeFlips = (stored > 0.0f) != (value > 0.0f);
        if (modeFlips && !(value > 0.0f))
            m_lastManualTransmission = stored;
        m_parameters.estAtmosphericTransmission = value;
        emit atmosphericTransmissionChanged();
        if (modeFlips)
            emit autoAtmosphericTransmissionEnabledChanged();
    }
    PostParameters();
}

void ObjectParametersModel::setAutoAtmosphericTransmissionEnabled(bool enabled)
{
    if (enabled == autoAtmosphericTransmissionEnabled())
        return;
    // Both directions go through the setter, so with the override off nothing is stored and only
    // the signal below is sent.
    if (!enabled)
        setAtmosphericTransmission(m_lastManualTransmission);
    else if (autoAtmosphericTransmissionAvailable())
        setAtmosphericTransmission(0.0f);
    // Also when nothing changed, so a switch bound to the state reads it again.
    emit autoAtmosphericTransmissionEnabledChanged();
}

void ObjectParametersModel::setOverride(bool override)
{
    if (override != m_override) {
        m_override = override;
        emit overrideChanged();
    }
    // Sent on every call, even with an unchanged flag. Switching on hands the worker the values
    // now shown; switching off leaves them in place here until a report replaces them.
    if (DocumentModelWorker* w = worker()) {
        if (m_override)
            w->SetObjectParameters(m_parameters);
        else
            w->DefaultObjectParameters();
    }
}

void ObjectParametersModel::initImageObjectParameters(
    bool override, const zvk::reduce::CObjectParametersReduceObject& record)
{
    // Stored directly, since setOverride would post back to the worker that is reporting.
    if (override != m_override) {
        m_override = override;
        emit overrideChanged();
    }
    TakeUsedTransmission(record);
    // Taken even when the override is on, unlike in updateImageObjectParameters: here the report
    // supplies the starting values.
    TakeValues(record);
    TakeFlags(record.editableFlags);
}

void ObjectParametersModel::updateImageObjectParameters(const zvk::reduce::CObjectParametersReduceObject& record)
{
    // The transmission actually used is a separate field that no setter here edits, so it is taken
    // under an override too.
    TakeUsedTransmission(record);
    if (!m_override)
        TakeValues(record);
    // Comes before the check below, which depends on whether the automatic mode is available; a
    // change of that arrives with these flags.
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
    // Has its own function because a change from 0.9 to 0, for example, must also announce the
    // automatic mode.
    TakeAtmosphericTransmission(record.estAtmosphericTransmission);
    take(p.extOpticsTransmission, record.extOpticsTransmission,
        &ObjectParametersModel::externalOpticsTransmissionChanged);
}

void ObjectParametersModel::TakeAtmosphericTransmission(float value)
{
    if (!differs(value, m_parameters.estAtmosphericTransmission))
        return;
    // Read before the assignment, as the answer follows from the stored value.
    const bool wasAutomatic = autoAtmosphericTransmissionEnabled();
    m_parameters.estAtmosphericTransmission = value;
    emit atmosphericTransmissionChanged();
    if (autoAtmosphericTransmissionEnabled() != wasAutomatic)
        emit autoAtmosphericTransmissionEnabledChanged();
}

void ObjectParametersModel::TakeFlags(uint32_t flags)
{
    // XOR leaves the bits that differ: flags going from binary 0101 to 0110 give 0011, so only the
    // emissivity and distance signals are sent.
    const uint32_t changed = flags ^ m_parameters.editableFlags;
    // Stored before any signal, so a slot that reads the flags sees the new state for every bit.
    m_parameters.editableFlags = flags;
    // A fixed order, not the bit order: bit 2 before 1, bit 8 before 7.
    struct Bit {
        int bit;
        void (ObjectParametersModel::*signal)();
    };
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
        // Bits above 8 have no entry in the table; they are stored without a signal.
        if ((changed >> entry.bit) & 1u)
            emit(this->*entry.signal)();
    }
}

#include "moc_ObjectParametersModel.cpp"
