#pragma once
/// \file
/// `ObjectParametersModel`: the GUI-thread mirror of the object parameters with which a
/// document's radiance and temperature are computed.

#include <QObject>

#include <cstdint>

#include "zvk/reduce/ObjectParametersReduceObject.h"

class DocumentModel;
class DocumentModelWorker;

/// The override switch and the parameter record the worker last reported, with the
/// calibration's editability flags. The record's user atmospheric transmission (not
/// greater than 0: automatic) is `atmosphericTransmission`; the transmission the converter
/// uses is `atmosphericTransmissionUsed`. Temperatures are kelvin. While the override is on,
/// every user edit posts the whole record to the document's worker (ordered, so edits apply
/// in turn); values are not bounded here, the popup's fields do that. GUI thread only.
class ObjectParametersModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool override READ override WRITE setOverride NOTIFY overrideChanged)
    Q_PROPERTY(float emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(float reflectedTemp READ reflectedTemp WRITE setReflectedTemp NOTIFY reflectedTempChanged)
    Q_PROPERTY(float distance READ distance WRITE setDistance NOTIFY distanceChanged)
    Q_PROPERTY(float atmosphereTemp READ atmosphereTemp WRITE setAtmosphereTemp NOTIFY atmosphereTempChanged)
    Q_PROPERTY(float externalOpticsTemp READ externalOpticsTemp WRITE setExternalOpticsTemp NOTIFY
            externalOpticsTempChanged)
    Q_PROPERTY(float externalOpticsTransmission READ externalOpticsTransmission WRITE
            setExternalOpticsTransmission NOTIFY externalOpticsTransmissionChanged)
    Q_PROPERTY(float atmosphericTransmission READ atmosphericTransmission WRITE setAtmosphericTransmission NOTIFY
            atmosphericTransmissionChanged)
    Q_PROPERTY(float atmosphericTransmissionUsed READ atmosphericTransmissionUsed NOTIFY
            atmosphericTransmissionUsedChanged)
    Q_PROPERTY(float relativeHumidity READ relativeHumidity WRITE setRelativeHumidity NOTIFY
            relativeHumidityChanged)
    Q_PROPERTY(bool emissivityEditable READ emissivityEditable NOTIFY emissivityEditableChanged)
    Q_PROPERTY(bool distanceEditable READ distanceEditable NOTIFY distanceEditableChanged)
    Q_PROPERTY(bool reflectedTempEditable READ reflectedTempEditable NOTIFY reflectedTempEditableChanged)
    Q_PROPERTY(bool atmosphereTempEditable READ atmosphereTempEditable NOTIFY atmosphereTempEditableChanged)
    Q_PROPERTY(bool externalOpticsTempEditable READ externalOpticsTempEditable NOTIFY
            externalOpticsTempEditableChanged)
    Q_PROPERTY(bool externalOpticsTransmissionEditable READ externalOpticsTransmissionEditable NOTIFY
            externalOpticsTransmissionEditableChanged)
    Q_PROPERTY(bool atmosphericTransmissionEditable READ atmosphericTransmissionEditable NOTIFY
            atmosphericTransmissionEditableChanged)
    Q_PROPERTY(bool relativeHumidityEditable READ relativeHumidityEditable NOTIFY relativeHumidityEditableChanged)
    Q_PROPERTY(bool autoAtmosphericTransmissionAvailable READ autoAtmosphericTransmissionAvailable NOTIFY
            autoAtmosphericTransmissionAvailableChanged)
    Q_PROPERTY(bool autoAtmosphericTransmissionEnabled READ autoAtmosphericTransmissionEnabled WRITE
            setAutoAtmosphericTransmissionEnabled NOTIFY autoAtmosphericTransmissionEnabledChanged)

public:
    /// `doc` is the parent and the owner whose worker takes the edits; its worker's two
    /// object-parameter signals are connected here. A null document gives a model that only
    /// receives what is handed to its slots.
    explicit ObjectParametersModel(DocumentModel* doc);

    bool override() const { return m_override; }
    const zvk::reduce::CObjectParametersReduceObject& parameters() const { return m_parameters; }
    float emissivity() const { return m_parameters.emissivity; }
    float reflectedTemp() const { return m_parameters.reflectedTemp; }
    float distance() const { return m_parameters.distance; }
    float atmosphereTemp() const { return m_parameters.atmosphereTemp; }
    float externalOpticsTemp() const { return m_parameters.extOpticsTemp; }
    float externalOpticsTransmission() const { return m_parameters.extOpticsTransmission; }
    float atmosphericTransmission() const { return m_parameters.estAtmosphericTransmission; }
    float atmosphericTransmissionUsed() const { return m_parameters.atmosphericTransmission; }
    float relativeHumidity() const { return m_parameters.relativeHumidity; }
    bool emissivityEditable() const { return flag(0); }
    bool distanceEditable() const { return flag(1); }
    bool reflectedTempEditable() const { return flag(2); }
    bool atmosphereTempEditable() const { return flag(3); }
    bool externalOpticsTempEditable() const { return flag(4); }
    bool externalOpticsTransmissionEditable() const { return flag(5); }
    bool atmosphericTransmissionEditable() const { return flag(6); }
    bool relativeHumidityEditable() const { return flag(7); }
    /// Flag bit 8 set means the recording offers no automatic atmospheric transmission.
    bool autoAtmosphericTransmissionAvailable() const { return !flag(8); }
    /// True while the atmospheric transmission is not greater than 0 (a NaN included).
    bool autoAtmosphericTransmissionEnabled() const { return !(m_parameters.estAtmosphericTransmission > 0.0f); }

    /// The user's setters. Each does nothing while the override is off; otherwise it stores
    /// a changed value (a NaN always differs) and posts the whole record, changed or not.
    void setEmissivity(float value);
    void setReflectedTemp(float value);
    void setDistance(float value);
    void setAtmosphereTemp(float value);
    void setExternalOpticsTemp(float value);
    void setExternalOpticsTransmission(float value);
    /// Clamped to 0..1 first.
    void setRelativeHumidity(float value);
    /// Not greater than 0 asks for the automatic transmission; where the recording offers
    /// none, 0.01 is taken instead. Leaving a manual value remembers it for
    /// `setAutoAtmosphericTransmissionEnabled(false)`.
    void setAtmosphericTransmission(float value);
    /// Switches between the automatic transmission and the last manual value (1.0 until one
    /// was left). Always emits `autoAtmosphericTransmissionEnabledChanged` after a request
    /// that differs, even when no automatic transmission is available and nothing changed.
    void setAutoAtmosphericTransmissionEnabled(bool enabled);
    /// On: the values shown are posted as the override. Off: the recording's own values are
    /// asked for again.
    void setOverride(bool override);

public slots:
    /// The full state of a newly opened document.
    void initImageObjectParameters(bool override, const zvk::reduce::CObjectParametersReduceObject& record);
    /// The parameters in force after a frame step or an applied change. While the override
    /// is on, only the used transmission and the flags are taken, so the user's values are
    /// never overwritten by reports.
    void updateImageObjectParameters(const zvk::reduce::CObjectParametersReduceObject& record);

signals:
    void overrideChanged();
    void emissivityChanged();
    void reflectedTempChanged();
    void distanceChanged();
    void atmosphereTempChanged();
    void externalOpticsTempChanged();
    void externalOpticsTransmissionChanged();
    void atmosphericTransmissionChanged();
    void atmosphericTransmissionUsedChanged();
    void relativeHumidityChanged();
    void emissivityEditableChanged();
    void distanceEditableChanged();
    void reflectedTempEditableChanged();
    void atmosphereTempEditableChanged();
    void externalOpticsTempEditableChanged();
    void externalOpticsTransmissionEditableChanged();
    void atmosphericTransmissionEditableChanged();
    void relativeHumidityEditableChanged();
    void autoAtmosphericTransmissionAvailableChanged();
    void autoAtmosphericTransmissionEnabledChanged();

private:
    DocumentModelWorker* worker() const;
    void PostParameters();
    void SetValue(float& stored, float value, void (ObjectParametersModel::*changed)());
    bool flag(int bit) const { return (m_parameters.editableFlags >> bit) & 1u; }
    void TakeUsedTransmission(const zvk::reduce::CObjectParametersReduceObject& record);
    void TakeValues(const zvk::reduce::CObjectParametersReduceObject& record);
    void TakeAtmosphericTransmission(float value);
    void TakeFlags(uint32_t flags);

    DocumentModel* m_document;
    bool m_override = false;
    zvk::reduce::CObjectParametersReduceObject m_parameters;
    float m_lastManualTransmission = 1.0f;
};
