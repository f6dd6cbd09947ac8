#pragma once
/// \file
/// One curve of the calibration graphs: a recipe that computes its data from the calibration,
/// and the axis types, titles and number formats the graphs share.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QtTypedBuffer;
class UserCalibrationModel;

/// A Planck curve, a response, the atmosphere, the points or a fitted curve of one preset.
/// Its data change only in `updateData()`, which its graph runs when the item is added and
/// on every refresh that concerns it. Items have no parent: their graph's lists own them.
/// GUI-thread object.
class UserCalibrationGraphItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(UserCalibrationModel* cal READ cal WRITE setCal NOTIFY calChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(EITEM_TYPE type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(double temperature READ temperature WRITE setTemperature NOTIFY temperatureChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(EAXIS_TYPE xAxisType READ xAxisType WRITE setXAxisType NOTIFY xAxisTypeChanged)
    Q_PROPERTY(EAXIS_TYPE yAxisType READ yAxisType WRITE setYAxisType NOTIFY yAxisTypeChanged)
    Q_PROPERTY(QtTypedBuffer* xAxisData READ xAxisData CONSTANT)
    Q_PROPERTY(QtTypedBuffer* yAxisData READ yAxisData CONSTANT)
    Q_PROPERTY(bool canMoveUp READ canMoveUp NOTIFY canMoveUpChanged)
    Q_PROPERTY(bool canMoveDown READ canMoveDown NOTIFY canMoveDownChanged)

public:
    enum EAXIS_TYPE {
        AXIS_UNDEFINED = 0,
        AXIS_NORMALIZED = 1,
        AXIS_COUNTS = 2,
        AXIS_RADIANCE = 3,
        AXIS_TEMPERATURE = 4,
        AXIS_MICRONS = 5
    };
    Q_ENUM(EAXIS_TYPE)
    enum EITEM_TYPE {
        TYPE_PLANCK = 0,
        TYPE_PLANCK_FINAL = 1,
        TYPE_COUNTS_VS_RADIANCE = 2,
        TYPE_COUNTS_VS_RADIANCE_FIT = 3,
        TYPE_RADIANCE_VS_TEMPERATURE = 4,
        TYPE_RADIANCE_VS_TEMPERATURE_FIT = 5,
        TYPE_RADIANCE_VS_TEMPERATURE_RBF = 6,
        TYPE_COUNTS_VS_TEMPERATURE = 7,
        TYPE_COUNTS_VS_TEMPERATURE_FIT = 8,
        TYPE_COUNTS_VS_TEMPERATURE_RBF = 9,
        TYPE_COUNTS_VS_TEMPERATURE_LOOKUP = 10,
        TYPE_SPECTRAL_RESPONSE = 11,
        TYPE_SPECTRAL_RESPONSE_FINAL = 12,
        TYPE_MODTRAN_PATH_TERMAL = 13,
        TYPE_MODTRAN_TOTAL_TRANS = 14,
        TYPE_ADDITIONAL_SPECTRAL_RESPONSE = 15
    };
    Q_ENUM(EITEM_TYPE)

    explicit UserCalibrationGraphItem(QObject* parent = nullptr);
    ~UserCalibrationGraphItem() override;

    /// Null once the calibration has gone.
    UserCalibrationModel* cal() const;
    void setCal(UserCalibrationModel* cal);
    QString name() const { return m_name; }
    void setName(const QString& name);
    EITEM_TYPE type() const { return m_type; }
    /// Also sets the two axis types of the type.
    void setType(EITEM_TYPE type);
    /// Degrees Celsius (Planck types).
    double temperature() const { return m_temperature; }
    void setTemperature(double temperature);
    double emissivity() const { return m_emissivity; }
    void setEmissivity(double emissivity);
    /// The preset of a page type, the position of an additional response.
    int index() const { return m_index; }
    void setIndex(int index);
    EAXIS_TYPE xAxisType() const { return m_xAxisType; }
    void setXAxisType(EAXIS_TYPE type);
    EAXIS_TYPE yAxisType() const { return m_yAxisType; }
    void setYAxisType(EAXIS_TYPE type);
    QtTypedBuffer* xAxisData() const { return m_xBuffer; }
    QtTypedBuffer* yAxisData() const { return m_yBuffer; }
    const QList<double>& xValues() const { return m_x; }
    const QList<double>& yValues() const { return m_y; }
    bool canMoveUp() const { return m_canMoveUp; }
    bool canMoveDown() const { return m_canMoveDown; }
    /// Set by the graph.
    void setMoveFlags(bool up, bool down);

    /// A copy without parent, data included.
    Q_INVOKABLE UserCalibrationGraphItem* clone() const;
    /// Recomputes the data from the calibration and announces both buffers.
    Q_INVOKABLE void updateData();
    Q_INVOKABLE QString defaultName() const;

    /// Whether a refresh with these flags for `page` (-1: none) recomputes the item.
    bool concernedBy(uint flags, int page) const;

    static bool isPageType(int type) { return type >= TYPE_COUNTS_VS_RADIANCE && type <= TYPE_COUNTS_VS_TEMPERATURE_LOOKUP; }
    static EAXIS_TYPE GetXAxisType(int type);
    static EAXIS_TYPE GetYAxisType(int type);
    static QString GetAxisTitle(int axis);
    static QString GetAxisFormat(int axis);

signals:
    void calChanged();
    void nameChanged();
    void typeChanged();
    void temperatureChanged();
    void emissivityChanged();
    void indexChanged();
    void xAxisTypeChanged();
    void yAxisTypeChanged();
    void canMoveUpChanged();
    void canMoveDownChanged();

private:
    void compute(std::vector<double>& x, std::vector<double>& y) const;
    void computePage(std::vector<double>& x, std::vector<double>& y) const;

    // QML may keep a graph or item after the calibration has gone.
    QPointer<UserCalibrationModel> m_cal;
    QString m_name;
    EITEM_TYPE m_type = TYPE_PLANCK;
    double m_temperature = 30.0;
    double m_emissivity = 1.0;
    int m_index = 0;
    EAXIS_TYPE m_xAxisType = AXIS_MICRONS;
    EAXIS_TYPE m_yAxisType = AXIS_RADIANCE;
    QList<double> m_x;
    QList<double> m_y;
    QtTypedBuffer* m_xBuffer;
    QtTypedBuffer* m_yBuffer;
    bool m_canMoveUp = false;
    bool m_canMoveDown = false;
};
