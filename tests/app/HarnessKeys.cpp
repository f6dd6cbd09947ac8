// Mode "keys": Escape and Return in the program's popups and dialogs on the sample. One table
// names each popup or dialog by its objectName with the controls that open it: Escape must
// close it, or leave it open where it closes only by its buttons (then its Cancel closes it);
// the imagery view's enhancement and segmentation popups also close on a press outside. A
// second table presses Return (or Space) in each one with a default button and checks what
// that button does: a filter added, an isotherm created, an image and an extraction written,
// a file overwritten, a tab renamed, a layout chosen, a message and the sync dialog closed, a
// delta row added to a statistics module (Return doing nothing while its OK is off).
// Escape answers the questions with what changes nothing ("No" to "Overwrite?", "Don't
// Reset" to the settings' resets), and in the hotkey editor's field it is a key to bind.
#include "HarnessKeys.h"
#include "HarnessPlotUnits.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "document/models/filters/FilterChainModel.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "modules/PlotModules.h"
#include "toolkit/ObjectListModel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <functional>
#include <vector>

namespace harness {

namespace {

// The popup or dialog named `name` among the QObject children of the window's items (module
// views are children of their frames' items only) and of the popups found on the way.
QObject* popupIn(QObject* parent, const QString& name, int depth)
{
    for (QObject* child : parent->children()) {
        if (!child->inherits("QQuickPopup"))
            continue;
        if (child->objectName() == name)
            return child;
        if (depth < 4) {
            if (QObject* found = popupIn(child, name, depth + 1))
                return found;
        }
    }
    return nullptr;
}

QObject* popupUnder(QQuickItem* item, const QString& name)
{
    if (QObject* found = popupIn(item, name, 0))
        return found;
    for (QQuickItem* child : item->childItems()) {
        if (QObject* found = popupUnder(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

QObject* namedPopup(QQuickWindow* window, const QString& name)
{
    if (QObject* found = popupIn(window, name, 0))
        return found;
    return popupUnder(window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem(),
        name);
}

bool isOpen(QObject* popup)
{
    return popup && popup->property("opened").toBool();
}

bool isGone(QObject* popup)
{
    return !popup || !popup->property("visible").toBool();
}

bool waitOpen(QQuickWindow* window, const QString& name, int timeoutMs)
{
    return waitUntil([&] { return isOpen(namedPopup(window, name)); }, timeoutMs);
}

bool waitGone(QQuickWindow* window, const QString& name, int timeoutMs)
{
    return waitUntil([&] { return isGone(namedPopup(window, name)); }, timeoutMs);
}

QStringList markedEntries(QObject* menu)
{
    QStringList marked;
    const int count = menu ? menu->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
        auto* mark = entry ? entry->property("indicator").value<QQuickItem*>() : nullptr;
        if (entry && entry->property("checked").toBool() && mark && mark->isVisible()
            && !mark->property("text").toString().trimmed().isEmpty())
            marked << entry->objectName();
    }
    return marked;
}

// Clicks each control named in turn, each once it shows (popups fade in).
bool clickPath(QQuickWindow* window, const QStringList& names)
{
    for (const QString& name : names) {
        QQuickItem* item = nullptr;
        if (!waitUntil([&] { return (item = visibleItem(windowRoot(window), name)) != nullptr && item->isEnabled(); },
                5000))
            return false;
        settle(250);
        if (!clickItem(window, item))
            return false;
    }
    return true;
}

// The pointer moved onto an empty part of the tab bar that the popup does not cover (away
// from the button that opened it, which holds it open while hovered), and a click there.
void pressOutside(QQuickWindow* window, QObject* popup)
{
    auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    const QRectF covered = sceneRect(content ? content->parentItem() : nullptr);
    QPoint aside(window->width() * 2 / 3, 68);
    for (const int x : {window->width() * 2 / 3, window->width() / 3, window->width() - 60}) {
        if (!covered.contains(QPointF(x, 68))) {
            aside = QPoint(x, 68);
            break;
        }
    }
    // In steps, as a pointer goes, so that every item on the way sees it leave.
    const QPoint from = QCursor::pos(window->screen()) - window->position();
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window, from + (aside - from) * step / 8);
    settle(200);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, aside);
}

void typeAscii(QQuickWindow* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// What a case opened on the way (the filters popup under Add Filter) closes before the next.
void closeLeftovers(QQuickWindow* window)
{
    for (int tries = 0; tries < 4 && !window->property("shownPopups").toList().isEmpty(); ++tries) {
        QTest::keyClick(window, Qt::Key_Escape);
        settle(400);
    }
}

// The text field named `name` given `text` with the keyboard, over what it held.
bool typeInto(QQuickWindow* window, const QString& name, const QString& text)
{
    QQuickItem* field = nullptr;
    if (!waitUntil([&] { return (field = visibleItem(windowRoot(window), name)) != nullptr; }, 5000))
        return false;
    settle(250);
    if (!clickItem(window, field))
        return false;
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeAscii(window, text);
    return field->property("text").toString() == text;
}

std::function<bool()> fieldReads(QQuickWindow* window, const QString& name, const QString& text)
{
    return [=] {
        QQuickItem* field = visibleItem(windowRoot(window), name);
        return field && field->property("text").toString() == text;
    };
}

namespace {

// One popup or dialog of the Escape table.
struct SEscapeCase {
    QString name;
    std::function<bool()> open;
    // False for a dialog a Part closes only by its buttons: Escape leaves it open.
    bool escapeCloses = true;
    // How a dialog that stays is closed afterwards (its Cancel).
    QStringList dismiss;
    // Whether a press outside must close it too.
    bool outsideCloses = false;
};

void runEscapeCase(QQuickWindow* window, const SEscapeCase& row)
{
    if (!row.open() || !waitOpen(window, row.name)) {
        check(false, row.name + " opens through its controls");
        closeLeftovers(window);
        return;
    }
    settle(300);
    QTest::keyClick(window, Qt::Key_Escape);
    if (row.escapeCloses) {
        check(waitGone(window, row.name), "Escape closes " + row.name);
    } else {
        settle(600);
        check(isOpen(namedPopup(window, row.name)), row.name + " closes only by its buttons: Escape leaves it open");
        check(clickPath(window, row.dismiss) && waitGone(window, row.name), "and its Cancel closes it");
    }
    if (row.outsideCloses) {
        check(row.open() && waitOpen(window, row.name), row.name + " opens again");
        settle(300);
        pressOutside(window, namedPopup(window, row.name));
        check(waitGone(window, row.name), "a press outside closes " + row.name);
    }
    settle(200);
    closeLeftovers(window);
}

// One dialog of the Return table: opened, readied (`prepare`), then `key` pressed; `done`
// says that the default button did its work.
struct SReturnCase {
    QString name;
    std::function<bool()> open;
    std::function<bool()> prepare;
    std::function<bool()> done;
    QString action;
    Qt::Key key = Qt::Key_Return;
};

void runReturnCase(QQuickWindow* window, const SReturnCase& row)
{
    if (!row.open() || !waitOpen(window, row.name)) {
        check(false, row.name + " opens for Return");
        closeLeftovers(window);
        return;
    }
    settle(300);
    check(!row.prepare || row.prepare(), row.name + " is filled in");
    QTest::keyClick(window, row.key);
    check(waitUntil(row.done, 20000), QString("%1 in %2 %3").arg(row.key == Qt::Key_Space ? "Space" : "Return",
                                              row.name, row.action));
    check(waitGone(window, row.name), "and closes it");
    settle(300);
    closeLeftovers(window);
}

int isothermCount(DocumentModel* document)
{
    int count = 0;
    ObjectListModel* rois = document->rois()->rois();
    for (qsizetype i = 0; i < rois->size(); ++i) {
        auto* roi = qobject_cast<RoiModel*>(rois->at(i));
        if (roi && roi->type() == RoiModel::ISOTHERM)
            ++count;
    }
    return count;
}

// The Add Filter dialog's list opened and the entry reading `filter` clicked.
bool chooseFilter(QQuickWindow* window, QQuickItem* moduleView, const QString& filter)
{
    QQuickItem* choice = openAddFilterList(window, moduleView);
    QQuickItem* entry = nullptr;
    waitUntil([&] {
        entry = choice ? findItem(windowRoot(window), [&](QQuickItem* item) {
            return item->inherits("QQuickItemDelegate") && item->property("text").toString() == filter;
        }) : nullptr;
        return entry != nullptr;
    }, 5000);
    settle(300);
    return clickItem(window, entry) && waitUntil([&] { return choice->property("currentText").toString() == filter; }, 3000);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Escape in the question `question` must give its answer that changes nothing: the question
// closes and `beneath` stays open.
void escapeAnswers(QQuickWindow* window, const QString& question, const QString& beneath, const QString& what)
{
    check(waitOpen(window, question), what + " asks its question");
    settle(300);
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitGone(window, question) && isOpen(namedPopup(window, beneath)),
        "Escape answers " + what + ": the question closes and " + beneath + " stays");
}

// The settings dialog's resets and its hotkey editor. Escape answers each reset's "Confirm"
// with "Don't Reset", so that what was edited in the dialog stays; in the hotkey editor's
// field Escape is a key to bind, refused as in use by the fixed row, and closes nothing.
void checkSettingsKeys(QQuickWindow* window)
{
    if (!clickPath(window, {"settingsMenuButton", "applicationSettingsEntry", "Precision"})
        || !waitOpen(window, QStringLiteral("appSettingsDialog"))) {
        check(false, "the settings dialog's Precision page is shown");
        return;
    }
    const QString mean = QStringLiteral("precision_statsMean_1");
    const QString digits = fieldReads(window, mean, QStringLiteral("3"))() ? QStringLiteral("1") : QStringLiteral("3");
    check(typeInto(window, mean, digits), "Temperature Mean's precision is typed: " + digits);
    check(clickPath(window, {"resetPrecisionButton"}), "the precision Reset is clicked");
    escapeAnswers(window, QStringLiteral("precisionResetQuestion"), QStringLiteral("appSettingsDialog"),
        "the precision reset's \"Confirm\"");
    check(fieldReads(window, mean, digits)(), "\"Don't Reset\" keeps the typed precision " + digits);

    const QString row = QStringLiteral("hotkeyAppwideOpenFile");
    check(clickPath(window, {"Hotkeys", "editHotkey_" + row}) && waitOpen(window, QStringLiteral("hotkeyEditorDialog")),
        "the hotkey editor opens for Open File");
    settle(300);
    QTest::keyClick(window, Qt::Key_Escape);
    const QString used = QStringLiteral("Used by \"Cancel Adding or Moving A Module\"");
    QQuickItem* label = nullptr;
    check(waitUntil([&] {
        label = visibleItem(windowRoot(window), QStringLiteral("hotkeyInUseLabel"));
        return label && label->property("text").toString() == used;
    }, 5000), "Escape in the hotkey field is the key to bind, refused: " + used);
    QQuickItem* save = findNamed(windowRoot(window), QStringLiteral("hotkeyEditorSave"));
    check(fieldReads(window, QStringLiteral("hotkeyEditorField"), QStringLiteral("Esc"))() && save && !save->isEnabled(),
        "the field reads Esc and Save is disabled");
    check(isOpen(namedPopup(window, QStringLiteral("hotkeyEditorDialog"))) && isOpen(namedPopup(window, QStringLiteral("appSettingsDialog"))),
        "Escape closes neither the editor nor the settings dialog");
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    check(waitUntil([&] { return save && save->isEnabled(); }, 5000) && clickItem(window, save)
            && waitGone(window, QStringLiteral("hotkeyEditorDialog")),
        "Ctrl+Shift+K is taken with Save");
    const QString text = QStringLiteral("hotkeyText_") + row;
    check(fieldReads(window, text, QStringLiteral("Ctrl+Shift+K"))(), "Open File reads Ctrl+Shift+K");
    check(clickPath(window, {"resetHotkeysButton"}), "Reset Hotkeys To Defaults is clicked");
    escapeAnswers(window, QStringLiteral("hotkeysResetQuestion"), QStringLiteral("appSettingsDialog"),
        "the hotkeys reset's \"Confirm\"");
    check(fieldReads(window, text, QStringLiteral("Ctrl+Shift+K"))(), "\"Don't Reset\" keeps the new binding Ctrl+Shift+K");
    closeLeftovers(window);
    check(waitGone(window, QStringLiteral("appSettingsDialog")), "Escape then cancels the settings dialog");
}

// A statistics module of `first` made through the view's table actions, and its Add Delta
// Statistics: Return leaves it open and adds nothing while OK is off (no second ROI chosen
// yet), and presses OK once the four choices are made through the boxes, which adds the delta
// row to the module and closes the dialog.
void checkDeltaReturn(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* moduleView,
    RoiModel* first)
{
    RoiModel* second = document->rois()->createRoi(RoiModel::RECT);
    second->setPoints({QPointF(300, 80), QPointF(400, 80), QPointF(400, 180), QPointF(300, 180)});
    settle(300);
    const int firstIndex = int(document->rois()->rois()->indexOf(first));
    check(clickTableAction(window, moduleView, QStringLiteral("statisticsModuleAction"))
              && clickPath(window, {QStringLiteral("roiChoice%1").arg(firstIndex)})
              && waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000),
        "a statistics module of the first rectangle is offered");
    // Below the line profile, which has the window's right half.
    QQuickItem* stats = placeOffered(window, backend, backend->newModuleWaitingToBeFramedByUser(),
        QStringLiteral("Split And Place On Bottom"));
    check(stats != nullptr, "the statistics module is shown");
    if (!stats)
        return;
    const QString delta = QString("[%1] - [%2]").arg(first->name(), second->name());
    QQuickItem* ok = nullptr;
    const SReturnCase row{"addDeltaDialog",
        [&] { return clickItem(window, findNamed(stats, QStringLiteral("addDeltaButton"))); },
        [&] {
            QObject* dialog = namedPopup(window, QStringLiteral("addDeltaDialog"));
            auto* footer = dialog ? dialog->property("footer").value<QQuickItem*>() : nullptr;
            ok = footer ? findNamed(footer, QStringLiteral("deltaOkButton")) : nullptr;
            check(ok && !ok->isEnabled(), "OK is off with no second ROI chosen");
            QTest::keyClick(window, Qt::Key_Return);
            settle(600);
            check(isOpen(dialog) && !visibleItem(stats, delta), "Return with OK off leaves the dialog open and adds nothing");
            const auto choose = [&](const char* box, const QString& entry) {
                check(chooseInCombo(window, findNamed(windowRoot(window), QString::fromLatin1(box)), entry),
                    QString("%1 is chosen in %2").arg(entry, box));
            };
            choose("deltaFirstSource", document->name());
            choose("deltaFirstRoi", first->name());
            choose("deltaSecondSource", document->name());
            choose("deltaSecondRoi", second->name());
            return waitUntil([&] { return ok && ok->isEnabled(); }, 3000);
        },
        [&] { return visibleItem(stats, delta) != nullptr; }, "presses OK: the delta row " + delta + " is shown"};
    runReturnCase(window, row);
}

} // namespace

void driveKeys(QQuickWindow* window, Backend* backend, const QString& sample, const QString& home,
    const QString& folder)
{
    Q_UNUSED(folder);
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    window->requestActivate();
    check(QTest::qWaitForWindowActive(window), "the main window is active");
    const QString out = QDir::cleanPath(home) + QStringLiteral("/keys");
    QDir().mkpath(out);
    window->setProperty("lastDirectoryOpened", QUrl::fromLocalFile(out));
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    settle(500);

    const auto view = [&](const QString& button) {
        return [&, button] { return clickItem(window, findNamed(moduleView, button)); };
    };
    const auto path = [&](const QStringList& names) { return [&, names] { return clickPath(window, names); }; };
    const auto exportEntry = [&](const QString& entry) {
        return [&, entry] {
            return clickItem(window, findNamed(moduleView, QStringLiteral("exportButton"))) && clickPath(window, {entry});
        };
    };
    const auto openSampleAgain = [&] {
        return clickPath(window, {QStringLiteral("mainMenuButton"), QStringLiteral("Open File...")})
               && waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000)
               && typeIntoQuickFileDialog(window, sample);
    };

    const std::vector<SEscapeCase> escapeTable = {
        {"enhancementPopup", view("enhancementButton"), true, {}, true},
        {"segmentationPopup", view("segmentationButton"), true, {}, true},
        {"isothermsPopup", view("isothermsButton"), true, {}, true},
        {"addIsothermDialog", [&] { return view("isothermsButton")() && clickPath(window, {"addIsothermButton"}); },
            false, {"cancelIsothermButton"}},
        {"palettePopup", view("paletteButton")},
        {"unitsPopup", view("unitsButton")},
        {"filtersPopup", view("filtersButton")},
        {"addFilterDialog", [&] { return view("filtersButton")() && clickPath(window, {"addButton"}); }},
        {"plotActionsPopup", view("plotModulesButton")},
        {"tabularActionsPopup", view("tableModulesButton")},
        {"roiFilesPopup", view("roiFilesButton")},
        {"exportActionsPopup", view("exportButton")},
        {"exportDialog", exportEntry("exportCurrentImageButton")},
        {"exportDialog", exportEntry("exportQzrPlayerButton")},
        {"extractDialog", exportEntry("extractFileButton")},
        {"mainMenu", path({"mainMenuButton"})},
        {"cindraSyncDialog", path({"mainMenuButton", "cindraSyncEntry"})},
        {"settingsMenu", path({"settingsMenuButton"})},
        {"gatherInformationDialog", path({"settingsMenuButton", "gatherInformationEntry"})},
        {"appSettingsDialog", path({"settingsMenuButton", "applicationSettingsEntry"})},
        {"softwareUpdateDialog", path({"settingsMenuButton", "checkForUpdatesEntry"}), false, {"Close"}},
        {"editRoiPropertiesDialog", path({"propertiesButton"}), false, {"Cancel"}},
        {"renameDialog", path({"editTabTitleButton"})},
        {"layoutDialog", path({"changeLayoutButton"})},
        {"genericMessageDialog", openSampleAgain},
    };
    for (const SEscapeCase& row : escapeTable)
        runEscapeCase(window, row);
    checkSettingsKeys(window);
    // The sample opened again through Open File made its folder the last one; the exports
    // below go to the test's own folder.
    window->setProperty("lastDirectoryOpened", QUrl::fromLocalFile(out));

    // Return and Space press the default button.
    const auto pickLayout = [&](int index) {
        return [&, index] {
            QObject* dialog = namedPopup(window, QStringLiteral("layoutDialog"));
            auto* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
            QList<QQuickItem*> pictures;
            findItem(content, [&](QQuickItem* item) {
                if (item->inherits("QQuickMouseArea"))
                    pictures.append(item);
                return false;
            });
            return pictures.size() == 8 && clickItem(window, pictures[index]);
        };
    };
    FilterChainModel* chain = document->filterChain();
    const QString image = out + QStringLiteral("/") + QFileInfo(sample).completeBaseName();
    QString exported;
    const QStringList before = filesIn(out);
    const int isotherms = isothermCount(document);
    const std::vector<SReturnCase> returnTable = {
        {"addFilterDialog", [&] { return chooseFilter(window, moduleView, QStringLiteral("Gain")); },
            [&] {
                QQuickItem* gain = visibleItem(windowRoot(window), QStringLiteral("gainField"));
                if (!clickItem(window, gain))
                    return false;
                QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
                typeAscii(window, QStringLiteral("2"));
                return gain->hasActiveFocus();
            },
            [&] { return chain->filters()->size() == 1; }, "with the Gain field focused adds the filter"},
        {"addFilterDialog", [&] { return chooseFilter(window, moduleView, QStringLiteral("Natural Log")); }, nullptr,
            [&] { return chain->filters()->size() == 2; }, "after choosing Natural Log adds the filter"},
        {"addIsothermDialog", [&] { return view("isothermsButton")() && clickPath(window, {"addIsothermButton"}); },
            nullptr, [&] { return isothermCount(document) == isotherms + 1; }, "saves the new isotherm"},
        {"exportDialog", exportEntry("exportCurrentImageButton"),
            [&] {
                QObject* dialog = namedPopup(window, QStringLiteral("exportDialog"));
                QObject* model = dialog ? dialog->property("model").value<QObject*>() : nullptr;
                exported = model ? model->property("outputPath").toString() : QString();
                return exported.startsWith(image);
            },
            [&] { return !exported.isEmpty() && QFileInfo(exported).size() > 0; }, "writes the current image"},
        {"overwriteDialog",
            [&] {
                return exportEntry("exportCurrentImageButton")() && waitOpen(window, QStringLiteral("exportDialog"))
                       && (settle(300), QTest::keyClick(window, Qt::Key_Return), true);
            },
            [&] {
                QFile image(exported);
                const QByteArray before = image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
                image.close();
                escapeAnswers(window, QStringLiteral("overwriteDialog"), QStringLiteral("exportDialog"),
                    "\"Overwrite?\"");
                // An export that started would have replaced the image by now.
                settle(1500);
                check(!before.isEmpty() && image.open(QIODevice::ReadOnly) && image.readAll() == before,
                    "\"No\" leaves the image as it was");
                image.close();
                QTest::keyClick(window, Qt::Key_Return);
                check(waitOpen(window, QStringLiteral("overwriteDialog")), "Return in the export dialog asks again");
                settle(300);
                QFile file(exported);
                return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            },
            [&] { return QFileInfo(exported).size() > 0; }, "presses Yes: the image is written again"},
        {"extractDialog", exportEntry("extractFileButton"), nullptr,
            [&] {
                const QStringList now = filesIn(out);
                for (const QString& name : now) {
                    if (!before.contains(name) && name.startsWith(QFileInfo(sample).completeBaseName())
                        && QFileInfo(out + "/" + name).size() > 0 && !exported.endsWith("/" + name))
                        return true;
                }
                return false;
            },
            "extracts the recording"},
        {"renameDialog", path({"editTabTitleButton"}),
            [&] {
                QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
                typeAscii(window, QStringLiteral("Keys"));
                return true;
            },
            [&] { return backend->selectedTabTitle() == QStringLiteral("Keys"); }, "renames the tab"},
        {"cindraSyncDialog", path({"mainMenuButton", "cindraSyncEntry"}), nullptr,
            [&] { return isGone(namedPopup(window, QStringLiteral("cindraSyncDialog"))); }, "presses Close"},
        {"genericMessageDialog", openSampleAgain, nullptr,
            [&] { return isGone(namedPopup(window, QStringLiteral("genericMessageDialog"))); }, "presses OK"},
        {"genericMessageDialog", openSampleAgain, nullptr,
            [&] { return isGone(namedPopup(window, QStringLiteral("genericMessageDialog"))); }, "presses OK",
            Qt::Key_Space},
        // A second layout chosen with Return, then the first again, for the frames below.
        {"layoutDialog", path({"changeLayoutButton"}), pickLayout(1),
            [&] { return backend->selectedTabLayoutType() == 1; }, "chooses the layout clicked"},
        {"layoutDialog", path({"changeLayoutButton"}), pickLayout(0),
            [&] { return backend->selectedTabLayoutType() == 0; }, "chooses the layout clicked"},
    };
    for (const SReturnCase& row : returnTable)
        runReturnCase(window, row);
    check(chain->filters()->size() == 2
              && qFuzzyCompare(chain->filters()->at(0)->property("gain").toDouble(), 2.0),
        "the Gain filter keeps the gain typed before Return");
    chain->removeAllFilters();

    // The line-profile module's configuration popup.
    RoiModel* line = document->rois()->createRoi(RoiModel::LINE);
    line->setPoints({QPointF(64, 256), QPointF(575, 256)});
    settle(300);
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::LINE_PROFILE_PLOT, document, QString(), line, nullptr, false);
    auto* profile = waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000)
                        ? qobject_cast<LineProfilePlotModule*>(backend->newModuleWaitingToBeFramedByUser())
                        : nullptr;
    QQuickItem* profileView = profile ? placeOfferedModuleOnRight(window, backend, profile) : nullptr;
    check(profileView != nullptr, "a line-profile module is shown");
    if (profileView) {
        settle(800);
        runEscapeCase(window, {"configPopup", [&] { return clickItem(window, findNamed(profileView, "configure")); }});
    }

    checkDeltaReturn(window, backend, document, moduleView, rect);

    // The alignment window, a window of its own, takes its own Escape.
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("alignmentWindowLoader"));
    if (loader)
        QMetaObject::invokeMethod(loader, "open");
    auto* alignment = loader ? qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>()) : nullptr;
    check(alignment && waitUntil([&] { return alignment->isExposed(); }, 10000), "the alignment window is shown");
    if (alignment) {
        alignment->requestActivate();
        check(QTest::qWaitForWindowActive(alignment), "and has the keyboard");
        settle(300);
        QTest::keyClick(alignment, Qt::Key_Escape);
        check(waitUntil([&] { return !alignment->isVisible(); }, 3000), "Escape closes the alignment window");
    }
    checkNoQmlWarnings("after every popup and dialog");
    QCoreApplication::quit();
}

} // namespace harness
