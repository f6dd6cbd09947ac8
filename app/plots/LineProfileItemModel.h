#pragma once
/// \file
/// One curve of a line-profile plot: a document's profile of one ROI, copied from the record
/// the document's worker fills and shown to the graph as two typed buffers.

#include "plots/PlotItemModel.h"
#include "plots/engine/PlotData.h"
#include "toolkit/QtTypedBuffer.h"

#include <QList>
#include <QStringList>

#include <optional>

class DocumentModel;
class RoiModel;

/// The curve of one ROI of one document. It owns its share of the worker's record, copies
/// the record's values and positions under the record's mutex in `Update()` and converts the
/// positions into its length unit. GUI thread only.
class LineProfileItemModel : public PlotCurveItemModel {
    Q_OBJECT
    Q_PROPERTY(bool isThick READ isThick CONSTANT)
    Q_PROPERTY(ETHICK_PROFILE_TYPE thickProfileType READ thickProfileType WRITE setThickProfileType NOTIFY
            thickProfileTypeChanged)
    Q_PROPERTY(ETHICK_PROFILE_STAT thickProfileStat READ thickProfileStat WRITE setThickProfileStat NOTIFY
            thickProfileStatChanged)
    Q_PROPERTY(bool lengthValid READ lengthValid NOTIFY lengthValidChanged)
    Q_PROPERTY(QtTypedBuffer* values READ values NOTIFY updated)
    Q_PROPERTY(QtTypedBuffer* length READ length NOTIFY updated)
    Q_PROPERTY(QStringList thickProfileTypeStrings READ thickProfileTypeStrings CONSTANT)
    Q_PROPERTY(int thickProfileTypeIndex READ thickProfileTypeIndex WRITE setThickProfileTypeIndex NOTIFY
            thickProfileTypeChanged)
    Q_PROPERTY(QStringList thickProfileStatStrings READ thickProfileStatStrings CONSTANT)
    Q_PROPERTY(int thickProfileStatIndex READ thickProfileStatIndex WRITE setThickProfileStatIndex NOTIFY
            thickProfileStatChanged)

public:
    enum ETHICK_PROFILE_TYPE { TYPE_HORZ = 0, TYPE_VERT = 1 };
    Q_ENUM(ETHICK_PROFILE_TYPE)
    enum ETHICK_PROFILE_STAT { STAT_MIN = 0, STAT_MAX = 1, STAT_MEAN = 2, STAT_SUM = 3, STAT_STD_DEV = 4 };
    Q_ENUM(ETHICK_PROFILE_STAT)
    enum ELENGTH_UNIT {
        LENGTH_PIXEL = 0,
        LENGTH_METERS = 1,
        LENGTH_CENTIMETERS = 2,
        LENGTH_FEET = 3,
        LENGTH_INCHES = 4,
    };
    Q_ENUM(ELENGTH_UNIT)
    enum EAXIS { AXIS_LEFT = 0, AXIS_RIGHT = 1 };
    Q_ENUM(EAXIS)

    /// An item without document, ROI or record, for the QML type registration.
    explicit LineProfileItemModel(QObject* parent = nullptr);
    /// Creates the record through the document (which hands it to its worker) and posts the
    /// thick-profile settings. `parent` owns the item.
    LineProfileItemModel(QObject* parent, DocumentModel* document, RoiModel* roi, ELENGTH_UNIT unit,
        ETHICK_PROFILE_TYPE type, ETHICK_PROFILE_STAT stat);
    ~LineProfileItemModel() override;

    LineProfileDataPtr ref() const { return m_record; }
    bool isThick() const { return m_isThick; }

    ETHICK_PROFILE_TYPE thickProfileType() const { return m_type; }
    void setThickProfileType(ETHICK_PROFILE_TYPE type);
    ETHICK_PROFILE_STAT thickProfileStat() const { return m_stat; }
    void setThickProfileStat(ETHICK_PROFILE_STAT stat);
    int thickProfileTypeIndex() const { return m_type; }
    void setThickProfileTypeIndex(int index) { setThickProfileType(ETHICK_PROFILE_TYPE(index)); }
    int thickProfileStatIndex() const { return m_stat; }
    void setThickProfileStatIndex(int index) { setThickProfileStat(ETHICK_PROFILE_STAT(index)); }
    static QStringList thickProfileTypeStrings();
    static QStringList thickProfileStatStrings();

    /// Unset until the first update; then the record's flag: positions are lengths.
    std::optional<bool> nullableLengthValid() const { return m_lengthValid; }
    bool lengthValid() const { return m_lengthValid.value_or(false); }
    QtTypedBuffer* values() const { return m_valuesBuffer; }
    QtTypedBuffer* length() const { return m_positionsBuffer; }
    /// The item's copies (the values, and the positions in the item's length unit).
    const QList<float>& valueList() const { return m_values; }
    const QList<float>& positionList() const { return m_positions; }

    ELENGTH_UNIT lengthUnit() const { return m_lengthUnit; }
    /// A different unit is stored and the positions converted again.
    void setLengthUnit(ELENGTH_UNIT unit);
    /// Copies the record's lists under its mutex and converts the positions.
    void Update();

signals:
    void thickProfileTypeChanged();
    void thickProfileStatChanged();
    void lengthValidChanged();
    void updated();

private:
    void postSettings();

    LineProfileDataPtr m_record;
    ETHICK_PROFILE_TYPE m_type = TYPE_HORZ;
    ETHICK_PROFILE_STAT m_stat = STAT_MEAN;
    bool m_isThick = false;
    std::optional<bool> m_lengthValid;
    QList<float> m_values;
    QList<float> m_positions;
    QtTypedBuffer* m_valuesBuffer = nullptr;
    QtTypedBuffer* m_positionsBuffer = nullptr;
    ELENGTH_UNIT m_lengthUnit = LENGTH_PIXEL;
};
