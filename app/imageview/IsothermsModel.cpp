/*
 * Keeps the isotherm ROIs of one document in step with the editor that shows them. A change of the
 * ROI list rebuilds the names and the selection; a change of the active ROI moves the selection by
 * name. Both lead to selectedIsothermTypeChanged, which has the bound indexes read again and the
 * colour-bar columns laid out anew. Edits run the other way, from a slider index through the scale
 * values into the ROI. The selection is an index into the name list, so the two have to change
 * together.
 */
#include "IsothermsModel.h"

#include "GlobalRoiModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/RoiListModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"

#include <QtQml/qqml.h>

#include <map>

namespace {

// Written as a negated equality so that NaN counts as different: the setters of the new minimum
// and maximum store and signal a NaN each time, even when one is already held.
bool differs(double a, double b)
{
    return !(a == b);
}

}  // namespace

// The order of the steps counts. The column layout is connected to selectedIsothermTypeChanged
// before the first rebuild, which emits it, and the active ROI is looked up after that rebuild,
// because it is found by name in the list the rebuild fills. Without a document there is no ROI
// list, so names and columns stay empty.
IsothermsModel::IsothermsModel(DocumentModel* shown, QObject* parent)
    : QObject(parent), m_columns(true, nullptr), m_document(shown)
{
    // addIsotherm casts the chosen type index straight to EISOTHERM_TYPE, so these texts have to
    // keep the order of that enum. They are translated once, here, and do not follow a later
    // change of language.
    m_isothermTypeStringList = {tr("Above Minimum"), tr("Below Maximum"), tr("Interval"), tr("Inverted Interval")};
    recalcColorBarIsoButtonColumns();
    if (RoiListModel* list = rois()) {
        connect(list, &RoiListModel::roisChanged, this, &IsothermsModel::recalcColorBarIsoButtonColumns);
        connect(this, &IsothermsModel::selectedIsothermTypeChanged, this,
            &IsothermsModel::recalcColorBarIsoButtonColumns);
        rebuildIsothermStringList();
        connect(list, &RoiListModel::roisChanged, this, &IsothermsModel::rebuildIsothermStringList);
    } else {
        connect(this, &IsothermsModel::selectedIsothermTypeChanged, this,
            &IsothermsModel::recalcColorBarIsoButtonColumns);
    }
    DocumentModel* doc = document();
    if (doc && doc->isFile() && doc->filePlayer())
        connect(doc->filePlayer(), &FilePlayerModel::openedChanged, this,
            &IsothermsModel::recalcColorBarIsoButtonColumns);
    autoSelectIsothermFromDocumentActiveRoi();
    if (RoiListModel* list = rois())
        connect(list, &RoiListModel::activeRoiChanged, this, &IsothermsModel::autoSelectIsothermFromDocumentActiveRoi);
    // A signal chained to a signal: a new scale moves the index of every bound, so the sliders
    // have to read again, and the connection made above then recalculates the columns too.
    if (doc)
        connect(doc, &DocumentModel::scaleUpdated, this, &IsothermsModel::selectedIsothermTypeChanged);
    m_globalRoiModel = new GlobalRoiModel(nullptr, doc, this);
}

// The pointer is fixed at construction and not owned, so the document has to outlive the use of
// this model.
DocumentModel* IsothermsModel::document() const
{
    return m_document;
}

RoiListModel* IsothermsModel::rois() const
{
    DocumentModel* doc = document();
    return doc ? doc->rois() : nullptr;
}

QList<double> IsothermsModel::scaleValues() const
{
    DocumentModel* doc = document();
    return doc && doc->imageEnhancement() ? doc->imageEnhancement()->scaleValues() : QList<double>();
}

// Without a document or its enhancement model the index is 0. An Above isotherm then spans 0 to
// 256 and an interval 0 to 0.
int IsothermsModel::indexOfValue(double value) const
{
    DocumentModel* doc = document();
    return doc && doc->imageEnhancement() ? doc->imageEnhancement()->findNearestScaleValueIndex(value) : 0;
}

// An open end is pinned to the edge of the bar: Above with its minimum at index 100 gives 100 to
// 256, Below with its maximum there gives 0 to 100. For an inverted interval the two numbers
// enclose the gap, not the covered part, and callers have to allow for that. A null ROI or any
// other type gets the default 0 to 256.
IsothermsModel::Extent IsothermsModel::extentOf(const RoiModel* roi) const
{
    if (!roi)
        return {};
    switch (roi->isothermType()) {
    case RoiModel::ISO_ABOVE:
        return {indexOfValue(roi->isothermMin()), 256};
    case RoiModel::ISO_BELOW:
        return {0, indexOfValue(roi->isothermMax())};
    case RoiModel::ISO_INTERVAL:
    case RoiModel::ISO_INVERTED_INTERVAL:
        return {indexOfValue(roi->isothermMin()), indexOfValue(roi->isothermMax())};
    }
    return {};
}

// Compares the two extents by the pair of types, as the meaning of bottom and top depends on the
// type. A null ROI or a type outside 0 to 3 counts as no overlap.
bool IsothermsModel::roisOverlapOnColorBar(const RoiModel* a, const RoiModel* b) const
{
    if (!a || !b)
        return false;
    const int ta = a->isothermType(), tb = b->isothermType();
    if (ta < 0 || ta > 3 || tb < 0 || tb > 3)
        return false;
    const Extent ea = extentOf(a), eb = extentOf(b);
    const int bA = ea.bottom, tA = ea.top, bB = eb.bottom, tB = eb.top;
    using R = RoiModel;
    switch (ta) {
    case R::ISO_ABOVE:
        // Two Above isotherms both reach the top of the bar, and an inverted interval is taken to
        // reach both ends, so these pairs need no comparison. Against the rest the upper end of
        // the other decides: Above from 200 and Below to 100 gives 200 < 100, no overlap.
        return tb == R::ISO_ABOVE || tb == R::ISO_INVERTED_INTERVAL ? true : bA < tB;
    case R::ISO_BELOW:
        return tb == R::ISO_BELOW || tb == R::ISO_INVERTED_INTERVAL ? true : bB < tA;
    case R::ISO_INTERVAL:
        if (tb == R::ISO_ABOVE)
            return bB < tA;
        if (tb == R::ISO_BELOW)
            return bA < tB;
        // The interval is clear of the inverted one only when it lies strictly inside its gap.
        // With a gap of 50 to 200, an interval of 80 to 150 fits, while 50 to 150 overlaps because
        // a shared bound counts here.
        if (tb == R::ISO_INVERTED_INTERVAL)
            return bA <= bB || tA >= tB;
        // The four terms are: a within b, a around b, a reaching in from below, and a reaching in
        // from above. Intervals that merely touch do not overlap: 10 to 20 and 20 to 30 fail the
        // test 20 < 20 and may share a column.
        return (bA >= bB && tA <= tB && bA < tB && bB <= tA) || (bA <= bB && tA >= tB && bA < tB && bB < tA)
            || (bA <= bB && tA < tB && bB < tA && bA < tB) || (bA >= bB && tA > tB && bA < tB && bB < tA);
    case R::ISO_INVERTED_INTERVAL:
        // The mirror of the interval case above, with the roles of a and b exchanged.
        return tb == R::ISO_INTERVAL ? (bA >= bB || tA <= tB) : true;
    }
    return false;
}

// ---- Plain values -----------------------------------------------------------------------------

void IsothermsModel::setPopupVisible(bool visible)
{
    if (visible == m_popupVisible)
        return;
    m_popupVisible = visible;
    emit popupVisibleChanged();
}

void IsothermsModel::setNewName(const QString& name)
{
    if (name == m_newName)
        return;
    m_newName = name;
    emit newNameChanged();
}

void IsothermsModel::setSelectedNewIsothermTypeIndex(int index)
{
    if (index == m_newType)
        return;
    m_newType = index;
    emit selectedNewIsothermTypeIndexChanged();
}

void IsothermsModel::setNewMinimum(double value)
{
    if (!differs(value, m_newMinimum))
        return;
    m_newMinimum = value;
    emit newMinimumChanged();
}

void IsothermsModel::setNewMaximum(double value)
{
    if (!differs(value, m_newMaximum))
        return;
    m_newMaximum = value;
    emit newMaximumChanged();
}

void IsothermsModel::setUsePaletteIndex(bool use)
{
    if (use == m_usePaletteIndex)
        return;
    m_usePaletteIndex = use;
    emit usePaletteIndexChanged();
}

void IsothermsModel::setPaletteIndex(int index)
{
    if (index == m_paletteIndex)
        return;
    m_paletteIndex = index;
    emit paletteIndexChanged();
}

void IsothermsModel::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

// ---- Selection --------------------------------------------------------------------------------

void IsothermsModel::watchSelected(bool watch)
{
    // The old ROI is released through m_watched, not through the selected index, so this works
    // even after the index or the name list has changed. If the ROI has been deleted, the guarded
    // pointer is null and there is nothing to disconnect.
    if (m_watched)
        disconnect(m_watched, &RoiModel::isothermChanged, this, &IsothermsModel::selectedIsothermTypeChanged);
    m_watched = nullptr;
    if (!watch)
        return;
    if (RoiModel* roi = selectedIsotherm()) {
        m_watched = roi;
        connect(roi, &RoiModel::isothermChanged, this, &IsothermsModel::selectedIsothermTypeChanged);
    }
}

// Looks the ROI up by name on each call instead of keeping a pointer. The range check covers both
// the empty selection, -1, and an index left over from a longer list.
RoiModel* IsothermsModel::selectedIsotherm() const
{
    RoiListModel* list = rois();
    if (!list || m_selectedIsothermIndex < 0 || m_selectedIsothermIndex >= m_isothermStringList.size())
        return nullptr;
    return list->getByName(m_isothermStringList.at(m_selectedIsothermIndex));
}

// Collects the names afresh and selects the first one, or the last one if m_justAdded is set: of
// three names, index 0 or index 2. The flag is cleared at the end, so it steers one rebuild only.
void IsothermsModel::rebuildIsothermStringList()
{
    watchSelected(false);
    m_isothermStringList.clear();
    if (RoiListModel* list = rois()) {
        for (int i = 0; i < list->count(); ++i) {
            RoiModel* roi = list->roiAt(i);
            if (roi && roi->type() == RoiModel::ISOTHERM)
                m_isothermStringList.append(roi->name());
        }
    }
    // Listeners still read the previous index at this point, and an index they set in response is
    // overwritten just below.
    emit isothermStringListChanged();
    if (m_isothermStringList.isEmpty())
        m_selectedIsothermIndex = -1;
    else
        m_selectedIsothermIndex = m_justAdded ? static_cast<int>(m_isothermStringList.size()) - 1 : 0;
    watchSelected(true);
    // Signalled even if the number is the same, because index 0 may now stand for another ROI.
    emit selectedIsothermIndexChanged();
    emit selectedIsothermTypeChanged();
    m_justAdded = false;
}

// Selects on behalf of the interface and makes the ROI active in the document. That may come back
// through autoSelectIsothermFromDocumentActiveRoi, which sets the index directly and never the
// active ROI, so the two do not call each other endlessly. A negative index clears the selection
// and leaves the active ROI alone.
void IsothermsModel::setSelectedIsothermIndex(int index)
{
    if (index == m_selectedIsothermIndex)
        return;
    watchSelected(false);
    m_selectedIsothermIndex = index;
    emit selectedIsothermIndexChanged();
    emit selectedIsothermTypeChanged();
    if (index >= 0) {
        updateActiveRoiWithSelected();
        watchSelected(true);
    }
}

void IsothermsModel::updateActiveRoiWithSelected()
{
    RoiListModel* list = rois();
    if (!list || m_selectedIsothermIndex < 0 || m_selectedIsothermIndex >= m_isothermStringList.size())
        return;
    list->setActiveRoi(list->getByName(m_isothermStringList.at(m_selectedIsothermIndex)));
}

void IsothermsModel::setSelectedByIsothermName(const QString& name, bool showPopupAfterSelection)
{
    if (name.isEmpty())
        return;
    const auto index = static_cast<int>(m_isothermStringList.indexOf(name));
    if (index < 0)
        return;
    setSelectedIsothermIndex(index);
    if (showPopupAfterSelection)
        setPopupVisible(true);
}

// Follows the document, the opposite direction to setSelectedIsothermIndex. With no active ROI,
// one of another kind, or one whose name is not in the list yet, the present selection stays.
void IsothermsModel::autoSelectIsothermFromDocumentActiveRoi()
{
    RoiListModel* list = rois();
    RoiModel* active = list ? list->activeRoi() : nullptr;
    if (!active || active->type() != RoiModel::ISOTHERM)
        return;
    const auto index = static_cast<int>(m_isothermStringList.indexOf(active->name()));
    if (index < 0)
        return;
    // The bounds watched move with the selection: an isotherm made active after a rebuild
    // selected another (as adding one does) would otherwise have its typed bounds reach
    // neither the colour bar's slider nor its buttons.
    watchSelected(false);
    m_selectedIsothermIndex = index;
    watchSelected(true);
    emit selectedIsothermIndexChanged();
    emit selectedIsothermTypeChanged();
}

// ---- Adding and deleting ----------------------------------------------------------------------

void IsothermsModel::prepareForTheUserToEnterNewIsotherm()
{
    m_justAdded = false;
    RoiListModel* list = rois();
    m_newName = list ? list->NewName(RoiModel::ISOTHERM) : QString();
    emit newNameChanged();
    m_usePaletteIndex = true;
    emit usePaletteIndexChanged();
    m_paletteIndex = list ? list->NextPaletteIndex() : -1;
    emit paletteIndexChanged();
    m_newType = RoiModel::ISO_INTERVAL;
    emit selectedNewIsothermTypeIndexChanged();
    DocumentModel* doc = document();
    ImageEnhancementModel* enhancement = doc ? doc->imageEnhancement() : nullptr;
    m_newMinimum = enhancement ? enhancement->levelAndSpanMin() : 0.0;
    m_newMaximum = enhancement ? enhancement->levelAndSpanMax() : 0.0;
    emit newMinimumChanged();
    emit newMaximumChanged();
    m_color = QColor(0, 0, 0, 255);
    emit colorChanged();
}

void IsothermsModel::addIsotherm()
{
    RoiListModel* list = rois();
    if (!list)
        return;
    // The type index is cast unchecked, so whoever sets it has to keep to the values of
    // EISOTHERM_TYPE.
    RoiModel* roi = list->createIsothermRoi(m_newName, static_cast<RoiModel::EISOTHERM_TYPE>(m_newType),
        m_newMinimum, m_newMaximum, m_usePaletteIndex, m_paletteIndex, m_color);
    if (!roi)
        return;
    list->setActiveRoi(roi);
    m_justAdded = true;
}

void IsothermsModel::deleteSelectedIsotherm()
{
    RoiListModel* list = rois();
    if (!list || m_selectedIsothermIndex < 0 || m_selectedIsothermIndex >= m_isothermStringList.size())
        return;
    const QString name = m_isothermStringList.at(m_selectedIsothermIndex);
    if (name.isEmpty())
        return;
    RoiModel* roi = list->getByName(name);
    if (!roi)
        return;
    list->removeRoi(roi);
    // Rebuilding here selects the first remaining isotherm, and the next call makes it the active
    // ROI. When none is left the index is -1 and that call does nothing.
    rebuildIsothermStringList();
    updateActiveRoiWithSelected();
}

// ---- Bound indexes ----------------------------------------------------------------------------

uint IsothermsModel::doubleBoundUpperIndex() const
{
    const RoiModel* roi = selectedIsotherm();
    return roi ? static_cast<uint>(indexOfValue(roi->isothermMax())) : 256u;
}

uint IsothermsModel::doubleBoundLowerIndex() const
{
    const RoiModel* roi = selectedIsotherm();
    return roi ? static_cast<uint>(indexOfValue(roi->isothermMin())) : 0u;
}

// Serves the one-sided types: the minimum for Above, the maximum for Below. Intervals have two
// bounds and read 0 here.
uint IsothermsModel::singleBoundIndex() const
{
    const RoiModel* roi = selectedIsotherm();
    if (!roi)
        return 0;
    if (roi->isothermType() == RoiModel::ISO_ABOVE)
        return static_cast<uint>(indexOfValue(roi->isothermMin()));
    if (roi->isothermType() == RoiModel::ISO_BELOW)
        return static_cast<uint>(indexOfValue(roi->isothermMax()));
    return 0;
}

void IsothermsModel::setDoubleBoundUpperIndex(uint index)
{
    RoiModel* roi = selectedIsotherm();
    const QList<double> values = scaleValues();
    // The scale list is empty without an enhancement model, so the write is then dropped, as is
    // any index past the end.
    if (roi && index < static_cast<uint>(values.size()))
        roi->setIsothermMax(values.at(index));
}

void IsothermsModel::setDoubleBoundLowerIndex(uint index)
{
    RoiModel* roi = selectedIsotherm();
    const QList<double> values = scaleValues();
    if (roi && index < static_cast<uint>(values.size()))
        roi->setIsothermMin(values.at(index));
}

void IsothermsModel::setSingleBoundIndex(uint index)
{
    RoiModel* roi = selectedIsotherm();
    const QList<double> values = scaleValues();
    if (!roi || index >= static_cast<uint>(values.size()))
        return;
    if (roi->isothermType() == RoiModel::ISO_ABOVE)
        roi->setIsothermMin(values.at(index));
    else if (roi->isothermType() == RoiModel::ISO_BELOW)
        roi->setIsothermMax(values.at(index));
}

// ---- Colour-bar buttons -----------------------------------------------------------------------

void IsothermsModel::recalcColorBarIsoButtonColumns()
{
    m_tooMany = false;
    std::multimap<int, RoiModel*> sorted;
    if (RoiListModel* list = rois()) {
        for (int i = 0; i < list->count(); ++i) {
            RoiModel* roi = list->roiAt(i);
            if (!roi)
                continue;
            // Exactly one connection per ROI, whatever its type.
            disconnect(roi, &RoiModel::isothermChanged, this, &IsothermsModel::recalcColorBarIsoButtonColumns);
            connect(roi, &RoiModel::isothermChanged, this, &IsothermsModel::recalcColorBarIsoButtonColumns);
            if (roi->type() != RoiModel::ISOTHERM)
                continue;
            const Extent e = extentOf(roi);
            // The key is the covered height, so narrow isotherms come first. Inverted intervals
            // get the negative of theirs and so precede the others: a gap of 50 to 200 gives 150 -
            // 256 = -106, for 106 covered steps.
            int key = 0;
            switch (roi->isothermType()) {
            case RoiModel::ISO_ABOVE: key = 256 - e.bottom; break;
            case RoiModel::ISO_BELOW: key = e.top; break;
            case RoiModel::ISO_INTERVAL: key = e.top - e.bottom; break;
            case RoiModel::ISO_INVERTED_INTERVAL: key = e.top - e.bottom - 256; break;
            }
            // Ahead of the equal keys already there: the later ROI comes first.
            sorted.emplace_hint(sorted.lower_bound(key), key, roi);
        }
    }
    QList<QList<QObject*>> layout;
    for (const auto& [key, roi] : sorted) {
        Q_UNUSED(key);
        bool overlaps = false;
        if (!layout.isEmpty()) {
            for (QObject* other : layout.constLast()) {
                // The assignment is intended: the result has to survive the break for the choice
                // below.
                if ((overlaps = roisOverlapOnColorBar(roi, static_cast<RoiModel*>(other))))
                    break;
            }
        }
        // A third column is still opened when two exist. After that an overlapping isotherm is
        // left out and only raises the flag, though a later one may still fit into the third
        // column.
        if (!layout.isEmpty() && !overlaps)
            layout.last().append(roi);
        else if (layout.size() <= 2)
            layout.append({roi});
        else
            m_tooMany = true;
    }
    placeColumns(layout);
    emit tooManyIsothermsToDisplayAllChanged();
}

// The colour bar makes each column's buttons in the background while its view is being made,
// and a column taken from under them leaves them half made (the engine reports a context
// destroyed during incubation). So the columns stay the objects they are, each refilled only
// when what it holds changes, and one that goes is emptied before it leaves the list.
void IsothermsModel::placeColumns(const QList<QList<QObject*>>& layout)
{
    // Columns go from the end, so those that remain keep their positions.
    while (m_columns.size() > layout.size()) {
        const int last = m_columns.size() - 1;
        static_cast<ObjectListModel*>(m_columns.at(last))->detachAll();
        m_columns.removeAt(last);
    }
    for (int c = 0; c < layout.size(); ++c) {
        auto* column = c < m_columns.size() ? static_cast<ObjectListModel*>(m_columns.at(c)) : nullptr;
        if (column && column->toList<QObject>() == layout.at(c))
            continue;
        const bool added = column == nullptr;
        if (added)
            column = new NonOwningObjectListModel(nullptr);
        else
            column->detachAll();
        for (QObject* roi : layout.at(c))
            column->append(roi);
        // A new column joins the list filled, as the colour bar makes its buttons at once.
        if (added)
            m_columns.append(column);
    }
}

// Has to run before any QML that imports this module is loaded. An instance created from QML uses
// the constructor without a document and so has no isotherms.
void IsothermsModel::declareQML()
{
    qmlRegisterType<IsothermsModel>("com.vyra", 1, 0, "IsothermsModel");
}

#include "moc_IsothermsModel.cpp"
