// Painting a line plot of 1,000,000 samples into a 1600 x 900 image (the graph view's
// paint: ranges, labels, grid and the min/max envelope of the dense curve), beside
// QPainter::drawLines of the same samples' points (the polyline of one segment per sample
// pair) into the same image. The paint is to stay under 16 ms, one frame of a 60 Hz screen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>

#include <chrono>
#include <cstdint>
#include <cmath>
#include <vector>

#include "plots/GraphView.h"
#include "toolkit/QtTypedBuffer.h"

namespace {

constexpr int kSamples = 1000000;
const QSize kSize(1600, 900);

struct SCurve {
    QList<float> x, y;
    QtTypedBuffer xs{&x}, ys{&y};
    SCurve()
    {
        x.resize(kSamples);
        y.resize(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            x[i] = float(i);
            y[i] = float(20.0 + 5.0 * std::sin(i * 1e-4) + ((int64_t(i) * 7919) % 17) * 0.01);
        }
    }
};

void BM_GraphPaintDenseCurve(benchmark::State& state)
{
    SCurve curve;
    GraphView view;
    view.setSize(kSize);
    view.setXAxisTitle(QStringLiteral("Pixel"));
    GraphViewItem* item = view.addLineItem(nullptr);
    item->setXData(&curve.xs);
    item->setYData(&curve.ys);
    item->setColor(Qt::red);
    item->setValid(true);
    QImage image(kSize, QImage::Format_RGB32);
    // The same samples as points of the frame, for drawLines.
    std::vector<QPointF> points(kSamples);
    for (int i = 0; i < kSamples; ++i)
        points[i] = QPointF(i * (kSize.width() - 1.0) / kSamples, (25.0 - curve.y[i]) * 80.0);
    double own = 0, theirs = 0;
    using TClock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = TClock::now();
        {
            QPainter painter(&image);
            view.paintAt(&painter, 1.0);
        }
        const double t = std::chrono::duration<double>(TClock::now() - start).count();
        state.SetIterationTime(t);
        own += t;
        start = TClock::now();
        {
            QPainter painter(&image);
            painter.setPen(Qt::red);
            painter.drawLines(points.data(), int(points.size() / 2));
        }
        theirs += std::chrono::duration<double>(TClock::now() - start).count();
    }
    state.counters["x_drawLines"] = theirs > 0 ? own / theirs : 0;
    state.counters["ms"] = 1000.0 * own / double(state.iterations());
}

BENCHMARK(BM_GraphPaintDenseCurve)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
