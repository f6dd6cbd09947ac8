/*
 * Turns the open documents and the measurement functions into nodes that sit in two places at
 * once: in their parent's child list, which expanding and collapsing works through, and in one
 * flat list, which gives the row order. A change of the filter, the function source or the edited
 * function ends in `update()`, which drops all nodes, builds new ones and then applies the filter.
 * Expansion made by hand therefore does not outlive a rebuild. Node visibility has two sources,
 * the expansion of the parent and the filter result, and the node setters keep both in step.
 */
#include "functions/MeasFuncVariablesTreeModel.h"

#include "document/DocumentHost.h"
#include "document/DocumentModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/FunctionHelper.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "functions/SymbolLabels.h"

#include <QCoreApplication>

MeasFuncVariablesNodeModel::MeasFuncVariablesNodeModel(const QString& name, const QString& symbol, int depth,
    bool expandable, bool expanded, bool visible, QObject* parent)
    : QObject(parent), m_name(name), m_symbol(symbol), m_depth(depth), m_expandable(expandable),
      m_expanded(expanded), m_visible(visible), m_children(true, this)
{
}

// Nodes created with this node as their QObject parent are deleted by QObject's destructor, which
// runs after `m_children` is gone, so the list has to let go of them here.
MeasFuncVariablesNodeModel::~MeasFuncVariablesNodeModel()
{
    m_children.detachAll();
}

// Only direct children are set here; deeper levels follow through `setVisible`. A child that was
// expanded before its parent collapsed keeps that state, so opening the parent again brings back
// the same subtree.
void MeasFuncVariablesNodeModel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
    for (auto* child : m_children.toList<MeasFuncVariablesNodeModel>())
        child->setVisible(expanded && child->filterMatch());
}

void MeasFuncVariablesNodeModel::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
    // The children of a collapsed node are already hidden, so there is nothing to pass on. When
    // the node is expanded, a child still needs its own filter match to be shown.
    if (!m_expanded)
        return;
    for (auto* child : m_children.toList<MeasFuncVariablesNodeModel>())
        child->setVisible(visible && child->filterMatch());
}

// Unlike `setExpanded`, this leaves the children alone: `applyFilter` visits every node itself,
// and a cascade would show or hide rows whose match is not decided yet.
void MeasFuncVariablesNodeModel::setExpandedByFilter(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

void MeasFuncVariablesNodeModel::setVisibleByFilter(bool visible)
{
    // Stored before the early return on purpose. A new node below the top level starts out hidden,
    // so a failed match changes nothing visible, yet it must be remembered or a later
    // `setExpanded(true)` on the parent would show the row.
    m_filterMatch = visible;
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

MeasFuncVariablesTreeModel::MeasFuncVariablesTreeModel(QObject* parent) : QObject(parent), m_nodes(true, this) {}

void MeasFuncVariablesTreeModel::setFilter(const QString& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
    // Rebuilding rather than filtering again means every node starts with its match flag true and
    // its initial expansion, so nothing from the previous filter has to be undone.
    update();
}

MeasurementFunctionsModel* MeasFuncVariablesTreeModel::measurementFunctions() const
{
    return m_measurementFunctions;
}

MeasurementFunctionModel* MeasFuncVariablesTreeModel::editFunction() const
{
    return m_editFunction;
}

void MeasFuncVariablesTreeModel::setMeasurementFunctions(MeasurementFunctionsModel* model)
{
    if (model == m_measurementFunctions)
        return;
    // Cuts the link to the previous model so that it no longer triggers rebuilds. On the first
    // call the handle is still empty, and Qt's disconnect then just returns false.
    disconnect(m_variablesChanged);
    m_measurementFunctions = model;
    if (model)
        m_variablesChanged = connect(model, &MeasurementFunctionsModel::availableVariableNamesChanged, this,
            &MeasFuncVariablesTreeModel::update);
    emit measurementFunctionsChanged();
    update();
}

void MeasFuncVariablesTreeModel::setEditFunction(MeasurementFunctionModel* function)
{
    if (function == m_editFunction)
        return;
    m_editFunction = function;
    emit editFunctionChanged();
    update();
}

QString MeasFuncVariablesTreeModel::translateFromContext(const QString& text)
{
    return QCoreApplication::translate("MeasFuncVariablesTreeModel", text.toUtf8().constData());
}

// The order of calls is the order of rows: add a node before its own children, and finish one
// subtree before starting the next. That keeps the flat list depth-first, which `applyFilter`
// relies on too.
void MeasFuncVariablesTreeModel::AddNode(MeasFuncVariablesNodeModel* node, MeasFuncVariablesNodeModel* parent,
    ObjectListModel& nodes)
{
    parent->children()->push_back(node);
    nodes.push_back(node);
}

namespace {

enum ERoiLeaves : unsigned { AreaTypes = 1, PointTypes = 2, Isotherm = 4, LineTypes = 8, Every = 15 };

// The ROI leaves in the tree's order, with the ROI types that get each.
struct SRoiLeaf {
    const char* key;
    unsigned types;
};
// The bits are 1 | 4 | 8 = 13, and 13 & 2 is 0, so a point ROI gets none of the leaves marked with
// it.
constexpr unsigned kNotPoint = AreaTypes | Isotherm | LineTypes;
constexpr SRoiLeaf kRoiLeaves[] = {
    {"mean", kNotPoint}, {"min", kNotPoint}, {"minx", kNotPoint}, {"miny", kNotPoint}, {"max", kNotPoint},
    {"maxx", kNotPoint}, {"maxy", kNotPoint}, {"sum", kNotPoint}, {"center", kNotPoint}, {"centerx", kNotPoint},
    {"centery", kNotPoint}, {"stddev", kNotPoint}, {"numpixels", kNotPoint}, {"value", PointTypes},
    {"x", PointTypes}, {"y", PointTypes}, {"isomin", Isotherm}, {"isomax", Isotherm}, {"length", LineTypes},
    {"area", Every}, {"pixelarea", kNotPoint}, {"emiss", Every}, {"dist", Every},
};

unsigned roiLeafType(RoiModel::ETYPE type)
{
    switch (type) {
    case RoiModel::CURSOR:
    case RoiModel::CROSSHAIR: return PointTypes;
    case RoiModel::ISOTHERM: return Isotherm;
    case RoiModel::LINE:
    case RoiModel::MULTI_LINE: return LineTypes;
    // A type not listed above counts as an area, so a new ROI type gets the area leaves unless it
    // is given its own case.
    default: return AreaTypes;
    }
}

QString tr(const char* label)
{
    return MeasFuncVariablesTreeModel::translateFromContext(QString::fromLatin1(label));
}

}  // namespace

void MeasFuncVariablesTreeModel::addDocumentNodes(DocumentModel* document)
{
    // The raw module name is what the row shows; the escaped form goes only into symbols.
    const QString docKey = FunctionHelper::EscapeQuotes(document->moduleName());
    // Top-level nodes are created visible and collapsed, all deeper ones hidden, so an unfiltered
    // tree opens with its top level only.
    auto* docNode = new MeasFuncVariablesNodeModel(document->moduleName(), {}, 0, true, false, true, nullptr);
    m_nodes.push_back(docNode);

    auto* params = new MeasFuncVariablesNodeModel(tr("Object Parameters"), {}, 1, true, false, false, docNode);
    AddNode(params, docNode, m_nodes);
    const QString paramPrefix = QStringLiteral("doc[") + docKey + QStringLiteral("].objPar.");
    for (const SSymbolLabel& entry : objectParameterLabels())
        AddNode(new MeasFuncVariablesNodeModel(tr(entry.label), paramPrefix + QLatin1String(entry.key), 2, false,
                    false, false, params),
            params, m_nodes);

    auto* rois = new MeasFuncVariablesNodeModel(tr("Region of Interest"), {}, 1, true, false, false, docNode);
    AddNode(rois, docNode, m_nodes);
    // Without a ROI list the group stays in the tree, just with no children; the frame information
    // below behaves the same way.
    if (RoiListModel* list = document->rois()) {
        for (int i = 0; i < list->count(); ++i) {
            RoiModel* roi = list->roiAt(i);
            auto* roiNode = new MeasFuncVariablesNodeModel(roi->name(), {}, 2, true, false, false, rois);
            AddNode(roiNode, rois, m_nodes);
            // One concatenation, so that a "%" in a name is never taken for a placeholder.
            const QString prefix = QStringLiteral("doc[") + docKey + QStringLiteral("].roi[")
                + FunctionHelper::EscapeQuotes(roi->name()) + QStringLiteral("].");
            const unsigned type = roiLeafType(roi->type());
            for (const SRoiLeaf& leaf : kRoiLeaves) {
                // An isotherm, for example, gets the 13 statistics from "mean" to "numpixels",
                // then "isomin", "isomax" and the four from "area" on, 19 in all.
                if (!(leaf.types & type))
                    continue;
                const QString label = labelOfKey(roiFieldLabels(), QLatin1String(leaf.key));
                AddNode(new MeasFuncVariablesNodeModel(translateFromContext(label), prefix + QLatin1String(leaf.key),
                            3, false, false, false, roiNode),
                    roiNode, m_nodes);
            }
        }
    }

    auto* info = new MeasFuncVariablesNodeModel(tr("Frame Info"), {}, 1, true, false, false, docNode);
    AddNode(info, docNode, m_nodes);
    if (FrameInfoModel* items = document->frameInfo()) {
        for (int row = 0; row < items->rowCount(); ++row) {
            const QString name = items->nameAt(row);
            AddNode(new MeasFuncVariablesNodeModel(name,
                        QStringLiteral("doc[") + docKey + QStringLiteral("].frameInfo[")
                            + FunctionHelper::EscapeQuotes(name) + u']',
                        2, false, false, false, info),
                info, m_nodes);
        }
    }
}

void MeasFuncVariablesTreeModel::update()
{
    // Every old node goes later, through the nodes without a parent: a node deleted with a
    // deletion still posted searches the whole event queue, which thousands of nodes, each
    // with its own posted deletion, would make quadratic.
    const QList<MeasFuncVariablesNodeModel*> old = m_nodes.toList<MeasFuncVariablesNodeModel>();
    m_nodes.detachAll();
    for (MeasFuncVariablesNodeModel* node : old) {
        if (!node->parent())
            node->deleteLater();
    }
    // The old nodes are already out of the list, so without a function source the tree ends up
    // empty, documents included.
    if (!m_measurementFunctions)
        return;
    if (DocumentHost* host = m_measurementFunctions->documents()) {
        for (DocumentModel* document : host->openDocuments())
            addDocumentNodes(document);
    }
    // Created on the first function that is listed, so no bare heading appears when the edited
    // function is the only one.
    MeasFuncVariablesNodeModel* header = nullptr;
    for (MeasurementFunctionModel* function : m_measurementFunctions->functions()) {
        if (function == m_editFunction)
            continue;
        if (!header) {
            header = new MeasFuncVariablesNodeModel(tr("Measurement Functions"), {}, 0, true, false, true, nullptr);
            m_nodes.push_back(header);
        }
        auto* leaf = new MeasFuncVariablesNodeModel(function->name(),
            QStringLiteral("meas[") + FunctionHelper::EscapeQuotes(function->name()) + u']', 1, false, false, false,
            nullptr);
        AddNode(leaf, header, m_nodes);
    }
    applyFilter();
}

// Each word must occur, ignoring case, in the node's name or in that of an ancestor, and different
// words may match at different levels. With "cam spot", a ROI "Spot2" in document "Cam1" matches
// through both names, and so do its leaves.
void MeasFuncVariablesTreeModel::applyFilter()
{
    const QStringList words = m_filter.split(u' ', Qt::SkipEmptyParts);
    if (m_filter.isEmpty())
        return;
    for (auto* node : m_nodes.toList<MeasFuncVariablesNodeModel>()) {
        bool matches = true;
        for (const QString& word : words) {
            bool found = false;
            // The cast holds only while every QObject ancestor of a node is itself a node, so
            // top-level nodes must not be given another kind of parent.
            for (QObject* at = node; at && !found; at = at->parent())
                found = static_cast<MeasFuncVariablesNodeModel*>(at)->name().contains(word, Qt::CaseInsensitive);
            if (!found) {
                matches = false;
                break;
            }
        }
        if (!matches) {
            // Not final for a group: its descendants come later in the list, and one that matches
            // shows the group again through the loop below. In the example above, "Cam1" alone
            // lacks "spot" and is hidden first, then shown by "Spot2".
            node->setVisibleByFilter(false);
            continue;
        }
        for (QObject* at = node; at; at = at->parent()) {
            auto* chain = static_cast<MeasFuncVariablesNodeModel*>(at);
            if (chain->expandable())
                chain->setExpandedByFilter(true);
            chain->setVisibleByFilter(true);
        }
    }
}

#include "moc_MeasFuncVariablesTreeModel.cpp"
