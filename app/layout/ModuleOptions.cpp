/*
 * Implements the signalling setters, the reset and the copying of a module's options. Each plain
 * setter hands its own field and signal to storeAndNotify() and touches nothing else, so a value
 * and its flag take separate calls. clear() and copyFrom() write the fields directly and signal
 * unconditionally, the first after all its fields are in place, the second after each group. An
 * option added to the class has to be entered in both by hand.
 */
#include "ModuleOptions.h"

#include "DocumentRegistry.h"
#include "toolkit/StoreAndNotify.h"

ModuleOptions::ModuleOptions(QObject* parent) : QObject(parent) {}

void ModuleOptions::setHasStatistic(bool value)
{
    storeAndNotify(this, m_hasStatistic, value, &ModuleOptions::hasStatisticChanged);
}

// Does not raise hasStatistic; the requester sets that too for the value to count as chosen.
void ModuleOptions::setStatistic(Statistic value)
{
    storeAndNotify(this, m_statistic, value, &ModuleOptions::statisticChanged);
}

void ModuleOptions::setHasThickProfileType(bool value)
{
    storeAndNotify(this, m_hasThickProfileType, value, &ModuleOptions::hasThickProfileTypeChanged);
}

void ModuleOptions::setThickProfileType(ThickProfileType value)
{
    storeAndNotify(this, m_thickProfileType, value, &ModuleOptions::thickProfileTypeChanged);
}

void ModuleOptions::setHasThickProfileStatistic(bool value)
{
    storeAndNotify(this, m_hasThickProfileStatistic, value, &ModuleOptions::hasThickProfileStatisticChanged);
}

void ModuleOptions::setThickProfileStatistic(ThickProfileStatistic value)
{
    storeAndNotify(this, m_thickProfileStatistic, value, &ModuleOptions::thickProfileStatisticChanged);
}

void ModuleOptions::setHasTemporalAlignment(bool value)
{
    storeAndNotify(this, m_hasTemporalAlignment, value, &ModuleOptions::hasTemporalAlignmentChanged);
}

void ModuleOptions::setTemporalAlignment(Alignment value)
{
    storeAndNotify(this, m_temporalAlignment, value, &ModuleOptions::temporalAlignmentChanged);
}

void ModuleOptions::setHasPlotOptions(bool value)
{
    storeAndNotify(this, m_hasPlotOptions, value, &ModuleOptions::hasPlotOptionsChanged);
}

void ModuleOptions::setPlotAllRois(bool value)
{
    storeAndNotify(this, m_plotAllRois, value, &ModuleOptions::plotAllRoisChanged);
}

void ModuleOptions::setPlotAllRoisIncludesImageRoi(bool value)
{
    storeAndNotify(this, m_plotAllRoisIncludesImageRoi, value, &ModuleOptions::plotAllRoisIncludesImageRoiChanged);
}

void ModuleOptions::setHasOstrixModel(bool value)
{
    storeAndNotify(this, m_hasOstrixModel, value, &ModuleOptions::hasOstrixModelChanged);
}

void ModuleOptions::setOstrixModel(DocumentRegistry* model)
{
    storeAndNotify(this, m_ostrixModel, model, &ModuleOptions::ostrixModelChanged);
}

// The registry itself supplies the QObject that QML sees. The stored pointer is dereferenced here,
// so a registry set in these options has to stay alive while they are read.
QObject* ModuleOptions::ostrixModelObject() const
{
    return m_ostrixModel ? m_ostrixModel->registryObject() : nullptr;
}

// A null or unrelated object makes the cast yield null, so this also removes the registry already
// set. hasOstrixModel stays as it was.
void ModuleOptions::setOstrixModelObject(QObject* object)
{
    setOstrixModel(qobject_cast<DocumentRegistry*>(object));
}

void ModuleOptions::setHasSliderDisplayUnit(bool value)
{
    storeAndNotify(this, m_hasSliderDisplayUnit, value, &ModuleOptions::hasSliderDisplayUnitChanged);
}

void ModuleOptions::setSliderDisplayUnit(SliderUnit value)
{
    storeAndNotify(this, m_sliderDisplayUnit, value, &ModuleOptions::sliderDisplayUnitChanged);
}

void ModuleOptions::clear()
{
    // A freshly built instance supplies the values, so the initializers in the class are the one
    // place where the defaults are written.
    const ModuleOptions defaults;
    m_hasStatistic = defaults.m_hasStatistic;
    m_hasThickProfileType = defaults.m_hasThickProfileType;
    m_thickProfileType = defaults.m_thickProfileType;
    m_hasThickProfileStatistic = defaults.m_hasThickProfileStatistic;
    m_thickProfileStatistic = defaults.m_thickProfileStatistic;
    m_hasTemporalAlignment = defaults.m_hasTemporalAlignment;
    m_temporalAlignment = defaults.m_temporalAlignment;
    m_hasPlotOptions = defaults.m_hasPlotOptions;
    m_plotAllRois = defaults.m_plotAllRois;
    m_plotAllRoisIncludesImageRoi = defaults.m_plotAllRoisIncludesImageRoi;
    m_hasOstrixModel = defaults.m_hasOstrixModel;
    m_ostrixModel = defaults.m_ostrixModel;
    m_hasSliderDisplayUnit = defaults.m_hasSliderDisplayUnit;
    m_sliderDisplayUnit = defaults.m_sliderDisplayUnit;
    // The signals start only after the last field is reset, so a directly connected slot that
    // reads several options never sees a mix of old and default values.
    emit hasStatisticChanged();
    emit hasThickProfileTypeChanged();
    emit thickProfileTypeChanged();
    emit hasThickProfileStatisticChanged();
    emit thickProfileStatisticChanged();
    emit hasTemporalAlignmentChanged();
    emit temporalAlignmentChanged();
    emit hasPlotOptionsChanged();
    emit plotAllRoisChanged();
    emit plotAllRoisIncludesImageRoiChanged();
    emit hasOstrixModelChanged();
    emit ostrixModelChanged();
    emit hasSliderDisplayUnitChanged();
    emit sliderDisplayUnitChanged();
}

void ModuleOptions::copyFrom(const ModuleOptions* other)
{
    // Copying from itself would change nothing yet emit every signal; null leaves the options
    // untouched.
    if (!other || other == this)
        return;
    // Flag and value are both stored before either signal, so a slot on hasStatisticChanged
    // already reads the matching statistic. The groups further down still hold their old values at
    // that moment, so such a slot must not rely on them.
    m_hasStatistic = other->m_hasStatistic;
    m_statistic = other->m_statistic;
    emit hasStatisticChanged();
    emit statisticChanged();
    m_hasThickProfileType = other->m_hasThickProfileType;
    m_thickProfileType = other->m_thickProfileType;
    emit hasThickProfileTypeChanged();
    emit thickProfileTypeChanged();
    m_hasThickProfileStatistic = other->m_hasThickProfileStatistic;
    m_thickProfileStatistic = other->m_thickProfileStatistic;
    emit hasThickProfileStatisticChanged();
    emit thickProfileStatisticChanged();
    m_hasTemporalAlignment = other->m_hasTemporalAlignment;
    m_temporalAlignment = other->m_temporalAlignment;
    emit hasTemporalAlignmentChanged();
    emit temporalAlignmentChanged();
    m_hasPlotOptions = other->m_hasPlotOptions;
    m_plotAllRois = other->m_plotAllRois;
    m_plotAllRoisIncludesImageRoi = other->m_plotAllRoisIncludesImageRoi;
    emit hasPlotOptionsChanged();
    emit plotAllRoisChanged();
    emit plotAllRoisIncludesImageRoiChanged();
    // Only the pointer is copied; both instances then refer to the same registry.
    m_hasOstrixModel = other->m_hasOstrixModel;
    m_ostrixModel = other->m_ostrixModel;
    emit hasOstrixModelChanged();
    emit ostrixModelChanged();
    m_hasSliderDisplayUnit = other->m_hasSliderDisplayUnit;
    m_sliderDisplayUnit = other->m_sliderDisplayUnit;
    emit hasSliderDisplayUnitChanged();
    emit sliderDisplayUnitChanged();
}

#include "moc_ModuleOptions.cpp"
