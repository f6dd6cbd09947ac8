// Mode "functions": the sample recording paused at frame 0 with a cursor ROI at (531, 256),
// and the functions module placed beside the image. In its dialog a hand's double click on
// the variables tree's groups opens each once, and one on a leaf inserts one chip. A function
// "Hot" (the cursor's value - 7000), its colour typed into the colour dialog of "More
// Colors...", is added through the
// module's dialog, its listed value checked against astropy's pixel - 7000, and its "Create
// Temporal Plot" button places a temporal plot of it, built over the 100 frames. The plot's
// CSV export and the module's Save go through the file dialog; Load, merging, reads the saved
// file back through it, and a second Save writes both functions. Python checks the CSV
// against the recording and the two files with xmllint. Then the recording is closed with its
// frame's Close button (answering "Don't Save" if asked): Hot shows "N/A" and its curve
// stays, marked to be rebuilt; Exit from the main menu ends the program, which must let go of
// the curve without touching the closed recording. Before that, a function over "Hot
// Duplicate", which is then renamed through Edit, shows in its formula tip no chip of the
// old name, and a function whose value runs to 28 digits keeps the row's font at the small
// and the large text size, its value cut with an ellipsis and read whole in its tool tip.

#include "HarnessDialogs.h"
#include "HarnessHand.h"
#include "HarnessPlotUnits.h"
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "layout/ModuleKind.h"
#include "modules/ImageryViewModule.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "OstrixModel.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"
#include "toolkit/QtTypedBuffer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace harness {

namespace {

// Places the module the back end offers with the first place button of that tool tip; its
// loaded view, or null.
QQuickItem* placeOffered(QQuickWindow* window, Backend* backend, const QString& tip, Module*& module)
{
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a module is offered");
    module = backend->newModuleWaitingToBeFramedByUser();
    // Every frame offers its own place buttons; the first that can be pressed.
    QQuickItem* place = nullptr;
    waitUntil(
        [&] {
            place = findItem(window->contentItem(), [&tip](QQuickItem* item) {
                return item->isVisible() && item->isEnabled()
                    && item->property("toolTipText").toString() == tip;
            });
            return place != nullptr;
        },
        5000);
    settle(300);
    check(clickItem(window, place), "the module is placed: " + tip);
    waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000);
    QQuickItem* view = nullptr;
    waitUntil([&] { return module && module->qmlLoaderDone() && (view = module->view()) && view->isVisible(); }, 15000);
    return view;
}

// Closes the recording under the plot of `hot` as a user does, then leaves the program
// through the main menu's Exit.
void closeRecordingThenExit(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* functionsView,
    MeasurementFunctionModel* hot, TemporalPlotItemModel* curve, QQuickItem* plotView, const QString& folder)
{
    QPointer<DocumentModel> recording(document);
    check(clickItem(window, closeButtonOf(window, firstImageryView(backend))), "the recording's frame is closed");
    QQuickItem* dontSave = nullptr;
    waitUntil([&] { return !recording || (dontSave = visibleItem(window->contentItem(), "dontSaveButton")); }, 5000);
    if (dontSave)
        check(clickItem(window, dontSave), "\"Don't Save\" answers the question");
    check(waitUntil([&] { return !recording; }, 10000), "the recording is closed");
    QQuickItem* value = nullptr;
    check(waitUntil([&] { return (value = visibleItem(functionsView, "functionValue"))
                                 && value->property("text").toString() == "N/A"; },
              5000)
            && hot && !hot->valid(),
        "Hot shows N/A without its recording");
    QQuickItem* build = visibleItem(plotView, "build");
    check(curve && curve->dirty() && !curve->building() && build
            && build->property("toolTipText").toString().endsWith(plotView->property("needRebuildText").toString()),
        "the curve stays, and the plot asks for a rebuild");
    settle(300);
    window->grabWindow().save(folder + "/functions_closed.png");
    checkNoQmlWarnings("once the recording under the functions is closed");

    // The program ends by itself; a question it asked instead would leave it running.
    QTimer::singleShot(60000, [] {
        check(false, "Exit ends the program");
        QCoreApplication::exit(1);
    });
    check(clickItem(window, visibleItem(window->contentItem(), "mainMenuButton")), "the main menu opens");
    QQuickItem* exit = nullptr;
    waitUntil([&] { return (exit = visibleItem(window->contentItem(), "exitEntry")) != nullptr; }, 5000);
    check(clickItem(window, exit), "Exit is pressed");
    // Exit asks what closing the window asks: the untitled workspace is not to be saved.
    answerIfAsked(window, QStringLiteral("dontSaveButton"), 2000);
    answerIfAsked(window, QStringLiteral("saveNoneButton"), 1000);
}

// The formula tip over the row's name whose function is `name`, once shown: its formula.
QString formulaTipOver(QQuickWindow* window, QQuickItem* view, const QString& name)
{
    QObject* tip = functionTipOver(window, view, name);
    QQuickItem* content = tip ? tip->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* text = content ? findNamed(content, QStringLiteral("functionFormulaText")) : nullptr;
    return text ? text->property("text").toString() : QStringLiteral("(no tip)");
}

// A function over another one, whose name is then changed through the module's Edit: the
// dependent's formula tip no longer shows a chip of the old name, but its formula as it
// reads now.
void checkRenamedChip(QQuickWindow* window, Backend* backend, MeasurementFunctionsModule* module, QQuickItem* view,
    const QString& folder)
{
    const QString oldName = QStringLiteral("Hot Duplicate"), newName = QStringLiteral("Warm");
    const QString formula = QStringLiteral("meas[\"%1\"] * 2").arg(oldName);
    FunctionViewModel* dependent =
        backend->ostrixModel()->createFunctionViewModel(QStringLiteral("Twice"), QColor("#ab1234"), formula,
            static_cast<zvk::StandardUnit>(58));
    check(dependent && dependent->func() && dependent->func()->valid(), "a function over " + oldName + " is added");
    const QString before = formulaTipOver(window, view, QStringLiteral("Twice"));
    check(before.contains(QStringLiteral("image://function_chip/")), "its formula tip shows " + oldName + " as a chip: " + before);
    // The Edit button of the row that names the function: the first one around its name.
    QQuickItem* row = findItem(view, [&](QQuickItem* item) {
        return item->objectName() == QLatin1String("functionName") && item->property("text").toString() == oldName;
    });
    QQuickItem* editButton = nullptr;
    while (row && !(editButton = findNamed(row, QStringLiteral("editFunctionButton"))))
        row = row->parentItem();
    auto* dialog = view->property("functionDialog").value<QObject*>();
    check(clickItem(window, editButton) && dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000),
        "Edit of " + oldName + " opens the dialog");
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* name = findNamed(content, QStringLiteral("nameField"));
    if (name)
        name->setProperty("text", newName);
    QQuickItem* footer = dialog ? dialog->property("footer").value<QQuickItem*>() : nullptr;
    check(name && clickItem(window, findNamed(footer, QStringLiteral("confirmFunctionButton")))
              && waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000),
        "the function is renamed " + newName);
    const QString after = formulaTipOver(window, view, QStringLiteral("Twice"));
    window->grabWindow().save(folder + "/functions_renamed_tip.png");
    check(after == module->chipifyFunction(dependent->func()->expression())
              && !after.contains(QStringLiteral("image://function_chip/")),
        "the dependent's tip shows its formula as it reads now, without the old name's chip: " + after);
    QTest::mouseMove(window, sceneRect(view).topLeft().toPoint() + QPoint(4, 4));
}

// The value shown in the row of the function `name`.
QQuickItem* valueOfRow(QQuickItem* view, const QString& name)
{
    QQuickItem* row = findItem(view, [&](QQuickItem* item) {
        return item->objectName() == QLatin1String("functionName") && item->property("text").toString() == name;
    });
    QQuickItem* value = nullptr;
    while (row && !(value = findNamed(row, QStringLiteral("functionValue"))))
        row = row->parentItem();
    return value;
}

// Why the value does not stand at the module's font size, cut with an ellipsis inside its
// cell and read whole in its tool tip under the pointer (empty when it does).
QString longValueUnreadable(QQuickWindow* window, MeasurementFunctionsModule* module, QQuickItem* value)
{
    const QString text = value->property("text").toString();
    const int size = value->property("font").value<QFont>().pixelSize();
    if (size != module->pixelSize())
        return QString("\"%1\" is set in %2 pixels, not the row's %3").arg(text).arg(size).arg(module->pixelSize());
    const double right = value->property("leftPadding").toDouble() + value->property("contentWidth").toDouble();
    if (!value->property("truncated").toBool() || right > value->width() - value->property("rightPadding").toDouble() + 0.5)
        return QString("\"%1\" is not cut with an ellipsis inside its %2 pixels (it reaches %3)").arg(text)
            .arg(value->width()).arg(right);
    QTest::mouseMove(window, sceneRect(value).center().toPoint());
    const bool tip = waitUntil([&] { return shownToolTipReading(window, text) != nullptr; }, 3000);
    QTest::mouseMove(window, QPoint(2, window->height() - 2));
    waitUntil([&] { return !shownToolTipReading(window, text); }, 3000);
    return tip ? QString() : "no tool tip reads \"" + text + "\" whole";
}

// A function whose value runs to 28 digits, added through the module's dialog in a unit of two
// decimals (the cursor's counts times 10^23, as the settings print it by default): at the small
// and the large text size its value keeps the row's font, ends in an ellipsis inside its
// cell, and its tool tip reads it whole.
void checkLongValue(QQuickWindow* window, Backend* backend, MeasurementFunctionsModule* module, QQuickItem* view,
    const QString& symbol, const QString& folder)
{
    // In a unit printed with decimals: the cursor's counts would be printed in exponent form.
    MeasurementFunctionModel* huge = addFunctionInDialog(window, backend, view, QStringLiteral("addButton"),
        QStringLiteral("Huge"), symbol + QStringLiteral(" * 1e23"), zvk::StandardUnit::GenericFixed);
    QQuickItem* value = nullptr;
    const bool shown = waitUntil([&] {
        value = valueOfRow(view, QStringLiteral("Huge"));
        return value && value->isVisible() && value->property("text").toString().section(u' ', 0, 0).size() >= 28;
    }, 10000);
    check(shown && huge, "Huge's value runs to 28 digits: " + (value ? value->property("text").toString() : QString()));
    if (!value)
        return;
    for (const QString size : {QStringLiteral("Small"), QStringLiteral("Large")}) {
        if (size != QLatin1String("Small")) {
            check(clickItem(window, findNamed(view, "textSizeButton")), "the Text Size button is clicked");
            check(clickItem(window, waitText(windowRoot(window), size)), size + " is chosen");
            check(waitUntil([&] { return module->pixelSize() == Module::largePixelSize(); }, 3000),
                QString("the module's text is large (%1 pixels)").arg(module->pixelSize()));
        }
        settle(300);
        window->grabWindow().save(folder + "/functions_long_value_" + size.toLower() + ".png");
        const QString why = longValueUnreadable(window, module, value);
        check(why.isEmpty(), size + ": the long value stays readable " + why);
    }
}

// The file's first expression as xmllint reads it, and whether the file writes it with its
// quotes as they are.
void checkSavedExpression(const QString& path, const QString& expression)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(/functions/function[1]/expression)"), path});
    const bool ran = lint.waitForFinished(60000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
    QString read = QString::fromUtf8(lint.readAllStandardOutput());
    if (read.endsWith(u'\n'))
        read.chop(1);
    check(ran && read == expression, QString("xmllint reads the saved expression %1 (%2)").arg(expression, read));
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    check(expression.contains(u'"') && bytes.contains("<expression>" + expression.toUtf8() + "</expression>")
            && !bytes.contains("&quot;"),
        "the file writes the expression's quotes as they are: " + QString::fromUtf8(bytes));
}

// The variables tree's node whose row reads `name`, and the row's label; null when the row
// does not show within 5 s.
QObject* treeNode(QQuickItem* tree, const QString& name, QQuickItem*& label)
{
    label = nullptr;
    waitUntil([&] {
        return (label = findItem(tree, [&](QQuickItem* item) {
            return item->objectName() == QLatin1String("variableName") && item->property("text").toString() == name
                && item->height() > 0;
        })) != nullptr;
    }, 5000);
    for (QQuickItem* item = label; item; item = item->parentItem()) {
        if (auto* node = item->property("item").value<QObject*>())
            return node;
    }
    return nullptr;
}

// A hand's double click on the tree's groups, the recording down to its whole-image ROI,
// opens each once, and on that ROI's "Mean" puts one chip of its symbol into the formula.
void checkTreeDoubleClicks(QQuickWindow* window, MeasurementFunctionsModule* module, QQuickItem* dialogContent,
    QQuickItem* editor, const QString& documentName)
{
    QQuickItem* tree = findNamed(dialogContent, QStringLiteral("variablesTree"));
    QQuickItem* label = nullptr;
    for (const QString& group : {documentName, QStringLiteral("Region of Interest"), QStringLiteral("Image")}) {
        QObject* node = treeNode(tree, group, label);
        const bool before = node && node->property("expanded").toBool();
        if (label)
            hand::doubleClick(window, sceneRect(label).center());
        settle(400);
        check(node && !before && node->property("expanded").toBool(),
            QString("a double click on the group \"%1\" opens it once (open before: %2, after: %3)")
                .arg(group, before ? "yes" : "no", node && node->property("expanded").toBool() ? "yes" : "no"));
        // Opened with a click when it stayed shut, so that the rows below are still reached.
        if (node && label && !node->property("expanded").toBool()) {
            hand::click(window, sceneRect(label).center());
            settle(400);
        }
    }
    QObject* mean = treeNode(tree, QStringLiteral("Mean"), label);
    const QString symbol = mean ? mean->property("symbol").toString() : QString();
    if (label)
        hand::doubleClick(window, sceneRect(label).center());
    settle(400);
    const QString formula = module->unchipifyFunction(editor->property("text").toString()).trimmed();
    check(!symbol.isEmpty() && formula == symbol,
        QString("a double click on \"Mean\" inserts one chip of %1: the formula reads %2").arg(symbol, formula));
    editor->setProperty("text", QString());
}

QString runPython(const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    const bool ran = python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit;
    const QString answer = QString::fromLocal8Bit(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
    return ran && python.exitCode() == 0 ? answer : QStringLiteral("python failed: ") + answer;
}

}  // namespace

void driveFunctions(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* imageView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, imageView))
        return;
    RoiModel* cursor = document->rois()->createRoi(RoiModel::CURSOR);
    cursor->setPoints({QPointF(531, 256)});
    settle(500);

    backend->beginNewModuleInsertOnAllTabs(ModuleKind::MEASUREMENT_FUNCTIONS, document, QString(), nullptr, nullptr,
        false);
    Module* placed = nullptr;
    QQuickItem* view = placeOffered(window, backend, QStringLiteral("Split And Place On Right"), placed);
    auto* module = qobject_cast<MeasurementFunctionsModule*>(placed);
    check(module && view, "the functions module is shown");
    if (!module || !view) {
        QCoreApplication::quit();
        return;
    }
    check(clickItem(window, visibleItem(view, "addFirstFunctionButton")), "\"Add a Function\" opens the dialog");
    auto* dialog = view->property("functionDialog").value<QObject*>();
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the dialog is open");
    QQuickItem* dialogContent = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* name = findNamed(dialogContent, "nameField");
    QQuickItem* editor = findNamed(dialogContent, "formulaEditor");
    check(name && editor, "the dialog shows its name field and formula editor");
    if (!name || !editor) {
        QCoreApplication::quit();
        return;
    }
    name->setProperty("text", QStringLiteral("Hot"));
    checkTreeDoubleClicks(window, module, dialogContent, editor, document->moduleName());
    QQuickItem* overlay = window->contentItem();
    check(clickItem(window, findNamed(dialogContent, "colorPickerButton")), "the colour button is clicked");
    QQuickItem* more = nullptr;
    waitUntil([&] { return (more = findNamed(overlay, "moreColorsButton")) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, more), "\"More Colors...\" is clicked");
    check(acceptColorDialog(window, QStringLiteral("#12ab34")), "a colour is typed into the colour dialog");
    const QString symbol = QStringLiteral("doc[%1].roi[%2].value").arg(document->moduleName(), cursor->name());
    editor->setProperty("text", module->chipifyFunction(symbol + QStringLiteral(" - 7000")));
    check(module->chipifyFunction(symbol).contains(QStringLiteral("image://function_chip/")),
        "the cursor's symbol shows as a chip");
    check(clickItem(window, findNamed(dialogContent, "validateButton")), "Validate is pressed");
    settle(300);
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(window, findNamed(footer, "confirmFunctionButton")), "Add is pressed");
    check(waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000), "the dialog closes");
    checkNoQmlWarnings("while the function dialog is used");

    auto* row = qobject_cast<FunctionViewModel*>(backend->ostrixModel()->functionViewListModel()->at(0));
    MeasurementFunctionModel* hot = row ? row->func() : nullptr;
    check(hot && hot->name() == "Hot" && hot->valid(), "the function Hot is listed and valid");
    QQuickItem* value = nullptr;
    waitUntil([&] { return (value = visibleItem(view, "functionValue")) && value->property("text").toString() != "N/A"; },
        10000);
    const QString shown = value ? value->property("text").toString() : QString();
    const QString expected = runPython({script, QStringLiteral("value"), recording});
    bool numeric = false;
    const double listed = QLocale().toDouble(shown.section(u' ', 0, 0), &numeric);
    check(numeric && hot && QString::number(listed, 'f', 3) == expected
              && QString::number(hot->doubleValue(), 'f', 3) == expected,
        QString("the listed value %1 equals astropy's pixel - 7000 (%2)").arg(shown, expected));

    check(clickItem(window, visibleItem(view, "createPlotButton")), "\"Create Temporal Plot\" is pressed");
    Module* plotModule = nullptr;
    QQuickItem* plotView = placeOffered(window, backend, QStringLiteral("Split And Place On Bottom"), plotModule);
    auto* plot = qobject_cast<TemporalPlotModule*>(plotModule);
    check(plot && plotView && plot->functionModelToBeAdded() == hot, "a temporal plot of Hot is placed");
    TemporalPlotModel* plots = plot ? plot->temporalPlotModel() : nullptr;
    auto* curve = plots ? qobject_cast<TemporalPlotItemModel*>(plots->items()->at(0)) : nullptr;
    if (plots)
        plots->buildAll();
    const bool built = waitUntil([&] { return curve && !curve->building() && curve->values()->size() == 100; }, 60000);
    check(built, QString("the plot is built over the 100 frames (%1)").arg(curve ? curve->values()->size() : 0));
    settle(1000);
    window->grabWindow().save(folder + "/functions.png");

    // The first dialog is given the whole path, the later ones a bare name in the folder it
    // remembered.
    const QString csv = folder + "/functions_plot.csv";
    const QString file = folder + "/functions.qzrfuncs";
    const QString merged = folder + "/functions_merged.qzrfuncs";
    for (const QString& path : {csv, file, merged})
        QFile::remove(path);
    check(plotView && exportThroughDialog(window, plotView, "exportCsv", csv), "the plot's CSV export goes through its dialog");
    check(waitUntil([&] { return QFileInfo::exists(csv); }, 10000), "the plot saves its CSV file");
    check(messageShownAndGone(plot, "CSV file saved.\r\n" + csv), "the plot reports the saved CSV file");

    check(clickItem(window, visibleItem(view, "saveButton")), "Save is clicked");
    check(acceptFileDialog(QStringLiteral("functions"), QStringLiteral("Save")), "the functions are saved through the dialog");
    check(waitUntil([&] { return QFileInfo::exists(file); }, 5000), "the functions file is saved");
    checkSavedExpression(file, hot ? hot->expression() : QString());

    auto* rows = backend->ostrixModel()->functionViewListModel();
    check(clickItem(window, visibleItem(view, "loadButton")), "Load is clicked");
    QQuickItem* mergeButton = nullptr;
    waitUntil([&] { return (mergeButton = findNamed(overlay, "loadMergeButton")) != nullptr; }, 5000);
    settle(300);
    check(clickItem(window, mergeButton), "\"Merge and Rename Duplicates\" is clicked");
    check(acceptFileDialog(QStringLiteral("functions.qzrfuncs"), QStringLiteral("Open")), "the file is loaded through the dialog");
    check(waitUntil([&] { return rows->size() == 2; }, 5000),
        QString("the loaded function joins the list (%1 rows)").arg(rows->size()));
    auto* loadedRow = qobject_cast<FunctionViewModel*>(rows->at(1));
    const MeasurementFunctionModel* loaded = loadedRow ? loadedRow->func() : nullptr;
    check(hot && loaded && loaded->name() == "Hot Duplicate" && loaded->expression() == hot->expression(),
        "the loaded function has the saved expression: " + (loaded ? loaded->expression() : QString()));
    check(clickItem(window, visibleItem(view, "saveButton")), "Save is clicked again");
    check(acceptFileDialog(QStringLiteral("functions_merged"), QStringLiteral("Save")), "both functions are saved");
    check(waitUntil([&] { return QFileInfo::exists(merged); }, 5000), "the second functions file is saved");
    const QString answer = runPython({script, QStringLiteral("files"), recording, csv, file, merged});
    check(answer == "ok", "Python finds the plot and the file right: " + answer);
    checkRenamedChip(window, backend, module, view, folder);
    checkLongValue(window, backend, module, view, symbol, folder);
    closeRecordingThenExit(window, backend, document, view, hot, curve, plotView, folder);
}

}  // namespace harness
