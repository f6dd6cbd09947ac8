// Mode "tables": the table-based modules placed from an imagery view on the sample
// recording, their numbers held to Python's over the same pixels, and the decimals of the
// statistics and the spot meter right after Application Settings saves or resets them.
#include "HarnessSupport.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/NameValuePairListModel.h"
#include "imageview/RoiImageView.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "settings/AppSettingsModel.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace harness;

namespace {

// The count doubles as the sign of success: it stays 0 until pythonRectStats has read an answer,
// and an answer covering no pixels counts as a failure there. The other fields mean something only
// when that function returned true.
struct SRectStats {
    double min = 0;
    double max = 0;
    double mean = 0;
    int count = 0;
};

// The statistics of the rectangle by Debian's Python with astropy and numpy, apart from the
// program's own readers and statistics.
bool pythonRectStats(const QString& script, const QString& recording, unsigned frame, const QRectF& rect,
    SRectStats& stats)
{
    QProcess python;
    // The edges go out with 17 significant digits, enough for a double to survive the trip through
    // text unchanged, so the script gets the very rectangle held here and no pixel at the border
    // is gained or lost by rounding.
    python.start(QStringLiteral("/usr/bin/python3"),
        {script, recording, QString::number(frame), QString::number(rect.left(), 'g', 17),
            QString::number(rect.top(), 'g', 17), QString::number(rect.right(), 'g', 17),
            QString::number(rect.bottom(), 'g', 17)});
    // The call blocks until the script ends, for a minute at most. A script that cannot start,
    // times out, crashes or exits with a code other than 0 ends here, with its error output passed
    // on to stderr.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        fprintf(stderr, "python: %s\n", python.readAllStandardError().constData());
        return false;
    }
    // Output that is not a JSON object gives an empty object, whose missing keys read as 0. The
    // count is then 0 too, so the closing test turns unreadable output into a failure without a
    // separate parse check.
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    stats.min = answer.value("min").toDouble();
    stats.max = answer.value("max").toDouble();
    stats.mean = answer.value("mean").toDouble();
    stats.count = answer.value("count").toInt();
    return stats.count > 0;
}

// The number a statistics cell shows, after the "(x, y) " of a position when it has one.
bool shownNumber(QQuickItem* cell, double& value, int& decimals)
{
    if (!cell)
        return false;
    QString text = cell->property("text").toString();
    // Text up to the closing parenthesis is dropped, so "(12, 34) 56.78" becomes "56.78". This
    // must come before the search for the decimal point, since a position could bring separators
    // of its own.
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    if (close >= 0)
        text = text.mid(close + 1);
    text = text.trimmed();
    const qsizetype point = text.indexOf(QLocale().decimalPoint());
    // For "56.78" the size is 5 and the point is at 2, which gives 5 - 2 - 1 = 2 decimals. Text
    // without a point has 0. The point and the number are both read by the default locale, so a
    // decimal comma works as well.
    decimals = point < 0 ? 0 : int(text.size() - point - 1);
    bool ok = false;
    value = QLocale().toDouble(text, &ok);
    return ok;
}

// The numbers the statistics module shows for its one ROI row agree with Python's.
void checkShownStats(QQuickItem* statsView, const SRectStats& expected, const QString& when)
{
    // The names complete the cells' object names, as in "statsCell_min", so they have to stay in
    // step with the names given to the cells of the statistics view.
    for (const auto& [column, wanted] : {std::pair<const char*, double>{"min", expected.min},
             {"max", expected.max}, {"mean", expected.mean}}) {
        QQuickItem* cell = findNamed(statsView, QStringLiteral("statsCell_") + column);
        double value = 0;
        int decimals = 0;
        const bool read = shownNumber(cell, value, decimals);
        // The cell rounds to its precision; nothing else may differ.
        const double tolerance = 0.5 * std::pow(10.0, -decimals) + 1e-9;
        // With 2 decimals shown the tolerance is 0.5 * 0.01 = 0.005, half a unit of the last
        // digit; the extra 1e-9 absorbs floating-point error when a value lies right on that
        // limit. The difference counts only if the cell was found and its text parsed.
        check(read && std::abs(value - wanted) <= tolerance,
            QString("%1: the module's %2 \"%3\" is Python's %4").arg(when, column,
                cell ? cell->property("text").toString() : QString("(no cell)")).arg(wanted, 0, 'f', 4));
    }
    QQuickItem* pixels = findNamed(statsView, QStringLiteral("statsCell_numPixels"));
    // The count is compared as text and has to match digit for digit, so a group separator in the
    // cell, as in "8,000" for 8000, would fail the check.
    check(pixels && pixels->property("text").toString() == QString::number(expected.count),
        QString("%1: the module counts Python's %2 pixels").arg(when).arg(expected.count));
}

// Opens "Table-based Modules", picks an entry (and a ROI in the chooser for statistics) and
// places the module with the frame overlay's button. Answers the placed module.
// `target`, when given, is the frame whose overlay button places the module.
Module* placeTableModule(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, const QString& action,
    const QString& roiChoice, const char* placementProperty, const QString& placementText, Frame* target = nullptr)
{
    // The entry, the ROI chooser and the placement buttons are looked up from the window's content
    // item, not below the module view, whose part ends with the button that starts it all.
    QQuickItem* overlayRoot = window->contentItem();
    if (!clickItem(window, findNamed(moduleView, "tableModulesButton")))
        return nullptr;
    QQuickItem* entry = nullptr;
    // Lookups are repeated until the item turns up, because the entries may be created only after
    // the click. The same pattern serves the ROI choice and the placement button below.
    waitUntil([&] { return (entry = findNamed(overlayRoot, action)) != nullptr; }, 5000);
    QQuickItem* button = entry ? entry->property("button").value<QQuickItem*>() : nullptr;
    if (!clickItem(window, button))
        return nullptr;
    // An empty choice skips the chooser, as for the metadata and source modules, which are placed
    // without a ROI.
    if (!roiChoice.isEmpty()) {
        QQuickItem* choice = nullptr;
        waitUntil([&] { return (choice = findNamed(overlayRoot, roiChoice)) != nullptr; }, 5000);
        settle(300);
        if (!clickItem(window, choice))
            return nullptr;
    }
    if (!waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000))
        return nullptr;
    // The module is fetched while framing is still in progress and kept across the click, because
    // the backend's pending module is the only handle on it here and framing is over once the
    // button has worked.
    Module* waiting = backend->newModuleWaitingToBeFramedByUser();
    // Several frames can show a placement button with the same text. Searching below the item
    // whose frameModel is the target keeps the click in that frame; without a target the first
    // match in the whole window is taken.
    QQuickItem* frameView = target ? findItem(overlayRoot, [&](QQuickItem* item) {
        return item->property("frameModel").value<QObject*>() == target;
    }) : overlayRoot;
    QQuickItem* place = nullptr;
    waitUntil([&] { return (place = findByProperty(frameView, placementProperty, placementText)) != nullptr; }, 5000);
    settle(300);
    if (!clickItem(window, place))
        return nullptr;
    waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000);
    // The outcome of the wait above is not used. What decides is whether the module now has a
    // frame: one that was never given a frame is answered as null, like each earlier step that
    // failed.
    return waiting && waiting->frame() ? waiting : nullptr;
}

// The view is asked for only after the loader reports that it is done, and it must also be
// visible, so callers can go on to measure and read it. A null module never meets the condition
// and gives a null view.
QQuickItem* loadedModuleView(Module* module)
{
    QQuickItem* view = nullptr;
    waitUntil([&] { return module && module->qmlLoaderDone() && (view = module->view()) && view->isVisible(); },
        15000);
    return view;
}

// The name/value rows a metadata or source module shows agree with the document's model.
void checkTrackedRows(QQuickItem* view, QAbstractItemModel* rows, const QString& what)
{
    QStringList shownValues;
    // The walk is depth first in the order of the child items, so the collected texts line up with
    // the model's rows only while the view keeps its rows in model order. The comparison below
    // goes by index and relies on that.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == "trackedFieldValue")
            shownValues << item->property("text").toString();
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    if (view)
        collect(view);
    const int count = rows ? rows->rowCount() : 0;
    // A model that is null or has no rows fails here, so an empty module cannot pass by agreeing
    // with an empty model.
    check(count > 0 && shownValues.size() == count,
        QString("the %1 module shows the document's %2 rows (%3 shown)").arg(what).arg(count).arg(shownValues.size()));
    const QHash<int, QByteArray> roles = rows ? rows->roleNames() : QHash<int, QByteArray>();
    const int valueRole = roles.key("value", -1);
    int agreeing = 0;
    for (int row = 0; row < count && row < shownValues.size(); ++row) {
        const QString value = rows->data(rows->index(row, 0), valueRole).toString();
        // Only the start has to match, because a row may add a unit after the model's value: "0.5
        // seconds" agrees with a model value of "0.5". The units themselves are checked in
        // driveMetadataUnits.
        agreeing += shownValues[row].startsWith(value) ? 1 : 0;
    }
    check(count > 0 && agreeing == count, QString("every %1 value is the model's (%2 of %3)").arg(what).arg(agreeing).arg(count));
}


// The units of the parameter table beside an SFMOV movie (its ".pod" text: a header up to
// "DATA", then the names line and the units line), read as plain text apart from the
// program's readers; empty when the table cannot be read.
QHash<QString, QString> podUnits(const QString& movie)
{
    // Only the last suffix is replaced, so a movie named "a.b.sfmov" leads to "a.b.pod" in the
    // same folder.
    QFile table(QFileInfo(movie).path() + '/' + QFileInfo(movie).completeBaseName() + ".pod");
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(table.readAll()).split(QStringLiteral("\r\n"));
    // The whole line has to be "DATA"; a header line that merely contains the word does not match.
    // The test below also makes sure that both the names line and the units line exist before they
    // are indexed.
    const qsizetype data = lines.indexOf(QStringLiteral("DATA"));
    if (data < 0 || data + 2 >= lines.size())
        return {};
    const QStringList names = lines[data + 1].split(u'\t');
    const QStringList units = lines[data + 2].split(u'\t');
    QHash<QString, QString> byName;
    // The loop stops at the shorter of the two lines, so a name without a matching unit column is
    // left out. Quotes are removed from the units alone; a unit given as two quotes becomes empty,
    // which driveMetadataUnits takes as no unit.
    for (qsizetype i = 0; i < names.size() && i < units.size(); ++i)
        byName.insert(names[i], QString(units[i]).remove(u'"'));
    return byName;
}

// The name and value texts of each row a tracked-documents view shows, by the row's name.
QHash<QString, QString> shownRows(QQuickItem* view)
{
    QHash<QString, QString> rows;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == "trackedFieldName") {
            // The value is searched from the name's parent item, which ties each name to the value
            // of its own row. A name without a value item is still entered, with an empty text, so
            // callers can tell it from a row that is absent.
            QQuickItem* value = findNamed(item->parentItem(), QStringLiteral("trackedFieldValue"));
            rows.insert(item->property("text").toString(), value ? value->property("text").toString() : QString());
        }
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    if (view)
        collect(view);
    return rows;
}

// The decimals of the module's mean and of the spot meter follow the display precisions as soon
// as Application Settings saves them, and as soon as its Precision page resets them, each with
// no frame step.
void checkMeanFollowsPrecision(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* statsView,
    QQuickItem* moduleView, RoiImageView* painted)
{
    FilePlayerModel* player = document->filePlayer();
    // Kept to show that the decimals change while the player stays on this frame; a new frame
    // would refresh the numbers by itself and prove nothing about following the settings.
    const uint frame = player->frameNumber();
    AppSettingsModel* settings = backend->appSettingsModel();
    const int group = ImageryViewModule::precisionGroupForUnit(document->unit());
    // The Precision page's columns: temperature 1, radiance 2, counts 3.
    const int column = group == 5 ? 1 : group == 4 ? 2 : 3;
    const unsigned before = settings->getPrecisionForUnitTypeAndField(uint(document->unit()), 1);
    // The new precision has to differ from the mean's present one, or the wait after Save would
    // succeed before anything happened: 3 becomes 4, and any other value becomes 3. Both are
    // single digits, which the key clicks below depend on.
    const unsigned typed = before == 3 ? 4 : 3;
    QQuickItem* mean = findNamed(statsView, "statsCell_mean");
    // An unreadable or missing cell gives -1, which equals no real precision, so it can never pass
    // for the expected number of decimals.
    auto meanDecimals = [&] {
        double value = 0;
        int decimals = -1;
        return shownNumber(mean, value, decimals) ? decimals : -1;
    };
    check(meanDecimals() == int(before), QString("the mean shows %1 decimals at the start: %2")
                                             .arg(before).arg(mean ? mean->property("text").toString() : "?"));
    // The spot meter prints with the imagery view's general precision, under a resting pointer.
    auto* meter = moduleView->findChild<QQuickItem*>(QStringLiteral("spotMeterText"));
    const unsigned meterBefore = settings->getPrecisionForUnitTypeAndField(uint(document->unit()), 12);
    auto meterDecimals = [&] {
        // Only the first line of the meter's text is measured. All that follows the decimal point
        // on that line is counted, so the line has to end with the number: "23.45" gives 2.
        const QString value = meter ? meter->property("text").toString().section('\n', 0, 0) : QString();
        const qsizetype point = value.indexOf(QLocale().decimalPoint());
        return value.isEmpty() ? -1 : point < 0 ? 0 : int(value.size() - point - 1);
    };
    const QPoint rest = sceneRect(painted).center().toPoint();
    // The pointer goes first to a spot 4 pixels off and then to the centre, so it really moves
    // even if it was resting at the centre already.
    QTest::mouseMove(window, rest - QPoint(4, 4));
    QTest::mouseMove(window, rest);
    check(meter && waitUntil([&] { return meter->isVisible() && meterDecimals() == int(meterBefore); }, 10000),
        QString("the spot meter shows %1 decimals at the start: %2")
            .arg(meterBefore).arg(meter ? meter->property("text").toString().replace('\n', ' ') : "?"));
    QQuickItem* root = windowRoot(window);
    // The item is looked up anew at each use, since the settings pages are opened twice and an
    // item from the first visit may not be the one visible in the second.
    auto shown = [&](const QString& name) {
        QQuickItem* item = nullptr;
        waitUntil([&] { return (item = visibleItem(root, name)) != nullptr; }, 10000);
        settle(300);
        return item;
    };
    // Each click brings up what the next one needs, so the order is fixed: menu, then Application
    // Settings, then the Precision page.
    auto openPrecisionPage = [&] {
        check(clickItem(window, shown("settingsMenuButton")), "the settings menu opens");
        check(clickItem(window, shown("applicationSettingsEntry")), "Application Settings is chosen");
        check(clickItem(window, shown("Precision")), "its Precision page is chosen");
    };
    openPrecisionPage();
    check(clickItem(window, shown(QStringLiteral("precision_statsMean_%1").arg(column))),
        "the statistics module's mean precision of the recording's unit is clicked");
    // Select-all comes first so that the digit replaces the field's content; typed beside an old
    // "2", a 3 would make a two-digit number.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, char('0' + typed));
    settle(200);
    check(clickItem(window, shown(QStringLiteral("precision_imgViewGeneral_%1").arg(column))),
        "the imagery view's general precision of the recording's unit is clicked");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, char('0' + typed));
    settle(200);
    check(clickItem(window, shown("settingsSave")), QString("%1 is typed into both and Save is clicked").arg(typed));
    // The new text is waited for, not read at once, because the view may need a turn of the event
    // loop to take over the setting. The frame number is compared after both waits, so it covers
    // the whole time in which the decimals changed.
    check(waitUntil([&] { return meanDecimals() == int(typed); }, 10000),
        QString("right after Save the mean shows %1 decimals: %2").arg(typed).arg(mean ? mean->property("text").toString() : "?"));
    check(waitUntil([&] { return meterDecimals() == int(typed); }, 10000),
        QString("and the spot meter too: %1").arg(meter ? meter->property("text").toString().replace('\n', ' ') : "?"));
    check(player->frameNumber() == frame, "with no frame step");

    // A frame on, so that the module shows the saved decimals whether or not it followed Save.
    player->step(1);
    // All three conditions have to hold in the same poll, so decimals left over from the earlier
    // frame do not count by themselves.
    check(waitUntil([&] {
        return player->frameNumber() == frame + 1 && meanDecimals() == int(typed) && meterDecimals() == int(typed);
    }, 10000), "a frame on the mean and the spot meter show them");
    openPrecisionPage();
    check(clickItem(window, shown("resetPrecisionButton")), "the page's Reset is clicked");
    // The question is searched for as a plain QObject, because a Qt Quick popup is not an item and
    // would not turn up in a walk through child items. Its buttons are reached through its footer.
    QObject* question = window->findChild<QObject*>(QStringLiteral("precisionResetQuestion"));
    QQuickItem* buttons = question ? question->property("footer").value<QQuickItem*>() : nullptr;
    QQuickItem* reset = nullptr;
    waitUntil([&] {
        // The search is limited to the footer, so it cannot hit another item with the text "Reset"
        // elsewhere on the page. The popup must also report that it is fully opened, so the click
        // does not land during its opening transition.
        reset = buttons ? findItem(buttons, [](QQuickItem* item) { return item->property("text").toString() == "Reset"; })
                        : nullptr;
        return reset && question->property("opened").toBool();
    }, 10000);
    check(clickItem(window, reset), "the question's Reset is clicked");
    // This is tested before Save is clicked, so the reset has to take effect on its own. It
    // expects the precisions from the start to come back, so the run must begin with settings
    // equal to those that Reset restores.
    check(waitUntil([&] { return meanDecimals() == int(before); }, 10000),
        QString("right after Reset the mean shows %1 decimals again: %2")
            .arg(before).arg(mean ? mean->property("text").toString() : "?"));
    check(waitUntil([&] { return meterDecimals() == int(meterBefore); }, 10000),
        QString("and the spot meter %1: %2")
            .arg(meterBefore).arg(meter ? meter->property("text").toString().replace('\n', ' ') : "?"));
    check(player->frameNumber() == frame + 1, "with no frame step");
    check(clickItem(window, shown("settingsSave")), "Application Settings is saved");
}

} // namespace

namespace harness {

void driveTables(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    // Paused on the first frame with the bar's own buttons.
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    QQuickItem* image = painted;
    FilePlayerModel* player = document->filePlayer();
    settle(500);

    // A rectangle drawn with the mouse in the rectangle mode of the ROI tool bar.
    QQuickItem* polygonFamily = findNamed(window->contentItem(), "polygonFamilyButton");
    // A click on the family button turns on the type it currently offers, so the offer is checked
    // first; with another type selected, the drag below would draw a different shape.
    check(polygonFamily && polygonFamily->property("selectedRoiType").toInt() == RoiImageView::ADD_RECT,
        "the polygon family's button offers the rectangle");
    check(clickItem(window, polygonFamily) && backend->roiMode() == RoiImageView::ADD_RECT, "the rectangle mode is on");
    RoiListModel* rois = document->rois();
    // The count before the drag is also the index of the new ROI, which is expected at the end of
    // the list. It later names the chooser's entry too: with no ROI before, the new one is at 0
    // and is picked as "roiChoice0".
    const int before = rois->count();
    const SImageViewGeometry& geometry = painted->drawState().geometry;
    // The ends of the drag are given in image pixels and converted to view and then scene
    // coordinates, so the rectangle covers the same part of the recording at any zoom or window
    // size.
    const QPointF from = image->mapToScene(geometry.RealToVisible(QPoint(200, 150)));
    const QPointF to = image->mapToScene(geometry.RealToVisible(QPoint(300, 230)));
    dragMouse(window, from, to);
    check(waitUntil([&] { return rois->count() == before + 1; }, 5000), "the drag adds one ROI");
    RoiModel* roi = rois->count() > before ? static_cast<RoiModel*>(rois->rois()->at(before)) : nullptr;
    if (!roi || roi->type() != RoiModel::RECT) {
        check(false, "the new ROI is a rectangle");
        QCoreApplication::quit();
        return;
    }
    // Python is given the corners the ROI really has, not the ends of the drag, since a mouse
    // position can fall between image pixels. Taking the smallest and largest coordinates makes
    // the result independent of the order of the points.
    const QList<QPointF> corners = roi->points();
    double left = corners.value(0).x(), right = left, top = corners.value(0).y(), bottom = top;
    for (const QPointF& point : corners) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    const QRectF rect(QPointF(left, top), QPointF(right, bottom));
    // The drag spans 100 by 80 pixels and half of that is asked for, which leaves room for mouse
    // rounding but rejects a drag that was cut short. A ROI without points gives an empty
    // rectangle and fails here.
    check(rect.width() >= 50 && rect.height() >= 40,
        QString("the rectangle spans the drag: %1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
    check(waitUntil([&] { return roi->numPixels() > 0; }, 10000), "the ROI gets statistics");

    // "Table-based Modules", the statistics module for the drawn ROI, beside the image.
    Module* stats = placeTableModule(window, backend, moduleView, "statisticsModuleAction",
        QStringLiteral("roiChoice%1").arg(before), "toolTipText", "Split And Place On Right");
    check(stats && stats->kind() == ModuleKind::STATS, "a statistics module is placed beside the image");
    QQuickItem* statsView = loadedModuleView(stats);
    check(statsView != nullptr, "the statistics module is shown");
    SRectStats atStart;
    check(pythonRectStats(script, recording, 0, rect, atStart), "Python computes the ROI over frame 0");
    settle(800);
    const QRectF imageArea = sceneRect(image);
    const QRectF statsArea = sceneRect(statsView);
    // An empty area intersects nothing, so emptiness is tested on its own; otherwise a module
    // without any size could pass as lying beside the image.
    check(statsView && !statsArea.isEmpty() && !statsArea.intersects(imageArea) && statsArea.left() >= imageArea.right(),
        "the module lies beside the image");
    checkShownStats(statsView, atStart, "frame 0");
    // The columns a user keeps in "Configure Statistics" to see these numbers in the frame.
    for (const char* column : {"showSum", "showIntensity", "showStdDev", "showCenterPosition"})
        stats->setProperty(column, false);
    settle(500);
    window->grabWindow().save(folder + "/tables_stats_frame0.png");

    // Ten frames on, the module shows the new frame's numbers.
    QQuickItem* mean = findNamed(statsView, "statsCell_mean");
    const QString meanAtStart = mean ? mean->property("text").toString() : QString();
    // Each step waits for the frame number to change before the next is asked for, so that no
    // request overtakes the one before. The check after the loop catches a step that had no
    // effect.
    for (int i = 0; i < 10; ++i) {
        const uint now = player->frameNumber();
        player->step(1);
        waitUntil([&] { return player->frameNumber() != now; }, 5000);
    }
    check(player->frameNumber() == 10, QString("ten steps reach frame 10 (%1)").arg(player->frameNumber()));
    SRectStats later;
    check(pythonRectStats(script, recording, 10, rect, later), "Python computes the ROI over frame 10");
    // Waiting for the text to change keeps numbers left from frame 0 from being compared with
    // Python's for frame 10. It takes means that differ at the precision shown.
    check(waitUntil([&] { return mean && mean->property("text").toString() != meanAtStart; }, 10000),
        "the shown mean changes");
    settle(800);
    checkShownStats(statsView, later, "frame 10");
    check(later.mean != atStart.mean, "the frames differ over the ROI");
    window->grabWindow().save(folder + "/tables_stats_frame10.png");
    // This leaves the player one frame further on, at frame 11, so the metadata rows below are
    // compared with the model on that frame.
    checkMeanFollowsPrecision(window, backend, document, statsView, moduleView, painted);

    // The metadata and source modules, placed in the same frame as further modules.
    Frame* statsFrame = stats ? stats->frame() : nullptr;
    Module* metadata = placeTableModule(window, backend, moduleView, "metadataModuleAction", QString(), "text",
        "Place In This Frame", statsFrame);
    check(metadata && metadata->kind() == ModuleKind::METADATA, "a metadata module is placed");
    QQuickItem* metadataView = loadedModuleView(metadata);
    settle(500);
    // The rows are compared with the output of the frame info filter, the list after filtering.
    // Without a filter the null model counts as 0 rows and the check fails.
    checkTrackedRows(metadataView, document->frameInfoFilter() ? document->frameInfoFilter()->output() : nullptr,
        "metadata");
    window->grabWindow().save(folder + "/tables_metadata.png");
    Module* source = placeTableModule(window, backend, moduleView, "sourceInfoModuleAction", QString(), "text",
        "Place In This Frame", statsFrame);
    check(source && source->kind() == ModuleKind::SOURCE_INFO, "a source information module is placed");
    QQuickItem* sourceView = loadedModuleView(source);
    settle(500);
    checkTrackedRows(sourceView, document->sourceInfo(), "source information");
    window->grabWindow().save(folder + "/tables_source.png");
    QCoreApplication::quit();
}

void driveMetadataUnits(QQuickWindow* window, Backend* backend, const QString& recording, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    const QHash<QString, QString> units = podUnits(recording);
    // Two known columns are checked before the module is opened, so a table that is missing or
    // misread shows up as such and not as rows without units.
    check(units.value("Talo") == "seconds" && units.value("DeltaT") == "seconds",
        QString("the recording's table gives Talo and DeltaT in seconds (%1 columns read)").arg(units.size()));

    Module* metadata = placeTableModule(window, backend, moduleView, "metadataModuleAction", QString(), "toolTipText",
        "Split And Place On Right");
    check(metadata && metadata->kind() == ModuleKind::METADATA, "a metadata module is placed");
    QQuickItem* view = loadedModuleView(metadata);
    QHash<QString, QString> rows;
    // The rows are collected afresh in each poll, and those of the last poll are used below even
    // if the wait ran out; the checks that follow then tell which rows are missing.
    waitUntil([&] { return (rows = shownRows(view)).contains("Talo") && rows.contains("DeltaT"); }, 10000);
    // Every column with a unit shows it after its value; the time has its suffix instead, and
    // the frame number is no row of its own.
    int withUnit = 0;
    for (auto column = units.cbegin(); column != units.cend(); ++column) {
        if (column.value().isEmpty() || column.key() == "Time" || column.key() == "DptNum")
            continue;
        ++withUnit;
        const QString shown = rows.value(column.key());
        // Presence is tested separately from the ending, because a missing row would otherwise
        // read as an empty value and look the same in the result. The space before the unit is
        // part of what is expected, as in "0.5 seconds".
        check(rows.contains(column.key()) && shown.endsWith(u' ' + column.value()),
            QString("%1 shows its unit %2: \"%3\"").arg(column.key(), column.value(), shown));
    }
    // Without this, a table with no units would let the loop pass without checking anything. Talo
    // and DeltaT alone make up the two.
    check(withUnit >= 2, QString("the table has columns with units to show (%1)").arg(withUnit));
    const QString time = QStringLiteral("Time (D:H:M:S.s)");
    // The test needs the table to give the Time column a unit, since any text ends with an empty
    // string and the negated test would then fail.
    check(rows.contains(time) && !rows.value(time).endsWith(units.value("Time")),
        "the time keeps its suffix and shows no unit after its value: " + rows.value(time));
    window->grabWindow().save(folder + "/metaunits.png");
    QCoreApplication::quit();
}

} // namespace harness
