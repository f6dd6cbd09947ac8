// Mode "isotherms": the colour bar's isotherm slider dragged by hand with the isotherm popup
// open, however it was opened.
#include "HarnessHand.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/IsothermsModel.h"
#include "modules/ImageryViewModule.h"

#include <QColor>
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace harness {

namespace {

constexpr int kWait = 5000;

// A hand's move between two controls: far enough a step to pass a few pixels' gap at once.
constexpr hand::Pace kAcross{12, 40, 0};
// A hand's drag along the slider.
constexpr hand::Pace kAlong{4, 30, 0};

QQuickItem* handleOf(QQuickItem* slider, const char* which)
{
    QObject* node = slider ? slider->property(which).value<QObject*>() : nullptr;
    return node ? node->property("handle").value<QQuickItem*>() : nullptr;
}

double valueOf(QQuickItem* slider, const char* which)
{
    QObject* node = slider ? slider->property(which).value<QObject*>() : nullptr;
    return node ? node->property("value").toDouble() : -1;
}

struct Bounds {
    uint lower = 0;
    uint upper = 0;
};

Bounds boundsOf(IsothermsModel* isotherms)
{
    return {isotherms->doubleBoundLowerIndex(), isotherms->doubleBoundUpperIndex()};
}

// Which part of the double-bound slider a hand takes: a handle, or the part between them.
enum class Part { Upper, Lower, Middle };

// The pointer comes onto `part` of the slider, rests there, presses, drags `dy` pixels (down
// for positive) and lets go: the popup stays open all the while, and the bound the part stands
// for moves by as many scale steps as the pointer moved along the slider's track.
void dragPart(QQuickWindow* window, QObject* popup, QQuickItem* slider, IsothermsModel* isotherms, RoiModel* roi,
    DocumentModel* document, Part part, double dy, const QString& how)
{
    QQuickItem* upper = handleOf(slider, "second");
    QQuickItem* lower = handleOf(slider, "first");
    check(slider && slider->isVisible() && upper && lower, "the double-bound slider shows " + how);
    if (!slider || !upper || !lower)
        return;
    const QRectF up = sceneRect(upper), low = sceneRect(lower);
    const QPointF at = part == Part::Upper ? up.center()
                       : part == Part::Lower ? low.center()
                                             : QPointF(up.center().x(), (up.bottom() + low.top()) / 2);
    const QString name = part == Part::Upper ? QStringLiteral("upper handle")
                         : part == Part::Lower ? QStringLiteral("lower handle") : QStringLiteral("middle part");
    const Bounds before = boundsOf(isotherms);

    hand::moveTo(window, at, kAcross);
    settle(300);
    hand::press(window, at);
    settle(150);
    const bool openAtPress = popup->property("opened").toBool();
    hand::moveTo(window, at + QPointF(0, dy), kAlong);
    settle(100);
    const bool openWhileDragging = popup->property("opened").toBool() && slider->isVisible();
    hand::release(window);
    settle(200);
    check(openAtPress && openWhileDragging && popup->property("opened").toBool(),
        QString("the isotherm popup %1 stays open through a drag of the %2 (at the press %3, while dragging %4, "
                "after %5)")
            .arg(how, name)
            .arg(openAtPress)
            .arg(openWhileDragging)
            .arg(popup->property("opened").toBool()));

    // The slider moves its values by the pointer's travel over the track left between the
    // handles' half heights, up towards the top of the scale.
    const double length = slider->property("availableHeight").toDouble() - 0.5 * upper->height()
                          - 0.5 * lower->height();
    const double steps = -dy / length * 256;
    Bounds expected = before;
    if (part != Part::Lower)
        expected.upper = uint(std::clamp(std::lround(before.upper + steps), long(before.lower), 256L));
    if (part != Part::Upper)
        expected.lower = uint(std::clamp(std::lround(before.lower + steps), 0L, long(before.upper)));
    const Bounds after = boundsOf(isotherms);
    // The scale the bounds were written on (it follows the image's range).
    const QList<double> scale = document->scaleValues();
    auto near = [](uint a, uint b) { return std::abs(int(a) - int(b)) <= 1; };
    check(near(after.upper, expected.upper) && near(after.lower, expected.lower)
            && (part == Part::Lower || after.upper != before.upper)
            && (part == Part::Upper || after.lower != before.lower),
        QString("the %1 follows the pointer: bounds %2 to %3 from %4 to %5, expected about %6 to %7")
            .arg(name)
            .arg(after.lower)
            .arg(after.upper)
            .arg(before.lower)
            .arg(before.upper)
            .arg(expected.lower)
            .arg(expected.upper));
    check(valueOf(slider, "first") == after.lower && valueOf(slider, "second") == after.upper
            && after.upper < uint(scale.size()) && roi->isothermMin() == scale.at(after.lower)
            && roi->isothermMax() == scale.at(after.upper),
        QString("the isotherm takes the bounds the %1 left: %2 to %3").arg(name).arg(roi->isothermMin())
            .arg(roi->isothermMax()));
}

} // namespace

void driveIsotherms(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    ImageryViewModule* module = firstImageryView(backend);
    IsothermsModel* isotherms = module ? module->isothermsModel() : nullptr;
    const QList<double> scale = document->scaleValues();
    check(isotherms && scale.size() == 257, QString("the view has its isotherms and a scale of 257 values: %1")
                                                .arg(scale.size()));
    if (!isotherms || scale.size() != 257) {
        QCoreApplication::quit();
        return;
    }
    // An interval isotherm over the middle of the scale.
    RoiModel* roi = document->rois()->createIsothermRoi(QStringLiteral("Band"), RoiModel::ISO_INTERVAL, scale.at(96),
        scale.at(160), true, 0, QColor(Qt::green));
    QQuickItem* button = nullptr;
    check(roi && waitUntil([&] { return (button = findNamed(moduleView, QStringLiteral("isothermButton"))) != nullptr
                                       && button->height() > 20; },
                     kWait),
        "the interval isotherm has its button on the colour bar");
    if (!roi || !button) {
        QCoreApplication::quit();
        return;
    }
    settle(300);

    // Opened by the isotherm's own button: the pointer goes from there to the slider. The
    // colour bar lays its buttons out anew as the isotherm's statistics come in: the place
    // is read from the button shown at the time.
    const QPointF onButton = sceneRect(findNamed(moduleView, QStringLiteral("isothermButton"))).center();
    hand::moveTo(window, onButton, kAcross);
    settle(200);
    hand::click(window, onButton);
    QObject* popup = moduleView->findChild<QObject*>(QStringLiteral("isothermsPopup"));
    check(popup && waitUntil([&] { return popup->property("opened").toBool(); }, kWait),
        "the isotherm's button on the colour bar opens the isotherm popup");
    if (!popup) {
        QCoreApplication::quit();
        return;
    }
    QQuickItem* slider = findNamed(moduleView, QStringLiteral("isothermDoubleBoundSlider"));
    check(waitUntil([&] { return slider && slider->isVisible() && slider->height() > 100; }, kWait),
        "the double-bound slider shows beside the isotherm buttons");
    settle(300);
    window->grabWindow().save(folder + QStringLiteral("/isotherms_popup_from_bar.png"));
    const QString fromBar = QStringLiteral("opened from the colour bar's button");
    dragPart(window, popup, slider, isotherms, roi, document, Part::Upper, -40, fromBar);
    dragPart(window, popup, slider, isotherms, roi, document, Part::Lower, 30, fromBar);
    dragPart(window, popup, slider, isotherms, roi, document, Part::Middle, -25, fromBar);

    // The pointer off the slider, the popup closes on Escape as before.
    hand::moveTo(window, sceneRect(findNamed(moduleView, QStringLiteral("paletteBar"))).center(), kAcross);
    settle(200);
    check(activateForKeys(window), "the window is active for the keyboard");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return !popup->property("visible").toBool(); }, kWait), "Escape closes the isotherm popup");

    // Opened by "Isotherm ROIs" below the colour bar.
    QQuickItem* popupButton = findNamed(moduleView, QStringLiteral("isothermsButton"));
    check(popupButton != nullptr, "the view has its \"Isotherm ROIs\" button");
    if (popupButton) {
        hand::moveTo(window, sceneRect(popupButton).center(), kAcross);
        hand::click(window, sceneRect(popupButton).center());
        check(waitUntil([&] { return popup->property("opened").toBool(); }, kWait),
            "\"Isotherm ROIs\" opens the isotherm popup");
        settle(300);
        const QString fromPopupButton = QStringLiteral("opened by \"Isotherm ROIs\"");
        dragPart(window, popup, slider, isotherms, roi, document, Part::Upper, 20, fromPopupButton);
        dragPart(window, popup, slider, isotherms, roi, document, Part::Lower, -15, fromPopupButton);
    }
    // Off the slider again, a press outside closes the popup.
    hand::moveTo(window, sceneRect(findNamed(moduleView, QStringLiteral("paletteBar"))).center(), kAcross);
    hand::click(window, QPointF(window->width() / 3.0, window->height() / 2.0));
    check(waitUntil([&] { return !popup->property("visible").toBool(); }, kWait),
        "a press in the view closes the isotherm popup once the pointer has left the slider");
    QCoreApplication::quit();
}

} // namespace harness
