#pragma once
/// \file
/// `RoiModel`: the GUI-thread mirror of one region of interest of a document.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

#include "document/models/RoiMask.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/Stats.h"

class DocumentModelWorker;
class RoiListModel;

/// One ROI of a document as QML sees it. The worker owns the real record; the model holds
/// a second shared reference to it (`ref()`), whose address names the ROI in every
/// exchange with the worker, and keeps its own copies of the values it shows: taken from a
/// copy of the record when the list builds it, then from the statistics, isotherm bounds
/// and mask copies the worker pushes. Nothing here reads or writes the record itself: the
/// user's changes go to the worker as ordered requests, which it applies on its thread.
/// Setters compare first and change, signal and post only on a change. Models are made and
/// deleted by their document's `RoiListModel`. GUI thread only.
class RoiModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ETYPE type READ type CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int paletteIndex READ paletteIndex WRITE setPaletteIndex NOTIFY paletteIndexChanged)
    Q_PROPERTY(QList<QPointF> points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(bool useEmissivity READ useEmissivity WRITE setUseEmissivity NOTIFY useEmissivityChanged)
    Q_PROPERTY(double distance READ distance WRITE setDistance NOTIFY distanceChanged)
    Q_PROPERTY(bool useDistance READ useDistance WRITE setUseDistance NOTIFY useDistanceChanged)
    Q_PROPERTY(EISOTHERM_TYPE isothermType READ isothermType WRITE setIsothermType NOTIFY isothermTypeChanged)
    Q_PROPERTY(double isothermMin READ isothermMin WRITE setIsothermMin NOTIFY isothermMinChanged)
    Q_PROPERTY(double isothermMax READ isothermMax WRITE setIsothermMax NOTIFY isothermMaxChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(bool isFilled READ isFilled NOTIFY isFilledChanged)
    Q_PROPERTY(QRect bounds READ bounds NOTIFY pointsChanged)
    Q_PROPERTY(bool drawMinMaxMarkers READ drawMinMaxMarkers WRITE setDrawMinMaxMarkers
            NOTIFY drawMinMaxMarkersChanged)
    Q_PROPERTY(bool drawName READ drawName WRITE setDrawName NOTIFY drawNameChanged)
    Q_PROPERTY(EON_IMAGE_STAT onImageStat READ onImageStat WRITE setOnImageStat NOTIFY onImageStatChanged)
    Q_PROPERTY(ENAME_POS namePos READ namePos WRITE setNamePos NOTIFY namePosChanged)
    Q_PROPERTY(bool fovValid READ fovValid NOTIFY fovValidChanged)
    Q_PROPERTY(bool hasStats READ hasStats NOTIFY statsChanged)
    Q_PROPERTY(bool hasValues READ hasValues NOTIFY statsChanged)
    Q_PROPERTY(bool hasCenter READ hasCenter NOTIFY statsChanged)
    Q_PROPERTY(double mean READ mean NOTIFY statsChanged)
    Q_PROPERTY(double sum READ sum NOTIFY statsChanged)
    Q_PROPERTY(double intensity READ intensity NOTIFY statsChanged)
    Q_PROPERTY(double stdDev READ stdDev NOTIFY statsChanged)
    Q_PROPERTY(double centerValue READ centerValue NOTIFY statsChanged)
    Q_PROPERTY(double minValue READ minValue NOTIFY statsChanged)
    Q_PROPERTY(double maxValue READ maxValue NOTIFY statsChanged)
    Q_PROPERTY(double pixelArea READ pixelArea NOTIFY statsChanged)
    Q_PROPERTY(double area READ area NOTIFY statsChanged)
    Q_PROPERTY(double length READ length NOTIFY statsChanged)
    Q_PROPERTY(double rawMinValue READ rawMinValue NOTIFY statsChanged)
    Q_PROPERTY(double rawMaxValue READ rawMaxValue NOTIFY statsChanged)
    Q_PROPERTY(unsigned int numPixels READ numPixels NOTIFY statsChanged)
    Q_PROPERTY(QPointF centerPos READ centerPos NOTIFY statsChanged)
    Q_PROPERTY(QPoint minPos READ minPos NOTIFY statsChanged)
    Q_PROPERTY(QPoint maxPos READ maxPos NOTIFY statsChanged)
    Q_PROPERTY(QPoint topLeft READ topLeft NOTIFY statsChanged)
    Q_PROPERTY(QPoint topRight READ topRight NOTIFY statsChanged)
    Q_PROPERTY(QPoint bottomLeft READ bottomLeft NOTIFY statsChanged)
    Q_PROPERTY(QPoint bottomRight READ bottomRight NOTIFY statsChanged)

public:
    /// The same numbers as the record's shape type; 100 is the whole-image ROI, always at
    /// index 0 of its document's list.
    enum ETYPE {
        RECT = 0, ELLIPSE = 1, LINE = 2, CURSOR = 3, MULTI_LINE = 4, POLYGON = 5, FREEHAND = 6,
        ISOTHERM = 7, MEASUREMENT_CURSOR = 8, SQUARE = 9, CIRCLE = 10, CROSSHAIR = 11, IMAGE = 100,
    };
    Q_ENUM(ETYPE)
    enum EISOTHERM_TYPE { ISO_ABOVE = 0, ISO_BELOW = 1, ISO_INTERVAL = 2, ISO_INVERTED_INTERVAL = 3 };
    Q_ENUM(EISOTHERM_TYPE)
    /// The same numbers as the record's on-image statistic.
    enum EON_IMAGE_STAT {
        STAT_NONE = 0, STAT_MEAN = 1, STAT_MINIMUM = 2, STAT_MAXIMUM = 3, STAT_SUM = 4, STAT_STD_DEV = 5,
        STAT_NUM_PIXELS = 6, STAT_AREA = 7, STAT_SINGLE_PIXEL_AREA = 8, STAT_LENGTH = 9, STAT_CENTER = 10,
        STAT_TOP_LEFT = 11, STAT_TOP_RIGHT = 12, STAT_BOTTOM_LEFT = 13, STAT_BOTTOM_RIGHT = 14,
    };
    Q_ENUM(EON_IMAGE_STAT)
    /// The same numbers as the record's name position.
    enum ENAME_POS {
        TOP_LEFT = 0, TOP = 1, TOP_RIGHT = 2, LEFT = 3, RIGHT = 4, BOTTOM_LEFT = 5, BOTTOM = 6, BOTTOM_RIGHT = 7,
    };
    Q_ENUM(ENAME_POS)

    /// A model without a record (null `ref()`, empty name and points, invalid colour, null
    /// bounds, type `RECT`); exists for type registration. It posts nothing.
    explicit RoiModel(RoiListModel* list = nullptr);
    /// The model of the worker's `record`, its values taken from `copy`, the isotherm
    /// bounds in the list's current isotherm unit.
    RoiModel(RoiListModel* list, std::shared_ptr<zvk::reduce::SRoi> record, const zvk::reduce::SRoi& copy);

    /// The worker's record of this ROI; null for a model built without one. Its address is
    /// the ROI's identity; its fields belong to the worker thread.
    std::shared_ptr<zvk::reduce::SRoi> ref() const { return m_record; }
    /// The document's worker through the list; null without one.
    DocumentModelWorker* worker() const;

    ETYPE type() const { return m_type; }
    QString name() const { return m_name; }
    QColor color() const { return m_color; }
    /// Index into the document's ROI palette; -1 for a ROI with its own colour.
    int paletteIndex() const { return m_paletteIndex; }
    /// The shape in real pixel coordinates of the recording.
    QList<QPointF> points() const { return m_points; }
    /// The integer bounding box of the points; the null rectangle without points.
    QRect bounds() const { return m_bounds; }
    double emissivity() const { return m_emissivity; }
    bool useEmissivity() const { return m_useEmissivity; }
    double distance() const { return m_distance; }
    bool useDistance() const { return m_useDistance; }
    EISOTHERM_TYPE isothermType() const { return m_isothermType; }
    double isothermMin() const { return m_isothermMin; }
    double isothermMax() const { return m_isothermMax; }
    bool isActive() const { return m_isActive; }
    bool isSelected() const { return m_isSelected; }
    /// False for line ROIs, true for every other type.
    bool isFilled() const { return m_type != LINE && m_type != MULTI_LINE; }
    bool drawMinMaxMarkers() const { return m_drawMinMaxMarkers; }
    bool drawName() const { return m_drawName; }
    EON_IMAGE_STAT onImageStat() const { return m_onImageStat; }
    ENAME_POS namePos() const { return m_namePos; }

    /// The last statistics the worker computed for this ROI (all zero until the first).
    const zvk::reduce::CStats& stats() const { return m_stats; }
    bool fovValid() const { return m_stats.areaValid; }
    /// Whether the statistics found a valid pixel. Without one (a ROI whose pixels are all
    /// segmented out, or none measured yet) the mean, deviation, sum, extremes and their
    /// positions below are no measurement and are shown as missing; the count is 0.
    bool hasValues() const { return m_stats.HasValues(); }
    /// Whether the centre below is one: a ROI that holds no pixel (a rectangle made by a
    /// click) has none.
    bool hasCenter() const { return m_stats.HasCenter(); }
    double mean() const { return m_stats.mean; }
    double sum() const { return m_stats.sum; }
    double intensity() const { return m_stats.intensity; }
    double stdDev() const { return m_stats.standardDeviation; }
    double centerValue() const { return m_stats.centerValue; }
    double minValue() const { return m_stats.minValue; }
    double maxValue() const { return m_stats.maxValue; }
    double pixelArea() const { return m_stats.pixelArea; }
    double area() const { return m_stats.area; }
    double length() const { return m_stats.length; }
    double rawMinValue() const { return m_stats.rawMinValue; }
    double rawMaxValue() const { return m_stats.rawMaxValue; }
    unsigned int numPixels() const { return m_stats.numPixels; }
    QPointF centerPos() const { return {m_stats.centerPosition.x, m_stats.centerPosition.y}; }
    QPoint minPos() const { return {m_stats.minPosition.x, m_stats.minPosition.y}; }
    QPoint maxPos() const { return {m_stats.maxPosition.x, m_stats.maxPosition.y}; }
    QPoint topLeft() const { return {m_stats.boundsMin.x, m_stats.boundsMin.y}; }
    QPoint topRight() const { return {m_stats.boundsMax.x, m_stats.boundsMin.y}; }
    QPoint bottomLeft() const { return {m_stats.boundsMin.x, m_stats.boundsMax.y}; }
    QPoint bottomRight() const { return {m_stats.boundsMax.x, m_stats.boundsMax.y}; }

    /// The copy of the ROI's bitmask the worker sent last; null until one came, and for
    /// ROIs without a mask (the whole-image ROI, isotherms). The hit tests read only this.
    RoiMaskPtr mask() const { return m_mask; }

    /// Refused (nothing changes) when the list's rename check refuses the name.
    void setName(const QString& name);
    /// Makes the colour the ROI's own (`paletteIndex` -1).
    void setColor(const QColor& color);
    /// A palette index ≥ 0 takes the palette's colour; a negative one keeps the colour as
    /// the ROI's own.
    void setPaletteIndex(int paletteIndex);
    /// The complete shape; the worker rebuilds the mask and statistics from it.
    void setPoints(const QList<QPointF>& points);
    void setEmissivity(double emissivity);
    void setUseEmissivity(bool use);
    void setDistance(double distance);
    void setUseDistance(bool use);
    void setIsothermType(EISOTHERM_TYPE type);
    void setIsothermMin(double minimum);
    void setIsothermMax(double maximum);
    /// True asks the list to make this ROI the active one; false is ignored.
    void setIsActive(bool active);
    void setIsSelected(bool selected);
    void setDrawMinMaxMarkers(bool draw);
    void setDrawName(bool draw);
    void setOnImageStat(EON_IMAGE_STAT stat);
    void setNamePos(ENAME_POS position);

    /// Posts the writing of this one ROI as a ROI list file at `url` (a file URL or a
    /// path). Nothing is reported back.
    Q_INVOKABLE void save(const QString& url);

    /// Takes every value of a newer copy of the record but the type, the statistics and
    /// the active and selected flags, emitting the signals of the values that changed.
    /// Posts nothing.
    void UpdateFromRecord(const zvk::reduce::SRoi& copy);
    /// Replaces the statistics copy and emits `statsChanged`, then `fovValidChanged` when
    /// the FOV validity changed.
    void UpdateStats(const zvk::reduce::CStats& stats);
    /// The statistics stand for no frame (none measured yet, or the current frame cannot
    /// be read): `hasStats` turns false and `statsChanged` is emitted; the values stay.
    void ClearStats();
    bool hasStats() const { return m_hasStats; }
    /// Takes bounds the worker computed; emits the signal of each bound that differs (a NaN
    /// always differs). Posts nothing.
    void UpdateIsotherm(double minimum, double maximum);
    /// Takes a mask copy the worker made; emits `maskChanged` when it is another copy.
    void UpdateMask(RoiMaskPtr mask);
    /// Stores the flag, emitting `isActiveChanged` when it changes; only the list calls it.
    void setIsActiveImpl(bool active);
    /// Applies a palette colour, keeping `paletteIndex`; posts it only when it changed.
    void updateColorFromPalette(const QColor& color);

signals:
    void nameChanged();
    void colorChanged();
    void paletteIndexChanged();
    void pointsChanged();
    void emissivityChanged();
    void useEmissivityChanged();
    void distanceChanged();
    void useDistanceChanged();
    void isothermTypeChanged();
    void isothermMinChanged();
    void isothermMaxChanged();
    void isActiveChanged();
    void isSelectedChanged();
    /// Never emitted: the type, and with it the filling, is fixed.
    void isFilledChanged();
    void drawMinMaxMarkersChanged();
    void drawNameChanged();
    void onImageStatChanged();
    void namePosChanged();
    void fovValidChanged();
    void statsChanged();
    void maskChanged();
    /// After any change of the emissivity or distance values or switches.
    void objParChanged();
    /// After a change of the isotherm type or bounds made through the setters.
    void isothermChanged();
    /// Emitted by the list, with the model itself, just before the model leaves the list.
    void removed(RoiModel* roi);

private:
    uint32_t isothermUnitIndex() const;
    void takePoints(const std::vector<zvk::reduce::SPointF>& points);
    void postInfo();
    void postObjPar();
    void postIsotherm();
    void postOptions();
    void postLabel();
    void requestRedraw();

    RoiListModel* m_list = nullptr;
    std::shared_ptr<zvk::reduce::SRoi> m_record;
    ETYPE m_type = RECT;
    QString m_name;
    QColor m_color;
    int m_paletteIndex = 0;
    QList<QPointF> m_points;
    QRect m_bounds;
    double m_emissivity = 0.0;
    bool m_useEmissivity = false;
    double m_distance = 0.0;
    bool m_useDistance = false;
    EISOTHERM_TYPE m_isothermType = ISO_ABOVE;
    double m_isothermMin = 0.0;
    double m_isothermMax = 0.0;
    bool m_isActive = false;
    bool m_isSelected = false;
    bool m_drawMinMaxMarkers = false;
    bool m_drawName = false;
    EON_IMAGE_STAT m_onImageStat = STAT_NONE;
    ENAME_POS m_namePos = TOP_LEFT;
    zvk::reduce::CStats m_stats;
    bool m_hasStats = false;
    RoiMaskPtr m_mask;
};

/// True for the isotherm types that use the minimum: above and both intervals.
bool IsoUseMin(RoiModel::EISOTHERM_TYPE type);
/// True for the isotherm types that use the maximum: below and both intervals.
bool IsoUseMax(RoiModel::EISOTHERM_TYPE type);

/// The integer bounding box of `points`: left and top the smallest coordinates truncated
/// toward zero, width and height the ceiling of each extent (0 for a single point); the
/// null rectangle for no points.
QRect RoiPointBounds(const QList<QPointF>& points);
