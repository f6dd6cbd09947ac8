#pragma once
/// \file
/// `RoiListModel`: the GUI-thread list of the ROIs of one open document.

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

#include "document/DocumentTypes.h"
#include "imageview/RoiModel.h"
#include "toolkit/ObjectListModel.h"
#include "zvk/reduce/Roi.h"

class DocumentModel;
class DocumentModelWorker;

/// The `RoiModel`s of one document in the order of the worker's ROI list (entry 0 the
/// whole-image ROI once the worker has pushed its list), the active ROI and the document's
/// ROI palette. The worker's pushes arrive queued on the `…Worker` slots and are matched to
/// models by record identity; pushes about records without a model are ignored. GUI thread
/// only.
class RoiListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* rois READ rois CONSTANT)
    Q_PROPERTY(RoiModel* activeRoi READ activeRoi NOTIFY activeRoiChanged)
    Q_PROPERTY(RoiModel* imageRoi READ imageRoi NOTIFY imageRoiChanged)
    Q_PROPERTY(QList<QColor> palette READ palette NOTIFY paletteChanged)
    Q_PROPERTY(QColor imageRoiColor READ imageRoiColor NOTIFY paletteChanged)

public:
    /// `doc` is the parent; its worker's ROI signals are connected here. A null document
    /// gives a list that only receives what is handed to its slots.
    explicit RoiListModel(DocumentModel* doc);

    /// The models (owning: a model taken out is deleted later).
    ObjectListModel* rois() { return &m_rois; }
    int count() const { return m_rois.size(); }
    /// The model at `index`; null outside the list.
    Q_INVOKABLE RoiModel* roiAt(int index) const;
    /// The active ROI; null before the worker's first push or when its index was outside.
    RoiModel* activeRoi() const { return m_activeRoi; }
    /// Position of the active ROI; -1 when there is none.
    int activeIndex() const { return m_rois.indexOf(m_activeRoi); }
    /// The model at index 0; null while the list is empty.
    RoiModel* imageRoi() const { return roiAt(0); }

    /// Entry 0 is the whole-image ROI's colour, the rest the colours of drawn ROIs.
    QList<QColor> palette() const { return m_palette; }
    /// Palette entry 0; grey when the palette is empty.
    QColor imageRoiColor() const;
    /// The colour of palette index `paletteIndex`, wrapping over the drawn-ROI colours; red
    /// for a negative index or a palette without drawn-ROI colours.
    Q_INVOKABLE QColor getRoiColor(int paletteIndex) const;
    /// The number of drawn-ROI colours.
    Q_INVOKABLE int getRoiColorCount() const { return static_cast<int>(m_palette.size()) - 1; }

    /// The unit whose isotherm bounds the models show: that of the document's unit when the
    /// worker last pushed its list.
    zvk::reduce::EIsothermUnit isothermUnit() const { return m_isothermUnit; }

    /// Posts to the worker the loading of the ROI file at `url` (a file URL or a path),
    /// appended to the list; the worker pushes its whole list back. Nothing is reported.
    Q_INVOKABLE void load(const QString& url);
    /// Posts to the worker the saving of all ROIs to `url`. Nothing is reported.
    Q_INVOKABLE void save(const QString& url);

    DocumentModelWorker* worker() const;

public slots:
    /// The worker's whole list: a model per record pointer in the pushed order; a pointer
    /// already listed keeps its model (refreshed from the copy), the models of pointers
    /// not pushed leave the list. `active` indexes the pushed list.
    void initRoisWorker(QList<RoiPair> values, uint32_t active);
    /// Replaces the palette when it differs.
    void initRoiPaletteWorker(QList<QColor> palette);
    void statsUpdatedWorker(QList<StatPair> values);
    void isothermsUpdatedWorker(QList<RoiIsoPair> values);

signals:
    void roisChanged();
    void activeRoiChanged(RoiModel* value);
    void imageRoiChanged();
    void paletteChanged();

private:
    RoiModel* findModel(const zvk::reduce::SRoi* record) const;

    DocumentModel* m_document = nullptr;
    ObjectListModel m_rois{true, nullptr};
    RoiModel* m_activeRoi = nullptr;
    QList<QColor> m_palette;
    zvk::reduce::EIsothermUnit m_isothermUnit = zvk::reduce::EIsothermUnit::Counts;
};
