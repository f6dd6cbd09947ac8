// Draws the interface's example pictures and correction toggle pictures into the folder
// given as the only argument, as PNG files under the resource names the interface loads:
// images/, usercal/images/ and icons/userCorrAndBadPixelIcons/ below that folder. The build
// runs it, so the pictures are made from this drawing and never kept as binaries.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

// A warm-to-hot false-colour scale, t in [0, 1], as a thermal camera shows a scene.
QColor thermal(double t)
{
    struct Stop { double t; int r, g, b; };
    static constexpr std::array<Stop, 6> stops{{{0.0, 0, 0, 12}, {0.2, 48, 0, 110}, {0.45, 178, 10, 118},
                                                {0.7, 238, 112, 8}, {0.88, 255, 214, 46}, {1.0, 255, 255, 235}}};
    t = std::clamp(t, 0.0, 1.0);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].t) {
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            const double f = (t - a.t) / (b.t - a.t);
            return QColor(int(a.r + f * (b.r - a.r)), int(a.g + f * (b.g - a.g)), int(a.b + f * (b.b - a.b)));
        }
    }
    return QColor(255, 255, 235);
}

// Small fixed sensor noise, so that the pictures are the same on every build.
double noise(int x, int y)
{
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return double(h % 1000u) / 1000.0 - 0.5;
}

// A scene drawn pixel by pixel from its temperature field.
QImage scene(int w, int h, const std::function<double(double, double)>& field)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, thermal(field(x + 0.5, y + 0.5) + 0.012 * noise(x, y)));
    return image;
}

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The brackets at a camera view's corners and the small cross at its centre.
void viewfinder(QImage& image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    const int w = image.width(), h = image.height(), m = 8, l = 18;
    p.drawPolyline(QPolygon({QPoint(m, m + l), QPoint(m, m), QPoint(m + l, m)}));
    p.drawPolyline(QPolygon({QPoint(w - m - l, m), QPoint(w - m, m), QPoint(w - m, m + l)}));
    p.drawPolyline(QPolygon({QPoint(m, h - m - l), QPoint(m, h - m), QPoint(m + l, h - m)}));
    p.drawPolyline(QPolygon({QPoint(w - m - l, h - m), QPoint(w - m, h - m), QPoint(w - m, h - m - l)}));
    p.setPen(QPen(QColor(255, 255, 255, 180), 1));
    p.drawLine(QPointF(w / 2.0 - 6, h / 2.0), QPointF(w / 2.0 + 6, h / 2.0));
    p.drawLine(QPointF(w / 2.0, h / 2.0 - 6), QPointF(w / 2.0, h / 2.0 + 6));
}

// A room seen by the camera: a cool wall over a slightly warmer floor.
double room(double /*x*/, double y, int h)
{
    return y < 0.68 * h ? 0.14 + 0.03 * y / h : 0.2;
}

// A blackbody of the given emitter size centred at (cx, cy): a square housing a little
// warmer than the room around a uniform emitter whose edge blurs over `blur` pixels.
double blackbody(double x, double y, double cx, double cy, double half, double blur, double background)
{
    const double housing = half * 1.45;
    const double dx = std::abs(x - cx), dy = std::abs(y - cy);
    double t = background;
    if (dx < housing && dy < housing)
        t = 0.3;
    const double r = std::hypot(x - cx, y - cy);
    const double inside = 1 - smoothstep(half - blur / 2, half + blur / 2, r);
    return t + (0.74 - t) * inside;
}

// A measurement ROI: a cyan rectangle with a handle at each corner.
void roi(QImage& image, QRectF rect)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 255, 255), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
    p.setBrush(QColor(0, 255, 255));
    for (QPointF c : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
        p.drawRect(QRectF(c.x() - 2.5, c.y() - 2.5, 5, 5));
}

// Icons are drawn at four times their size and scaled down, for smooth edges.
constexpr int iconSide = 64;
constexpr int iconScale = 4;

QImage iconCanvas()
{
    QImage image(iconSide * iconScale, iconSide * iconScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage iconDone(const QImage& big)
{
    return big.scaled(iconSide, iconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Three by three sensor pixels; the middle one stuck hot, or replaced by its neighbours.
QImage badPixelIcon(bool replaced)
{
    QImage image = iconCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(iconScale, iconScale);
    const double cell = 16, x0 = 8, y0 = 8;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const bool middle = row == 1 && column == 1;
            const QColor fill = middle && !replaced ? QColor(255, 255, 255) : QColor(120, 120, 126);
            p.setPen(QPen(QColor(220, 220, 224), 1.5));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(x0 + column * cell + 1, y0 + row * cell + 1, cell - 2, cell - 2), 2, 2);
        }
    }
    if (!replaced) {
        // The stuck pixel glows into its neighbours.
        QRadialGradient glow(QPointF(32, 32), 14);
        glow.setColorAt(0, QColor(255, 80, 60, 160));
        glow.setColorAt(1, QColor(255, 80, 60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(32, 32), 14, 14);
    }
    p.end();
    return iconDone(image);
}

// A sensor with four columns: ragged without the correction, level and tinted with it.
QImage nucIcon(const QColor* tint)
{
    QImage image = iconCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(iconScale, iconScale);
    p.setPen(QPen(QColor(220, 220, 224), 2.5));
    p.setBrush(Qt::NoBrush);
    const QRectF sensor(8, 12, 48, 40);
    p.drawRoundedRect(sensor, 4, 4);
    static constexpr std::array<double, 4> ragged{0.35, 0.75, 0.5, 0.9};
    const double column = (sensor.width() - 8) / 4;
    p.setPen(Qt::NoPen);
    p.setBrush(tint ? *tint : QColor(150, 150, 156));
    for (std::size_t i = 0; i < ragged.size(); ++i) {
        const double fill = (sensor.height() - 8) * (tint ? 0.62 : ragged[i]);
        p.drawRect(QRectF(sensor.left() + 4 + double(i) * column + 1, sensor.bottom() - 4 - fill, column - 2, fill));
    }
    p.end();
    return iconDone(image);
}

bool save(const QImage& image, const QDir& root, const QString& name)
{
    const QString path = root.filePath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG")) {
        std::fprintf(stderr, "draw-pictures: could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-pictures <output folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    // The uniform source fills the camera's view, and the same source too far away.
    constexpr int vw = 240, vh = 180;
    QImage justRight = scene(vw, vh, [](double x, double y) {
        const double r = std::hypot(x - vw / 2.0, y - vh / 2.0) / std::hypot(vw / 2.0, vh / 2.0);
        return 0.73 - 0.03 * r * r;
    });
    viewfinder(justRight);
    ok &= save(justRight, root, QStringLiteral("images/BlackbodyJustRight.png"));
    QImage tooFar = scene(vw, vh, [](double x, double y) {
        return blackbody(x, y, vw / 2.0, vh / 2.0, 14, 3, room(x, y, vh));
    });
    viewfinder(tooFar);
    ok &= save(tooFar, root, QStringLiteral("images/BlackbodyTooFar.png"));

    // The calibration points page: a blackbody, then its source close up with a well and a
    // badly placed ROI.
    QImage example = scene(vw, vh, [](double x, double y) {
        return blackbody(x, y, vw / 2.0, vh / 2.0, 42, 12, room(x, y, vh));
    });
    ok &= save(example, root, QStringLiteral("usercal/images/CalPointsTab_BB_Example.png"));
    const auto closeUp = [](double x, double y) { return blackbody(x, y, vw / 2.0, vh / 2.0, 70, 22, 0.18); };
    QImage correct = scene(vw, vh, closeUp);
    roi(correct, QRectF(vw / 2.0 - 28, vh / 2.0 - 22, 56, 44));
    ok &= save(correct, root, QStringLiteral("usercal/images/CalPointsTab_BB_ROI_Correct.png"));
    QImage wrong = scene(vw, vh, closeUp);
    roi(wrong, QRectF(vw / 2.0 + 38, vh / 2.0 - 40, 56, 44));
    ok &= save(wrong, root, QStringLiteral("usercal/images/CalPointsTab_BB_ROI_Wrong.png"));

    // The ROI label preview of the settings dialog: a warm object on a cooler scene, under
    // the place where the preview draws its sample ROI.
    constexpr int lw = 272, lh = 194;
    QImage labelScene = scene(lw, lh, [](double x, double y) {
        const double ground = 0.22 + 0.08 * y / lh;
        const double r = std::hypot((x - (lw / 2.0 - 4)) / 62.0, (y - (lh / 2.0 + 20)) / 34.0);
        return ground + (0.8 - ground) * (1 - smoothstep(0.55, 1.15, r));
    });
    ok &= save(labelScene, root, QStringLiteral("images/RoiLabelExampleBackground.png"));

    // The correction toggles.
    const QString icons = QStringLiteral("icons/userCorrAndBadPixelIcons/");
    ok &= save(badPixelIcon(true), root, icons + QStringLiteral("User_BP_on.png"));
    ok &= save(badPixelIcon(false), root, icons + QStringLiteral("User_BP_off.png"));
    const QColor green(0, 220, 0), orange(255, 153, 0);
    ok &= save(nucIcon(nullptr), root, icons + QStringLiteral("User_NUC_button_bare.png"));
    ok &= save(nucIcon(&green), root, icons + QStringLiteral("User_NUC_button_bare_green.png"));
    ok &= save(nucIcon(&orange), root, icons + QStringLiteral("User_NUC_button_bare_orange.png"));
    return ok ? 0 : 1;
}
