// What a repaint of the image view costs: the view's paint (frame through the view's
// transform, then ten ROIs with labels and markers) of a 640 x 512 frame in a 1280 x 1024
// item and of a 1280 x 1024 frame in a 1920 x 1080 item, beside a plain QPainter::drawImage
// of the same frame into the same rectangle with the same smoothing, in the same run. The
// view's copy of its drawing state (taken on the GUI thread before each frame) is measured
// on its own. And the hover hit test over 50 ROIs, which runs on every pointer move.
//
// All painting goes into a QImage with the raster engine, as the software scene graph
// does; hardware scene graphs upload the painted image afterwards, which is not measured.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchGui.h"
#include "document/DocumentModelWorker.h"
#include "document/DocumentTypes.h"
#include "imageview/RoiImageView.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiMask.h"
#include "zvk/reduce/Roi.h"

namespace {

using Clock = std::chrono::steady_clock;
using zvk::reduce::ERoiType;
using zvk::reduce::SPointF;

QImage Frame(int w, int h)
{
    QImage frame(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x * 255 / w, y * 255 / h, (x ^ y) & 0xFF);
    }
    return frame;
}

std::shared_ptr<zvk::reduce::SRoi> Record(ERoiType type, std::vector<SPointF> points, int w, int h, int i)
{
    auto roi = zvk::reduce::CreateRoi("ROI " + std::to_string(i), type, points);
    roi->imageWidth = roi->scaledWidth = uint32_t(w);
    roi->imageHeight = roi->scaledHeight = uint32_t(h);
    roi->onImageStat = zvk::reduce::ERoiOnImageStatistic::Mean;
    if (type != ERoiType::Image) {
        roi->CreateBitmask(uint32_t(w), uint32_t(h));
        roi->UpdateBitmask();
    }
    return roi;
}

// A document-less ROI list of `count` shapes spread over a w x h recording (rectangles,
// ellipses, polygons and lines in turn), with their mask copies, the first one active.
struct SRois {
    RoiListModel list{nullptr};

    SRois(int count, int w, int h)
    {
        QList<std::shared_ptr<zvk::reduce::SRoi>> records{Record(ERoiType::Image, {}, w, h, 0)};
        const int columns = 10;
        const double cw = double(w) / columns, ch = double(h) / ((count + columns - 1) / columns);
        for (int i = 0; i < count; ++i) {
            const double x = (i % columns) * cw + 4, y = (i / columns) * ch + 4;
            const double r = x + cw - 8, b = y + ch - 8;
            const std::vector<SPointF> box = {{x, y}, {r, y}, {r, b}, {x, b}};
            switch (i % 4) {
            case 0: records.append(Record(ERoiType::Rect, box, w, h, i)); break;
            case 1: records.append(Record(ERoiType::Ellipse, box, w, h, i)); break;
            case 2: records.append(Record(ERoiType::Polygon, {{x, y}, {r, (y + b) / 2}, {x, b}}, w, h, i)); break;
            default: records.append(Record(ERoiType::Line, {{x, y}, {r, b}}, w, h, i)); break;
            }
        }
        QList<RoiPair> pairs;
        QList<RoiMaskPair> masks;
        QList<StatPair> stats;
        for (const auto& record : records) {
            pairs.append({record, *record});
            masks.append({record, SnapshotRoiMask(*record)});
            zvk::reduce::CStats s;
            s.mean = 30.5;
            s.minPosition = {int(record->scaledPoints.empty() ? 0 : record->scaledPoints[0].x) + 2, 10};
            s.maxPosition = {s.minPosition.x + 5, 20};
            stats.append({record, s});
        }
        list.initRoisWorker(pairs, 1);
        list.roiMasksUpdatedWorker(masks);
        list.statsUpdatedWorker(stats);
    }
};

struct SPaintCase {
    std::unique_ptr<RoiImageView> view;
    std::unique_ptr<SRois> rois;
    QImage target;
};

SPaintCase MakeCase(int frameW, int frameH, int itemW, int itemH, int roiCount)
{
    SPaintCase c;
    c.view = std::make_unique<RoiImageView>();
    c.rois = std::make_unique<SRois>(roiCount, frameW, frameH);
    c.view->setSize(QSizeF(itemW, itemH));
    c.view->setImage(Frame(frameW, frameH));
    c.view->setRois(&c.rois->list);
    c.view->setDrawRoiNames(true);
    c.view->setDrawMinMaxMarkers(true);
    c.target = QImage(itemW, itemH, QImage::Format_ARGB32_Premultiplied);
    c.target.fill(Qt::black);
    return c;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"frameW", "frameH", "itemW", "itemH"});
    b->Args({640, 512, 1280, 1024});
    b->Args({1280, 1024, 1920, 1080});
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

// The view's paint of its copied state: frame and ten ROIs.
void BM_ViewPaint(benchmark::State& state)
{
    SPaintCase c = MakeCase(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)), 10);
    c.view->SnapshotForPaint();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QPainter painter(&c.target);
        c.view->paint(&painter);
        painter.end();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// The frame alone, fitted into the same rectangle with the same smoothing.
void BM_PlainDrawImage(benchmark::State& state)
{
    SPaintCase c = MakeCase(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)), 10);
    const QImage frame = c.view->image();
    const SImageViewGeometry geometry = c.view->geometry();
    const QRectF fit = geometry.fitRect();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QPainter painter(&c.target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(fit, frame);
        painter.end();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// The copy of the drawing state the GUI thread takes before each frame.
void BM_ViewSnapshot(benchmark::State& state)
{
    SPaintCase c = MakeCase(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)), 10);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        c.view->SnapshotForPaint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// A hover over 50 ROIs beside the picture, where nothing is hit (every handle and grip is
// tried), and inside the last ROI's body (every handle, grip and earlier body first).
void BM_HoverHitTest(benchmark::State& state)
{
    SPaintCase c = MakeCase(1280, 1024, 1920, 1080, 50);
    const bool inside = state.range(0) != 0;
    const QPoint pixel = inside ? QPoint(1280 - 60, 1024 - 60) : QPoint(-50, -50);
    RoiModel* roi = nullptr;
    int identifier = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(c.view->RoiHitTest(pixel, roi, identifier));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["hit"] = roi ? 1 : 0;
}

BENCHMARK(BM_PlainDrawImage)->Apply(Sizes);
BENCHMARK(BM_ViewPaint)->Apply(Sizes);
BENCHMARK(BM_ViewSnapshot)->Apply(Sizes);
BENCHMARK(BM_HoverHitTest)->ArgName("inside")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

// The view is a Qt Quick item: it needs a GUI application object on this thread.
int main(int argc, char** argv) { return zvk::bench::RunGuiBenchmarks(argc, argv); }
