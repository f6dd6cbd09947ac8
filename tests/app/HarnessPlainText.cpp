// Mode "plaintext": the sample, copied to a file named with "&", "<i>", "&amp;" and quotes, paused
// on its first frame. A rectangle is drawn and renamed through ROI Properties to a name that looks
// like markup, typed key by key; a statistics module of it is placed through the ROI chooser, the
// functions module beside it, a function named with markup is added through its dialog from the
// variables tree, the tab and the image's module are renamed with markup through their dialogs,
// and an isotherm named with markup is added through the isotherm popup. Every place that shows
// one of these names (the ROI tool bar's title and list, the chooser, the statistics row, the
// variables tree, the functions list, the module header, the tab, the open-files popup, the
// isotherm box and its list's rows) holds the whole string and lays it out as plain text: a Text
// left in AutoText holds the string too, but paints what looks like a tag as markup.
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "modules/ImageryViewModule.h"
#include "toolkit/ObjectListModel.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocument>

using namespace harness;

namespace {

constexpr int kWait = 15000;

// The user's names, each with a tag Qt knows, an ampersand and quotes.
const QString kRoiName = QStringLiteral("L\"6\" & <b>");
const QString kFunctionName = QStringLiteral("<u>f</u> & \"g\"");
const QString kTabTitle = QStringLiteral("Tab <b>1</b> & \"x\"");
const QString kModuleName = QStringLiteral("View <s>2</s> & \"y\"");
const QString kIsothermName = QStringLiteral("Iso <i>\"3\"</i> &");

// The text item that lays out `expected`: `item` itself when it is one, else the one below it
// holding the string (inside a control's content, as in Basic's icon label).
QQuickItem* textItem(QQuickItem* item, const QString& expected)
{
    if (!item || item->property("textFormat").isValid())
        return item;
    return findItem(item, [&](QQuickItem* inner) {
        return inner->property("textFormat").isValid() && inner->property("text").toString() == expected;
    });
}

// True when the text item shows `expected` whole and as plain text: its format is plain, or
// automatic on a string that Qt does not take for markup.
bool shownPlain(const QQuickItem* item, const QString& expected)
{
    if (!item || !item->property("textFormat").isValid())
        return false;
    const QString text = item->property("text").toString();
    const int format = item->property("textFormat").toInt();
    const bool plain = format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text));
    return text == expected && plain;
}

void checkShownPlain(QQuickItem* shown, const QString& expected, const QString& where)
{
    const QQuickItem* item = textItem(shown, expected);
    const QString text = item ? item->property("text").toString() : QStringLiteral("(nothing shown)");
    const int format = item ? item->property("textFormat").toInt() : -1;
    check(shownPlain(item, expected),
        QStringLiteral("%1 shows %2 as plain text (text %3, format %4)").arg(where, expected, text, QString::number(format)));
}

// The visible item below `root` named `name` that shows `text`.
QQuickItem* namedShowing(QQuickItem* root, const QString& name, const QString& text)
{
    return findItem(root, [&](QQuickItem* item) {
        return item->objectName() == name && item->property("text").toString() == text;
    });
}

QQuickItem* waitForNamed(QQuickItem* root, const QString& name, const QString& text = QString())
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = text.isNull() ? findNamed(root, name) : namedShowing(root, name, text)); }, kWait);
    return item;
}

// Selects the focused field's text with Ctrl+A and types `text` over it, key by key.
void typeOver(QQuickWindow* window, const QString& text)
{
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Renames the ROI through the tool bar's ROI Properties, typing into its Name field.
bool renameThroughProperties(QQuickWindow* window, RoiModel* roi, const QString& name)
{
    QQuickItem* root = windowRoot(window);
    if (!clickItem(window, findNamed(window->contentItem(), QStringLiteral("propertiesButton"))))
        return false;
    QQuickItem* field = waitForNamed(root, QStringLiteral("nameField"));
    if (!clickItem(window, field))
        return false;
    typeOver(window, name);
    check(field->property("text").toString() == name, "the Name field holds the typed " + name);
    if (!clickItem(window, waitForNamed(root, QStringLiteral("saveButton"))))
        return false;
    // Until it has faded out, the modal dialog takes the clicks meant for the window.
    auto* dialog = window->findChild<QObject*>(QStringLiteral("editRoiPropertiesDialog"));
    return waitUntil([&] { return roi->name() == name && dialog && !dialog->property("visible").toBool(); }, kWait);
}

// Opens "Table-based Modules" and clicks its entry `action`: the opened popup's root.
bool clickTableAction(QQuickWindow* window, QQuickItem* moduleView, const QString& action)
{
    if (!clickItem(window, findNamed(moduleView, QStringLiteral("tableModulesButton"))))
        return false;
    QQuickItem* entry = waitForNamed(window->contentItem(), action);
    return clickItem(window, entry ? entry->property("button").value<QQuickItem*>() : nullptr);
}

// The module the back end now offers, placed beside the image, or in the frame of `neighbour`
// when given: the module, or null.
Module* placeOffered(QQuickWindow* window, Backend* backend, Module* neighbour = nullptr)
{
    if (!waitUntil([&] { return backend->newModuleFramingInProgress(); }, kWait))
        return nullptr;
    Module* offered = backend->newModuleWaitingToBeFramedByUser();
    if (!neighbour)
        return placeOfferedModuleOnRight(window, backend, offered) ? offered : nullptr;
    QQuickItem* frame = findItem(window->contentItem(), [&](QQuickItem* item) {
        return item->property("frameModel").value<QObject*>() == neighbour->frame();
    });
    QQuickItem* place = nullptr;
    waitUntil([&] { return frame && (place = findByProperty(frame, "text", QStringLiteral("Place In This Frame"))); }, kWait);
    settle(300);
    check(clickItem(window, place), "the module is placed beside " + neighbour->name());
    QQuickItem* view = nullptr;
    waitUntil([&] { return offered && offered->qmlLoaderDone() && (view = offered->view()) && view->isVisible(); }, kWait);
    return view ? offered : nullptr;
}

// A statistics module of the ROI, chosen by its name in the ROI chooser: the module.
Module* checkStatistics(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, int roiIndex)
{
    check(clickTableAction(window, moduleView, QStringLiteral("statisticsModuleAction")),
        "\"Statistics Module\" is clicked");
    QQuickItem* choice = waitForNamed(window->contentItem(), QStringLiteral("roiChoice%1").arg(roiIndex));
    checkShownPlain(choice ? choice->property("contentItem").value<QQuickItem*>() : nullptr, kRoiName,
        "the ROI chooser");
    check(clickItem(window, choice), "the ROI is chosen");
    Module* stats = placeOffered(window, backend);
    check(stats != nullptr, "the statistics module is shown");
    QQuickItem* row = nullptr;
    waitUntil([&] { return stats && (row = findByProperty(stats->view(), "text", kRoiName)); }, kWait);
    checkShownPlain(row, kRoiName, "the statistics row");
    return stats;
}

// Clicks the variables tree's row reading `name` (a group opens, a leaf inserts its chip).
bool clickNode(QQuickWindow* window, QQuickItem* tree, const QString& name)
{
    return clickItem(window, waitForNamed(tree, QStringLiteral("variableName"), name));
}

// A function named with markup, added through the functions module's dialog with the ROI's
// mean from the variables tree, whose ROI row shows the ROI's name.
void checkFunctions(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, DocumentModel* document,
    Module* neighbour)
{
    check(clickTableAction(window, moduleView, QStringLiteral("measurementFunctionsModuleAction")),
        "\"Measurement Functions Module\" is clicked");
    Module* functions = neighbour ? placeOffered(window, backend, neighbour) : nullptr;
    QQuickItem* view = functions ? functions->view() : nullptr;
    check(view && clickItem(window, waitForNamed(view, QStringLiteral("addFirstFunctionButton"))),
        "\"Add a Function\" opens the dialog");
    auto* dialog = view ? view->property("functionDialog").value<QObject*>() : nullptr;
    if (!dialog || !waitUntil([&] { return dialog->property("opened").toBool(); }, kWait)) {
        check(false, "the function dialog opens");
        return;
    }
    QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
    check(clickItem(window, findNamed(content, QStringLiteral("nameField"))), "the function's Name field is clicked");
    typeOver(window, kFunctionName);
    QQuickItem* tree = findNamed(content, QStringLiteral("variablesTree"));
    checkShownPlain(waitForNamed(tree, QStringLiteral("variableName"), document->moduleName()), document->moduleName(),
        "the variables tree's document");
    check(clickNode(window, tree, document->moduleName()) && clickNode(window, tree, QStringLiteral("Region of Interest")),
        "the document's ROIs are opened in the tree");
    checkShownPlain(waitForNamed(tree, QStringLiteral("variableName"), kRoiName), kRoiName, "the variables tree");
    check(clickNode(window, tree, kRoiName) && clickNode(window, tree, QStringLiteral("Mean")),
        "the ROI's mean is inserted from the tree");
    check(clickItem(window, findNamed(content, QStringLiteral("validateButton"))), "Validate is pressed");
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(window, findNamed(footer, QStringLiteral("confirmFunctionButton"))), "Add is pressed");
    check(waitUntil([&] { return !dialog->property("opened").toBool(); }, kWait), "the function dialog closes");
    checkShownPlain(waitForNamed(view, QStringLiteral("functionName"), kFunctionName), kFunctionName,
        "the functions module's list");
}

void checkTabAndModule(QQuickWindow* window, Backend* backend, Module* imageModule)
{
    QQuickItem* root = window->contentItem();
    QQuickItem* tab = findNamed(root, QStringLiteral("tabButton0"));
    check(clickItem(window, tab ? findNamed(tab, QStringLiteral("editTabTitleButton")) : nullptr)
            && renameInDialog(window, kTabTitle) && backend->selectedTabTitle() == kTabTitle,
        "the tab is renamed through Edit Tab Title");
    checkShownPlain(tab ? findNamed(tab, QStringLiteral("tabTitle")) : nullptr, kTabTitle, "the tab bar");

    // The image's frame is the one whose header names its module.
    QQuickItem* header = findItem(root, [&](QQuickItem* item) {
        return item->objectName() == QLatin1String("moduleTabName") && item->property("text") == imageModule->name();
    });
    checkShownPlain(header, imageModule->name(), "the module header");
    QQuickItem* frame = header;
    while (frame && !findNamed(frame, QStringLiteral("renameModuleButton")))
        frame = frame->parentItem();
    check(clickItem(window, frame ? findNamed(frame, QStringLiteral("renameModuleButton")) : nullptr)
            && renameInDialog(window, kModuleName) && imageModule->name() == kModuleName,
        "the image's module is renamed through the frame's Rename");
    checkShownPlain(waitForNamed(frame, QStringLiteral("moduleTabName"), kModuleName), kModuleName,
        "the renamed module's header");
}

// An isotherm named with markup through "Add Isotherm ROI": the isotherm popup's box and the
// rows of its list.
void checkIsotherm(QQuickWindow* window, QQuickItem* moduleView)
{
    QQuickItem* root = windowRoot(window);
    check(clickItem(window, findNamed(moduleView, QStringLiteral("isothermsButton"))), "\"Isotherm ROIs\" is clicked");
    check(clickItem(window, waitForNamed(root, QStringLiteral("addIsothermButton"))), "the isotherm popup's Add is clicked");
    check(clickItem(window, waitForNamed(root, QStringLiteral("isothermNameField"))), "the isotherm's Name is clicked");
    typeOver(window, kIsothermName);
    QTest::keyClick(window, Qt::Key_Tab);
    check(clickItem(window, waitForNamed(root, QStringLiteral("saveIsothermButton"))), "the isotherm is saved");
    auto* dialog = moduleView->findChild<QObject*>(QStringLiteral("addIsothermDialog"));
    check(dialog && waitUntil([&] { return !dialog->property("visible").toBool(); }, kWait),
        "\"Add Isotherm ROI\" closes");
    // The popup closes as the dialog opens over it.
    if (!findNamed(root, QStringLiteral("isothermChoice")))
        check(clickItem(window, findNamed(moduleView, QStringLiteral("isothermsButton"))), "the isotherm popup is opened again");
    QQuickItem* box = nullptr;
    waitUntil([&] {
        return (box = findNamed(root, QStringLiteral("isothermChoice"))) && box->property("displayText") == kIsothermName;
    }, kWait);
    checkShownPlain(box ? box->property("contentItem").value<QQuickItem*>() : nullptr, kIsothermName,
        "the isotherm popup's box");
    check(clickItem(window, box), "the isotherm list opens");
    QQuickItem* row = nullptr;
    waitUntil([&] {
        return (row = findItem(root, [](QQuickItem* item) {
            return item->inherits("QQuickItemDelegate") && item->property("text") == kIsothermName;
        }));
    }, kWait);
    checkShownPlain(row ? row->property("contentItem").value<QQuickItem*>() : nullptr, kIsothermName,
        "the isotherm list's row");
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Escape);
}

void checkOpenFiles(QQuickWindow* window, Backend* backend)
{
    QQuickItem* root = windowRoot(window);
    check(clickItem(window, findNamed(root, QStringLiteral("openFilesButton"))), "the open-files popup is opened");
    QQuickItem* entry = waitForNamed(root, QStringLiteral("openFilesEntry0"));
    QObject* file = backend->openFilesOverviewListModel()->at(0);
    const QString fileName = file ? file->property("fileName").toString() : QString();
    check(fileName.contains(u'&') && fileName.contains(u'<'), "the open file's name holds markup: " + fileName);
    QQuickItem* shown = nullptr;
    waitUntil([&] { return entry && (shown = findByProperty(entry, "text", fileName)); }, kWait);
    checkShownPlain(shown, fileName, "the open-files popup");
    QTest::keyClick(window, Qt::Key_Escape);
}

} // namespace

namespace harness {

void drivePlainText(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    check(document->name().contains(u'&') && document->name().contains(u'<'),
        "the recording's name holds markup: " + document->name());
    RoiModel* roi =
        drawRoiWithMouse(window, painted, document, QStringLiteral("polygonFamilyButton"), QPoint(120, 100), QPoint(220, 180));
    check(roi && renameThroughProperties(window, roi, kRoiName), "the rectangle is renamed through ROI Properties");
    if (!roi || roi->name() != kRoiName) {
        QCoreApplication::quit();
        return;
    }
    QQuickItem* root = window->contentItem();
    checkShownPlain(waitForNamed(root, QStringLiteral("shownRoiName"), kRoiName), kRoiName, "the ROI tool bar's title");
    checkShownPlain(findNamed(root, QStringLiteral("shownSourceName")), document->name(),
        "the ROI tool bar's recording");
    check(clickItem(window, findNamed(root, QStringLiteral("roiComboBox"))), "the ROI list opens");
    checkShownPlain(waitForNamed(windowRoot(window), QStringLiteral("roiEntryName"), kRoiName), kRoiName,
        "the ROI list's entry");
    QTest::keyClick(window, Qt::Key_Escape);

    Module* stats = checkStatistics(window, backend, moduleView, document->rois()->count() - 1);
    checkFunctions(window, backend, moduleView, document, stats);
    checkTabAndModule(window, backend, firstImageryView(backend));
    checkOpenFiles(window, backend);
    checkIsotherm(window, moduleView);
    settle(300);
    window->grabWindow().save(folder + QStringLiteral("/plaintext.png"));
    checkNoQmlWarnings("once every name is shown");
    backend->setWorkspaceDirty(false);
    QCoreApplication::quit();
}

} // namespace harness
