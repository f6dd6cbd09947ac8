// Mode "playbar": the scrub bar of the sample through the mouse and the keyboard. The two
// handles of the playback range and the band between them are dragged, playback stays
// inside the range, and the current frame's handle, dragged past the range's end, rests
// where the frame is. At 1200 x 800 in the left half of a two-frame layout and in a
// quadrant, in absolute time (which the unit menu marks alone, chosen again too), the bar's labels and slider lie side by side, and a time typed
// at a frame's own time while paused shows in the current-time label. Back in a single frame, the spot meter
// shows the pixel under the pointer resting where the layout dialog's OK was clicked; then the
// pixel under a pointer resting on the dialog's dimmed background when Return lays the tab out
// in quadrants, and under a pointer resting on the picture while the window grows, each with
// the value a cursor ROI measures there. No QML warning on the way.
#include "HarnessKeys.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"
#include "modules/ImageryViewModule.h"
#include "settings/AppSettingsModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace harness;

// A press at `from`, a drag in steps with the event loop running between them, so that the
// player answers while the button is held as it does for a user, and a release at `to`.
void dragHolding(QQuickWindow* window, QPointF from, QPointF to)
{
    QTest::mouseMove(window, from.toPoint());
    settle(150);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(window, (from + (to - from) * (step / 8.0)).toPoint());
        settle(40);
    }
    settle(400);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to.toPoint());
    settle(400);
}

QPointF centreOf(QQuickItem* item) { return sceneRect(item).center(); }

struct SBar {
    QQuickWindow* window = nullptr;
    QQuickItem* bar = nullptr;
    FilePlayerModel* player = nullptr;
    QQuickItem* bounds = nullptr;
    QQuickItem* startHandle = nullptr;
    QQuickItem* endHandle = nullptr;
    QQuickItem* frameHandle = nullptr;
    QString folder;

    int frames() const { return int(player->numFrames()); }
    // Scene x of a 0-based frame's place on the track, where the style puts a handle's
    // centre: the handle's half width in from the start, then the frame's share of the
    // available width less a handle.
    double frameX(int frame) const
    {
        const double w = startHandle->width();
        const double available = bounds->property("availableWidth").toDouble();
        const double left = bounds->property("leftPadding").toDouble();
        return bounds->mapToScene(QPointF(left + w / 2, 0)).x() + double(frame) / (frames() - 1) * (available - w);
    }
    double perFrame() const { return (bounds->property("availableWidth").toDouble() - startHandle->width()) / (frames() - 1); }
    QString shown(const char* label) const
    {
        QQuickItem* item = findNamed(bar, label);
        QQuickItem* text = item ? findNamed(item, "frameNumberText") : nullptr;
        return text ? text->property("text").toString() : QStringLiteral("<none>");
    }
    void handleAt(QQuickItem* handle, int frame, const QString& what) const
    {
        const double x = centreOf(handle).x();
        check(std::abs(x - frameX(frame)) <= 1.5,
            QString("%1 sits at frame %2 (x %3, the frame's place %4)").arg(what).arg(frame + 1).arg(x).arg(frameX(frame)));
    }
};

void dragBounds(SBar& b)
{
    FilePlayerModel* p = b.player;
    check(p->boundStart() == 0 && int(p->boundEnd()) == b.frames() - 1 && p->frameNumber() == 0,
        "the range starts as the whole recording, at its first frame");
    b.handleAt(b.startHandle, 0, "the range's start handle");
    b.handleAt(b.endHandle, b.frames() - 1, "the range's end handle");

    // A third of a frame's width beyond whole frames: the handle lands between two frames.
    dragHolding(b.window, centreOf(b.startHandle), centreOf(b.startHandle) + QPointF(19.3 * b.perFrame(), 0));
    check(waitUntil([&] { return p->boundStart() == 19 && p->frameNumber() == 19; }, 5000),
        QString("the start handle dragged to frame 20 starts the range there and takes the current frame along (%1, at %2)")
            .arg(p->boundStart() + 1).arg(p->frameNumber() + 1));
    b.handleAt(b.startHandle, 19, "the released start handle");
    b.handleAt(b.frameHandle, 19, "the current frame's handle");

    dragHolding(b.window, centreOf(b.endHandle), centreOf(b.endHandle) - QPointF(59.7 * b.perFrame(), 0));
    check(waitUntil([&] { return p->boundEnd() == 39; }, 5000),
        QString("the end handle dragged to frame 40 ends the range there (%1)").arg(p->boundEnd() + 1));
    b.handleAt(b.endHandle, 39, "the released end handle");
    check(b.shown("boundStartLabel") == "20" && b.shown("boundEndLabel") == "40",
        QString("the range's labels read 20 and 40 (%1, %2)").arg(b.shown("boundStartLabel"), b.shown("boundEndLabel")));

    // The band between the handles moves both, further than the range is long in one go.
    const QPointF band((b.frameX(19) + b.frameX(39)) / 2, centreOf(b.startHandle).y());
    dragHolding(b.window, band, band + QPointF(30.2 * b.perFrame(), 0));
    check(waitUntil([&] { return p->boundStart() == 49 && p->boundEnd() == 69 && p->frameNumber() == 49; }, 5000),
        QString("the band dragged 30 frames on moves the range to 50..70 with the current frame (%1..%2, at %3)")
            .arg(p->boundStart() + 1).arg(p->boundEnd() + 1).arg(p->frameNumber() + 1));
    b.handleAt(b.startHandle, 49, "the moved start handle");
    b.handleAt(b.endHandle, 69, "the moved end handle");
    b.window->grabWindow().save(b.folder + "/playbar_range.png");
}

void playInside(SBar& b, QQuickItem* moduleView)
{
    FilePlayerModel* p = b.player;
    check(clickItem(b.window, findByProperty(moduleView, "toolTipText", "Play forward")), "Play forward is clicked");
    bool inside = true;
    bool wrapped = false;
    uint32_t last = p->frameNumber();
    std::vector<uint32_t> seen;
    waitUntil([&] {
        const uint32_t now = p->frameNumber();
        inside = inside && now >= 49 && now <= 69;
        wrapped = wrapped || now < last;
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
        last = now;
        return !inside || (wrapped && seen.size() > 25);
    }, 30000);
    check(inside && wrapped, QString("playback runs through frames 50..70 and starts over at 50 (%1 frames seen, last %2)")
                                 .arg(seen.size()).arg(last + 1));
    check(clickItem(b.window, findByProperty(moduleView, "toolTipText", "Stop")), "Stop is clicked");
    check(waitUntil([&] { return p->playSpeed() == 0; }, 3000), "playback stops");
    settle(300);
    b.handleAt(b.frameHandle, int(p->frameNumber()), "the stopped frame's handle");
}

void dragFramePastTheEnd(SBar& b)
{
    FilePlayerModel* p = b.player;
    dragHolding(b.window, centreOf(b.frameHandle), QPointF(b.frameX(85), centreOf(b.frameHandle).y()));
    check(waitUntil([&] { return p->frameNumber() == 69; }, 5000),
        QString("the current frame dragged past the range stops at its end, frame 70 (%1)").arg(p->frameNumber() + 1));
    settle(300);
    b.handleAt(b.frameHandle, 69, "the current frame's handle, let go past the range");
    check(b.shown("frameNumberLabel") == "70", "the current frame reads 70: " + b.shown("frameNumberLabel"));
}

void chooseAbsoluteTime(SBar& b, ImageryViewModule* module)
{
    check(clickItem(b.window, findNamed(b.bar, "sliderDisplayUnitButton")), "the unit button is clicked");
    QQuickItem* choice = nullptr;
    check(waitUntil([&] { return (choice = findNamed(windowRoot(b.window), "sliderDisplayUnitChoice2")); }, 3000),
        "the unit menu offers Absolute Time");
    settle(200);
    check(clickItem(b.window, choice), "Absolute Time is chosen");
    check(waitUntil([&] { return module->sliderDisplayUnit() == AppSettingsModel::SLIDER_DISPLAY_ABS_TIME; }, 3000),
        "the bar shows absolute times");
    settle(300);
    // Reopened, the menu marks the unit shown, and choosing that unit again keeps its mark.
    QQuickItem* button = findNamed(b.bar, "sliderDisplayUnitButton");
    auto* menu = button ? button->findChild<QObject*>(QStringLiteral("sliderDisplayUnitMenu")) : nullptr;
    for (const char* when : {"once chosen", "once chosen again"}) {
        check(menu && clickItem(b.window, button) && waitUntil([&] { return isOpen(menu); }, 3000),
            QString("the unit menu opens again %1").arg(when));
        const QStringList marked = markedEntries(menu);
        check(marked == QStringList{"sliderDisplayUnitChoice2"},
            QString("it marks Absolute Time alone %1 (marked: %2)").arg(when, marked.join(", ")));
        check(clickItem(b.window, findNamed(windowRoot(b.window), "sliderDisplayUnitChoice2"))
                && waitUntil([&] { return isGone(menu); }, 3000),
            "Absolute Time is chosen again");
    }
    check(module->sliderDisplayUnit() == AppSettingsModel::SLIDER_DISPLAY_ABS_TIME, "the bar still shows absolute times");
    settle(300);
}

QString timeShown(QQuickItem* label)
{
    QQuickItem* text = label ? findNamed(label, "timeLabelText") : nullptr;
    return text ? text->property("text").toString() : QStringLiteral("<none>");
}

// The bar's parts from left to right lie apart inside it, the slider keeps room, and each
// time shows whole inside its label.
void barLaidOut(SBar& b, const QString& where)
{
    const QRectF bar = sceneRect(b.bar);
    const char* names[] = {"sliderDisplayUnitButton", "boundStartTimeLabel", "scrubTrack", "frameTimeLabel",
        "boundEndTimeLabel"};
    std::vector<QRectF> parts;
    for (const char* name : names)
        parts.push_back(sceneRect(findNamed(b.bar, name)));
    bool apart = true;
    QString places;
    for (size_t i = 0; i < parts.size(); ++i) {
        places += QString(" %1 %2..%3").arg(names[i]).arg(parts[i].left()).arg(parts[i].right());
        apart = apart && !parts[i].isEmpty() && parts[i].left() >= bar.left() - 0.5 && parts[i].right() <= bar.right() + 0.5;
        if (i > 0)
            apart = apart && parts[i].left() >= parts[i - 1].right() - 0.5;
    }
    check(apart, where + ": the unit, start time, slider, current time and end time lie side by side:" + places);
    check(parts[2].width() >= 99.5, QString("%1: the slider keeps %2 pixels").arg(where).arg(parts[2].width()));
    for (const char* name : {"boundStartTimeLabel", "frameTimeLabel", "boundEndTimeLabel"}) {
        QQuickItem* label = findNamed(b.bar, name);
        QQuickItem* text = label ? findNamed(label, "timeLabelText") : nullptr;
        const QRectF r = sceneRect(text);
        const double painted = text ? text->property("contentWidth").toDouble() : 0;
        const QRectF inside = sceneRect(label);
        check(text && painted > 0 && r.center().x() - painted / 2 >= inside.left() - 0.5
                  && r.center().x() + painted / 2 <= inside.right() + 0.5,
            QString("%1: the %2's text \"%3\" shows whole (%4 pixels in %5)")
                .arg(where, name, timeShown(label)).arg(painted).arg(inside.width()));
    }
}

// Paused, the time of the range's last frame typed into the current time: the label shows
// that frame's time.
void typedTimeShows(SBar& b)
{
    FilePlayerModel* p = b.player;
    QQuickItem* label = findNamed(b.bar, "frameTimeLabel");
    const QString typed = p->boundStartAbsTimeEditString();
    check(p->playSpeed() == 0 && p->frameNumber() != p->boundStart(), "paused away from the range's start");
    QTest::mouseMove(b.window, centreOf(label).toPoint());
    settle(300);
    check(clickItem(b.window, label), "the current time is clicked");
    QQuickItem* field = nullptr;
    check(waitUntil([&] { return (field = findNamed(label, "timeField")) && field->hasActiveFocus(); }, 3000),
        "its editor opens with the focus");
    QTest::keyClick(b.window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : typed)
        QTest::keyClick(b.window, c.toLatin1());
    QTest::keyClick(b.window, Qt::Key_Return);
    check(waitUntil([&] { return p->frameNumber() == p->boundStart() && !findNamed(label, "timeField"); }, 5000),
        QString("%1 typed moves to the range's first frame (at %2)").arg(typed).arg(p->frameNumber() + 1));
    const QString expected = p->boundStartAbsTimeDisplayString();
    check(waitUntil([&] { return timeShown(label) == expected; }, 3000),
        QString("the current time shows the frame's time %1 (%2)").arg(expected, timeShown(label)));
}

// The pointer over the picture in the half-width frame, then the single frame chosen in the
// layout dialog: its OK lies over the picture laid out anew, and the spot meter shows the
// pixel under it there, beside it, with no move of the mouse after the click.
void spotMeterFollowsLayout(QQuickWindow* window, RoiImageView* view, QQuickItem* moduleView)
{
    // Looked up among all the view's objects: the meter is hidden while no pointer is over it.
    auto* meter = moduleView->findChild<QQuickItem*>(QStringLiteral("spotMeterText"));
    auto pixelText = [&](QPoint at) {
        const QPoint pixel = view->VisibleToReal(view->mapFromScene(QPointF(at)));
        return QString("(%1, %2)").arg(pixel.x()).arg(pixel.y());
    };
    auto meterText = [&] { return meter ? meter->property("text").toString().replace('\n', ' ') : QString(); };
    const QRectF picture = sceneRect(view);
    const QPoint rest = (picture.topLeft() + QPointF(picture.width() * 0.3, picture.height() * 0.3)).toPoint();
    QTest::mouseMove(window, rest - QPoint(5, 5));
    settle(100);
    QTest::mouseMove(window, rest);
    const QString before = pixelText(rest);
    check(meter && waitUntil([&] { return meter->isVisible() && meterText().endsWith(before); }, 3000),
        QString("the spot meter shows the pixel under the pointer %1: \"%2\"").arg(before, meterText()));

    const QPoint ok = chooseLayout(window, 0);
    const QRectF laidOut = sceneRect(view);
    const QString after = pixelText(ok);
    check(laidOut.width() > picture.width() * 1.5 && laidOut.contains(ok) && after != before,
        QString("the picture fills the single frame under OK at %1,%2 (pixel %3)").arg(ok.x()).arg(ok.y()).arg(after));
    check(meter && waitUntil([&] { return meter->isVisible() && meterText().endsWith(after); }, 3000),
        QString("the spot meter shows the pixel under the resting pointer %1: \"%2\"").arg(after, meterText()));
    QQuickItem* box = meter ? meter->parentItem() : nullptr;
    const QRectF shown = sceneRect(box);
    check(box && std::abs(shown.left() - (ok.x() + 16)) <= 1 && std::abs(shown.top() - (ok.y() + 16)) <= 1,
        QString("the spot meter stands beside the pointer (at %1,%2 for %3,%4)")
            .arg(shown.left()).arg(shown.top()).arg(ok.x()).arg(ok.y()));
}

// The frame's value at `pixel` as the document measures a cursor ROI put there, apart from
// the spot meter's own reading; NaN when no statistics come.
double measuredValue(DocumentModel* document, QPoint pixel)
{
    RoiListModel* rois = document->rois();
    RoiModel* cursor = rois->createRoi(RoiModel::CURSOR);
    cursor->setPoints({QPointF(pixel)});
    const bool measured = waitUntil([&] {
        return cursor->hasStats() && cursor->numPixels() == 1 && cursor->centerPos() == QPointF(pixel);
    }, 10000);
    const double value = measured ? cursor->mean() : std::nan("");
    rois->removeRoi(cursor);
    return value;
}

// With the pointer resting at `at` (window coordinates), the spot meter shows the pixel under
// it now and the frame's value there.
void meterReadsPixelUnder(RoiImageView* view, DocumentModel* document, QQuickItem* moduleView, QPoint at,
    const QString& when)
{
    auto* meter = moduleView->findChild<QQuickItem*>(QStringLiteral("spotMeterText"));
    const QPoint pixel = view->VisibleToReal(view->mapFromScene(QPointF(at)));
    const QSize real = view->realSize();
    check(pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < real.width() && pixel.y() < real.height(),
        QString("%1: the image lies under the pointer at %2,%3").arg(when).arg(at.x()).arg(at.y()));
    const QString place = QString("(%1, %2)").arg(pixel.x()).arg(pixel.y());
    auto meterText = [&] { return meter ? meter->property("text").toString() : QString(); };
    check(meter && waitUntil([&] { return meter->isVisible() && meterText().endsWith(place); }, 10000),
        QString("%1: the spot meter shows the pixel under the resting pointer %2: \"%3\"")
            .arg(when, place, meterText().replace('\n', ' ')));
    // Measured only now: the ROI drawn over the picture makes a frame of its own.
    const double expected = measuredValue(document, pixel);
    // The value, rounded as shown, follows the place once the worker has read it.
    auto valueShown = [&] {
        const QString value = meterText().section('\n', 0, 0);
        const qsizetype point = value.indexOf(QLocale().decimalPoint());
        const int decimals = point < 0 ? 0 : int(value.size() - point - 1);
        bool read = false;
        const double shown = QLocale().toDouble(value, &read);
        return read && std::abs(shown - expected) <= 0.5 * std::pow(10.0, -decimals) + 1e-6;
    };
    check(std::isfinite(expected) && waitUntil([&] { return valueShown() && meterText().endsWith(place); }, 10000),
        QString("%1: and the frame's value there, %2 by a cursor ROI: \"%3\"")
            .arg(when).arg(expected, 0, 'f', 4).arg(meterText().replace('\n', ' ')));
}

// The layout dialog answered with Return while the pointer rests on its dimmed background,
// where the image lies once the tab is laid out anew.
void spotMeterAfterKeyboardLayout(QQuickWindow* window, RoiImageView* view, DocumentModel* document,
    QQuickItem* moduleView, const QString& folder)
{
    check(activateForKeys(window), "the window is active for the keyboard");
    check(clickItem(window, findByProperty(window->contentItem(), "toolTipText", "Change Layout")),
        "the tab's Change Layout is clicked again");
    QQuickItem* picture = nullptr;
    check(waitUntil([&] { return (picture = findByProperty(windowRoot(window), "layoutType", "2")); }, 5000),
        "the layout dialog shows its pictures");
    settle(300);
    check(clickItem(window, picture), "the 2x2 layout is chosen");
    QQuickItem* ok = visibleItem(windowRoot(window), "OK");
    QQuickItem* dialog = ok;
    while (dialog && !dialog->inherits("QQuickPopupItem"))
        dialog = dialog->parentItem();
    // Where the top left quadrant will show the picture, clear of the dialog.
    const QPoint rest(window->width() / 5, window->height() * 3 / 10);
    check(dialog && !sceneRect(dialog).contains(QPointF(rest)),
        QString("the resting place %1,%2 lies on the dimmed background").arg(rest.x()).arg(rest.y()));
    const QPoint from = centreOf(picture).toPoint();
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window, from + (rest - from) * step / 8);
    settle(300);
    QTest::keyClick(window, Qt::Key_Return);
    check(waitUntil([&] { return !ok->isVisible() && sceneRect(view).width() < window->width() / 2; }, 10000),
        "Return lays the tab out in quadrants");
    settle(600);
    window->grabWindow().save(folder + "/playbar_return_layout.png");
    meterReadsPixelUnder(view, document, moduleView, rest, "after Return in the layout dialog");
}

// The pointer resting on the picture while the window grows: the picture moves under it.
void spotMeterAfterResize(QQuickWindow* window, RoiImageView* view, DocumentModel* document, QQuickItem* moduleView)
{
    chooseLayout(window, 3);
    const QRectF picture = sceneRect(view);
    const QPoint rest = (picture.topLeft() + QPointF(picture.width() * 0.6, picture.height() * 0.55)).toPoint();
    QTest::mouseMove(window, rest - QPoint(6, 6));
    settle(100);
    QTest::mouseMove(window, rest);
    meterReadsPixelUnder(view, document, moduleView, rest, "in layout 3 at 1200 x 800");
    const QPoint before = view->VisibleToReal(view->mapFromScene(QPointF(rest)));
    window->resize(1320, 880);
    check(waitUntil([&] { return window->width() == 1320 && window->height() == 880; }, 5000),
        "the window grows to 1320 x 880 under the resting pointer");
    check(waitUntil([&] { return view->VisibleToReal(view->mapFromScene(QPointF(rest))) != before; }, 5000),
        "the picture moves under the pointer");
    settle(600);
    meterReadsPixelUnder(view, document, moduleView, rest, "after the resize");
}

} // namespace

namespace harness {

void drivePlayBar(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* view = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!view)
        return;
    checkNoQmlWarnings("at start");
    SBar b;
    b.window = window;
    b.bar = findNamed(moduleView, "scrubBar");
    b.player = document->filePlayer();
    b.bounds = b.bar ? findNamed(b.bar, "playbackBoundsSlider") : nullptr;
    b.startHandle = b.bounds ? findNamed(b.bounds, "boundStartHandle") : nullptr;
    b.endHandle = b.bounds ? findNamed(b.bounds, "boundEndHandle") : nullptr;
    QQuickItem* slider = b.bar ? findNamed(b.bar, "scrubSlider") : nullptr;
    b.frameHandle = slider ? slider->property("handle").value<QQuickItem*>() : nullptr;
    b.folder = folder;
    check(b.bounds && b.startHandle && b.endHandle && b.frameHandle && b.player->numFrames() == 100,
        "the scrub bar has the range's two handles and the current frame's over the sample's 100 frames");
    if (!b.bounds || !b.startHandle || !b.endHandle || !b.frameHandle || b.player->numFrames() != 100) {
        QCoreApplication::quit();
        return;
    }
    dragBounds(b);
    playInside(b, moduleView);
    dragFramePastTheEnd(b);

    ImageryViewModule* module = firstImageryView(backend);
    window->resize(1200, 800);
    check(waitUntil([&] { return window->width() == 1200 && window->height() == 800; }, 5000), "the window takes 1200 x 800");
    settle(500);
    chooseLayout(window, 7);
    check(waitUntil([&] { return b.bar->width() < 620; }, 5000),
        QString("the imagery view takes the left half (its bar %1 pixels wide)").arg(b.bar->width()));
    chooseAbsoluteTime(b, module);
    settle(300);
    window->grabWindow().save(folder + "/playbar_half_width.png");
    barLaidOut(b, "in the left half at 1200 x 800");
    typedTimeShows(b);
    barLaidOut(b, "after the typed time");
    chooseLayout(window, 2);
    check(waitUntil([&] { return b.bar->width() < 620; }, 5000),
        QString("the imagery view takes a quadrant (its bar %1 pixels wide)").arg(b.bar->width()));
    settle(300);
    barLaidOut(b, "in a quadrant at 1200 x 800");
    spotMeterFollowsLayout(window, view, moduleView);
    spotMeterAfterKeyboardLayout(window, view, document, moduleView, folder);
    spotMeterAfterResize(window, view, document, moduleView);
    checkNoQmlWarnings("up to the end");
    QCoreApplication::quit();
}

} // namespace harness
