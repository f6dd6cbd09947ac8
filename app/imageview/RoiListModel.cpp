/*
 * Keeps the list of ROI models in step with the records the document's worker pushes. The worker's
 * signals, connected in the constructor, drive everything: a pushed list is matched against the
 * present models by record address, so that models survive an update, and statistics and isotherms
 * then find their model the same way. Loading and saving only hand a path to the worker. The
 * palette starts with built-in colours until the worker sends its own; its first entry belongs to
 * the whole-image ROI and the rest to drawn ones.
 */
#include "RoiListModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "zvk/reduce/Isotherm.h"

#include <QQmlEngine>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// The colours of drawn ROIs until the worker pushes the document's own, after the grey of
// the whole-image ROI.
QList<QColor> builtinRoiPalette()
{
    return {QColor(128, 128, 128), QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255), QColor(128, 0, 0),
        QColor(0, 255, 0), QColor(0, 0, 128), QColor(128, 64, 64), QColor(64, 128, 64), QColor(64, 64, 128),
        QColor(0, 64, 0), QColor(0, 0, 64), QColor(64, 0, 64), QColor(128, 0, 128), QColor(128, 0, 255),
        QColor(64, 0, 128), QColor(255, 0, 255)};
}

QString localPath(const QString& url)
{
    const QUrl parsed(url);
    // A plain path is not a local file URL and is passed through unchanged.
    return parsed.isLocalFile() ? parsed.toLocalFile() : url;
}

}  // namespace

RoiListModel::RoiListModel(DocumentModel* doc) : QObject(doc), m_document(doc), m_palette(builtinRoiPalette())
{
    // m_rois is a member, so the QML engine must not take ownership of it and delete it.
    QQmlEngine::setObjectOwnership(&m_rois, QQmlEngine::CppOwnership);
    // Without a worker the list stays empty. The connections are of the default type, so the slots
    // run in this object's thread whichever thread emits.
    if (DocumentModelWorker* w = worker()) {
        connect(w, &DocumentModelWorker::initRois, this, &RoiListModel::initRoisWorker);
        connect(w, &DocumentModelWorker::initRoiPalette, this, &RoiListModel::initRoiPaletteWorker);
        connect(w, &DocumentModelWorker::statsUpdated, this, &RoiListModel::statsUpdatedWorker);
        connect(w, &DocumentModelWorker::isothermsUpdated, this, &RoiListModel::isothermsUpdatedWorker);
    }
}

DocumentModelWorker* RoiListModel::worker() const
{
    return m_document ? m_document->worker() : nullptr;
}

RoiModel* RoiListModel::roiAt(int index) const
{
    // The unchecked cast relies on nothing but RoiModel objects being put into m_rois.
    return static_cast<RoiModel*>(m_rois.at(index));
}

QColor RoiListModel::imageRoiColor() const
{
    return m_palette.isEmpty() ? QColor(128, 128, 128) : m_palette.first();
}

QColor RoiListModel::getRoiColor(int paletteIndex) const
{
    const auto drawn = static_cast<int>(m_palette.size()) - 1;
    if (paletteIndex < 0 || drawn < 1)
        return QColor(255, 0, 0);
    // Entry 0 is skipped and the rest repeat. The built-in palette has 16 drawn colours: index 0
    // gives entry 1, index 15 entry 16, and index 16 entry 1 again.
    return m_palette.at(paletteIndex % drawn + 1);
}

void RoiListModel::load(const QString& url)
{
    if (DocumentModelWorker* w = worker())
        w->LoadRois(localPath(url), false, false);
}

void RoiListModel::save(const QString& url)
{
    if (DocumentModelWorker* w = worker())
        w->SaveRois(localPath(url), false);
}

// Compares addresses, not contents: a record counts as the same ROI only while it is the same
// object.
RoiModel* RoiListModel::findModel(const zvk::reduce::SRoi* record) const
{
    if (!record)
        return nullptr;
    for (int i = 0; i < m_rois.size(); ++i) {
        auto* model = roiAt(i);
        if (model->ref().get() == record)
            return model;
    }
    return nullptr;
}

// Brings the list to the pushed order in three passes: find or make the models, drop those no
// longer pushed, then put the rest in place. Each pair holds the record that identifies the ROI
// and the data its model is filled from.
void RoiListModel::initRoisWorker(QList<RoiPair> values, uint32_t active)
{
    if (m_document) {
        m_isothermUnit = zvk::reduce::DataUnitToIsothermUnit(
            static_cast<zvk::EUnit>(m_document->unit()), static_cast<zvk::ETempType>(m_document->tempType()));
    }

    std::vector<RoiModel*> next;
    next.reserve(values.size());
    for (const RoiPair& pair : values) {
        RoiModel* model = findModel(pair.first.get());
        // A pointer pushed twice would otherwise put one model into the list twice.
        if (model && std::find(next.begin(), next.end(), model) != next.end())
            model = nullptr;
        if (model)
            model->UpdateFromRecord(pair.second);
        else
            model = new RoiModel(this, pair.first, pair.second);
        next.push_back(model);
    }

    // Runs backwards so that removing an entry doesn't shift those still to be looked at.
    for (int i = m_rois.size() - 1; i >= 0; --i) {
        RoiModel* model = roiAt(i);
        if (std::find(next.begin(), next.end(), model) != next.end())
            continue;
        // Cleared before the model goes, so that the activation code below doesn't touch a removed
        // model.
        if (model == m_activeRoi)
            m_activeRoi = nullptr;
        emit model->removed(model);
        m_rois.removeAt(i);
    }
    // Only kept models are left, in their old order: move or insert each into place.
    for (int i = 0; i < static_cast<int>(next.size()); ++i) {
        // After step i the entries up to i are final. With A, C kept and C, B, A wanted: C moves
        // to the front, B is inserted at 1, and A is already at 2.
        const int at = m_rois.indexOf(next[i]);
        if (at == i)
            continue;
        if (at < 0)
            m_rois.insertAt(i, next[i]);
        else
            m_rois.move(at, i);
    }

    // An active index past the end of the list means that no ROI is active.
    RoiModel* newActive = active < next.size() ? next[active] : nullptr;
    if (m_activeRoi && m_activeRoi != newActive)
        m_activeRoi->setIsActiveImpl(false);
    m_activeRoi = newActive;
    if (m_activeRoi)
        m_activeRoi->setIsActiveImpl(true);

    // Sent last, when the list and the active ROI agree, so that listeners never read a
    // half-updated state.
    emit roisChanged();
    emit imageRoiChanged();
    emit activeRoiChanged(m_activeRoi);
}

void RoiListModel::initRoiPaletteWorker(QList<QColor> palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    emit paletteChanged();
}

void RoiListModel::statsUpdatedWorker(QList<StatPair> values)
{
    for (const StatPair& pair : values) {
        // Values for a record without a model are dropped, for instance when its ROI has left the
        // list in the meantime.
        if (RoiModel* model = findModel(pair.first.get()))
            model->UpdateStats(pair.second);
    }
}

void RoiListModel::isothermsUpdatedWorker(QList<RoiIsoPair> values)
{
    for (const RoiIsoPair& pair : values) {
        if (RoiModel* model = findModel(pair.first.get()))
            model->UpdateIsotherm(pair.second.first, pair.second.second);
    }
}

#include "moc_RoiListModel.cpp"
