/*
 * Keeps the ordered list of ROI models that mirrors the worker's ROI records, and hands out names,
 * colours and the active role. User actions change the list here and post a matching request to
 * the worker; the worker's signals come back to the slots at the end, which find their model by
 * the address of the shared record. Position 0 is taken to be the whole-image ROI. The first
 * palette colour belongs to it, and the drawn ROIs share the remaining ones in rotation.
 */
#include "RoiListModel.h"
#include "toolkit/DialogPaths.h"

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
    // 17 colours: entry 0 for the image, which leaves 16 for drawn ROIs.
    return {QColor(128, 128, 128), QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255), QColor(128, 0, 0),
        QColor(0, 255, 0), QColor(0, 0, 128), QColor(128, 64, 64), QColor(64, 128, 64), QColor(64, 64, 128),
        QColor(0, 64, 0), QColor(0, 0, 64), QColor(64, 0, 64), QColor(128, 0, 128), QColor(128, 0, 255),
        QColor(64, 0, 128), QColor(255, 0, 255)};
}

}  // namespace

RoiListModel::RoiListModel(DocumentModel* doc) : QObject(doc), m_document(doc), m_palette(builtinRoiPalette())
{
    connectWorker();
}

RoiListModel::RoiListModel(DocumentModelWorker* worker, QObject* parent)
    : QObject(parent), m_worker(worker), m_palette(builtinRoiPalette())
{
    connectWorker();
}

// Runs once, from either constructor, so the document must already have its worker by then;
// otherwise none of the worker's reports reach this list.
void RoiListModel::connectWorker()
{
    // The list is a member of this object, so the QML engine must not take ownership and delete
    // it.
    QQmlEngine::setObjectOwnership(&m_rois, QQmlEngine::CppOwnership);
    if (DocumentModelWorker* w = worker()) {
        connect(w, &DocumentModelWorker::initRois, this, &RoiListModel::initRoisWorker);
        connect(w, &DocumentModelWorker::initRoiPalette, this, &RoiListModel::initRoiPaletteWorker);
        connect(w, &DocumentModelWorker::statsUpdated, this, &RoiListModel::statsUpdatedWorker);
        connect(w, &DocumentModelWorker::frameUnreadableChanged, this, &RoiListModel::frameUnreadableChangedWorker);
        connect(w, &DocumentModelWorker::isothermsUpdated, this, &RoiListModel::isothermsUpdatedWorker);
        connect(w, &DocumentModelWorker::roiMasksUpdated, this, &RoiListModel::roiMasksUpdatedWorker);
    }
}

DocumentModelWorker* RoiListModel::worker() const
{
    // A worker given directly wins over the document's. Null is a normal result, and callers then
    // change only the local list.
    if (m_worker)
        return m_worker;
    return m_document ? m_document->worker() : nullptr;
}

RoiModel* RoiListModel::roiAt(int index) const
{
    // The cast is unchecked; it holds because the creation methods and initRoisWorker put nothing
    // but RoiModel objects into the list.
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
    // Skips entry 0 and wraps round. With 17 colours, drawn is 16: index 0 gives entry 1, index 15
    // gives entry 16, and index 16 gives entry 1 again.
    return m_palette.at(paletteIndex % drawn + 1);
}

// Picks the least used drawn colour, or -1 when the palette has none beyond the image's.
int RoiListModel::NextPaletteIndex() const
{
    const auto drawn = static_cast<int>(m_palette.size()) - 1;
    if (drawn < 1)
        return -1;
    QList<int> uses(drawn, 0);
    for (int i = 0; i < m_rois.size(); ++i) {
        const RoiModel* roi = roiAt(i);
        // Indexes are folded the same way as in getRoiColor, so each ROI counts towards the colour
        // it is shown in even if its index exceeds the present palette. A negative index means a
        // colour of its own and is not counted.
        if (roi->type() != RoiModel::IMAGE && roi->paletteIndex() >= 0)
            ++uses[roi->paletteIndex() % drawn];
    }
    // The first minimum wins: uses of 1, 0, 1, 0 give index 1, so a colour freed by a removal is
    // handed out again before others repeat.
    return static_cast<int>(std::min_element(uses.begin(), uses.end()) - uses.begin());
}

// Recolours the models that follow the palette; those with a negative index keep their colour. A
// palette of one colour reaches the image ROI only.
void RoiListModel::ApplyRoiPalette()
{
    if (m_rois.size() == 0 || m_palette.isEmpty())
        return;
    if (RoiModel* image = roiAt(0); image->paletteIndex() >= 0)
        image->updateColorFromPalette(m_palette.first());
    const auto drawn = static_cast<int>(m_palette.size()) - 1;
    if (drawn < 1)
        return;
    for (int i = 1; i < m_rois.size(); ++i) {
        RoiModel* roi = roiAt(i);
        if (roi->paletteIndex() >= 0)
            roi->updateColorFromPalette(m_palette.at(roi->paletteIndex() % drawn + 1));
    }
}

QString RoiListModel::MakeName(RoiModel::ETYPE type, int n)
{
    QString pattern;
    switch (type) {
    case RoiModel::RECT: pattern = tr("Rectangle %1"); break;
    case RoiModel::ELLIPSE: pattern = tr("Ellipse %1"); break;
    case RoiModel::LINE: pattern = tr("Line %1"); break;
    case RoiModel::CURSOR: pattern = tr("Cursor %1"); break;
    case RoiModel::MULTI_LINE: pattern = tr("Multi Line %1"); break;
    case RoiModel::POLYGON: pattern = tr("Polygon %1"); break;
    case RoiModel::FREEHAND: pattern = tr("Freehand %1"); break;
    case RoiModel::ISOTHERM: pattern = tr("Isotherm %1"); break;
    case RoiModel::MEASUREMENT_CURSOR: pattern = tr("Measurement Cursor %1"); break;
    case RoiModel::SQUARE: pattern = tr("Square %1"); break;
    case RoiModel::CIRCLE: pattern = tr("Circle %1"); break;
    case RoiModel::CROSSHAIR: pattern = tr("Crosshair %1"); break;
    // Types without a pattern of their own, the whole image among them, are numbered as plain
    // ROIs.
    default: pattern = tr("ROI %1"); break;
    }
    return pattern.arg(n);
}

QString RoiListModel::NewName(RoiModel::ETYPE type) const
{
    // The list is finite, so one of the first count() + 1 numbers is free.
    for (int n = 1;; ++n) {
        const QString name = MakeName(type, n);
        if (!getByName(name))
            return name;
    }
}

bool RoiListModel::CanRenameRoi(const RoiModel* roi, const QString& name) const
{
    // This name is refused for every ROI, the whole-image one included. Otherwise only a clash
    // with another model counts, so a ROI may be given the name it already has.
    if (name == QLatin1String("Image"))
        return false;
    for (int i = 0; i < m_rois.size(); ++i) {
        const RoiModel* other = roiAt(i);
        if (other != roi && other->name() == name)
            return false;
    }
    return true;
}

RoiModel* RoiListModel::getByName(const QString& name) const
{
    for (int i = 0; i < m_rois.size(); ++i) {
        if (RoiModel* roi = roiAt(i); roi->name() == name)
            return roi;
    }
    return nullptr;
}

QList<RoiModel*> RoiListModel::selectedRois() const
{
    QList<RoiModel*> result;
    for (int i = 0; i < m_rois.size(); ++i) {
        if (RoiModel* roi = roiAt(i); roi->isSelected())
            result.append(roi);
    }
    return result;
}

int RoiListModel::multiPixelRoisCount() const
{
    int count = 0;
    for (int i = 0; i < m_rois.size(); ++i) {
        const RoiModel::ETYPE type = roiAt(i)->type();
        // The whole-image ROI is counted too, as are measurement cursors.
        if (type != RoiModel::CURSOR && type != RoiModel::CROSSHAIR)
            ++count;
    }
    return count;
}

// ---- Creation, activation, removal -----------------------------------------------------------

RoiModel* RoiListModel::makeModel(RoiModel::ETYPE type)
{
    // The cast relies on both enumerations giving the same number to the same type.
    const auto recordType = static_cast<zvk::reduce::ERoiType>(type);
    std::shared_ptr<zvk::reduce::SRoi> record;
    // The worker posts the record's joining its list before any request about it, typed
    // already: from then on the worker's thread owns it and this one must not write it.
    if (DocumentModelWorker* w = worker()) {
        record = w->CreateRoi(recordType);
    } else {
        record = std::make_shared<zvk::reduce::SRoi>();
        record->type = recordType;
    }
    // The model starts from a separate local record, because the shared one may already be in use
    // on the worker's thread.
    zvk::reduce::SRoi defaults;
    defaults.type = recordType;
    return new RoiModel(this, std::move(record), defaults);
}

RoiModel* RoiListModel::createRoi(RoiModel::ETYPE type)
{
    RoiModel* roi = makeModel(type);
    // Name and colour are chosen before the model joins the list, so it does not compete with
    // itself, and whoever reacts to the append finds it complete.
    roi->setName(NewName(type));
    if (const int index = NextPaletteIndex(); index < 0)
        roi->setColor(QColor(255, 0, 0));
    else
        roi->setPaletteIndex(index);
    m_rois.append(roi);
    emit roisChanged();
    return roi;
}

RoiModel* RoiListModel::createIsothermRoi(const QString& name, RoiModel::EISOTHERM_TYPE isoType, double min,
    double max, bool usePaletteIndex, int paletteIndex, const QColor& customColor)
{
    RoiModel* roi = makeModel(RoiModel::ISOTHERM);
    roi->setIsothermType(isoType);
    roi->setIsothermMin(min);
    roi->setIsothermMax(max);
    roi->setName(name.isEmpty() ? NewName(RoiModel::ISOTHERM) : name);
    if (usePaletteIndex)
        roi->setPaletteIndex(paletteIndex);
    else
        roi->setColor(customColor);
    m_rois.append(roi);
    emit roisChanged();
    return roi;
}

void RoiListModel::setActiveRoi(RoiModel* roi)
{
    // Null is accepted and leaves no ROI active; a model that is not in the list is ignored.
    if (roi == m_activeRoi || (roi && !m_rois.contains(roi)))
        return;
    RoiModel* previous = m_activeRoi;
    // Stored before the flags change, so code that reacts to either flag already reads the new
    // active ROI.
    m_activeRoi = roi;
    if (previous)
        previous->setIsActiveImpl(false);
    if (roi) {
        roi->setIsActiveImpl(true);
        // Only a real ROI is reported; clearing the active one stays local.
        if (DocumentModelWorker* w = worker(); w && roi->ref())
            w->SetActiveRoi(roi->ref());
    }
    emit activeRoiChanged(roi);
}

void RoiListModel::removeModel(RoiModel* roi)
{
    if (DocumentModelWorker* w = worker(); w && roi->ref())
        w->RemoveRoi(roi->ref());
    // Emitted while the model is still in the list, so receivers can drop their pointers before
    // the list lets go of it.
    emit roi->removed(roi);
    m_rois.remove(roi);
}

void RoiListModel::removeRoi(RoiModel* roi)
{
    // The worker never removes its whole-image ROI, so neither does its mirror.
    if (!roi || !m_rois.contains(roi) || roi->type() == RoiModel::IMAGE)
        return;
    // The active role moves to the image first, so m_activeRoi does not point to a model that has
    // left the list.
    if (roi == m_activeRoi)
        setActiveRoi(imageRoi());
    removeModel(roi);
    emit roisChanged();
}

void RoiListModel::removeRois(const QList<RoiModel*>& rois)
{
    RoiModel* image = imageRoi();
    // A selected image ROI cannot be removed, so it takes the active role instead, before the loop
    // would have to move it.
    if (image && image->isSelected() && image != m_activeRoi)
        setActiveRoi(image);
    bool removedAny = false;
    for (RoiModel* roi : rois) {
        // The caller's list may name a model twice or one that has already gone.
        if (!roi || roi == image || !m_rois.contains(roi))
            continue;
        if (roi == m_activeRoi)
            setActiveRoi(image);
        removeModel(roi);
        removedAny = true;
    }
    // One signal covers the whole batch, and none is sent when every entry was skipped.
    if (removedAny)
        emit roisChanged();
}

void RoiListModel::removeAllRois()
{
    if (m_rois.size() == 0)
        return;
    RoiModel* image = imageRoi();
    if (m_activeRoi && m_activeRoi != image)
        setActiveRoi(image);
    DocumentModelWorker* w = worker();
    // The list stays untouched during this loop, so the indexes remain valid; the entries leave
    // together afterwards.
    for (int i = 1; i < m_rois.size(); ++i) {
        RoiModel* roi = roiAt(i);
        if (w && roi->ref())
            w->RemoveRoi(roi->ref());
        emit roi->removed(roi);
    }
    m_rois.removeRange(1, m_rois.size());
    emit roisChanged();
}

void RoiListModel::removeSelectedRois()
{
    // selectedRois returns a separate list, so removals do not disturb the iteration.
    removeRois(selectedRois());
}

void RoiListModel::singleSelectRoi(RoiModel* roi)
{
    // The others are deselected first. A null roi just clears the selection.
    for (RoiModel* selected : selectedRois()) {
        if (selected != roi)
            selected->setIsSelected(false);
    }
    if (roi)
        roi->setIsSelected(true);
}

// ---- Files -----------------------------------------------------------------------------------

void RoiListModel::load(const QString& url, bool replace)
{
    // Only posts a request; the list is not touched here, and without a worker nothing happens.
    if (DocumentModelWorker* w = worker())
        w->LoadRois(dialogpaths::localPath(url), replace, false);
}

void RoiListModel::save(const QString& url)
{
    if (DocumentModelWorker* w = worker())
        w->SaveRois(dialogpaths::localPath(url), false);
}

RoiModel* RoiListModel::findModel(const zvk::reduce::SRoi* record) const
{
    if (!record)
        return nullptr;
    for (int i = 0; i < m_rois.size(); ++i) {
        auto* model = roiAt(i);
        // Identity is the record's address, not its name, so a renamed ROI still finds its model.
        if (model->ref().get() == record)
            return model;
    }
    return nullptr;
}

// Makes the list match the worker's in content and order. Models whose record is still present are
// updated in place, so pointers to them stay valid. Nothing is posted back, since the state came
// from the worker.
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

    // Backwards, so that removing an entry does not shift those still to be visited.
    for (int i = m_rois.size() - 1; i >= 0; --i) {
        RoiModel* model = roiAt(i);
        if (std::find(next.begin(), next.end(), model) != next.end())
            continue;
        // Cleared before the model goes, because the code below still calls the old active model.
        // The signal at the end reports the change.
        if (model == m_activeRoi)
            m_activeRoi = nullptr;
        emit model->removed(model);
        m_rois.removeAt(i);
    }
    // Only kept models are left, in their old order: move or insert each into place.
    for (int i = 0; i < static_cast<int>(next.size()); ++i) {
        const int at = m_rois.indexOf(next[i]);
        if (at == i)
            continue;
        if (at < 0)
            m_rois.insertAt(i, next[i]);
        else
            m_rois.move(at, i);
    }

    // next has one entry for each pushed pair, so the worker's position applies directly; a
    // position past the end means no active ROI.
    RoiModel* newActive = active < next.size() ? next[active] : nullptr;
    if (m_activeRoi && m_activeRoi != newActive)
        m_activeRoi->setIsActiveImpl(false);
    m_activeRoi = newActive;
    if (m_activeRoi)
        m_activeRoi->setIsActiveImpl(true);

    emit roisChanged();
    emit imageRoiChanged();
    emit activeRoiChanged(m_activeRoi);
    ApplyRoiPalette();
}

void RoiListModel::initRoiPaletteWorker(QList<QColor> palette)
{
    if (palette != m_palette) {
        m_palette = palette;
        emit paletteChanged();
    }
    // Applied even when the palette is unchanged, so models that follow it are brought back to its
    // colours.
    ApplyRoiPalette();
}

void RoiListModel::statsUpdatedWorker(QList<StatPair> values)
{
    bool updated = false;
    for (const StatPair& pair : values) {
        // A report may concern a ROI already removed here; it finds no model and is dropped.
        if (RoiModel* model = findModel(pair.first.get())) {
            model->UpdateStats(pair.second);
            updated = true;
        }
    }
    // The labels on the image show these numbers; while a recording is paused no new
    // picture comes to repaint them.
    if (updated)
        emit redrawRois();
}

void RoiListModel::frameUnreadableChangedWorker(bool unreadable, uint32_t)
{
    // The statistics of a frame that cannot be read are no one's; the next frame read
    // brings its own.
    if (!unreadable)
        return;
    // Clears every model, the image ROI included, so no numbers from an earlier frame stay on
    // show.
    for (int i = 0; i < m_rois.size(); ++i)
        roiAt(i)->ClearStats();
    emit redrawRois();
}

void RoiListModel::isothermsUpdatedWorker(QList<RoiIsoPair> values)
{
    for (const RoiIsoPair& pair : values) {
        // As with the statistics, pairs whose record has no model are skipped.
        if (RoiModel* model = findModel(pair.first.get()))
            model->UpdateIsotherm(pair.second.first, pair.second.second);
    }
}

void RoiListModel::roiMasksUpdatedWorker(QList<RoiMaskPair> values)
{
    for (const RoiMaskPair& pair : values) {
        if (RoiModel* model = findModel(pair.first.get()))
            model->UpdateMask(pair.second);
    }
}

#include "moc_RoiListModel.cpp"
