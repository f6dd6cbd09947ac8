#pragma once
/// \file
/// The variables tree of the function dialog: for every open document its object
/// parameters, ROIs with their statistics and frame-information items, then the other
/// measurement functions, as a flat depth-first list of nodes the dialog indents. A filter
/// text narrows it. GUI thread only.

#include "toolkit/ObjectListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class MeasurementFunctionModel;
class MeasurementFunctionsModel;

/// One row of the tree: a group (expandable) or a leaf that carries the symbol a click inserts.
class MeasFuncVariablesNodeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int depth READ depth CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(bool expandable READ expandable CONSTANT)
    Q_PROPERTY(ObjectListModel* children READ children CONSTANT)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)

public:
    MeasFuncVariablesNodeModel(const QString& name, const QString& symbol, int depth, bool expandable, bool expanded,
        bool visible, QObject* parent);
    /// Detaches the children first: a node never deletes them through its list.
    ~MeasFuncVariablesNodeModel() override;

    QString name() const { return m_name; }
    QString symbol() const { return m_symbol; }
    int depth() const { return m_depth; }
    bool expandable() const { return m_expandable; }
    bool expanded() const { return m_expanded; }
    bool visible() const { return m_visible; }
    bool filterMatch() const { return m_filterMatch; }
    ObjectListModel* children() { return &m_children; }

    /// Shows the children that passed the filter, or hides the whole shown subtree.
    void setExpanded(bool expanded);
    /// Cascades only while the node is expanded.
    void setVisible(bool visible);
    void setExpandedByFilter(bool expanded);
    void setVisibleByFilter(bool visible);

signals:
    void expandedChanged();
    void visibleChanged();

private:
    QString m_name;
    QString m_symbol;
    int m_depth;
    bool m_expandable;
    bool m_expanded;
    bool m_visible;
    bool m_filterMatch = true;
    ObjectListModel m_children;
};

class MeasFuncVariablesTreeModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("functions/MeasurementFunctionModel.h")
    Q_MOC_INCLUDE("functions/MeasurementFunctionsModel.h")
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(ObjectListModel* nodes READ nodes CONSTANT)
    Q_PROPERTY(MeasurementFunctionsModel* measurementFunctions READ measurementFunctions WRITE
            setMeasurementFunctions NOTIFY measurementFunctionsChanged)
    Q_PROPERTY(MeasurementFunctionModel* editFunction READ editFunction WRITE setEditFunction NOTIFY
            editFunctionChanged)

public:
    explicit MeasFuncVariablesTreeModel(QObject* parent = nullptr);

    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    ObjectListModel* nodes() { return &m_nodes; }
    MeasurementFunctionsModel* measurementFunctions() const;
    /// Rebuilds whenever the model's nameable variables change.
    void setMeasurementFunctions(MeasurementFunctionsModel* model);
    MeasurementFunctionModel* editFunction() const;
    /// The function open in the dialog, which the tree leaves out.
    void setEditFunction(MeasurementFunctionModel* function);

    /// The text in the context "MeasFuncVariablesTreeModel", where every fixed label of the
    /// tree and the chips' field labels are translated.
    static QString translateFromContext(const QString& text);
    void AddNode(MeasFuncVariablesNodeModel* node, MeasFuncVariablesNodeModel* parent, ObjectListModel& nodes);

public slots:
    /// Rebuilds the whole tree; the old nodes are deleted later.
    void update();

signals:
    void filterChanged();
    void measurementFunctionsChanged();
    void editFunctionChanged();

private:
    void addDocumentNodes(class DocumentModel* document);
    void applyFilter();

    QString m_filter;
    ObjectListModel m_nodes;
    QPointer<MeasurementFunctionsModel> m_measurementFunctions;
    QPointer<MeasurementFunctionModel> m_editFunction;
    QMetaObject::Connection m_variablesChanged;
};
