// Point pairs from the camera geometry: both cameras as pinhole projections, the visible
// window's footprint on the infrared sensor at the target distance, and each infrared
// point mapped back onto the visible image. In float, with glm.

#include "alignment/AlignmentGeometry.h"
#include "alignment/AlignmentModel.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "zvk/Log.h"

namespace {

// In metres, like the target distance. It is the near plane of both projections, and a target
// distance at or below it is refused before any matrix is built.
constexpr float kNearPlane = 0.1f;

// The right-handed projection with depth 0..1 from a vertical field of view.
glm::mat4 Projection(float fov, float width, float height, float farPlane)
{
    return glm::perspectiveRH_ZO(fov, width / height, kNearPlane, farPlane);
}

// The finite test is what stops infinity, which would pass the comparison; NaN fails both.
bool Positive(double v)
{
    return std::isfinite(v) && v > 0.0;
}

bool Finite(const QList<QPointF>& points)
{
    for (const QPointF& p : points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    return true;
}

}  // namespace

glm::vec2 PointToVec(QPoint p)
{
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

// A zero w gives infinity or NaN instead of trapping, which is why the finished point lists are
// tested before they are stored.
glm::vec3 perspective_divide(glm::vec4 v)
{
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}

glm::vec2 viewport_transform(glm::vec2 n, float w, float h)
{
    return {(n.x + 1.0f) * (w * 0.5f), (n.y + 1.0f) * (h * 0.5f)};
}

// Pixel 0 maps to -1 and pixel w to +1, the exact inverse of viewport_transform: with w = 640, x =
// 160 gives -0.5, and back (0.5 * 320) gives 160. Neither direction flips y, so the two must be
// changed together.
glm::vec2 viewport_transform_inv(glm::vec2 p, float w, float h)
{
    return {(p.x / w - 0.5f) * 2.0f, (p.y / h - 0.5f) * 2.0f};
}

glm::vec2 vmin(std::initializer_list<glm::vec2> points)
{
    // Seeded with the largest float so that the first finite point replaces it; an empty list
    // returns the seed.
    glm::vec2 m(3.4028235e38f, 3.4028235e38f);
    for (const glm::vec2& p : points)
        m = glm::min(m, p);
    return m;
}

glm::vec2 vmax(std::initializer_list<glm::vec2> points)
{
    glm::vec2 m(-3.4028235e38f, -3.4028235e38f);
    for (const glm::vec2& p : points)
        m = glm::max(m, p);
    return m;
}

// The result is false in every case, so callers can return the call itself. A repeated refusal
// with the same text is logged again but emits no signal.
bool AlignmentModel::RefuseParallax(const QString& message)
{
    zvk::logger().WriteLine("The parallax alignment was refused: " + message.toStdString());
    if (message != m_parallaxMessage) {
        m_parallaxMessage = message;
        emit parallaxMessageChanged();
    }
    return false;
}

bool AlignmentModel::calculateAlignmentForDistance(double distance)
{
    // This case returns without touching the message, so an earlier refusal text stays visible.
    if (m_numPoints != 3 && m_numPoints != 4)
        return false;
    // An empty window has no footprint: only a source that knows its sensors (a live
    // camera) gives the windows, no recording does.
    if (m_irWindowCurrent.isEmpty() || m_visWindowCurrent.isEmpty() || m_irWindowMaxSize.isEmpty() ||
        m_visWindowMaxSize.isEmpty())
        return RefuseParallax(tr("The points cannot be computed from the camera geometry: this source does not give "
                                 "the sensor sizes and windows of its two cameras. Place the points by hand."));
    // At or inside the near plane the projection divides by zero; a pitch or focal length
    // that is not positive has no field of view.
    if (!std::isfinite(distance) || static_cast<float>(distance) <= kNearPlane || !Positive(m_irPixelPitch) ||
        !Positive(m_irFocalLength) || !Positive(m_visPixelPitch) || !Positive(m_visFocalLength))
        return RefuseParallax(tr("The points cannot be computed from the camera geometry: the target distance must "
                                 "lie beyond 0.1 m and the pixel pitches and focal lengths must be positive."));
    const float d = static_cast<float>(distance);
    // Millimetres to metres, the unit of the distance: an offset of 50 becomes 0.05.
    const glm::vec3 o(static_cast<float>(m_mountOffsetX) * 0.001f, static_cast<float>(m_mountOffsetY) * 0.001f,
        static_cast<float>(m_mountOffsetZ) * 0.001f);
    const float wIr = static_cast<uint16_t>(m_irWindowMaxSize.width());
    const float hIr = static_cast<uint16_t>(m_irWindowMaxSize.height());
    const float wVis = static_cast<uint16_t>(m_visWindowMaxSize.width());
    const float hVis = static_cast<uint16_t>(m_visWindowMaxSize.height());
    // Sensor height over focal length, used directly as the angle in radians. With a pitch in
    // micrometres and a focal length in millimetres, the 1000 makes it a pure ratio: 5 / 50 / 1000
    // * 480 rows = 0.048.
    const float fovIr = static_cast<float>(m_irPixelPitch) / static_cast<float>(m_irFocalLength) / 1000.0f * hIr;
    const float fovVis = static_cast<float>(m_visPixelPitch) / static_cast<float>(m_visFocalLength) / 1000.0f * hVis;

    // The far plane is the target plane itself, so depth 1 in normalized coordinates means "at the
    // target distance". Both unprojections below pass z = 1 and rely on this.
    const glm::mat4 pIr = Projection(fovIr, wIr, hIr, d);
    const glm::mat4 pVis = Projection(fovVis, wVis, hVis, d - o.z);
    // glm multiplies the translation on the right, so a point in infrared camera space is first
    // shifted by the mount offset and then projected by the visible camera. The shift also moves
    // the target plane, hence the far plane d - o.z above.
    const glm::mat4 v = glm::translate(pVis, o);
    const glm::mat4 vInv = glm::inverse(v);

    const QRect& vw = m_visWindowCurrent;
    glm::vec2 u[4];
    const QPoint corners[4] = {{vw.left(), vw.top()}, {vw.right(), vw.top()}, {vw.right(), vw.bottom()},
        {vw.left(), vw.bottom()}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 n = viewport_transform_inv(PointToVec(corners[i]), wVis, hVis);
        // From the visible image to the 3D point on the target plane, in infrared camera space;
        // the next step projects that point onto the infrared sensor.
        const glm::vec3 x = perspective_divide(vInv * glm::vec4(n.x, n.y, 1.0f, 1.0f));
        const glm::vec3 projected = perspective_divide(pIr * glm::vec4(x, 1.0f));
        u[i] = viewport_transform(glm::vec2(projected), wIr, hIr);
    }
    const glm::vec2 lo = vmin({u[0], u[1], u[2], u[3]}), hi = vmax({u[0], u[1], u[2], u[3]});

    const float incX = static_cast<float>(m_irWindowIncrement.x()), incY = static_cast<float>(m_irWindowIncrement.y());
    const QRect& iw = m_irWindowCurrent;
    // The upper bounds passed in are right() + 1 and bottom() + 1 because QRect's right() is the
    // last pixel inside: a window at 0 of width 640 has right() 639 and its edge at 640.
    auto clamp = [](float value, int lower, int upper) {
        return value < lower ? static_cast<float>(lower) : std::min(value, static_cast<float>(upper));
    };
    // Left and top round down and right and bottom round up, so the box grows outward to the
    // increment before it is cut to the current window. With an increment of 8, 101.3 becomes 96
    // and 530.2 becomes 536.
    const float l = clamp(std::floor(lo.x / incX) * incX, iw.left(), iw.right() + 1);
    const float t = clamp(std::floor(lo.y / incY) * incY, iw.top(), iw.bottom() + 1);
    const float r = clamp(std::ceil(hi.x / incX) * incX, iw.left(), iw.right() + 1);
    const float b = clamp(std::ceil(hi.y / incY) * incY, iw.top(), iw.bottom() + 1);

    // The points are placed at quarter positions inside the box, in the same order as
    // DefaultAlignmentPoints: top, bottom left, bottom right for three, and row by row for four.
    const glm::vec2 top(l, t), a(r - l, 0.0f), down(0.0f, b - t);
    std::vector<glm::vec2> irPoints;
    if (m_numPoints == 3)
        irPoints = {top + 0.5f * a + 0.25f * down, top + 0.25f * a + 0.75f * down, top + 0.75f * a + 0.75f * down};
    else
        irPoints = {top + 0.25f * a + 0.25f * down, top + 0.75f * a + 0.25f * down, top + 0.25f * a + 0.75f * down,
            top + 0.75f * a + 0.75f * down};

    // Infrared normalized coordinates at depth 1 go back to the target plane and from there into
    // the visible projection, the reverse of the corner mapping above.
    const glm::mat4 irToVisible = v * glm::inverse(pIr);
    QList<QPointF> visibleList, irList;
    for (const glm::vec2& p : irPoints) {
        const glm::vec2 n = viewport_transform_inv(p, wIr, hIr);
        const glm::vec3 q = perspective_divide(irToVisible * glm::vec4(n.x, n.y, 1.0f, 1.0f));
        const glm::vec2 visible = viewport_transform(glm::vec2(q), wVis, hVis);
        // The projections work in full-sensor pixels, while the stored points are relative to each
        // current window, so each list loses its own window's origin. Both lists are filled in one
        // pass because points pair up by index.
        visibleList.append(QPointF(visible.x - static_cast<float>(vw.left()), visible.y - static_cast<float>(vw.top())));
        irList.append(QPointF(p.x - static_cast<float>(iw.left()), p.y - static_cast<float>(iw.top())));
    }
    // Tested before any member changes, so a refusal leaves the old points in place.
    if (!Finite(visibleList) || !Finite(irList))
        return RefuseParallax(tr("The points cannot be computed from the camera geometry: it gives no finite points."));
    if (!m_parallaxMessage.isEmpty()) {
        m_parallaxMessage.clear();
        emit parallaxMessageChanged();
    }
    setVisiblePoints(visibleList);
    setIRPoints(irList);
    return true;
}
