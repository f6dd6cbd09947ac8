/*
 * Owns one calibration and the list models that present it, and keeps them in step while pages
 * come and go. Position is the link: page i of the calibration, page model i, measurement i of a
 * row and NUC i belong together, so adding or removing a page has to touch each of these lists in
 * a fixed order. Creating a calibration drops the views first, resets the data, adds the pages and
 * then announces the result. NUC data and their loaded flags live in arrays indexed by preset,
 * changed through setters that signal the matching NUC model.
 */
#include "UserCalibrationModel.h"

#include "FovCalculatorModel.h"
#include "UserCalibrationBatchApplyModel.h"
#include "UserCalibrationNucModel.h"
#include "UserCalibrationGraph.h"
#include "UserCalibrationMeasurementModel.h"
#include "UserCalibrationPageModel.h"
#include "UserCalibrationReflectedRadianceModel.h"
#include "UserCalibrationRowModel.h"
#include "UserCalibrationTagListModel.h"
#include "SafTagsLookupListModel.h"
#include "document/DocumentModel.h"
#include "toolkit/ColorBlindSafePaletteModel.h"
#include "toolkit/DialogPaths.h"
#include "toolkit/InvokeEvent.h"
#include "zvk/File.h"

#include <QUrl>

#include <algorithm>

UserCalibrationModel::UserCalibrationModel(QObject* parent)
    : QObject(parent),
      m_rows(new ObjectListModel(true, this)),
      m_pages(new ObjectListModel(true, this)),
      m_additionalResponses(new ObjectListModel(true, this)),
      m_nucs(new ObjectListModel(true, this)),
      m_graphs(new UserCalibrationGraphListModel(this)),
      m_tags(new UserCalibrationTagListModel(m_cal.tags(), this, this)),
      m_safTagsLookup(new SafTagsLookupListModel(this)),
      m_modtranPalette(new ColorBlindSafePaletteModel(this)),
      m_responsesPalette(new ColorBlindSafePaletteModel(this)),
      m_defaultReflectedRadiance(new UserCalibrationReflectedRadianceModel(this, nullptr, this)),
      m_rois(new ObjectListModel(false, this))
{
    m_grabTimer.setInterval(1000);
    connect(&m_grabTimer, &QTimer::timeout, this, &UserCalibrationModel::timeoutGrabTimer);
    // The NUC models exist for every preset from the start, whatever the page count, because
    // setNucLoaded() and setNucAvailable() signal through them without a null check.
    for (int p = 0; p < kNumPresets; ++p)
        m_nucs->append(new UserCalibrationNucModel(this, p));
    connect(m_pages, &ObjectListModel::sizeChanged, this, &UserCalibrationModel::numPagesChanged);
    connect(m_tags, &UserCalibrationTagListModel::sizeChanged, this, &UserCalibrationModel::tagsChanged);
    // The common values are read from page 0, so a change in the page count can change them too.
    connect(m_pages, &ObjectListModel::sizeChanged, this, &UserCalibrationModel::commonTPFactValidChanged);
    connect(m_pages, &ObjectListModel::sizeChanged, this, &UserCalibrationModel::commonTPFactChanged);
    readDefaults();
    // Last: the calculator reads the ROI list as it starts.
    m_fovCalculator = new FovCalculatorModel(this);
    m_batchApply = new UserCalibrationBatchApplyModel(this);
}

UserCalibrationModel::~UserCalibrationModel()
{
    // A running batch task reads the calibration: it stops and ends before any member goes.
    delete m_batchApply;
    // The page models refer into the calibration, which goes before the QObject children:
    // they go first, and without telling anyone about the shrinking list.
    disconnect(m_pages, nullptr, this, nullptr);
    // The ROIs belong to the document.
    m_rois->detachAll();
    // The pointers are copied out first, since the list no longer holds them once it is detached.
    const QList<QObject*> pageModels = m_pages->toList<QObject>();
    m_pages->detachAll();
    qDeleteAll(pageModels);
}

QString UserCalibrationModel::filename() const
{
    // The later of the two separators wins. With neither present both searches give -1, the cut
    // lands at 0 and the whole string is returned.
    const qsizetype cut = std::max(m_url.lastIndexOf(QLatin1Char('/')), m_url.lastIndexOf(QLatin1Char('\\')));
    return m_url.mid(cut + 1);
}

QString UserCalibrationModel::fileTypeString() const
{
    switch (m_fileType) {
    case Cal:
        return tr("Calibration File");
    case CalPack:
        return tr("Calibration Pack File");
    case NucPack:
        return tr("NUC/Correction Pack File");
    case ImagerFile:
        return tr("Imagery File");
    }
    return tr("Unknown File");
}

void UserCalibrationModel::setNumPages(int count)
{
    count = std::clamp(count, 0, kNumPresets);
    // Pages are added and removed at the end, so the pages that stay keep their index.
    while (numPages() < count)
        addPage();
    while (numPages() > count)
        removePage(numPages() - 1);
}

bool UserCalibrationModel::commonTPFactValid() const
{
    // Page 0 speaks for them all, as the setter writes the same value to each page; without pages
    // the answer is false.
    const auto page = m_cal.page(0);
    return page && page->tpFactValid;
}

void UserCalibrationModel::setCommonTPFactValid(bool valid)
{
    for (size_t i = 0; i < m_cal.pageCount(); ++i)
        m_cal.page(i)->tpFactValid = valid;
    emit commonTPFactValidChanged();
}

double UserCalibrationModel::commonTPFact() const
{
    const auto page = m_cal.page(0);
    return page ? page->tpFact : 0.0;
}

void UserCalibrationModel::setCommonTPFact(double value)
{
    for (size_t i = 0; i < m_cal.pageCount(); ++i)
        m_cal.page(i)->tpFact = value;
    emit commonTPFactChanged();
}

bool UserCalibrationModel::nucLoaded(int preset) const
{
    return preset >= 0 && preset < kNumPresets && m_nucLoaded[preset];
}

bool UserCalibrationModel::nucAvailable(int preset) const
{
    return preset >= 0 && preset < kNumPresets && m_nucAvailable[preset];
}

void UserCalibrationModel::setDirty(bool dirty)
{
    if (m_dirty == dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged();
}

void UserCalibrationModel::setHasCal(bool hasCal)
{
    if (m_hasCal == hasCal)
        return;
    m_hasCal = hasCal;
    emit hasCalChanged();
}

void UserCalibrationModel::setUrl(const QString& url)
{
    // Signals even for an unchanged value, unlike setDirty() and setHasCal().
    m_url = url;
    emit urlChanged();
}

void UserCalibrationModel::setFileType(FILE_TYPE type)
{
    m_fileType = type;
    emit fileTypeChanged();
}

void UserCalibrationModel::setNucLoaded(int preset, bool loaded)
{
    // The data are released before the flag is compared, so this also empties a slot whose flag is
    // already false. The preset must be in range: the arrays are indexed unchecked.
    if (!loaded)
        m_nuc[preset].Destroy();
    if (m_nucLoaded[preset] == loaded)
        return;
    m_nucLoaded[preset] = loaded;
    emit nucAt(preset)->loadedChanged();
}

void UserCalibrationModel::setNucAvailable(int preset, bool available)
{
    if (m_nucAvailable[preset] == available)
        return;
    m_nucAvailable[preset] = available;
    emit nucAt(preset)->availableChanged();
}

UserCalibrationPageModel* UserCalibrationModel::pageModel(int index) const
{
    return static_cast<UserCalibrationPageModel*>(m_pages->at(index));
}

UserCalibrationNucModel* UserCalibrationModel::nucAt(int preset) const
{
    if (preset < 0 || preset >= kNumPresets)
        return nullptr;
    return static_cast<UserCalibrationNucModel*>(m_nucs->at(preset));
}

void UserCalibrationModel::emptyRowMeasurements()
{
    for (UserCalibrationRowModel* row : m_rows->toList<UserCalibrationRowModel>())
        row->measurements()->removeAll();
}

void UserCalibrationModel::updateAllPoints()
{
    for (int i = 0; i < numPages(); ++i)
        UpdatePoints(pageModel(i));
}

void UserCalibrationModel::dropCalibrationViews()
{
    // Rows lose their measurements and the page models go while the calibration they refer into is
    // still unchanged; callers reset it only afterwards.
    emptyRowMeasurements();
    m_rows->removeAll();
    m_pages->removeAll();
    m_additionalResponses->removeAll();
    m_graphs->removeAll();
}

void UserCalibrationModel::preCreateOrLoad()
{
    dropCalibrationViews();
}

void UserCalibrationModel::postCreateOrLoad()
{
    // Index 1 stands for a response read from a file, 0 for any other type.
    m_specRespMethodIndex = spectralResponseType() == File ? 1 : 0;
    m_tags->reset();
    emit updateGraph(kResponseGraphs, -1);
    emitCalibrationWideChanged();
}

void UserCalibrationModel::createPages()
{
    // Builds models for pages the calibration already has, whereas addPage() creates the page and
    // its model together.
    m_pages->removeAll();
    for (size_t i = 0; i < m_cal.pageCount(); ++i)
        m_pages->append(new UserCalibrationPageModel(m_cal.page(i), this));
}

void UserCalibrationModel::create(int count)
{
    // A negative count asks for the default of four pages; zero is valid and is what clear() uses.
    if (count < 0)
        count = 4;
    count = std::min(count, kNumPresets);
    preCreateOrLoad();
    m_cal.DefaultCal();
    // The reset keeps the old curves: rebuild the response from the reset band.
    const double start = m_cal.tophatStart;
    const double end = m_cal.tophatEnd;
    const double increment = m_cal.tophatIncrement;
    m_cal.SetSpectralResponseTophat(start, end, increment);
    for (int i = 0; i < count; ++i)
        addPage();
    postCreateOrLoad();
    setUrl(QString());
    // addPage() marks the calibration dirty, so the flag is reset only after the pages are in.
    setDirty(false);
    setHasCal(true);
    // Sets every preset explicitly, because addPage() leaves availability alone while the previous
    // file type is still an imagery file. With a count of 4, presets 0 to 3 become available and
    // the others do not.
    for (int p = 0; p < kNumPresets; ++p) {
        setNucLoaded(p, false);
        setNucAvailable(p, p < count);
    }
    setFileType(Cal);
}

UserCalibrationGraph* UserCalibrationModel::createGraph()
{
    auto* graph = new UserCalibrationGraph();
    // The number is one past the current list size, so the third graph is called "Graph 3". The
    // graph has no parent and is not in the list yet; the caller appends it.
    graph->setName(QStringLiteral("Graph %1").arg(m_graphs->size() + 1));
    graph->setCal(this);
    return graph;
}

void UserCalibrationModel::CheckAutoGraphs()
{
    for (int i = 0; i < numPages(); ++i) {
        UserCalibrationPageModel* page = pageModel(i);
        // A page gets its graph once, when it has at least as many enabled points as its fit has
        // coefficients: with three coefficients, the third enabled point triggers it. The flag
        // sits on the page model, so a graph the user closes does not come back with the next
        // edit.
        if (page->autoGraphsCreated() ||
            page->page()->enabledPointCount() < static_cast<size_t>(page->numCoeffs()))
            continue;
        UserCalibrationGraph* graph = createGraph();
        graph->setFilterPage(i);
        graph->setName(QStringLiteral("Cal Curve PS%1").arg(i));
        graph->addItemByTypeAndIndex(UserCalibrationGraphItem::TYPE_COUNTS_VS_RADIANCE, i);
        graph->addItemByTypeAndIndex(UserCalibrationGraphItem::TYPE_COUNTS_VS_RADIANCE_FIT, i);
        // Appended only when filter, name and both curves are set, so the list receives a finished
        // graph.
        m_graphs->append(graph);
        page->setAutoGraphsCreated(true);
    }
}

void UserCalibrationModel::clear()
{
    create(0);
    // create() ends by reporting a calibration as present, so this has to follow it.
    setHasCal(false);
    setDirty(false);
}

void UserCalibrationModel::addPage()
{
    if (numPages() >= kNumPresets)
        return;
    // The rows grow first, while numPages() does not yet count the new page, hence the + 1.
    // Whoever reacts to the longer page list then finds a measurement for the new page in each
    // row.
    for (UserCalibrationRowModel* row : m_rows->toList<UserCalibrationRowModel>())
        row->resizeMeasurements(numPages() + 1);
    m_pages->append(new UserCalibrationPageModel(m_cal.AddPage(), this));
    setDirty(true);
    // For an imagery file, availability does not follow the page count, so it is left as it is.
    if (m_fileType != ImagerFile)
        setNucAvailable(numPages() - 1, true);
}

void UserCalibrationModel::removePage(int index)
{
    if (index < 0 || index >= numPages())
        return;
    // Measurement i is page i: the page's measurements go with it and the later ones move down.
    for (UserCalibrationRowModel* row : m_rows->toList<UserCalibrationRowModel>())
        row->removeMeasurementOfPage(index);
    // The model goes before the page it refers to.
    m_pages->removeAt(index);
    m_cal.RemovePageAt(static_cast<size_t>(index));
    const int count = numPages();
    // The later pages have moved down by one; their index is announced once both lists have
    // shrunk.
    for (int k = index; k < count; ++k)
        emit pageModel(k)->indexChanged();
    // The NUCs move down with their pages. Removing page 1 of 4 leaves a count of 3: slots 1 and 2
    // take over from 2 and 3, and the loop below empties slot 3 onwards. Data move before the
    // flag, and a source that was not loaded leaves its new slot emptied by setNucLoaded().
    for (int k = index; k < count; ++k) {
        m_nuc[k] = std::move(m_nuc[k + 1]);
        setNucLoaded(k, m_nucLoaded[k + 1]);
    }
    for (int k = count; k < kNumPresets; ++k) {
        setNucLoaded(k, false);
        if (m_fileType != ImagerFile)
            setNucAvailable(k, false);
    }
    setDirty(true);
}

bool UserCalibrationModel::loadNuc(int preset, const QString& url)
{
    if (!nucAvailable(preset))
        return false;
    // Loading goes into a local object, so a file that fails to load leaves the preset's present
    // NUC untouched.
    zvk::CNucFile loaded;
    if (!loaded.Load(zvk::fileSystem(), localPath(url)))
        return false;
    // The data are in place before the flag changes, so a listener to the signal can already use
    // them.
    m_nuc[preset] = std::move(loaded);
    setNucLoaded(preset, true);
    setDirty(true);
    return true;
}

bool UserCalibrationModel::saveNucAs(int preset, const QString& url)
{
    // nucLoaded() also rejects a preset out of range, which guards the array access after it.
    return nucLoaded(preset) && m_nuc[preset].Save(zvk::fileSystem(), localPath(url));
}

void UserCalibrationModel::unloadNuc(int preset)
{
    // The range is checked here because setNucLoaded() does not check it.
    if (preset < 0 || preset >= kNumPresets)
        return;
    setNucLoaded(preset, false);
    setDirty(true);
}

bool UserCalibrationModel::convert(bool markDirty)
{
    if (!canConvertToPack())
        return false;
    setFileType(CalPack);
    // The pack starts without a file name, as the old one belongs to the file it was converted
    // from.
    if (!m_url.isEmpty())
        setUrl(QString());
    // Without markDirty the flag stays as it was; it is not cleared.
    if (markDirty)
        setDirty(true);
    return true;
}

bool UserCalibrationModel::convertToPack()
{
    return convert(true);
}

bool UserCalibrationModel::convertToPackNoDirty()
{
    return convert(false);
}

QStringList UserCalibrationModel::readRangesFromCal(const zvk::CKeloFile& cal)
{
    QStringList summaries;
    for (size_t i = 0; i < cal.pageCount(); ++i) {
        const auto page = cal.page(i);
        // Only enabled points count. None gives "Empty" and one "Almost Empty"; from two on the
        // page's temperature range is shown with one decimal, such as "Preset 0: 20.0 - 80.0".
        const size_t enabled = page->enabledPointCount();
        const int preset = static_cast<int>(i);
        if (enabled == 0)
            summaries.append(tr("Preset %1: Empty").arg(preset));
        else if (enabled == 1)
            summaries.append(tr("Preset %1: Almost Empty").arg(preset));
        else
            summaries.append(tr("Preset %1: %2 - %3")
                                 .arg(preset)
                                 .arg(page->minTemperature, 0, 'f', 1)
                                 .arg(page->maxTemperature, 0, 'f', 1));
    }
    return summaries;
}

QStringList UserCalibrationModel::readRangesFromCalFile(const QString& url) const
{
    // Reads into a temporary calibration, so the open one is not disturbed. A file that fails to
    // load gives an empty list.
    zvk::CKeloFile cal;
    if (!cal.Load(zvk::fileSystem(), localPath(url), 0))
        return {};
    return readRangesFromCal(cal);
}

QStringList UserCalibrationModel::readRangesFromCurrentCal() const
{
    return readRangesFromCal(m_cal);
}

std::string UserCalibrationModel::localPath(const QString& url)
{
    const QString path = dialogpaths::localPath(url);
    // toStdString() encodes the path as UTF-8.
    return path.toStdString();
}

bool UserCalibrationModel::event(QEvent* event)
{
    // Invoke events are tried first; whatever the dispatcher does not take goes on to QObject,
    // which needs it for its own work such as deferred deletion and queued calls.
    return dispatchInvokeEvent(event) || QObject::event(event);
}

#include "moc_UserCalibrationModel.cpp"
