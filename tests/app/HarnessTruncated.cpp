// Mode "truncated": a SEQ-AFF-ZQM recording of 50 frames cut short after one and a half
// frames, as an interrupted copy leaves it. It opens, paused at its first frame, which is
// drawn; every later frame is shown as unreadable: the message over the view names it,
// the spot meter and the colour bar show no value, and playback steps on over them.
#include "HarnessSupport.h"

#include "AppStart.h"
#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "imageview/RoiImageView.h"
#include "zvk/Log.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>

using namespace harness;

namespace {

constexpr int kFrames = 50;

// The first line of the spot meter: the value, or what stands for none.
QString spotMeterValue(QQuickWindow* window, QQuickItem* moduleView, RoiImageView* painted)
{
    const QPointF at = painted->mapToScene(painted->drawState().geometry.RealToVisibleF(QPointF(320.5, 256.5)));
    QTest::mouseMove(window, (at + QPointF(1, 0)).toPoint());
    QTest::mouseMove(window, at.toPoint());
    QQuickItem* meter = nullptr;
    waitUntil([&] { return (meter = visibleItem(moduleView, QStringLiteral("spotMeterText"))) != nullptr; }, 5000);
    return meter ? meter->property("text").toString().split('\n').value(0).trimmed() : QString();
}

bool isNumber(const QString& text)
{
    bool number = false;
    text.toDouble(&number);
    return number;
}

QString panelTitle(QQuickItem* moduleView)
{
    QQuickItem* panel = findNamed(moduleView, QStringLiteral("unreadableFramePanel"));
    return panel ? panel->property("title").toString() : QString();
}

} // namespace

namespace harness {

bool writeTruncatedSample(const QString& makeSample, const QString& whole, const QString& cut)
{
    if (QProcess::execute(makeSample, {whole, "--format", "SEQ-AFF-ZQM", "--frames", QString::number(kFrames)}) != 0)
        return false;
    QFile in(whole);
    QFile out(cut);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    // The container's header is small beside a frame: 3/100 of the file is frame 0 whole
    // and half of frame 1.
    const qint64 bytes = in.size() * 3 / (2 * kFrames);
    return out.write(in.read(bytes)) == bytes;
}

void driveTruncated(QQuickWindow* window, Backend* backend, const QString& recording, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    FilePlayerModel* player = document->filePlayer();
    check(player->numFrames() == kFrames, QString("the cut recording opens with its %1 frames").arg(player->numFrames()));
    check(!moduleView->property("fileOpenFailed").toBool(), "no failure panel: its first frame can be read");
    check(waitUntil([&] { return painted->drawState().geometry.imageSize == QSize(640, 512); }, 10000),
        "frame 1 is drawn");
    check(!document->frameUnreadable() && !findNamed(moduleView, QStringLiteral("unreadableFramePanel")),
        "no unreadable-frame message over a frame that was read");
    check(isNumber(spotMeterValue(window, moduleView, painted)), "the spot meter reads the frame");

    player->jumpTo(1);
    check(waitUntil([&] { return document->frameUnreadable() && player->frameNumber() == 1; }, 10000),
        "the second frame cannot be read");
    check(waitUntil([&] { return panelTitle(moduleView) == QStringLiteral("Frame 2 cannot be read"); }, 5000),
        "the view says \"" + panelTitle(moduleView) + "\", naming the frame the playback bar shows");
    check(findNamed(moduleView, QStringLiteral("unreadableFrameCover")) != nullptr,
        "the last picture is covered");
    const QString value = spotMeterValue(window, moduleView, painted);
    check(!value.isEmpty() && !isNumber(value), "the spot meter shows no value: \"" + value + "\"");
    check(std::isnan(document->cursorValue()), "the document holds no cursor value");
    check(document->scaleValues().isEmpty(), "the colour bar has no scale labels");
    QQuickItem* maximum = findNamed(moduleView, QStringLiteral("levelAndSpanMaxButton"));
    check(maximum && maximum->property("text").toString().isEmpty(), "nor a maximum");
    settle(300);
    const QImage shot = window->grabWindow();
    check(shot.save(folder + "/truncated_unreadable.png"), "saved truncated_unreadable.png");

    // Playing on: every frame after the first is reported, each by its own number.
    player->setPlaySpeed(1);
    check(waitUntil([&] { return player->frameNumber() >= 5; }, 15000), "playback steps on over unreadable frames");
    player->setPlaySpeed(0);
    check(waitUntil([&] {
        return document->frameUnreadable() && document->unreadableFrame() == static_cast<int>(player->frameNumber())
            && panelTitle(moduleView) == QString("Frame %1 cannot be read").arg(player->frameNumber() + 1);
    }, 5000), QString("the message follows the frame shown (%1)").arg(panelTitle(moduleView)));

    player->jumpToFirst();
    check(waitUntil([&] { return !document->frameUnreadable() && player->frameNumber() == 0; }, 10000),
        "back at the first frame, it is read again");
    check(waitUntil([&] { return !findNamed(moduleView, QStringLiteral("unreadableFramePanel")); }, 5000),
        "and the message goes");

    zvk::logger().Flush();
    QFile log(logFilePath());
    log.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(log.readAll());
    const QString line = "Frame 2 of " + recording + " cannot be read";
    check(text.count(line) == 1, "the log names the frame and the file once: " + line);
    QCoreApplication::quit();
}

} // namespace harness
