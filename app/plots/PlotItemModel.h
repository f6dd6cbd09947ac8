#pragma once
/// \file
/// What the items of the plots share: the document and ROI an item plots, and for the
/// curves of a graph the y axis they are drawn against and whether they are shown.

#include <QObject>
#include <QPointer>

class DocumentModel;
class DocumentModelWorker;
class RoiModel;

/// The source of one plot item: a document and one of its ROIs, both held weakly (either
/// may go first); a function curve has neither. GUI thread only.
class PlotItemModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_MOC_INCLUDE("document/models/RoiModel.h")
    Q_PROPERTY(DocumentModel* document READ document CONSTANT)
    Q_PROPERTY(RoiModel* roi READ roi CONSTANT)

public:
    ~PlotItemModel() override;

    DocumentModel* document() const;
    RoiModel* roi() const;
    /// The document's worker; null without a document.
    DocumentModelWorker* worker() const;

protected:
    explicit PlotItemModel(QObject* parent);

    QPointer<DocumentModel> m_document;
    QPointer<RoiModel> m_roi;
};

/// A curve of a graph: its y axis (0 the left one, 1 the right one) and whether it is
/// drawn. Setting either to what it holds emits nothing.
class PlotCurveItemModel : public PlotItemModel {
    Q_OBJECT
    Q_PROPERTY(int axis READ axis WRITE setAxis NOTIFY axisChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)

public:
    ~PlotCurveItemModel() override;

    int axis() const { return m_axis; }
    void setAxis(int axis);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);

signals:
    void axisChanged();
    void visibleChanged();

protected:
    explicit PlotCurveItemModel(QObject* parent);

private:
    int m_axis = 0;
    bool m_visible = true;
};
