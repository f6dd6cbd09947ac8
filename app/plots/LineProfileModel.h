#pragma once
/// \file
/// The curves of one line-profile plot module, with the x-axis length unit and the units of
/// the two y axes that the axis titles show.

#include "plots/LineProfileItemModel.h"
#include "plots/PlotListModel.h"
#include "plots/engine/PlotData.h"

#include <QPointF>
#include <QStringList>

#include <string>

class DocumentModel;
class RoiModel;

/// The list of `LineProfileItemModel` curves of one plot. It listens to each plotted
/// document (results, closing, unit changes) and ROI (removal) and keeps the axis units and
/// their conflict flags. GUI thread only.
class LineProfileModel : public PlotListModel {
    Q_OBJECT
    Q_PROPERTY(QStringList lengthUnitStrings READ lengthUnitStrings CONSTANT)
    Q_PROPERTY(LineProfileItemModel::ELENGTH_UNIT lengthUnit READ lengthUnit WRITE setLengthUnit NOTIFY
            lengthUnitChanged)
    Q_PROPERTY(int lengthUnitIndex READ lengthUnitIndex WRITE setLengthUnitIndex NOTIFY lengthUnitChanged)
    Q_PROPERTY(bool lengthValid READ lengthValid NOTIFY lengthValidChanged)
    Q_PROPERTY(bool lengthUnitConflict READ lengthUnitConflict NOTIFY lengthUnitConflictChanged)
    Q_PROPERTY(int leftUnit READ leftUnit NOTIFY leftUnitChanged)
    Q_PROPERTY(bool leftUnitConflict READ leftUnitConflict NOTIFY leftUnitConflictChanged)
    Q_PROPERTY(int leftTempType READ leftTempType NOTIFY leftTempTypeChanged)
    Q_PROPERTY(int rightUnit READ rightUnit NOTIFY rightUnitChanged)
    Q_PROPERTY(bool rightUnitConflict READ rightUnitConflict NOTIFY rightUnitConflictChanged)
    Q_PROPERTY(int rightTempType READ rightTempType NOTIFY rightTempTypeChanged)
    Q_PROPERTY(bool autoScale READ autoScale WRITE setAutoScale NOTIFY autoScaleChanged)

public:
    explicit LineProfileModel(QObject* parent = nullptr);
    ~LineProfileModel() override;

    static QStringList lengthUnitStrings();
    LineProfileItemModel::ELENGTH_UNIT lengthUnit() const { return m_lengthUnit; }
    void setLengthUnit(LineProfileItemModel::ELENGTH_UNIT unit);
    int lengthUnitIndex() const { return m_lengthUnit; }
    void setLengthUnitIndex(int index) { setLengthUnit(LineProfileItemModel::ELENGTH_UNIT(index)); }
    /// At least one curve's positions are lengths.
    bool lengthValid() const;
    bool lengthUnitConflict() const { return m_lengthUnitConflict; }
    int leftUnit() const { return m_leftUnit; }
    bool leftUnitConflict() const { return m_leftUnitConflict; }
    int leftTempType() const { return m_leftTempType; }
    int rightUnit() const { return m_rightUnit; }
    bool rightUnitConflict() const { return m_rightUnitConflict; }
    int rightTempType() const { return m_rightTempType; }
    bool autoScale() const { return m_autoScale; }
    void setAutoScale(bool autoScale);

    /// A curve of the ROI of the document: vertical for a non-zero type, the statistic when
    /// it lies in 0..4, else the mean. Null without both.
    Q_INVOKABLE LineProfileItemModel* addPlot(DocumentModel* doc, RoiModel* roi, int profileType, int profileStat);
    /// Takes the curve out and tells its worker to stop computing it; nothing for a curve
    /// that is not in the list.
    Q_INVOKABLE void removePlot(LineProfileItemModel* plot);
    Q_INVOKABLE void removeAllPlots();
    /// Writes the curves as CSV (the point number, then one column per curve, grouped by
    /// document) into a temporary file beside `fname` that replaces it once complete; a
    /// ".csv" ending is added when missing. False, leaving any old file as it was, when the
    /// file cannot be written; the failure is logged.
    Q_INVOKABLE bool save(QString fname);
    /// The x view (x minimum, y maximum) mapped from one length unit into another, so the
    /// same part of the profiles stays in view; unchanged when either unit has no extent.
    Q_INVOKABLE QPointF rescaleView(int oldUnit, QPointF oldScale, int newUnit);

    /// The CSV unit token of the document's unit ("counts", "radiance", "C" ...).
    static void GetUnits(DocumentModel* doc, std::string& units);

public slots:
    void lineProfileUpdated(DocumentModel* doc, LineProfileDataPtr data);
    void documentClosed(DocumentModel* doc);
    void roiRemoved(RoiModel* roi);
    void unitChangedDocument();
    void recalculateLengthUnitConflict();

signals:
    void lengthUnitChanged();
    void lengthValidChanged();
    void lengthUnitConflictChanged();
    void leftUnitChanged();
    void leftUnitConflictChanged();
    void leftTempTypeChanged();
    void rightUnitChanged();
    void rightUnitConflictChanged();
    void rightTempTypeChanged();
    void autoScaleChanged();

private:
    QList<LineProfileItemModel*> plots() const { return m_items.toList<LineProfileItemModel>(); }
    void connectDocument(DocumentModel* doc, bool on) override;
    void itemLengthValidChanged();
    /// After items left: the axis units and the length units' conflict.
    void plotsRemoved();

    LineProfileItemModel::ELENGTH_UNIT m_lengthUnit = LineProfileItemModel::LENGTH_PIXEL;
    bool m_lengthUnitConflict = false;
    int m_leftUnit = 12;
    int m_rightUnit = 12;
    bool m_leftUnitConflict = false;
    bool m_rightUnitConflict = false;
    int m_leftTempType = 0;
    int m_rightTempType = 0;
    bool m_autoScale = true;
};
