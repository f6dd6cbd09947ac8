#pragma once
/// \file
/// The curves of one temporal-plot module: their build states, the units of the two y axes,
/// the x axis (unit, data range, view window, following of the current frame) and the CSV
/// file.

#include "functions/engine/StandardUnit.h"
#include "plots/PlotListModel.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/engine/PlotData.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

class DocumentModel;
class MeasurementFunctionModel;
class RoiModel;

/// A copy of `name` with a backslash before every ":", "|" and "\\", so that the CSV
/// header's separators inside names can be told apart.
std::string EscapeCsvName(const std::string& name);

/// The list of `TemporalPlotItemModel` curves of one plot. It listens to each plotted
/// document (samples, closing, unit changes, the current frame) and ROI (removal), and
/// keeps the aggregates of the curves' states, the axis units and the x view. GUI thread
/// only.
class TemporalPlotModel : public PlotListModel {
    Q_OBJECT
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool building READ building NOTIFY buildingChanged)
    Q_PROPERTY(bool canBuildAll READ canBuildAll NOTIFY canBuildAllChanged)
    Q_PROPERTY(bool canClearLiveDataOnAll READ canClearLiveDataOnAll NOTIFY canClearLiveDataOnAllChanged)
    Q_PROPERTY(zvk::StandardUnit leftUnit READ leftUnit NOTIFY leftUnitChanged)
    Q_PROPERTY(zvk::StandardUnit rightUnit READ rightUnit NOTIFY rightUnitChanged)
    Q_PROPERTY(bool leftUnitConflict READ leftUnitConflict NOTIFY leftUnitConflictChanged)
    Q_PROPERTY(bool rightUnitConflict READ rightUnitConflict NOTIFY rightUnitConflictChanged)
    Q_PROPERTY(QString leftAxisLabel READ leftAxisLabel NOTIFY leftUnitChanged)
    Q_PROPERTY(QString leftNumberFormat READ leftNumberFormat NOTIFY leftUnitChanged)
    Q_PROPERTY(QString rightAxisLabel READ rightAxisLabel NOTIFY rightUnitChanged)
    Q_PROPERTY(QString rightNumberFormat READ rightNumberFormat NOTIFY rightUnitChanged)
    Q_PROPERTY(TemporalPlotItemModel::EAXIS_UNIT axisUnit READ axisUnit WRITE setAxisUnit NOTIFY axisUnitChanged)
    Q_PROPERTY(int axisUnitIndex READ axisUnitIndex WRITE setAxisUnitIndex NOTIFY axisUnitChanged)
    Q_PROPERTY(QStringList axisUnitStrings READ axisUnitStrings CONSTANT)
    Q_PROPERTY(double xDataMin READ xDataMin NOTIFY xDataMinChanged)
    Q_PROPERTY(double xDataMax READ xDataMax NOTIFY xDataMaxChanged)
    Q_PROPERTY(bool follow READ follow WRITE setFollow NOTIFY followChanged)
    Q_PROPERTY(double xViewMin READ xViewMin WRITE setXViewMin NOTIFY xViewMinChanged)
    Q_PROPERTY(double xViewMax READ xViewMax WRITE setXViewMax NOTIFY xViewMaxChanged)
    Q_PROPERTY(double xViewMinScaled READ xViewMinScaled WRITE setXViewMinScaled NOTIFY xViewMinScaledChanged)
    Q_PROPERTY(double xViewMaxScaled READ xViewMaxScaled WRITE setXViewMaxScaled NOTIFY xViewMaxScaledChanged)
    Q_PROPERTY(double xViewSpan READ xViewSpan WRITE setXViewSpan NOTIFY xViewSpanChanged)
    Q_PROPERTY(unsigned int frameCountViewSpan READ frameCountViewSpan WRITE setFrameCountViewSpan NOTIFY
            xViewSpanChanged)
    Q_PROPERTY(double timeViewSpanInSeconds READ timeViewSpanInSeconds WRITE setTimeViewSpanInSeconds NOTIFY
            xViewSpanChanged)
    Q_PROPERTY(double xTarget READ xTarget NOTIFY xTargetChanged)

public:
    /// Ticks of 100 ns in one second.
    static constexpr double kTicksPerSecond = 10000000.0;

    explicit TemporalPlotModel(QObject* parent = nullptr);
    ~TemporalPlotModel() override;

    QList<TemporalPlotItemModel*> plots() const { return m_items.toList<TemporalPlotItemModel>(); }
    bool dirty() const;
    /// True while a curve's build runs; a save waits for it to end.
    bool building() const;
    bool canBuildAll() const;
    bool canClearLiveDataOnAll() const;
    zvk::StandardUnit leftUnit() const { return m_leftUnit; }
    zvk::StandardUnit rightUnit() const { return m_rightUnit; }
    bool leftUnitConflict() const { return m_leftUnitConflict; }
    bool rightUnitConflict() const { return m_rightUnitConflict; }
    QString leftAxisLabel() const { return AxisLabel(m_leftUnit, m_leftUnitConflict); }
    QString rightAxisLabel() const { return AxisLabel(m_rightUnit, m_rightUnitConflict); }
    QString leftNumberFormat() const;
    QString rightNumberFormat() const;
    /// The label of an axis of `unit`: the unit's name ("Temperature" for the four
    /// temperature units, "Radiance" for in-band radiance), its bracketed symbol when it has
    /// one, and " *" when curves of other units share the axis.
    static QString AxisLabel(zvk::StandardUnit unit, bool conflict);

    /// A curve of the statistic (outside 0..3: the mean) of the ROI; null without both, or
    /// when the plot has that document, ROI and statistic already. A file's curve is built
    /// at once.
    Q_INVOKABLE TemporalPlotItemModel* addPlot(DocumentModel* doc, RoiModel* roi, int stat);
    /// A curve of the function, built at once over recordings; an existing curve of it is
    /// re-aligned and returned instead.
    Q_INVOKABLE TemporalPlotItemModel* addPlotForFunction(MeasurementFunctionModel* func,
        TemporalPlotItemModel::EALIGN align);
    /// Takes the curve out, tells its worker to forget the record and cancels its build;
    /// nothing for an object that is not a curve of this plot.
    Q_INVOKABLE void removePlot(TemporalPlotItemModel* plot);
    Q_INVOKABLE void removeAllPlots();
    /// Builds every idle curve of a file, each document's curves in one pass over its frames;
    /// `notBuilt` names the curves whose function does not compile.
    Q_INVOKABLE void buildAll();
    Q_INVOKABLE void clearLiveDataOnAll();
    /// Writes the curves, merged on their absolute sample times, as CSV into a temporary file
    /// beside `fname` that replaces it once complete; ".csv" is added when missing. Curves
    /// still building, or dirty (their samples are not those of their statistic, ROI or
    /// alignment, or their last build failed), are left out. False,
    /// leaving any old file as it was, when the file cannot be written; the failure is logged.
    Q_INVOKABLE bool save(QString fname);

    /// The CSV unit token of the document's unit ("counts", "radiance", "C" ...).
    static void GetUnits(DocumentModel* doc, std::string& units);
    /// The last active document of the curves, else the first, else null.
    DocumentModel* firstActiveDocument() const;

    // ---- X axis ----------------------------------------------------------------------------
    TemporalPlotItemModel::EAXIS_UNIT axisUnit() const { return m_axisUnit; }
    /// Carries the window over in proportion to the data range of the new unit.
    void setAxisUnit(TemporalPlotItemModel::EAXIS_UNIT unit);
    int axisUnitIndex() const { return m_axisUnit; }
    void setAxisUnitIndex(int index) { setAxisUnit(TemporalPlotItemModel::EAXIS_UNIT(index)); }
    static QStringList axisUnitStrings();
    double xDataMin() const { return m_xDataMin; }
    double xDataMax() const { return m_xDataMax; }
    bool follow() const { return m_follow; }
    void setFollow(bool follow);
    double xViewMin() const { return m_xViewMin; }
    double xViewMax() const { return m_xViewMax; }
    /// Store the end as given; following goes off.
    void setXViewMin(double x);
    void setXViewMax(double x);
    /// The ends as fractions of the data range, within 0..1 (0 and 1 for an empty range).
    double xViewMinScaled() const { return Scaled(m_xViewMin, 0.0); }
    double xViewMaxScaled() const { return Scaled(m_xViewMax, 1.0); }
    void setXViewMinScaled(double f) { setXViewMin(m_xDataMin + f * (m_xDataMax - m_xDataMin)); }
    void setXViewMaxScaled(double f) { setXViewMax(m_xDataMin + f * (m_xDataMax - m_xDataMin)); }
    double xViewSpan() const { return m_xViewMax - m_xViewMin; }
    /// A window of that width around the target (when following) or the window's middle,
    /// kept within the data; following is not changed.
    void setXViewSpan(double span);
    unsigned int frameCountViewSpan() const;
    void setFrameCountViewSpan(unsigned int frames) { setXViewSpan(double(frames)); }
    double timeViewSpanInSeconds() const { return xViewSpan() / kTicksPerSecond; }
    void setTimeViewSpanInSeconds(double seconds) { setXViewSpan(seconds * kTicksPerSecond); }
    double xTarget() const { return m_xTarget; }

    /// The x range over every curve's samples (with a time unit, each curve shifted by its
    /// base time after the earliest); `quiet` emits nothing.
    void calcMinMaxX(bool quiet);
    /// The whole data range while the curves are short and the user left the window alone;
    /// else, when following, the window moves to the current frame. `longest`: the largest
    /// sample count of the curves.
    void ViewAfterNewSamples(qsizetype longest);

    Q_INVOKABLE void resetView();
    Q_INVOKABLE void panViewXScaled(double minValue, double maxValue);
    Q_INVOKABLE void stashSpan();
    Q_INVOKABLE void restoreSpan();

public slots:
    void temporalPlotUpdated(DocumentModel* doc, TemporalPlotDataPtr data);
    void temporalPlotUpdatedFunc(TemporalPlotDataPtr data);
    void documentClosed(DocumentModel* doc);
    void roiRemoved(RoiModel* roi);
    void funcRemoved(MeasurementFunctionModel* func);
    void unitChangedDocument();
    void updatedFrameInfo();
    void updateTarget();

signals:
    /// A build, of all curves or of one, left out curves whose function does not compile:
    /// the message that says which, and why.
    void notBuilt(const QString& message);
    void dirtyChanged();
    void buildingChanged();
    void canBuildAllChanged();
    void canClearLiveDataOnAllChanged();
    void leftUnitChanged();
    void rightUnitChanged();
    void leftUnitConflictChanged();
    void rightUnitConflictChanged();
    void axisUnitChanged();
    void xDataMinChanged();
    void xDataMaxChanged();
    void followChanged();
    void xViewMinChanged();
    void xViewMaxChanged();
    void xViewMinScaledChanged();
    void xViewMaxScaledChanged();
    void xViewSpanChanged();
    void xTargetChanged();

private:
    struct SView {
        double dataMin, dataMax, viewMin, viewMax, target;
    };
    /// A ROI curve has `doc`, or a function curve's worker data lists it.
    bool readsFrameInfo(DocumentModel* doc) const;
    bool hasFunctionCurve() const;
    /// Relays a new curve's state and axis changes into the plot's aggregates.
    void watchItem(TemporalPlotItemModel* item);
    void connectDocument(DocumentModel* doc, bool on) override;
    /// Takes the curve's record from whoever grows it: its worker or the function registry.
    void forget(TemporalPlotItemModel* item);
    /// A curve taken out: its build cancelled and its record forgotten.
    void retire(TemporalPlotItemModel* item);
    /// After a function curve left: the connections nobody needs any more.
    void disconnectFunctionCurve(TemporalPlotItemModel* plot);
    /// After curves left: the aggregates, the data range, following when none is left,
    /// the axis units.
    void plotsRemoved();
    /// The target of `doc` in the current unit, against the earliest base time.
    double TargetOf(DocumentModel* doc) const;
    uint64_t MinimumBaseTime() const;
    bool HasDataRange() const;
    /// `x` as a fraction of the data range; `whenEmpty` without a range.
    double Scaled(double x, double whenEmpty) const;
    /// The window of width `span` around `centre` moved into the data range.
    void Window(double centre, double span, double& lo, double& hi) const;
    /// The window of a reset: the span of the first samples about the current frame's target
    /// `centre`; false while no curve has a sample.
    bool ResetWindow(double& centre, double& lo, double& hi) const;
    void SetWindow(double lo, double hi);
    /// One end set by the user: stored as given, following off.
    void SetViewEnd(double& end, double x);
    SView View() const;
    /// The change signals of whatever differs from `before`.
    void EmitViewChanges(const SView& before, bool spanSignal);

    zvk::StandardUnit m_leftUnit = zvk::StandardUnit::Error;
    zvk::StandardUnit m_rightUnit = zvk::StandardUnit::Error;
    bool m_leftUnitConflict = false;
    bool m_rightUnitConflict = false;
    /// While curves are emptied together, the axis units wait for the last of them.
    bool m_unitsHeld = false;

    TemporalPlotItemModel::EAXIS_UNIT m_axisUnit = TemporalPlotItemModel::AXIS_REL_TIME;
    double m_xDataMin = 0.0;
    double m_xDataMax = 0.0;
    double m_xViewMin = 0.0;
    double m_xViewMax = 0.0;
    bool m_follow = true;
    double m_xTarget = 0.0;
    bool m_viewAdjusted = false;
    double m_stashedSpan = 0.0;
    TemporalPlotItemModel::EAXIS_UNIT m_stashedUnit = TemporalPlotItemModel::AXIS_REL_TIME;
    double m_stashedFraction = 0.0;
    bool m_stashPresent = false;
};
