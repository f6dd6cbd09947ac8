/*
 * Keeps two lists of calibration curves, those drawn and those still on offer, and derives the
 * axis units from the drawn ones. Adding or removing a curve runs the same chain: axes first, then
 * the offers that still fit them, then the move flags. The samples live in the items; a refresh
 * signal of the calibration goes on to the drawn items it concerns, which recompute themselves.
 * Configuring a view and exporting use the samples as they stand, so an item has to be updated
 * before, as the add methods do.
 */
#include "UserCalibrationGraph.h"

#include "UserCalibrationModel.h"

#include "plots/GraphView.h"
#include "plots/GraphViewItem.h"
#include "toolkit/ColorBlindSafePaletteModel.h"

#include <zvk/CsvField.h>

#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace {

using Item = UserCalibrationGraphItem;

// Every type number from here to kLastOfferedType is offered, so a type put between them joins by
// itself; Planck curves come in through addItemPlanck.
constexpr int kFirstOfferedType = Item::TYPE_COUNTS_VS_RADIANCE;
constexpr int kLastOfferedType = Item::TYPE_ADDITIONAL_SPECTRAL_RESPONSE;
constexpr double kNormalizedTop = 1.1;

QString csvField(const QString& text)
{
    return QString::fromStdString(zvk::CsvField(text.toStdString()));
}

// As the %g conversion writes it: 6 significant digits, a full stop.
QString csvNumber(double value)
{
    // Large values switch to an exponent: 12345678 becomes 1.23457e+07. No locale is applied, so a
    // decimal comma cannot split a cell.
    return QString::number(value, 'g', 6);
}

}  // namespace

UserCalibrationGraph::UserCalibrationGraph(QObject* parent)
    : QObject(parent),
      m_items(new ObjectListModel(true, this)),
      m_availableItems(new ObjectListModel(true, this)),
      m_safePalette(new ColorBlindSafePaletteModel(this))
{
}

UserCalibrationGraph::~UserCalibrationGraph() = default;

// Eight strong colours come first, then 34 rounds of green, blue and red, each 7 darker than the
// one before: 8 + 34 * 3 = 110. The last round has v = 3, so a larger kColorTableSize would push v
// below 0 and give invalid colours.
QColor UserCalibrationGraph::tableColor(int n)
{
    static const QColor first[] = {QColor(0x00, 0xff, 0x00), QColor(0xff, 0x00, 0x00), QColor(0x00, 0x00, 0xff),
                                   QColor(0xff, 0xff, 0x00), QColor(0x00, 0x80, 0x00), QColor(0x80, 0x00, 0x00),
                                   QColor(0x00, 0x00, 0x80), QColor(0xff, 0x80, 0x00)};
    // More items than entries take the table again from its start.
    const int entry = ((n % kColorTableSize) + kColorTableSize) % kColorTableSize;
    if (entry < 8)
        return first[entry];
    // n = 12 gives k = 1, v = 227 and remainder 1, the blue (0, 0, 227). A negative n wraps too:
    // -1 is entry 109, the red (3, 0, 0).
    const int k = (entry - 8) / 3;
    const int v = 234 - 7 * k;
    switch ((entry - 8) % 3) {
    case 0:
        return QColor(0, v, 0);
    case 1:
        return QColor(0, 0, v);
    default:
        return QColor(v, 0, 0);
    }
}

QString UserCalibrationGraph::generateYAxisTitle(int itemType, int axis)
{
    switch (itemType) {
    case Item::TYPE_PLANCK:
        return tr("Planck  (W/sr/cm²/μm)");
    case Item::TYPE_PLANCK_FINAL:
        return tr("Planck Final  (W/sr/cm²/μm)");
    case Item::TYPE_MODTRAN_PATH_TERMAL:
        return tr("Path Thermal  (W/sr/cm²/μm)");
    case Item::TYPE_MODTRAN_TOTAL_TRANS:
        return tr("Total Transmission");
    default:
        return Item::GetAxisTitle(axis);
    }
}

Item* UserCalibrationGraph::itemAt(int index) const
{
    return static_cast<Item*>(m_items->at(index));
}

UserCalibrationModel* UserCalibrationGraph::cal() const
{
    return m_cal;
}

void UserCalibrationGraph::setCal(UserCalibrationModel* cal)
{
    if (m_cal == cal)
        return;
    // Without this a graph moved to another calibration would still refresh on signals of the old
    // one.
    if (m_cal)
        disconnect(m_cal, &UserCalibrationModel::updateGraph, this, &UserCalibrationGraph::updateGraphCal);
    m_cal = cal;
    if (cal)
        connect(cal, &UserCalibrationModel::updateGraph, this, &UserCalibrationGraph::updateGraphCal);
    emit calChanged();
    CheckAvailableItems();
}

void UserCalibrationGraph::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
}

void UserCalibrationGraph::setXAxisType(EAXIS type)
{
    if (m_xAxisType == type)
        return;
    m_xAxisType = type;
    emit xAxisTypeChanged();
}

void UserCalibrationGraph::setYAxisLeftType(EAXIS type)
{
    if (m_yAxisLeftType == type)
        return;
    m_yAxisLeftType = type;
    emit yAxisLeftTypeChanged();
}

void UserCalibrationGraph::setYAxisRightType(EAXIS type)
{
    if (m_yAxisRightType == type)
        return;
    m_yAxisRightType = type;
    emit yAxisRightTypeChanged();
}

void UserCalibrationGraph::setFilterPage(int page)
{
    if (m_filterPage == page)
        return;
    m_filterPage = page;
    emit filterPageChanged();
    // Offers of the former page leave and those of the new page come in; items already drawn stay,
    // whatever their page.
    CheckAvailableItems();
}

void UserCalibrationGraph::setUseColorBlindSafePalette(bool use)
{
    if (m_useColorBlindSafePalette == use)
        return;
    m_useColorBlindSafePalette = use;
    emit useColorBlindSafePaletteChanged();
}

QString UserCalibrationGraph::xAxisTypeString() const
{
    return Item::GetAxisTitle(m_xAxisType);
}

QString UserCalibrationGraph::yAxisLeftTypeString() const
{
    const Item* first = itemAt(0);
    return first ? generateYAxisTitle(first->type(), m_yAxisLeftType) : Item::GetAxisTitle(m_yAxisLeftType);
}

QString UserCalibrationGraph::yAxisRightTypeString() const
{
    const Item* second = itemAt(1);
    return second ? generateYAxisTitle(second->type(), m_yAxisRightType) : Item::GetAxisTitle(m_yAxisRightType);
}

// Tests units only, not whether the curve is already drawn. Without an x unit any type passes.
// Afterwards x must match, and a new y unit passes only while a side is free: with counts on x and
// radiance on the left, a temperature curve over counts still fits and takes the right side.
bool UserCalibrationGraph::canAddItem(UserCalibrationGraphItem::EITEM_TYPE type) const
{
    if (!m_cal)
        return false;
    if (m_xAxisType == Item::AXIS_UNDEFINED)
        return true;
    if (Item::GetXAxisType(type) != m_xAxisType)
        return false;
    const EAXIS y = Item::GetYAxisType(type);
    if (m_yAxisLeftType == Item::AXIS_UNDEFINED || m_yAxisRightType == Item::AXIS_UNDEFINED || y == m_yAxisLeftType)
        return true;
    return y == m_yAxisRightType;
}

// Takes x and left from the first item and right from the first item with another y unit. An empty
// list makes all three undefined, which opens the graph to any type again.
void UserCalibrationGraph::CheckAxis()
{
    EAXIS x = Item::AXIS_UNDEFINED;
    EAXIS left = Item::AXIS_UNDEFINED;
    EAXIS right = Item::AXIS_UNDEFINED;
    const QList<Item*> items = m_items->toList<Item>();
    if (!items.isEmpty()) {
        x = items.front()->xAxisType();
        left = items.front()->yAxisType();
        for (const Item* item : items) {
            if (item->yAxisType() != left) {
                right = item->yAxisType();
                break;
            }
        }
        // A unit keeps the side it already had.
        if (right != Item::AXIS_UNDEFINED && right == m_yAxisLeftType)
            std::swap(left, right);
    }
    // The setters come last because the side check above needs the left unit in force until now.
    // After swapYAxis has put temperature left and radiance right, a radiance item in front would
    // otherwise flip the sides back at the next change.
    setXAxisType(x);
    setYAxisLeftType(left);
    setYAxisRightType(right);
}

// Looks through both lists, so that a curve already drawn is not offered a second time; once it
// leaves the graph the pair is free and can be offered again as a new item.
bool UserCalibrationGraph::holds(int type, int index) const
{
    for (const ObjectListModel* list : {m_availableItems, m_items}) {
        for (const Item* item : list->toList<Item>()) {
            if (item->type() == type && item->index() == index)
                return true;
        }
    }
    return false;
}

// Type and index are set before defaultName, which builds the text from them. The item goes in
// front of the first one with a higher type, or a higher index of the same type: with types 2, 3
// and 11 on offer, type 7 lands at position 2. Its samples are computed only in addItem.
void UserCalibrationGraph::offer(int type, int index)
{
    auto* item = new Item();
    item->setCal(m_cal);
    item->setType(static_cast<Item::EITEM_TYPE>(type));
    item->setIndex(index);
    item->setName(item->defaultName());
    const QList<Item*> available = m_availableItems->toList<Item>();
    int at = static_cast<int>(available.size());
    for (int i = 0; i < available.size(); ++i) {
        const Item* other = available[i];
        if (other->type() > type || (other->type() == type && other->index() > index)) {
            at = i;
            break;
        }
    }
    m_availableItems->insertAt(at, item);
}

void UserCalibrationGraph::CheckAvailableItems()
{
    // Withdraws what no longer fits the axes or belongs to another page. Without a calibration
    // canAddItem refuses every type, so this loop empties the list.
    for (Item* item : m_availableItems->toList<Item>()) {
        if (!canAddItem(item->type()) || (Item::isPageType(item->type()) && item->index() != m_filterPage))
            m_availableItems->remove(item);
    }
    if (m_cal) {
        const zvk::CKeloFile& cal = m_cal->cal();
        for (int type = kFirstOfferedType; type <= kLastOfferedType; ++type) {
            if (!canAddItem(static_cast<Item::EITEM_TYPE>(type)))
                continue;
            if (Item::isPageType(type)) {
                // A negative filter page finds no page. A page with fewer enabled points than its
                // polynomial has coefficients gets no new offers, not even for its measured
                // curves.
                const auto page = m_filterPage >= 0 ? cal.page(static_cast<size_t>(m_filterPage)) : nullptr;
                const bool enough = page && page->enabledPointCount() >=
                                                static_cast<size_t>(zvk::CKeloFile::GetNumCoeffsForOrder(page->polyOrder));
                if (enough && !holds(type, m_filterPage))
                    offer(type, m_filterPage);
            } else if (type == Item::TYPE_ADDITIONAL_SPECTRAL_RESPONSE) {
                for (size_t n = 0; n < cal.additionalResponseCount(); ++n) {
                    if (!holds(type, static_cast<int>(n)))
                        offer(type, static_cast<int>(n));
                }
            } else if (!holds(type, 0)) {
                offer(type, 0);
            }
        }
    }
    emit canAddPlankItemChanged();
}

void UserCalibrationGraph::CheckMove()
{
    const QList<Item*> items = m_items->toList<Item>();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setMoveFlags(i != 0, i != items.size() - 1);
}

void UserCalibrationGraph::afterItemsChanged()
{
    // The order counts: canAddItem, asked for the offers, reads the units set here. The other way
    // round, a graph just emptied would go on offering only curves of its former units.
    CheckAxis();
    CheckAvailableItems();
    CheckMove();
}

void UserCalibrationGraph::addItemByTypeAndIndex(UserCalibrationGraphItem::EITEM_TYPE type, int index)
{
    for (Item* item : m_availableItems->toList<Item>()) {
        if (item->type() == type && item->index() == index) {
            addItem(item);
            return;
        }
    }
}

void UserCalibrationGraph::addItem(UserCalibrationGraphItem* item)
{
    if (!item)
        return;
    // The samples are computed before the item enters the drawn list, so whoever reacts to the
    // insertion finds them ready.
    item->updateData();
    m_availableItems->detach(item);
    m_items->append(item);
    afterItemsChanged();
}

void UserCalibrationGraph::addItemPlanck(bool final, double temp, double emiss)
{
    auto* item = new Item();
    item->setCal(m_cal);
    item->setType(final ? Item::TYPE_PLANCK_FINAL : Item::TYPE_PLANCK);
    item->setTemperature(temp);
    item->setEmissivity(emiss);
    item->setName(item->defaultName());
    item->updateData();
    m_items->append(item);
    afterItemsChanged();
}

void UserCalibrationGraph::removeItem(UserCalibrationGraphItem* item)
{
    if (!item || !m_items->remove(item))
        return;
    m_safePalette->resetIndex();
    afterItemsChanged();
}

void UserCalibrationGraph::removeAllItems()
{
    m_items->removeAll();
    m_safePalette->resetIndex();
    afterItemsChanged();
}

void UserCalibrationGraph::moveItemUp(UserCalibrationGraphItem* item)
{
    const int at = m_items->indexOf(item);
    if (at <= 0)
        return;
    m_items->move(at, at - 1);
    CheckMove();
}

void UserCalibrationGraph::moveItemDown(UserCalibrationGraphItem* item)
{
    const int at = m_items->indexOf(item);
    if (at < 0 || at >= m_items->size() - 1)
        return;
    m_items->move(at, at + 1);
    CheckMove();
}

void UserCalibrationGraph::swapYAxis()
{
    // Both members change before the first signal, so a listener never sees the same unit on both
    // sides, as it would between two calls of the setters.
    std::swap(m_yAxisLeftType, m_yAxisRightType);
    emit yAxisLeftTypeChanged();
    emit yAxisRightTypeChanged();
}

void UserCalibrationGraph::resetGraphView(GraphView* view)
{
    if (!view)
        return;
    const bool leftNormalized = m_yAxisLeftType == Item::AXIS_NORMALIZED;
    const bool rightNormalized = m_yAxisRightType == Item::AXIS_NORMALIZED;
    // Only a normalized axis gets fixed limits, 0 to kNormalizedTop. Each axis is then set on its
    // own, so that a radiance axis beside a spectral response still follows its data.
    if (!leftNormalized && !rightNormalized) {
        view->setAutoScale(true);
        return;
    }
    view->setXAutoScale(true);
    view->setYLeftAutoScale(!leftNormalized);
    view->setYRightAutoScale(!rightNormalized);
    if (leftNormalized) {
        view->setYLeftViewMin(0.0);
        view->setYLeftViewMax(kNormalizedTop);
    }
    if (rightNormalized) {
        view->setYRightViewMin(0.0);
        view->setYRightViewMax(kNormalizedTop);
    }
}

void UserCalibrationGraph::configureGraphView(GraphView* view)
{
    if (!view)
        return;
    view->removeAllItems();
    view->setPlotType(GraphView::PLOT_LINE);
    view->setXAxisTitle(xAxisTypeString());
    view->setXAxisFormat(Item::GetAxisFormat(m_xAxisType));
    view->setYAxisLeftTitle(yAxisLeftTypeString());
    view->setYAxisLeftFormat(Item::GetAxisFormat(m_yAxisLeftType));
    view->setYAxisRightTitle(yAxisRightTypeString());
    view->setYAxisRightFormat(Item::GetAxisFormat(m_yAxisRightType));
    view->setShowMarkers(false);
    view->setXAxisMode(GraphView::XAXIS_NORMAL);
    view->setXDisplayOffset(0.0);
    resetGraphView(view);
    // Starting the palette anew lets the colours follow the drawing order each time the view is
    // configured, instead of going on from the last call.
    m_safePalette->resetIndex();
    const QList<Item*> items = m_items->toList<Item>();
    for (int n = 0; n < items.size(); ++n) {
        Item* item = items[n];
        GraphViewItem* line = view->addLineItem(item);
        if (!line)
            continue;
        line->setColor(m_useColorBlindSafePalette ? m_safePalette->getNextColor() : tableColor(n));
        line->setAxis(item->yAxisType() == m_yAxisLeftType ? GraphViewItem::AXIS_LEFT : GraphViewItem::AXIS_RIGHT);
        line->setAutoMinMax(true);
        line->setXData(item->xAxisData());
        line->setYData(item->yAxisData());
        line->setValid(true);
        line->setEnabled(true);
    }
}

void UserCalibrationGraph::updateData()
{
    for (Item* item : m_items->toList<Item>())
        item->updateData();
}

void UserCalibrationGraph::updateGraphCal(uint flags, int page)
{
    for (Item* item : m_items->toList<Item>()) {
        if (item->concernedBy(flags, page))
            item->updateData();
    }
}

UserCalibrationGraph* UserCalibrationGraph::clone() const
{
    auto* copy = new UserCalibrationGraph();
    copy->setName(m_name);
    copy->setXAxisType(m_xAxisType);
    copy->setYAxisLeftType(m_yAxisLeftType);
    copy->setYAxisRightType(m_yAxisRightType);
    // The items go in before setCal, whose scan would otherwise offer the very curves about to be
    // copied. The axis types are copied rather than derived, which keeps a swap of the sides.
    for (const Item* item : m_items->toList<Item>())
        copy->m_items->append(item->clone());
    copy->setCal(m_cal);
    copy->CheckMove();
    copy->CheckAvailableItems();
    return copy;
}

bool UserCalibrationGraph::exportToCsv(const QUrl& url) const
{
    // The file is replaced only once the whole table is written.
    QSaveFile file(url.isLocalFile() ? url.toLocalFile() : url.toString());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    const QList<Item*> items = m_items->toList<Item>();
    // A column pair per item: each item has its own samples, and a shorter one leaves its
    // cells empty past its end.
    QStringList header;
    qsizetype rows = 0;
    for (const Item* item : items) {
        const QString yTitle = Item::GetAxisTitle(item->yAxisType());
        header.append(csvField(Item::GetAxisTitle(item->xAxisType())));
        // A name equal to its y title is not repeated: "Spectral Response" stays alone, while a
        // Planck curve gets the radiance title in brackets.
        header.append(csvField(item->name() == yTitle ? item->name()
                                                      : item->name() + QLatin1Char('[') + yTitle + QLatin1Char(']')));
        // An item counts as many rows as its shorter vector has. With items of 3 and 1000 samples
        // the table gets 1000 rows, and the first pair is empty from the fourth on.
        rows = std::max(rows, std::min(item->xValues().size(), item->yValues().size()));
    }
    out << header.join(QLatin1Char(',')) << '\n';
    for (qsizetype i = 0; i < rows; ++i) {
        QStringList cells;
        for (const Item* item : items) {
            const bool has = i < item->xValues().size() && i < item->yValues().size();
            cells.append(has ? csvNumber(item->xValues()[i]) : QString());
            cells.append(has ? csvNumber(item->yValues()[i]) : QString());
        }
        out << cells.join(QLatin1Char(',')) << '\n';
    }
    // The stream buffers its text, so a failed write may show only after the flush. Without a
    // commit QSaveFile drops what was written and an existing file stays as it was.
    out.flush();
    return out.status() == QTextStream::Ok && file.commit();
}

// Answers NameRole itself and leaves ItemRole to the base class; every other role, Qt::DisplayRole
// included, gives an empty value.
QVariant UserCalibrationGraphListModel::data(const QModelIndex& index, int role) const
{
    if (role == NameRole) {
        const auto* graph = qobject_cast<UserCalibrationGraph*>(at(index.row()));
        return graph ? QVariant(graph->name()) : QVariant();
    }
    if (role != ItemRole)
        return QVariant();
    return ObjectListModel::data(index, role);
}

QHash<int, QByteArray> UserCalibrationGraphListModel::roleNames() const
{
    return {{ItemRole, "item"}, {NameRole, "name"}};
}

#include "moc_UserCalibrationGraph.cpp"
