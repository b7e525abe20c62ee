#pragma once
// The clip volume of a view-projection, for leaving out what cannot show before it
// reaches the GL. No GL here, so tests can check it.
#include <array>

#include "engine/core/Math.h"

namespace Engine {

class Frustum {
public:
    // From a matrix that maps the world to clip space (-w..w on every axis).
    explicit Frustum(const Matrix4& viewProjection) {
        const Matrix4& m = viewProjection;
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    }

    // False only when the ball of the given radius around the local origin, placed by
    // world, lies wholly outside; a little slack keeps rounding from dropping an edge.
    bool MayShow(const Matrix4& world, float radius) const {
        const Vector3 centre(world[3]);
        const glm::mat3 linear(world);
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            // The placed ball is an ellipsoid (scale and shear included); its reach along
            // n is radius * |linear^T n|.
            const float reach = radius * glm::length(glm::transpose(linear) * n) * 1.01f + 0.01f * glm::length(n);
            if (glm::dot(n, centre) + p.w < -reach) return false;
        }
        return true;
    }

private:
    std::array<Vector4, 6> planes;  // (x, y, z, offset): inside where dot(xyz, p) + offset >= 0
};

}  // namespace Engine
