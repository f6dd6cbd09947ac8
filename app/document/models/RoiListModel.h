#pragma once
/// \file
/// `RoiListModel`: the GUI-thread list of the ROIs of one open document.

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

#include "document/DocumentTypes.h"
#include "document/models/RoiMask.h"
#include "document/models/RoiModel.h"
#include "toolkit/ObjectListModel.h"
#include "zvk/reduce/Roi.h"

class DocumentModel;
class DocumentModelWorker;

/// The `RoiModel`s of one document in the order of the worker's ROI list (entry 0 the
/// whole-image ROI once the worker has pushed its list), the active ROI and the document's
/// ROI palette. Creations, removals and the active ROI change the list at once and post to
/// the worker; the worker's pushes arrive queued on the `…Worker` slots and are matched to
/// models by record identity; pushes about records without a model (a ROI removed here
/// while the push was under way) are ignored. GUI thread only.
class RoiListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* rois READ rois CONSTANT)
    Q_PROPERTY(RoiModel* activeRoi READ activeRoi WRITE setActiveRoi NOTIFY activeRoiChanged)
    Q_PROPERTY(QList<RoiModel*> selectedRois READ selectedRois)
    Q_PROPERTY(RoiModel* imageRoi READ imageRoi NOTIFY imageRoiChanged)
    Q_PROPERTY(QList<QColor> palette READ palette NOTIFY paletteChanged)
    Q_PROPERTY(QColor imageRoiColor READ imageRoiColor NOTIFY paletteChanged)
    Q_PROPERTY(int multiPixelRoisCount READ multiPixelRoisCount NOTIFY roisChanged)

public:
    /// `doc` is the parent; its worker's ROI signals are connected here. A null document
    /// gives a list that only receives what is handed to its slots, makes the records of
    /// the ROIs it creates itself and posts nothing.
    explicit RoiListModel(DocumentModel* doc = nullptr);
    /// A list without a document that posts to and listens to `worker` directly, for
    /// callers that drive a worker of their own (tests, tools).
    RoiListModel(DocumentModelWorker* worker, QObject* parent);

    /// The models (owning: a model taken out is deleted later).
    ObjectListModel* rois() { return &m_rois; }
    int count() const { return m_rois.size(); }
    /// The model at `index`; null outside the list.
    Q_INVOKABLE RoiModel* roiAt(int index) const;
    /// The active ROI; null before the worker's first push or when its index was outside.
    RoiModel* activeRoi() const { return m_activeRoi; }
    /// Makes `roi` the active ROI and posts that to the worker (nothing is posted for
    /// null); the previous one stops being active. Nothing when it already is.
    void setActiveRoi(RoiModel* roi);
    /// Position of the active ROI; -1 when there is none.
    int activeIndex() const { return m_rois.indexOf(m_activeRoi); }
    /// The model at index 0; null while the list is empty.
    RoiModel* imageRoi() const { return roiAt(0); }
    /// The models whose `isSelected` is set, in list order.
    QList<RoiModel*> selectedRois() const;
    /// The models whose type is neither a cursor nor a crosshair.
    int multiPixelRoisCount() const;

    /// Entry 0 is the whole-image ROI's colour, the rest the colours of drawn ROIs.
    QList<QColor> palette() const { return m_palette; }
    /// Palette entry 0; grey when the palette is empty.
    QColor imageRoiColor() const;
    /// The colour of palette index `paletteIndex`, wrapping over the drawn-ROI colours; red
    /// for a negative index or a palette without drawn-ROI colours.
    Q_INVOKABLE QColor getRoiColor(int paletteIndex) const;
    /// The number of drawn-ROI colours.
    Q_INVOKABLE int getRoiColorCount() const { return static_cast<int>(m_palette.size()) - 1; }
    /// The palette index of the least-used drawn-ROI colour (the lowest on a tie); -1 for
    /// a palette without drawn-ROI colours.
    Q_INVOKABLE int NextPaletteIndex() const;
    /// Gives every palette-coloured model its palette colour (posting only changes).
    void ApplyRoiPalette();

    /// The default name pattern of `type` with `n`, such as "Rectangle 3".
    static QString MakeName(RoiModel::ETYPE type, int n);
    /// The first default name of `type` that no ROI of the list carries (case-sensitive).
    Q_INVOKABLE QString NewName(RoiModel::ETYPE type) const;
    /// False for "Image" and for a name another ROI carries exactly.
    bool CanRenameRoi(const RoiModel* roi, const QString& name) const;
    /// The first ROI named exactly `name`; null when there is none.
    RoiModel* getByName(const QString& name) const;

    /// A new ROI of `type` with its default name and the least-used palette colour, added
    /// at the end; neither active nor selected, without points.
    Q_INVOKABLE RoiModel* createRoi(RoiModel::ETYPE type);
    /// A new isotherm ROI; an empty name takes the default one, a refused name leaves the
    /// record's "ROI".
    Q_INVOKABLE RoiModel* createIsothermRoi(const QString& name, RoiModel::EISOTHERM_TYPE isoType, double min,
        double max, bool usePaletteIndex, int paletteIndex, const QColor& customColor);
    /// The whole-image ROI is never removed by the plural forms; the active ROI hands its
    /// place to the whole-image ROI before it goes.
    Q_INVOKABLE void removeRoi(RoiModel* roi);
    Q_INVOKABLE void removeRois(const QList<RoiModel*>& rois);
    Q_INVOKABLE void removeAllRois();
    Q_INVOKABLE void removeSelectedRois();
    /// Selects `roi` alone; the active ROI stays.
    Q_INVOKABLE void singleSelectRoi(RoiModel* roi);

    /// The unit whose isotherm bounds the models show: that of the document's unit when the
    /// worker last pushed its list.
    zvk::reduce::EIsothermUnit isothermUnit() const { return m_isothermUnit; }

    /// Posts to the worker the loading of the ROI file at `url` (a file URL or a path),
    /// appended to the list, or with `replace` in place of its ROIs once the file has loaded
    /// (a file that fails keeps them); the worker pushes its whole list back. Nothing is
    /// reported.
    Q_INVOKABLE void load(const QString& url, bool replace = false);
    /// Posts to the worker the saving of all ROIs to `url`. Nothing is reported.
    Q_INVOKABLE void save(const QString& url);

    DocumentModelWorker* worker() const;
    /// The document the list belongs to; null for a list made without one.
    DocumentModel* document() const { return m_document; }

public slots:
    /// The worker's whole list: a model per record pointer in the pushed order; a pointer
    /// already listed keeps its model (refreshed from the copy, so that the view keeps its
    /// delegates), the models of pointers not pushed leave the list. `active` indexes the
    /// pushed list. Posts nothing but the colours the palette changes.
    void initRoisWorker(QList<RoiPair> values, uint32_t active);
    /// Replaces the palette when it differs, then recolours the palette-coloured ROIs.
    void initRoiPaletteWorker(QList<QColor> palette);
    void statsUpdatedWorker(QList<StatPair> values);
    void frameUnreadableChangedWorker(bool unreadable, uint32_t frame);
    void isothermsUpdatedWorker(QList<RoiIsoPair> values);
    /// The mask copies of the worker's latest rebuilds.
    void roiMasksUpdatedWorker(QList<RoiMaskPair> values);

signals:
    /// After every change of the membership: creation, removal, full rebuild.
    void roisChanged();
    void activeRoiChanged(RoiModel* value);
    void imageRoiChanged();
    void paletteChanged();
    /// A ROI's drawn appearance changed; the image view repaints.
    void redrawRois();

private:
    RoiModel* findModel(const zvk::reduce::SRoi* record) const;
    void connectWorker();
    RoiModel* makeModel(RoiModel::ETYPE type);
    /// Posts the removal, announces it and takes the model out (deleted later).
    void removeModel(RoiModel* roi);

    DocumentModel* m_document = nullptr;
    DocumentModelWorker* m_worker = nullptr;
    ObjectListModel m_rois{true, nullptr};
    RoiModel* m_activeRoi = nullptr;
    QList<QColor> m_palette;
    zvk::reduce::EIsothermUnit m_isothermUnit = zvk::reduce::EIsothermUnit::Counts;
};
