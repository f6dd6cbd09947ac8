// Mode "openfiles": the sample opened a second time through File > Open is refused, a copy
// opened in a second tab (a click on each tab's label makes the ROI tool bar name that tab's
// recording), and the open-files popup of the file tool bar and of the main menu
// gone through: the pictures of both recordings, "Show Me", "Close" and "Close All Files";
// and a recording given up with Escape while it waits to be placed, or closed by its frame,
// leaves the list too; one closed from the active frame on the copy's right leaves the ROI
// tool bar naming the copy.
#include "HarnessHand.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "InterfaceServices.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "toolkit/ObjectListModel.h"
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace harness;

bool harness::openThroughMenu(QQuickWindow* window, const QString& path)
{
    QQuickItem* root = window->contentItem();
    if (!clickItem(window, findNamed(root, QStringLiteral("mainMenuButton"))))
        return false;
    QQuickItem* entry = nullptr;
    waitUntil([&] { return (entry = visibleItem(root, QStringLiteral("Open File..."))) != nullptr; }, 5000);
    settle(300);
    if (!clickItem(window, entry) || !waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000))
        return false;
    return typeIntoQuickFileDialog(window, path);
}

namespace {

ImageryViewModule* imageryViewIn(Frame* frame)
{
    Module* module = frame ? frame->selectedModule() : nullptr;
    return module && module->kind() == ModuleKind::IMAGERY_VIEW ? static_cast<ImageryViewModule*>(module) : nullptr;
}

// The popup with its two entries, opened by the item named `opener` (after the main menu
// when `throughMenu`); null when it does not show them.
QQuickItem* shownOpenFiles(QQuickWindow* window, const QString& opener, bool throughMenu, int entries)
{
    QQuickItem* root = window->contentItem();
    if (throughMenu)
        check(clickItem(window, findNamed(root, QStringLiteral("mainMenuButton"))), "the main menu opens");
    QQuickItem* button = nullptr;
    waitUntil([&] { return (button = findNamed(root, opener)) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, button), "\"" + opener + "\" is clicked");
    QQuickItem* list = nullptr;
    const bool shown = waitUntil([&] {
        list = findNamed(root, QStringLiteral("openFilesList"));
        return list && findNamed(list, QStringLiteral("openFilesEntry%1").arg(entries - 1));
    }, 5000);
    check(shown, QString("the open-files popup lists %1 recordings").arg(entries));
    settle(300);
    return shown ? list : nullptr;
}

// The preview's painted picture in the screenshot holds the program's own rendering of the
// file, fitted: many colours, none of them the placeholder's, and the same mean colour.
void checkPreviewPixels(const QImage& shot, QQuickItem* preview, const QString& url)
{
    const QRectF box = sceneRect(preview);
    const QSizeF painted(preview->property("paintedWidth").toReal(), preview->property("paintedHeight").toReal());
    const QRect rect = QRectF(box.center() - QPointF(painted.width() / 2, painted.height() / 2), painted)
                           .toAlignedRect()
                           .adjusted(1, 1, -1, -1);
    const QImage reference = OstrixModel::generateFilePreview(url).convertToFormat(QImage::Format_RGB888);
    check(!reference.isNull() && rect.width() > 20 && rect.height() > 20,
        QString("the picture of %1 is painted (%2 x %3)").arg(url).arg(rect.width()).arg(rect.height()));
    if (reference.isNull() || rect.width() <= 20)
        return;
    const QImage shown = shot.copy(rect).convertToFormat(QImage::Format_RGB888);
    const QImage expected = reference.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QSet<QRgb> colours;
    double meanShown[3] = {0, 0, 0};
    double meanExpected[3] = {0, 0, 0};
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            colours.insert(a.rgb());
            meanShown[0] += a.red(), meanShown[1] += a.green(), meanShown[2] += a.blue();
            meanExpected[0] += b.red(), meanExpected[1] += b.green(), meanExpected[2] += b.blue();
        }
    }
    const double n = double(shown.width()) * shown.height();
    double worst = 0;
    for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(meanShown[c] - meanExpected[c]) / n);
    check(colours.size() > 40, QString("the picture is not blank: %1 colours").arg(colours.size()));
    check(worst < 10, QString("it is the recording's frame: mean colours differ by %1").arg(worst));
}

void clickIn(QQuickWindow* window, QQuickItem* list, int entry, const QString& button)
{
    QQuickItem* row = findNamed(list, QStringLiteral("openFilesEntry%1").arg(entry));
    check(clickItem(window, row ? findNamed(row, button) : nullptr),
        QString("\"%1\" of entry %2 is clicked").arg(button).arg(entry));
}

// Watches the button of tab `tabIndex` from a click on through the signals of its
// background and of the background's colour animation, not by sampling them on a clock: a
// starved event loop may draw no frame in half a second, yet the animation still starts,
// writes its first colour (the accent blue) at once and ends at the header's colour, and
// each colour it writes is signalled. How many colours between a busy machine draws is its
// own. Made without moc, it takes the signals as QSignalSpy does, by its metacall.
class CTabFade : public QObject {
public:
    CTabFade(QQuickWindow* window, int tabIndex) : m_window(window)
    {
        QQuickItem* button = findNamed(window->contentItem(), QStringLiteral("tabButton%1").arg(tabIndex));
        m_background = button ? button->property("background").value<QQuickItem*>() : nullptr;
        const QList<QObject*> children = m_background ? m_background->findChildren<QObject*>() : QList<QObject*>();
        for (QObject* child : children) {
            if (child->inherits("QQuickColorAnimation"))
                m_animation = child;
        }
        listen(m_background, "colorChanged()", COLOUR);
        listen(m_animation, "runningChanged(bool)", RUNNING);
        listen(m_animation, "finished()", FINISHED);
    }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        if (id == COLOUR)
            m_colours.append(colour());
        else if (id == RUNNING)
            m_running.append(*static_cast<bool*>(args[1]));
        else if (id == FINISHED)
            m_finished = true;
        return -1;
    }

    void check(int tabIndex)
    {
        const QColor blue(m_window->property("vyraAccentBlue").value<QColor>());
        const bool configured = m_animation && m_animation->property("from").value<QColor>() == blue
            && m_animation->property("to").value<QColor>() == header()
            && m_animation->property("duration").toInt() == 500;
        const bool ended = waitUntil([&] {
            return m_finished && !m_colours.isEmpty() && m_colours.last() == header() && colour() == header();
        }, 5000);
        int between = 0;
        for (const QColor& c : std::as_const(m_colours))
            between += c != blue && c != header() ? 1 : 0;
        const bool ran = m_running == QList<bool>{true, false} && m_finished;
        harness::check(configured && ran && ended && m_colours.contains(blue),
            QString("tab %1's button fades from the accent blue to %2 in 500 ms: its animation %3, the button "
                    "showed %4 colours, %5the blue, %6 between, the last %7")
                .arg(tabIndex).arg(header().name()).arg(ran ? "ran to its end" : "did not run to its end")
                .arg(m_colours.size()).arg(m_colours.contains(blue) ? "" : "not ").arg(between)
                .arg(m_colours.isEmpty() ? QStringLiteral("none") : m_colours.last().name()));
    }

private:
    enum { COLOUR, RUNNING, FINISHED };

    void listen(QObject* sender, const char* signal, int slot)
    {
        const int index = sender ? sender->metaObject()->indexOfSignal(signal) : -1;
        if (index >= 0)
            QMetaObject::connect(sender, index, this, QObject::staticMetaObject.methodCount() + slot, Qt::DirectConnection);
    }
    QColor colour() const { return m_background ? m_background->property("color").value<QColor>() : QColor(); }
    QColor header() const { return m_window->property("tabAndFrameHeaderBackgroundColor").value<QColor>(); }

    QQuickWindow* m_window = nullptr;
    QObject* m_animation = nullptr;
    QQuickItem* m_background = nullptr;
    QList<QColor> m_colours;
    QList<bool> m_running;
    bool m_finished = false;
};

// "Show Me" of `entry` shows `document`'s view: its tab selected, its frame highlighted
// and showing it.
void checkShowMe(QQuickWindow* window, Backend* backend, int entry, DocumentModel* document, int tabIndex)
{
    QQuickItem* list = shownOpenFiles(window, QStringLiteral("openFilesButton"), false, 2);
    if (!list)
        return;
    const bool otherTab = backend->selectedTabIndex() != tabIndex;
    CTabFade fade(window, tabIndex);
    clickIn(window, list, entry, QStringLiteral("openFilesShowMe"));
    check(waitUntil([&] { return backend->selectedTabIndex() == tabIndex; }, 5000),
        QString("\"Show Me\" of entry %1 selects tab %2 (%3)").arg(entry).arg(tabIndex).arg(backend->selectedTabIndex()));
    Tab* tab = backend->tabAt(tabIndex);
    Frame* frame = tab ? tab->frameAt(tab->frameIndexToHighlight()) : nullptr;
    ImageryViewModule* view = imageryViewIn(frame);
    check(frame && frame->highlightFrame() && view && view->documentModel() == document,
        "its highlighted frame shows the recording's imagery view");
    if (otherTab)
        fade.check(tabIndex);
    settle(600);
}

// A recording placed on the right of the copy, its frame made active with a click, then
// closed with that frame's Close: the tool bar, which named it, names the copy on the left
// (the tab's first view, the active frame now being empty), not the sample of the other tab.
void checkCloseBesideCopy(QQuickWindow* window, Backend* backend, const QString& path, const QString& sample,
    DocumentModel* copy)
{
    QQuickItem* root = window->contentItem();
    ObjectListModel* documents = backend->ostrixModel()->documents();
    QQuickItem* shownSource = findNamed(root, QStringLiteral("shownSourceName"));
    const auto shownSourceText = [&] { return shownSource ? shownSource->property("text").toString() : QString(); };
    QFile::copy(sample, path);
    check(openThroughMenu(window, path) && waitUntil([&] { return backend->newModuleFramingInProgress(); }, 10000),
        "a recording waits to be placed beside the copy");
    auto* view = qobject_cast<ImageryViewModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* shown = placeOfferedModuleOnRight(window, backend, view);
    DocumentModel* placed = view ? view->documentModel() : nullptr;
    check(shown && placed && waitUntil([&] { return placed->filePlayer()->opened() && loadedView(view); }, 20000),
        "it opens on the right of the copy");
    Frame* right = view ? view->frame() : nullptr;
    if (!shown || !placed || !right)
        return;
    hand::click(window, sceneRect(shown).center());
    check(waitUntil([&] { return right->isActive() && shownSourceText() == placed->name(); }, 5000),
        QString("a click in it makes its frame active and the tool bar names it, not \"%1\"").arg(shownSourceText()));
    const QString copyName = copy->name();
    check(clickItem(window, closeButtonOf(window, view)), "its frame's Close is clicked");
    QQuickItem* dontSave = nullptr;
    waitUntil([&] { return documents->size() == 2 || (dontSave = visibleItem(root, "dontSaveButton")); }, 5000);
    if (dontSave)
        check(clickItem(window, dontSave), "\"Don't Save\" answers the frame's question");
    check(waitUntil([&] { return documents->size() == 2; }, 10000), "the recording closes");
    check(right->moduleCount() == 0 && right->isActive() && backend->selectedTabIndex() == 1,
        "its frame stays, empty and active, on the copy's tab");
    check(waitUntil([&] { return shownSourceText() == copyName; }, 5000),
        QString("the ROI tool bar names the copy its tab shows, not \"%1\"").arg(shownSourceText()));
}

} // namespace

namespace harness {

void driveOpenFiles(QQuickWindow* window, Backend* backend, const QString& sample, const QString& home, const QString& folder)
{
    DocumentModel* first = openedSample(window, backend);
    ObjectListModel* overview = backend->openFilesOverviewListModel();
    ObjectListModel* documents = backend->ostrixModel()->documents();
    QQuickItem* root = window->contentItem();
    QQuickItem* button = findNamed(root, QStringLiteral("openFilesButton"));
    QQuickItem* count = findNamed(root, QStringLiteral("openFilesCount"));
    const QString copy = home + QStringLiteral("/second-sample.fts");
    if (!first || !button || !count || !QFile::copy(sample, copy)) {
        check(false, "the sample opens beside the open-files button and can be copied");
        QCoreApplication::quit();
        return;
    }
    check(overview->size() == 1 && count->property("text").toString() == "1" && button->isEnabled(),
        "the sample is the open-files overview's entry, counted on its enabled button");

    // The same file again: refused with the message, nothing opened.
    check(openThroughMenu(window, sample), "the sample's path is typed into the open dialog again");
    QObject* message = window->findChild<QObject*>(QStringLiteral("genericMessageDialog"));
    check(message && waitUntil([&] { return message->property("opened").toBool(); }, 5000)
            && message->property("text").toString() == "This file is already open.",
        "the program says \"This file is already open.\"");
    window->grabWindow().save(folder + "/open_files_already_open.png");
    check(documents->size() == 1 && overview->size() == 1, "and opens nothing: one document in the registry");
    auto* footer = message ? qobject_cast<QQuickItem*>(message->property("footer").value<QObject*>()) : nullptr;
    check(clickItem(window, footer ? visibleItem(footer, QStringLiteral("OK")) : nullptr), "the message's OK is clicked");
    check(message && waitUntil([&] { return !message->property("visible").toBool(); }, 5000), "the message goes");

    // A copy in a second tab.
    check(clickItem(window, findNamed(root, QStringLiteral("addTabButton"))), "\"Add Tab\" is clicked");
    check(waitUntil([&] { return backend->numberOfTabsOpen() == 2 && backend->selectedTabIndex() == 1; }, 5000),
        "a second tab is open and selected");
    check(openThroughMenu(window, copy), "the copy's path is typed into the open dialog");
    QQuickItem* place = nullptr;
    check(waitUntil([&] { return (place = visibleItem(root, "Place In This Frame")) != nullptr; }, 10000),
        "the copy waits to be placed");
    clickItem(window, place);
    DocumentModel* second = nullptr;
    check(waitUntil([&] {
        ImageryViewModule* view = imageryViewIn(backend->tabAt(1)->frameAt(0));
        second = view ? view->documentModel() : nullptr;
        return second && second->filePlayer()->opened() && loadedView(view);
    }, 20000), "the copy opens in the second tab");
    // Without a click in it: the view just shown is the one the tool bar acts on.
    QQuickItem* shownSource = findNamed(root, QStringLiteral("shownSourceName"));
    const auto shownSourceText = [&] { return shownSource ? shownSource->property("text").toString() : QString(); };
    check(second && waitUntil([&] { return shownSourceText() == second->name(); }, 5000),
        QString("the ROI tool bar names the copy just opened, not \"%1\"").arg(shownSourceText()));
    // A tab chosen by its label: the tool bar names the recording it shows, with no click in it.
    const std::pair<int, DocumentModel*> tabs[] = {{0, first}, {1, second}};
    for (const auto& row : tabs) {
        const int tabIndex = row.first;
        DocumentModel* const document = row.second;
        QQuickItem* tab = findNamed(root, QStringLiteral("tabButton%1").arg(tabIndex));
        check(clickItem(window, tab ? findNamed(tab, QStringLiteral("tabTitle")) : nullptr)
                && waitUntil([&] { return backend->selectedTabIndex() == tabIndex; }, 5000),
            QString("tab %1's label is clicked and selects it").arg(tabIndex));
        check(document && waitUntil([&] { return shownSourceText() == document->name(); }, 5000),
            QString("the ROI tool bar names tab %1's %2, not \"%3\"").arg(tabIndex)
                .arg(document ? document->name() : QString(), shownSourceText()));
    }
    check(documents->size() == 2 && overview->size() == 2 && count->property("text").toString() == "2",
        "two recordings are open and counted");
    const QString urls[] = {QUrl::fromLocalFile(sample).toString(), QUrl::fromLocalFile(copy).toString()};

    // The main menu's "Show Open Files": both entries with their pictures.
    QQuickItem* list = shownOpenFiles(window, QStringLiteral("showOpenFilesEntry"), true, 2);
    for (int e = 0; list && e < 2; ++e) {
        QQuickItem* row = findNamed(list, QStringLiteral("openFilesEntry%1").arg(e));
        QQuickItem* preview = row ? findNamed(row, QStringLiteral("openFilesPreview")) : nullptr;
        check(preview && waitUntil([&] { return preview->property("status").toInt() == 1; }, 20000),
            QString("the picture of entry %1 loads").arg(e));
        check(row && visibleItem(row, urls[e].section('/', -1)) != nullptr, "entry " + QString::number(e) + " names its file");
    }
    settle(500);
    const QImage shot = window->grabWindow();
    shot.save(folder + "/open_files_popup.png");
    for (int e = 0; list && e < 2; ++e) {
        QQuickItem* row = findNamed(list, QStringLiteral("openFilesEntry%1").arg(e));
        if (QQuickItem* preview = row ? findNamed(row, QStringLiteral("openFilesPreview")) : nullptr)
            checkPreviewPixels(shot, preview, urls[e]);
    }
    QTest::keyClick(window, Qt::Key_Escape);
    settle(400);

    // "Show Me" from the tool bar's button, each way.
    checkShowMe(window, backend, 0, first, 0);
    checkShowMe(window, backend, 1, second, 1);

    // Escape while a third opening waits for its frame gives it up, entry and all.
    const QString third = home + QStringLiteral("/third-sample.fts");
    QFile::copy(sample, third);
    check(openThroughMenu(window, third), "a third path is typed into the open dialog");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 10000) && overview->size() == 3,
        "the third recording waits to be placed, listed");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return documents->size() == 2 && overview->size() == 2; }, 5000)
            && !backend->newModuleFramingInProgress(),
        "Escape closes it and its entry goes");

    // The same recording placed beside the copy, then closed with its frame's own button.
    check(openThroughMenu(window, third), "the third path is typed into the open dialog again");
    check(waitUntil([&] { return (place = visibleItem(root, "Place In This Frame")) != nullptr; }, 10000),
        "the third recording waits to be placed");
    clickItem(window, place);
    ImageryViewModule* thirdView = nullptr;
    check(waitUntil([&] {
        thirdView = imageryViewIn(backend->tabAt(1)->frameAt(0));
        return thirdView && thirdView->documentModel() != second && loadedView(thirdView)
            && thirdView->documentModel()->filePlayer()->opened();
    }, 20000) && overview->size() == 3, "it opens in the copy's frame, listed");
    check(clickItem(window, findNamed(root, QStringLiteral("closeModuleButton"))), "its frame's Close is clicked");
    // The frame may first ask whether to store the recording's settings.
    QQuickItem* dontSave = nullptr;
    waitUntil([&] { return documents->size() == 2 || (dontSave = visibleItem(root, "dontSaveButton")); }, 5000);
    if (dontSave)
        check(clickItem(window, dontSave), "\"Don't Save\" answers the frame's question");
    check(waitUntil([&] { return documents->size() == 2 && overview->size() == 2; }, 10000),
        "the frame's Close takes its entry too");
    settle(300);
    checkCloseBesideCopy(window, backend, home + QStringLiteral("/fourth-sample.fts"), sample, second);

    // "Close" of the sample, then "Close All Files".
    list = shownOpenFiles(window, QStringLiteral("openFilesButton"), false, 2);
    if (list)
        clickIn(window, list, 0, QStringLiteral("openFilesClose"));
    check(waitUntil([&] { return documents->size() == 1 && overview->size() == 1; }, 5000),
        "\"Close\" leaves one document and one entry");
    check(documents->size() == 1 && documents->at(0) == second, "the copy is the one left");
    check(imageryViewIn(backend->tabAt(0)->frameAt(0)) == nullptr, "the sample's imagery view is gone");
    settle(300);
    list = shownOpenFiles(window, QStringLiteral("openFilesButton"), false, 1);
    window->grabWindow().save(folder + "/open_files_one_left.png");
    check(clickItem(window, findNamed(root, QStringLiteral("closeAllFilesButton"))), "\"Close All Files\" is clicked");
    check(waitUntil([&] { return documents->size() == 0 && overview->size() == 0; }, 5000),
        "no document is left in the registry, nor an entry");
    check(imageryViewIn(backend->tabAt(1)->frameAt(0)) == nullptr, "the copy's imagery view is gone");
    check(waitUntil([&] { return !button->isEnabled() && count->property("text").toString() == "0"; }, 5000),
        "the open-files button counts none and is disabled");
    settle(300);
    window->grabWindow().save(folder + "/open_files_all_closed.png");
    QCoreApplication::quit();
}

} // namespace harness
