// Mode "temporal": the sample recording paused at frame 0 with a cursor ROI at (531, 256).
// The imagery view's "Plot-based Modules" button, "Temporal Plot Module" and the cursor in
// the ROI chooser offer a temporal-plot module, which is placed beside the image and builds
// the cursor's curve over all 100 frames. The module's two exports go through its export
// popup and the file dialog (the CSV with the whole path typed, the PNG with a bare name
// that lands in the folder the first dialog remembered); with a screenshot they go to the
// output folder, and Python checks the CSV against astropy's reading of the recording and
// opens the PNG. Both exports again with names typed below the folder shown, read back the
// same way from where they were typed; then each dialog opened after such a name proposes
// the file's own name, which writes the file again. Opened once more, the CSV's dialog
// proposes that name with its stem selected, and a bare name typed replaces it.

#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "layout/Module.h"
#include "modules/PlotModules.h"
#include "plots/TemporalPlotModel.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace harness {

namespace {

// Clicks the named item once it shows at or below `root`; false when it never does.
bool clickWhenShown(QQuickWindow* window, QQuickItem* root, const QString& name)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = findNamed(root, name)) != nullptr; }, 5000);
    settle(300);
    return clickItem(window, item);
}

// The CSV export opened once more after `previous` was saved: its dialog proposes that name
// with its stem selected and the keyboard in the name field, and `stem` typed as a user types
// it (into what has the keyboard) replaces the stem, so that exactly `stem`.csv is written,
// which the module reports. Its path.
QString typedOverProposal(QQuickWindow* window, QQuickItem* view, Module* module, const QString& previous,
    const QString& stem)
{
    check(clickItem(window, findNamed(view, QStringLiteral("export"))), "the export button is clicked again");
    check(clickWhenShown(window, window->contentItem(), QStringLiteral("exportCsv")), "\"exportCsv\" is clicked again");
    QFileDialog* dialog = shownFileDialog(10000);
    check(dialog != nullptr, "the CSV dialog shows once more");
    if (!dialog)
        return QString();
    // Qt's dialog lists its folder from a thread of its own, and may name an entry it finds.
    settle(500);
    const QString folder = QDir::cleanPath(dialog->directory().absolutePath());
    const QStringList before = QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString name = QFileInfo(previous).fileName();
    const QString previousStem = QFileInfo(previous).completeBaseName();
    check(field && field->text() == name && field->selectedText() == previousStem && dialog->focusWidget() == field,
        "it proposes " + name + " with the keyboard in the name field and " + previousStem + " selected: \""
            + (field ? field->text() + "\", selected \"" + field->selectedText() : QString()) + "\"");
    QWidget* keys = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClicks(keys, stem);
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* save = box ? box->button(QDialogButtonBox::Save) : nullptr;
    check(save && waitUntil([&] { return save->isEnabled(); }, 5000), "Save takes the typed name");
    if (save)
        QMetaObject::invokeMethod(save, "click", Qt::QueuedConnection);
    const bool closed = waitUntil([&] { return !dialog->isVisible(); }, 5000);
    check(closed, "the dialog closes on Save");
    if (!closed)
        dialog->reject();
    const QString path = folder + u'/' + stem + QStringLiteral(".csv");
    check(waitUntil([&] { return QFileInfo::exists(path); }, 10000), "the typed name is written: " + path);
    const QStringList after = QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files);
    QStringList added;
    for (const QString& file : after) {
        if (!before.contains(file))
            added.append(file);
    }
    check(added == QStringList{stem + QStringLiteral(".csv")},
        "exactly the typed name and its extension are written: " + added.join(", "));
    check(messageShownAndGone(module, "CSV file saved.\r\n" + path), "the module reports the typed name");
    return path;
}

}  // namespace

void driveTemporal(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    RoiModel* cursor = document->rois()->createRoi(RoiModel::CURSOR);
    cursor->setPoints({QPointF(531, 256)});
    const int cursorIndex = int(document->rois()->rois()->indexOf(cursor));
    settle(500);

    QQuickItem* overlayRoot = window->contentItem();
    check(clickItem(window, findNamed(moduleView, "plotModulesButton")), "\"Plot-based Modules\" is clicked");
    check(clickWhenShown(window, overlayRoot, "temporalPlotAction"), "\"Temporal Plot Module\" is clicked");
    check(clickWhenShown(window, overlayRoot, QStringLiteral("roiChoice%1").arg(cursorIndex)), "the cursor is chosen");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "the temporal-plot module is offered");
    auto* module = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    check(module != nullptr, "the offered module is a temporal-plot module");
    QQuickItem* view = placeOfferedModuleOnRight(window, backend, module);
    check(view != nullptr, "the temporal-plot module is shown");
    TemporalPlotModel* plots = module ? module->temporalPlotModel() : nullptr;
    auto* curve = plots ? qobject_cast<TemporalPlotItemModel*>(plots->items()->at(0)) : nullptr;
    check(curve && curve->roi() == cursor, "the module plots the cursor");
    check(waitUntil([&] { return curve && !curve->building() && curve->valueList().size() == 100; }, 60000),
        QString("the cursor's curve is built over 100 frames (%1)").arg(curve ? curve->valueList().size() : -1));
    settle(1000);
    window->grabWindow().save(folder + "/temporal.png");

    const QString csv = folder + "/temporal.csv";
    const QString png = folder + "/temporal_export.png";
    QFile::remove(csv);
    QFile::remove(png);
    check(view && exportThroughDialog(window, view, "exportCsv", csv), "the CSV export goes through its dialog");
    check(waitUntil([&] { return QFileInfo::exists(csv); }, 10000), "the module saves its CSV file");
    check(messageShownAndGone(module, "CSV file saved.\r\n" + csv), "the module reports the saved CSV file");
    check(view && exportThroughDialog(window, view, "exportPng", "temporal_export.png"),
        "the PNG export goes through its dialog");
    check(waitUntil([&] { return QFileInfo::exists(png); }, 10000), "the module saves its PNG image");
    check(messageShownAndGone(module, "PNG file saved.\r\n" + png), "the module reports the saved PNG image");
    settle(500);
    checkWithPython(script, {csv, recording, png});
    // Names typed with a folder below the folder shown, which the last export left.
    const QStringList typed = exportWithTypedFolders(window, view, module, folder, QStringLiteral("tpB"));
    checkWithPython(script, {typed.value(0), recording, typed.value(1)});
    // Typed so once more, then each dialog accepted with the name it proposes.
    const QStringList proposed =
        exportProposalsAgain(window, view, module, QFileInfo(typed.value(1)).path(), QStringLiteral("tpC"));
    checkWithPython(script, {proposed.value(0), recording, proposed.value(1)});
    // A bare name typed over the name proposed after that save.
    const QString replaced = typedOverProposal(window, view, module, proposed.value(0), QStringLiteral("tpD"));
    checkWithPython(script, {replaced, recording, proposed.value(1)});
    QCoreApplication::quit();
}

} // namespace harness
