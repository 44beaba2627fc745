/*
 * Holds the text forms of the vectors and the trigonometric and rotation parts of Quaternion.
 */
#include "engine/math/Vector.h"

#include <cstdio>

namespace engine {

std::string Vector2::ToString() const {
    char buf[64];
    // snprintf cuts very large values to the buffer; (1, 2.5) gives "(1.00, 2.50)".
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", x, y);
    return buf;
}

std::string Vector3::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
    return buf;
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    constexpr float kDegToRad = 3.14159265358979f / 180.0f;
    // Quaternions use half angles: Euler(0, 90, 0) is about (0, 0.707, 0, 0.707).
    const float hx = xDeg * kDegToRad * 0.5f, hy = yDeg * kDegToRad * 0.5f, hz = zDeg * kDegToRad * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy), cz = std::cos(hz),
                sz = std::sin(hz);
    // Z, then X, then Y, as game engines usually compose Euler angles.
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // With t = 2 * (xyz cross v), the result is v + w * t + xyz cross t. This needs a unit
    // quaternion; the 90 degree Y turn above takes (0, 0, 1) to (1, 0, 0).
    const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
}

} // namespace engine
