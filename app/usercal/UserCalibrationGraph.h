#pragma once
/// \file
/// A named set of calibration curves drawn on one graph view, its axes and CSV export, and
/// the list of the calibration's graphs.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "UserCalibrationGraphItem.h"
#include "toolkit/ObjectListModel.h"

class ColorBlindSafePaletteModel;
class GraphView;
class UserCalibrationModel;

/// The displayed items in drawing order, the items that may still be added (one x unit, at
/// most two y units, page items of `filterPage`), the axes, and the refresh from the
/// calibration. Graphs have no parent; the calibration's graph list owns those kept.
/// GUI-thread object.
class UserCalibrationGraph : public QObject {
    Q_OBJECT
    Q_PROPERTY(UserCalibrationModel* cal READ cal WRITE setCal NOTIFY calChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(ObjectListModel* items READ items CONSTANT)
    Q_PROPERTY(ObjectListModel* availableItems READ availableItems CONSTANT)
    Q_PROPERTY(UserCalibrationGraphItem::EAXIS_TYPE xAxisType READ xAxisType WRITE setXAxisType NOTIFY xAxisTypeChanged)
    Q_PROPERTY(UserCalibrationGraphItem::EAXIS_TYPE yAxisLeftType READ yAxisLeftType WRITE setYAxisLeftType
                   NOTIFY yAxisLeftTypeChanged)
    Q_PROPERTY(UserCalibrationGraphItem::EAXIS_TYPE yAxisRightType READ yAxisRightType WRITE setYAxisRightType
                   NOTIFY yAxisRightTypeChanged)
    Q_PROPERTY(bool canAddPlanckItem READ canAddPlanckItem NOTIFY canAddPlankItemChanged)
    Q_PROPERTY(QString xAxisTypeString READ xAxisTypeString NOTIFY xAxisTypeChanged)
    Q_PROPERTY(QString yAxisLeftTypeString READ yAxisLeftTypeString NOTIFY yAxisLeftTypeChanged)
    Q_PROPERTY(QString yAxisRightTypeString READ yAxisRightTypeString NOTIFY yAxisRightTypeChanged)
    Q_PROPERTY(int filterPage READ filterPage WRITE setFilterPage NOTIFY filterPageChanged)
    Q_PROPERTY(bool useColorBlindSafePalette READ useColorBlindSafePalette WRITE setUseColorBlindSafePalette
                   NOTIFY useColorBlindSafePaletteChanged)
    Q_PROPERTY(ColorBlindSafePaletteModel* safePaletteModel READ safePaletteModel CONSTANT)

public:
    using Item = UserCalibrationGraphItem;
    using EAXIS = UserCalibrationGraphItem::EAXIS_TYPE;

    /// Entries of the fixed colour table used without the colour-blind-safe palette.
    static constexpr int kColorTableSize = 110;

    explicit UserCalibrationGraph(QObject* parent = nullptr);
    ~UserCalibrationGraph() override;

    /// Null once the calibration has gone.
    UserCalibrationModel* cal() const;
    /// Follows the calibration's refresh signal and offers its items.
    void setCal(UserCalibrationModel* cal);
    QString name() const { return m_name; }
    void setName(const QString& name);
    ObjectListModel* items() const { return m_items; }
    ObjectListModel* availableItems() const { return m_availableItems; }
    EAXIS xAxisType() const { return m_xAxisType; }
    void setXAxisType(EAXIS type);
    EAXIS yAxisLeftType() const { return m_yAxisLeftType; }
    void setYAxisLeftType(EAXIS type);
    EAXIS yAxisRightType() const { return m_yAxisRightType; }
    void setYAxisRightType(EAXIS type);
    bool canAddPlanckItem() const { return canAddItem(Item::TYPE_PLANCK); }
    QString xAxisTypeString() const;
    QString yAxisLeftTypeString() const;
    QString yAxisRightTypeString() const;
    int filterPage() const { return m_filterPage; }
    void setFilterPage(int page);
    bool useColorBlindSafePalette() const { return m_useColorBlindSafePalette; }
    void setUseColorBlindSafePalette(bool use);
    ColorBlindSafePaletteModel* safePaletteModel() const { return m_safePalette; }
    /// The displayed item at `index`, null outside the list.
    Item* itemAt(int index) const;

    Q_INVOKABLE void addItemByType(UserCalibrationGraphItem::EITEM_TYPE type) { addItemByTypeAndIndex(type, 0); }
    /// Nothing when no such item is available.
    Q_INVOKABLE void addItemByTypeAndIndex(UserCalibrationGraphItem::EITEM_TYPE type, int index);
    Q_INVOKABLE void addItem(UserCalibrationGraphItem* item);
    Q_INVOKABLE void addItemPlanck(bool final, double temp, double emiss);
    Q_INVOKABLE void removeItem(UserCalibrationGraphItem* item);
    Q_INVOKABLE void removeAllItems();
    Q_INVOKABLE void moveItemUp(UserCalibrationGraphItem* item);
    Q_INVOKABLE void moveItemDown(UserCalibrationGraphItem* item);
    /// One x unit and at most two y units per graph.
    Q_INVOKABLE bool canAddItem(UserCalibrationGraphItem::EITEM_TYPE type) const;
    Q_INVOKABLE void swapYAxis();
    Q_INVOKABLE void configureGraphView(GraphView* view);
    Q_INVOKABLE void resetGraphView(GraphView* view);
    Q_INVOKABLE void updateData();
    Q_INVOKABLE UserCalibrationGraph* clone() const;
    /// Writes the items as CSV: an x,y column pair per item, a line feed per line; false
    /// when the file cannot be written.
    Q_INVOKABLE bool exportToCsv(const QUrl& url) const;
    /// Colour `n` of the fixed table, `n` taken modulo its size.
    static QColor tableColor(int n);
    /// The y title of an item type on an axis of `axis`.
    static QString generateYAxisTitle(int itemType, int axis);

public slots:
    void updateGraphCal(uint flags, int page);

signals:
    void calChanged();
    void nameChanged();
    void xAxisTypeChanged();
    void yAxisLeftTypeChanged();
    void yAxisRightTypeChanged();
    void canAddPlankItemChanged();
    void filterPageChanged();
    void useColorBlindSafePaletteChanged();

private:
    void CheckAxis();
    void CheckAvailableItems();
    void CheckMove();
    void afterItemsChanged();
    bool holds(int type, int index) const;
    void offer(int type, int index);

    // QML may keep a graph or item after the calibration has gone.
    QPointer<UserCalibrationModel> m_cal;
    QString m_name;
    ObjectListModel* m_items;
    EAXIS m_xAxisType = Item::AXIS_UNDEFINED;
    EAXIS m_yAxisLeftType = Item::AXIS_UNDEFINED;
    EAXIS m_yAxisRightType = Item::AXIS_UNDEFINED;
    ObjectListModel* m_availableItems;
    int m_filterPage = 0;
    bool m_useColorBlindSafePalette = true;
    ColorBlindSafePaletteModel* m_safePalette;
};

/// The calibration's graphs, with the roles "item" (257) and "name" (258).
class UserCalibrationGraphListModel : public ObjectListModel {
    Q_OBJECT
public:
    static constexpr int NameRole = ItemRole + 1;
    explicit UserCalibrationGraphListModel(QObject* parent = nullptr) : ObjectListModel(true, parent) {}
    QVariant data(const QModelIndex& index, int role = ItemRole) const override;
    QHash<int, QByteArray> roleNames() const override;
};
