#pragma once
/// \file
/// The float geometry of the parallax alignment: pixels to normalised device coordinates
/// and back (no flip of y: pixel row 0 is y = -1), the perspective divide, and the
/// component-wise bounds of a few points.

#include <QPoint>

#include <initializer_list>

#include <glm/glm.hpp>

glm::vec2 PointToVec(QPoint p);
glm::vec3 perspective_divide(glm::vec4 v);
/// Normalised -1..1 to pixels 0..w, 0..h.
glm::vec2 viewport_transform(glm::vec2 n, float w, float h);
/// Pixels 0..w, 0..h to normalised -1..1.
glm::vec2 viewport_transform_inv(glm::vec2 p, float w, float h);
/// Component-wise minimum, from the largest float.
glm::vec2 vmin(std::initializer_list<glm::vec2> points);
/// Component-wise maximum, from the lowest float.
glm::vec2 vmax(std::initializer_list<glm::vec2> points);
