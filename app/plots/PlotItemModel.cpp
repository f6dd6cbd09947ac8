/*
 * Holds the source pointers of a plot item and the axis and visibility of a curve, with setters
 * that signal real changes only.
 */
#include "plots/PlotItemModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"

PlotItemModel::PlotItemModel(QObject* parent) : QObject(parent) {}

PlotItemModel::~PlotItemModel() = default;

DocumentModel* PlotItemModel::document() const
{
    return m_document;
}

RoiModel* PlotItemModel::roi() const
{
    return m_roi;
}

DocumentModelWorker* PlotItemModel::worker() const
{
    return m_document ? m_document->worker() : nullptr;
}

PlotCurveItemModel::PlotCurveItemModel(QObject* parent) : PlotItemModel(parent) {}

PlotCurveItemModel::~PlotCurveItemModel() = default;

void PlotCurveItemModel::setAxis(int axis)
{
    if (axis == m_axis)
        return;
    // Stored before the signal goes out, so that a slot calling axis() reads the new value.
    m_axis = axis;
    emit axisChanged();
}

void PlotCurveItemModel::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

#include "moc_PlotItemModel.cpp"
