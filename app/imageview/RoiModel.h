#pragma once
/// \file
/// `RoiModel`: the GUI-thread mirror of one region of interest of a document.

#include <QColor>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "zvk/reduce/Roi.h"
#include "zvk/reduce/Stats.h"

class RoiListModel;

/// One ROI of a document as QML sees it. The worker owns the real record; the model holds
/// a second shared reference to it (`ref()`), whose address names the ROI in every
/// exchange with the worker, and keeps its own copies of the values it shows: taken from a
/// copy of the record when the list builds it, then from the statistics and isotherm bounds
/// the worker pushes. Models are made and deleted by their document's `RoiListModel`.
/// GUI thread only.
class RoiModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ETYPE type READ type CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color NOTIFY colorChanged)
    Q_PROPERTY(int paletteIndex READ paletteIndex NOTIFY paletteIndexChanged)
    Q_PROPERTY(double isothermMin READ isothermMin NOTIFY isothermMinChanged)
    Q_PROPERTY(double isothermMax READ isothermMax NOTIFY isothermMaxChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool isFilled READ isFilled CONSTANT)

public:
    /// The same numbers as the record's shape type; 100 is the whole-image ROI, always at
    /// index 0 of its document's list.
    enum ETYPE {
        RECT = 0, ELLIPSE = 1, LINE = 2, CURSOR = 3, MULTI_LINE = 4, POLYGON = 5, FREEHAND = 6,
        ISOTHERM = 7, MEASUREMENT_CURSOR = 8, SQUARE = 9, CIRCLE = 10, CROSSHAIR = 11, IMAGE = 100,
    };
    Q_ENUM(ETYPE)

    /// A model without a record (null `ref()`, empty name, invalid colour, type `RECT`);
    /// exists for type registration and for callers that only need an object.
    explicit RoiModel(RoiListModel* list = nullptr);
    /// The model of the worker's `record`, its values taken from `copy`, the isotherm
    /// bounds in the list's current isotherm unit.
    RoiModel(RoiListModel* list, std::shared_ptr<zvk::reduce::SRoi> record, const zvk::reduce::SRoi& copy);

    /// The worker's record of this ROI; null for a model built without one.
    std::shared_ptr<zvk::reduce::SRoi> ref() const { return m_record; }

    ETYPE type() const { return m_type; }
    QString name() const { return m_name; }
    QColor color() const { return m_color; }
    /// Index into the document's ROI palette; -1 for a ROI with its own colour.
    int paletteIndex() const { return m_paletteIndex; }
    double isothermMin() const { return m_isothermMin; }
    double isothermMax() const { return m_isothermMax; }
    bool isActive() const { return m_isActive; }
    /// False for line ROIs, true for every other type.
    bool isFilled() const { return m_type != LINE && m_type != MULTI_LINE; }
    /// The last statistics the worker computed for this ROI (all zero until the first).
    const zvk::reduce::CStats& stats() const { return m_stats; }

    /// Takes the name, colour, palette index and isotherm bounds of a newer copy of the
    /// record, emitting the signals of the values that changed. The type stays.
    void UpdateFromRecord(const zvk::reduce::SRoi& copy);
    /// Replaces the statistics copy and emits `statsChanged`.
    void UpdateStats(const zvk::reduce::CStats& stats);
    /// Takes bounds the worker computed; emits the signal of each bound that differs (a NaN
    /// always differs).
    void UpdateIsotherm(double minimum, double maximum);
    /// Stores the flag, emitting `isActiveChanged` when it changes; only the list calls it.
    void setIsActiveImpl(bool active);

signals:
    void nameChanged();
    void colorChanged();
    void paletteIndexChanged();
    void isothermMinChanged();
    void isothermMaxChanged();
    void isActiveChanged();
    void statsChanged();
    /// Emitted by the list, with the model itself, just before the model leaves the list.
    void removed(RoiModel* roi);

private:
    uint32_t isothermUnitIndex() const;

    RoiListModel* m_list = nullptr;
    std::shared_ptr<zvk::reduce::SRoi> m_record;
    ETYPE m_type = RECT;
    QString m_name;
    QColor m_color;
    int m_paletteIndex = 0;
    double m_isothermMin = 0.0;
    double m_isothermMax = 0.0;
    bool m_isActive = false;
    zvk::reduce::CStats m_stats;
};
