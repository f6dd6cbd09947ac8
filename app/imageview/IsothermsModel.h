#pragma once
/// \file
/// `IsothermsModel`: the isotherm editor of one imagery view. The isotherms themselves are
/// ROIs of the document; this model keeps their names and the selected one in step with the
/// document's active ROI, holds the values of the add dialog, maps the selected isotherm's
/// bounds to scale indexes for the colour bar's sliders, and lays out the colour bar's
/// isotherm buttons in at most three columns. GUI thread only.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "document/models/RoiModel.h"
#include "toolkit/ObjectListModel.h"

class DocumentModel;
class GlobalRoiModel;
class RoiListModel;

class IsothermsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool popupVisible READ popupVisible WRITE setPopupVisible NOTIFY popupVisibleChanged)
    Q_PROPERTY(QStringList isothermStringList READ isothermStringList NOTIFY isothermStringListChanged)
    Q_PROPERTY(int selectedIsothermIndex READ selectedIsothermIndex WRITE setSelectedIsothermIndex
            NOTIFY selectedIsothermIndexChanged)
    Q_PROPERTY(RoiModel* selectedIsotherm READ selectedIsotherm NOTIFY selectedIsothermIndexChanged)
    Q_PROPERTY(QStringList isothermTypeStringList READ isothermTypeStringList CONSTANT)
    Q_PROPERTY(ObjectListModel* colorBarIsoButtonColumns READ colorBarIsoButtonColumns CONSTANT)
    Q_PROPERTY(bool tooManyIsothermsToDisplayAll READ tooManyIsothermsToDisplayAll
            NOTIFY tooManyIsothermsToDisplayAllChanged)
    Q_PROPERTY(uint doubleBoundUpperIndex READ doubleBoundUpperIndex WRITE setDoubleBoundUpperIndex
            NOTIFY selectedIsothermTypeChanged)
    Q_PROPERTY(uint doubleBoundLowerIndex READ doubleBoundLowerIndex WRITE setDoubleBoundLowerIndex
            NOTIFY selectedIsothermTypeChanged)
    Q_PROPERTY(uint singleBoundIndex READ singleBoundIndex WRITE setSingleBoundIndex NOTIFY selectedIsothermTypeChanged)
    Q_PROPERTY(GlobalRoiModel* globalRoiModel READ globalRoiModel CONSTANT)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    Q_PROPERTY(int selectedNewIsothermTypeIndex READ selectedNewIsothermTypeIndex WRITE
            setSelectedNewIsothermTypeIndex NOTIFY selectedNewIsothermTypeIndexChanged)
    Q_PROPERTY(double newMinimum READ newMinimum WRITE setNewMinimum NOTIFY newMinimumChanged)
    Q_PROPERTY(double newMaximum READ newMaximum WRITE setNewMaximum NOTIFY newMaximumChanged)
    Q_PROPERTY(bool usePaletteIndex READ usePaletteIndex WRITE setUsePaletteIndex NOTIFY usePaletteIndexChanged)
    Q_PROPERTY(int paletteIndex READ paletteIndex WRITE setPaletteIndex NOTIFY paletteIndexChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    /// The isotherms of `document`, which the creator (the imagery view module that shows
    /// it) hands over; without one the lists stay empty.
    explicit IsothermsModel(DocumentModel* document, QObject* parent = nullptr);
    explicit IsothermsModel(QObject* parent = nullptr) : IsothermsModel(nullptr, parent) {}
    static void declareQML();

    /// Bottom and top scale index of an isotherm on the colour bar.
    struct Extent {
        int bottom = 0;
        int top = 256;
    };
    Extent extentOf(const RoiModel* roi) const;
    /// Whether `a` may not share a column with `b`, already in it.
    bool roisOverlapOnColorBar(const RoiModel* a, const RoiModel* b) const;

    bool popupVisible() const { return m_popupVisible; }
    void setPopupVisible(bool visible);
    QStringList isothermStringList() const { return m_isothermStringList; }
    int selectedIsothermIndex() const { return m_selectedIsothermIndex; }
    void setSelectedIsothermIndex(int index);
    RoiModel* selectedIsotherm() const;
    QStringList isothermTypeStringList() const { return m_isothermTypeStringList; }
    ObjectListModel* colorBarIsoButtonColumns() { return &m_columns; }
    bool tooManyIsothermsToDisplayAll() const { return m_tooMany; }
    uint doubleBoundUpperIndex() const;
    uint doubleBoundLowerIndex() const;
    uint singleBoundIndex() const;
    void setDoubleBoundUpperIndex(uint index);
    void setDoubleBoundLowerIndex(uint index);
    void setSingleBoundIndex(uint index);
    GlobalRoiModel* globalRoiModel() const { return m_globalRoiModel; }
    QString newName() const { return m_newName; }
    void setNewName(const QString& name);
    int selectedNewIsothermTypeIndex() const { return m_newType; }
    void setSelectedNewIsothermTypeIndex(int index);
    double newMinimum() const { return m_newMinimum; }
    void setNewMinimum(double value);
    double newMaximum() const { return m_newMaximum; }
    void setNewMaximum(double value);
    bool usePaletteIndex() const { return m_usePaletteIndex; }
    void setUsePaletteIndex(bool use);
    int paletteIndex() const { return m_paletteIndex; }
    void setPaletteIndex(int index);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    Q_INVOKABLE void prepareForTheUserToEnterNewIsotherm();
    Q_INVOKABLE void addIsotherm();
    Q_INVOKABLE void deleteSelectedIsotherm();
    Q_INVOKABLE void recalcColorBarIsoButtonColumns();
    Q_INVOKABLE void updateActiveRoiWithSelected();
    Q_INVOKABLE void setSelectedByIsothermName(const QString& name, bool showPopupAfterSelection);

public slots:
    void rebuildIsothermStringList();
    void autoSelectIsothermFromDocumentActiveRoi();

signals:
    void popupVisibleChanged();
    void isothermStringListChanged();
    void selectedIsothermIndexChanged();
    void tooManyIsothermsToDisplayAllChanged();
    /// The selected isotherm, its bounds or the scale changed: read the bound indexes again.
    void selectedIsothermTypeChanged();
    void newNameChanged();
    void selectedNewIsothermTypeIndexChanged();
    void newMinimumChanged();
    void newMaximumChanged();
    void usePaletteIndexChanged();
    void paletteIndexChanged();
    void colorChanged();

private:
    DocumentModel* document() const;
    RoiListModel* rois() const;
    int indexOfValue(double value) const;
    QList<double> scaleValues() const;
    void watchSelected(bool watch);
    void placeColumns(const QList<QList<QObject*>>& layout);

    bool m_popupVisible = false;
    QStringList m_isothermStringList;
    int m_selectedIsothermIndex = -1;
    QStringList m_isothermTypeStringList;
    ObjectListModel m_columns;
    bool m_tooMany = false;
    GlobalRoiModel* m_globalRoiModel = nullptr;
    DocumentModel* m_document = nullptr;
    QString m_newName;
    int m_newType = RoiModel::ISO_INTERVAL;
    double m_newMinimum = 0.0;
    double m_newMaximum = 0.0;
    bool m_usePaletteIndex = true;
    int m_paletteIndex = 1;
    QColor m_color;
    bool m_justAdded = false;
    // The ROI whose isotherm changes re-read the bounds; guarded, since the list may delete it.
    QPointer<RoiModel> m_watched;
};
