/*
 * Carries a module's optional creation settings as flags with their values, open to C++ and, for
 * most of them, to QML through properties. A requester sets a value and raises its flag; a reader
 * tests the flag first, because the value getters return something even when nothing was chosen.
 * Module embeds one instance and hands out its address, so changes made through that pointer reach
 * the module's own options. copyFrom() carries a set from one instance to another. The two model
 * pointers are held without ownership.
 */
#pragma once
/// \file
/// The creation options that travel from the code that asks for a module to the
/// module's constructor.

#include "plots/LineProfileItemModel.h"
#include "plots/TemporalPlotItemModel.h"
#include "settings/AppSettingsModel.h"

#include <QObject>

// A forward declaration is enough, as this header handles the registry only by pointer; calling it
// or casting to it needs DocumentRegistry.h.
class DocumentRegistry;

/// Creation options of a module. Each `has…` flag says that the value beside it was
/// chosen by the requester. Setters store and signal only on a change; the app-settings
/// pair is not a QML property and its setters only store.
class ModuleOptions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasStatistic READ hasStatistic WRITE setHasStatistic NOTIFY hasStatisticChanged)
    Q_PROPERTY(TemporalPlotItemModel::ESTAT statistic READ statistic WRITE setStatistic NOTIFY statisticChanged)
    Q_PROPERTY(bool hasThickProfileType READ hasThickProfileType WRITE setHasThickProfileType NOTIFY hasThickProfileTypeChanged)
    Q_PROPERTY(LineProfileItemModel::ETHICK_PROFILE_TYPE thickProfileType READ thickProfileType WRITE setThickProfileType NOTIFY thickProfileTypeChanged)
    Q_PROPERTY(bool hasThickProfileStatistic READ hasThickProfileStatistic WRITE setHasThickProfileStatistic NOTIFY hasThickProfileStatisticChanged)
    Q_PROPERTY(LineProfileItemModel::ETHICK_PROFILE_STAT thickProfileStatistic READ thickProfileStatistic WRITE setThickProfileStatistic NOTIFY thickProfileStatisticChanged)
    Q_PROPERTY(bool hasTemporalAlignment READ hasTemporalAlignment WRITE setHasTemporalAlignment NOTIFY hasTemporalAlignmentChanged)
    Q_PROPERTY(TemporalPlotItemModel::EALIGN temporalAlignment READ temporalAlignment WRITE setTemporalAlignment NOTIFY temporalAlignmentChanged)
    Q_PROPERTY(bool hasPlotOptions READ hasPlotOptions WRITE setHasPlotOptions NOTIFY hasPlotOptionsChanged)
    Q_PROPERTY(bool plotAllRois READ plotAllRois WRITE setPlotAllRois NOTIFY plotAllRoisChanged)
    Q_PROPERTY(bool plotAllRoisIncludesImageRoi READ plotAllRoisIncludesImageRoi WRITE setPlotAllRoisIncludesImageRoi NOTIFY plotAllRoisIncludesImageRoiChanged)
    Q_PROPERTY(bool hasOstrixModel READ hasOstrixModel WRITE setHasOstrixModel NOTIFY hasOstrixModelChanged)
    Q_PROPERTY(QObject* ostrixModel READ ostrixModelObject WRITE setOstrixModelObject NOTIFY ostrixModelChanged)
    Q_PROPERTY(bool hasSliderDisplayUnit READ hasSliderDisplayUnit WRITE setHasSliderDisplayUnit NOTIFY hasSliderDisplayUnitChanged)
    Q_PROPERTY(AppSettingsModel::QSettingPlaybackSliderDisplayUnit sliderDisplayUnit READ sliderDisplayUnit WRITE setSliderDisplayUnit NOTIFY sliderDisplayUnitChanged)

public:
    using Statistic = TemporalPlotItemModel::ESTAT;
    using ThickProfileType = LineProfileItemModel::ETHICK_PROFILE_TYPE;
    using ThickProfileStatistic = LineProfileItemModel::ETHICK_PROFILE_STAT;
    using Alignment = TemporalPlotItemModel::EALIGN;
    using SliderUnit = AppSettingsModel::QSettingPlaybackSliderDisplayUnit;

    explicit ModuleOptions(QObject* parent = nullptr);

    bool hasStatistic() const { return m_hasStatistic; }
    // Meaningful only together with hasStatistic(): after clear() it may still return an earlier
    // choice while the flag is false.
    Statistic statistic() const { return m_statistic; }
    bool hasThickProfileType() const { return m_hasThickProfileType; }
    ThickProfileType thickProfileType() const { return m_thickProfileType; }
    bool hasThickProfileStatistic() const { return m_hasThickProfileStatistic; }
    ThickProfileStatistic thickProfileStatistic() const { return m_thickProfileStatistic; }
    bool hasTemporalAlignment() const { return m_hasTemporalAlignment; }
    Alignment temporalAlignment() const { return m_temporalAlignment; }
    // Covers the two values below together: with it set, a false plotAllRois is a choice and not
    // an absent one.
    bool hasPlotOptions() const { return m_hasPlotOptions; }
    bool plotAllRois() const { return m_plotAllRois; }
    bool plotAllRoisIncludesImageRoi() const { return m_plotAllRoisIncludesImageRoi; }
    // No signal reports a change of this pair, so code that depends on it has to read it again.
    bool hasAppSettingsModel() const { return m_hasAppSettingsModel; }
    AppSettingsModel* appSettingsModel() const { return m_appSettingsModel; }
    bool hasOstrixModel() const { return m_hasOstrixModel; }
    // C++ callers get the registry itself; the QML property ostrixModel reads ostrixModelObject()
    // instead.
    DocumentRegistry* ostrixModel() const { return m_ostrixModel; }
    /// The registry's object; null without a registry.
    QObject* ostrixModelObject() const;
    bool hasSliderDisplayUnit() const { return m_hasSliderDisplayUnit; }
    SliderUnit sliderDisplayUnit() const { return m_sliderDisplayUnit; }

    // Flag and value are independent: on a new instance setHasStatistic(true) alone declares the
    // initial STAT_MEAN as chosen.
    void setHasStatistic(bool value);
    void setStatistic(Statistic value);
    void setHasThickProfileType(bool value);
    void setThickProfileType(ThickProfileType value);
    void setHasThickProfileStatistic(bool value);
    void setThickProfileStatistic(ThickProfileStatistic value);
    void setHasTemporalAlignment(bool value);
    void setTemporalAlignment(Alignment value);
    void setHasPlotOptions(bool value);
    void setPlotAllRois(bool value);
    void setPlotAllRoisIncludesImageRoi(bool value);
    void setHasAppSettingsModel(bool value) { m_hasAppSettingsModel = value; }
    // Does not raise the flag. As copyFrom() skips this pointer, each instance that needs the
    // settings model has to be given it by its own call.
    void setAppSettingsModel(AppSettingsModel* model) { m_appSettingsModel = model; }
    void setHasOstrixModel(bool value);
    void setOstrixModel(DocumentRegistry* model);
    /// The registry whose object `object` is; null for any other object.
    void setOstrixModelObject(QObject* object);
    void setHasSliderDisplayUnit(bool value);
    void setSliderDisplayUnit(SliderUnit value);

    /// Back to the defaults, except `statistic` and the app-settings pair, which keep
    /// their values; emits the change signal of every property it reset.
    Q_INVOKABLE void clear();
    /// Copies every field but the app-settings pair, group by group, emitting each
    /// group's signals after copying it whether or not anything changed.
    void copyFrom(const ModuleOptions* other);

signals:
    // These signals may arrive without a change of value, since clear() and copyFrom() emit
    // regardless; a handler should read the value and not count signals.
    void hasStatisticChanged();
    // Emitted by the setter and by copyFrom(), but not by clear().
    void statisticChanged();
    void hasThickProfileTypeChanged();
    void thickProfileTypeChanged();
    void hasThickProfileStatisticChanged();
    void thickProfileStatisticChanged();
    void hasTemporalAlignmentChanged();
    void temporalAlignmentChanged();
    void hasPlotOptionsChanged();
    void plotAllRoisChanged();
    void plotAllRoisIncludesImageRoiChanged();
    void hasOstrixModelChanged();
    void ostrixModelChanged();
    void hasSliderDisplayUnitChanged();
    void sliderDisplayUnitChanged();

private:
    // For the fields that clear() resets, these initializers are also the values it restores, so
    // changing one changes both the starting state and the reset.
    bool m_hasStatistic = false;
    Statistic m_statistic = TemporalPlotItemModel::STAT_MEAN;
    bool m_hasThickProfileType = false;
    ThickProfileType m_thickProfileType = LineProfileItemModel::TYPE_VERT;
    bool m_hasThickProfileStatistic = false;
    ThickProfileStatistic m_thickProfileStatistic = LineProfileItemModel::STAT_MEAN;
    bool m_hasTemporalAlignment = false;
    Alignment m_temporalAlignment = TemporalPlotItemModel::ALIGN_REL_TIME;
    bool m_hasPlotOptions = false;
    bool m_plotAllRois = false;
    bool m_plotAllRoisIncludesImageRoi = false;
    bool m_hasAppSettingsModel = false;
    AppSettingsModel* m_appSettingsModel = nullptr;
    bool m_hasOstrixModel = false;
    // A plain pointer that does not turn null when the registry is destroyed, so whoever set it
    // has to replace it or stop using these options before then.
    DocumentRegistry* m_ostrixModel = nullptr;
    bool m_hasSliderDisplayUnit = false;
    // With the flag false at first, this unit is only what the getter returns, not a request for
    // it.
    SliderUnit m_sliderDisplayUnit = AppSettingsModel::SLIDER_DISPLAY_FRAME;
};
