#pragma once
/// \file
/// One curve of a temporal plot: a statistic of one ROI of one document over its frames,
/// copied from the record the document's worker fills and shown to the graph as typed
/// buffers.

#include "plots/PlotItemModel.h"
#include "plots/engine/PlotData.h"
#include "functions/engine/StandardUnit.h"
#include "toolkit/QtTypedBuffer.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <cstdint>

class DocumentModel;
class MeasurementFunctionModel;
class RoiModel;
class TemporalPlotModel;

/// The curve owns its share of the record and copies the samples added since its last copy
/// under the record's mutex (`Update`). Its build state: current (neither flag), building,
/// or stale (`dirty`: a build failed or was cancelled, or the file's data changed). GUI
/// thread only.
class TemporalPlotItemModel : public PlotCurveItemModel {
    Q_OBJECT
    Q_PROPERTY(MeasurementFunctionModel* func READ func CONSTANT)
    Q_PROPERTY(ESTAT stat READ stat WRITE setStat NOTIFY statChanged)
    Q_PROPERTY(int statIndex READ statIndex WRITE setStatIndex NOTIFY statChanged)
    Q_PROPERTY(QStringList statStrings READ statStrings CONSTANT)
    Q_PROPERTY(QtTypedBuffer* values READ values CONSTANT)
    Q_PROPERTY(QtTypedBuffer* times READ times CONSTANT)
    Q_PROPERTY(QtTypedBuffer* frameNumbers READ frameNumbers CONSTANT)
    Q_PROPERTY(QtTypedBuffer* xData READ xData NOTIFY xDataChanged)
    Q_PROPERTY(bool dirty READ dirty WRITE setDirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool building READ building WRITE setBuilding NOTIFY buildingChanged)
    Q_PROPERTY(quint64 baseTime READ baseTime NOTIFY baseTimeChanged)
    Q_PROPERTY(bool isFile READ isFile NOTIFY isFileChanged)
    Q_PROPERTY(EALIGN align READ align WRITE setAlign NOTIFY alignChanged)

public:
    enum ESTAT { STAT_MIN = 0, STAT_MAX = 1, STAT_MEAN = 2, STAT_SUM = 3 };
    Q_ENUM(ESTAT)
    enum EALIGN { ALIGN_FRAME = 0, ALIGN_REL_TIME = 1, ALIGN_ABS_TIME = 2 };
    Q_ENUM(EALIGN)
    enum EAXIS_UNIT { AXIS_FRAME = 0, AXIS_REL_TIME = 1, AXIS_ABS_TIME = 2 };
    Q_ENUM(EAXIS_UNIT)
    enum EAXIS { AXIS_LEFT = 0, AXIS_RIGHT = 1 };
    Q_ENUM(EAXIS)

    /// An item without source or record, for the QML type registration.
    explicit TemporalPlotItemModel(QObject* parent = nullptr);
    /// A ROI curve: the record comes from the document (which hands it to its worker), and
    /// the statistic is posted to the worker. Only the plot model makes items.
    TemporalPlotItemModel(TemporalPlotModel* model, DocumentModel* doc, RoiModel* roi, EAXIS_UNIT unit, ESTAT stat);
    /// A function curve: the record comes from the function's registry, which places it.
    TemporalPlotItemModel(TemporalPlotModel* model, MeasurementFunctionModel* func, EAXIS_UNIT unit, EALIGN align);
    ~TemporalPlotItemModel() override;

    MeasurementFunctionModel* func() const;
    TemporalPlotDataPtr ref() const { return m_record; }
    /// The unit of the curve's values: the one they were measured in, which a change of the
    /// source's unit leaves to the samples held until the curve is emptied (a recording's
    /// stale samples stay until the next build); the source's unit while no sample is held.
    zvk::StandardUnit unit() const;

    ESTAT stat() const { return m_stat; }
    void setStat(ESTAT stat);
    int statIndex() const { return m_stat; }
    void setStatIndex(int index) { setStat(ESTAT(index)); }
    static QStringList statStrings();

    QtTypedBuffer* values() const { return m_valuesBuffer; }
    QtTypedBuffer* times() const { return m_timesBuffer; }
    QtTypedBuffer* frameNumbers() const { return m_frameNumbersBuffer; }
    /// Frame numbers with the frame unit, times otherwise.
    QtTypedBuffer* xData() const;
    /// The item's copies of the record's lists.
    const QList<float>& valueList() const { return m_values; }
    const QList<uint64_t>& timeList() const { return m_times; }
    const QList<uint64_t>& frameNumberList() const { return m_frameNumbers; }
    /// `frameNumberList()` or `timeList()`, as `xData`.
    const QList<uint64_t>& xList() const;

    bool dirty() const { return m_dirty; }
    void setDirty(bool dirty);
    bool building() const { return m_building; }
    void setBuilding(bool building);
    quint64 baseTime() const { return m_baseTime; }
    bool isFile() const;
    EALIGN align() const { return m_align; }
    void setAlign(EALIGN align);
    EAXIS_UNIT axisUnit() const { return m_axisUnit; }
    /// Called by the plot model only; emits `xDataChanged` when the unit changes.
    void setAxisUnit(EAXIS_UNIT unit);

    /// Copies the samples added since the last copy, and the last one copied before (the
    /// worker replaces it in place when it measures the same frame again).
    void Update();
    /// New worker data for the function as it is now; function curves only.
    void UpdateFunctionData();
    /// Empties the curve and its record (the base time stays), then `Update`.
    Q_INVOKABLE void reset();
    /// Empties the curve and asks for a build over the recording (or recordings); nothing
    /// while one runs, nor, but `buildRefused`, for a function that does not compile. A
    /// stale function curve first takes new worker data. Offered for file sources only.
    Q_INVOKABLE void build();
    /// Clears the record's flag; the worker's build ends at its next step and reports
    /// failure, which makes the curve stale.
    Q_INVOKABLE void cancelBuild();

public slots:
    void temporalPlotDirtyWorker(TemporalPlotDataPtr data);
    void temporalPlotBuiltWorker(TemporalPlotDataPtr data, bool success);
    /// The function changed: a file's curve goes stale, a live one starts over on new data.
    void temporalPlotDirtyFunc();
    /// The function stopped compiling (a ROI, recording or function it reads went): nobody
    /// evaluates it for this curve any more, and its samples, of what is gone, go too; a
    /// file's curve is stale until the function compiles again and it is built.
    void invalidatedFunc();

signals:
    void statChanged();
    void xDataChanged();
    void dirtyChanged();
    void buildingChanged();
    void baseTimeChanged();
    void isFileChanged();
    void alignChanged();
    void updated();
    /// `unit()` changed: the curve was emptied after its source's unit changed.
    void valuesUnitChanged();
    /// `build` found the function not compiling and built nothing.
    void buildRefused();

private:
    /// The unit of the source now: the document's for a ROI curve, the function's otherwise.
    zvk::StandardUnit sourceUnit() const;
    /// The plot's axes follow the unit of the values.
    void ConnectUnitTo(TemporalPlotModel* model);
    TemporalPlotModel* m_model = nullptr;
    QPointer<MeasurementFunctionModel> m_func;
    TemporalPlotDataPtr m_record;
    ESTAT m_stat = STAT_MEAN;
    QList<float> m_values;
    QList<uint64_t> m_times;
    QList<uint64_t> m_frameNumbers;
    QtTypedBuffer* m_valuesBuffer = nullptr;
    QtTypedBuffer* m_timesBuffer = nullptr;
    QtTypedBuffer* m_frameNumbersBuffer = nullptr;
    // The source's unit when the curve was last emptied.
    zvk::StandardUnit m_valuesUnit = zvk::StandardUnit::Error;
    bool m_dirty = false;
    bool m_building = false;
    EAXIS_UNIT m_axisUnit = AXIS_REL_TIME;
    quint64 m_baseTime = 0;
    EALIGN m_align = ALIGN_FRAME;
};
