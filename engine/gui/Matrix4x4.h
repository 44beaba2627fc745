#pragma once
// The GUI matrix: a 4x4 transform, row-major (m[row * 4 + column]). The immediate-mode GUI honours its
// scale (x for both axes) and its translation; rotation and shear are not drawn.

#include <array>

#include "engine/math/Vector.h"

namespace engine {

struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 Identity() { return {}; }
    // A pure scale by (x, y, z).
    static constexpr Matrix4x4 Scale(Vector3 scale) {
        Matrix4x4 result;
        result.m[0] = scale.x;
        result.m[5] = scale.y;
        result.m[10] = scale.z;
        return result;
    }
    constexpr float operator()(int row, int column) const { return m[row * 4 + column]; }
    constexpr bool operator==(const Matrix4x4&) const = default;

    // The point transformed by the affine part (rotation and scale, then translation).
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
};

} // namespace engine
