#include "engine/core/Math.h"

#include <cmath>

namespace Engine {

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = glm::angleAxis(glm::radians(xDeg), kRight);
    Quaternion qy = glm::angleAxis(glm::radians(yDeg), kUp);
    Quaternion qz = glm::angleAxis(glm::radians(zDeg), kForward);
    return qy * qx * qz;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float length = glm::length(forward);
    if (length < 1e-6f) return IdentityRotation();
    Vector3 f = forward / length;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: any right vector perpendicular to forward will do.
        r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(basis));
}

}  // namespace Engine
