#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {
namespace {

constexpr int kFinestSegments = 32;  // around the y axis
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

std::uint16_t Index(const MeshData& mesh) { return static_cast<std::uint16_t>(mesh.vertices.size()); }

void Triangle(MeshData& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat rectangle centred at `center` facing `normal`, spanning +-halfU along u
// and +-halfV along cross(normal, u).
void AddFace(MeshData& mesh, Vector3 center, Vector3 normal, Vector3 u, float halfU, float halfV) {
    Vector3 v = glm::cross(normal, u);
    std::uint16_t first = Index(mesh);
    for (auto [s, t] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
        mesh.vertices.push_back({center + u * (s * halfU) + v * (t * halfV), normal});
    // cross(u, v) == normal, so (-,-) (+,-) (+,+) winds along the normal.
    Triangle(mesh, first, first + 1, first + 2);
    Triangle(mesh, first, first + 2, first + 3);
}

// One ring of a profile swept around the y axis: radius, height and the normal
// in the (radial, y) plane.
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

// Sweeps the profile (listed top to bottom) around y. Each pair of neighbouring
// points makes a band of quads; a band touching the axis becomes a fan.
void Revolve(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    const std::uint16_t first = Index(mesh);
    const int columns = segments + 1;  // the seam column is doubled
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j < columns; ++j) {
            float angle = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
            float c = std::cos(angle), s = std::sin(angle);
            Vector3 normal = glm::normalize(Vector3(p.normalRadial * c, p.normalY, p.normalRadial * s));
            mesh.vertices.push_back({Vector3(p.radius * c, p.y, p.radius * s), normal});
        }
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            auto at = [&](std::size_t row, int column) {
                return static_cast<std::uint16_t>(first + row * columns + static_cast<std::size_t>(column));
            };
            std::uint16_t a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            // Going down the profile and around in +angle, (a, c, b) faces outwards.
            if (profile[i].radius > 0) Triangle(mesh, a, c, b);
            if (profile[i + 1].radius > 0) Triangle(mesh, b, c, d);
        }
    }
}

// A flat disc at height y facing up or down.
void AddDisc(MeshData& mesh, float y, float radius, bool facingUp, int segments) {
    Vector3 normal(0, facingUp ? 1.0f : -1.0f, 0);
    std::uint16_t center = Index(mesh);
    mesh.vertices.push_back({Vector3(0, y, 0), normal});
    for (int j = 0; j <= segments; ++j) {
        float angle = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
        mesh.vertices.push_back({Vector3(radius * std::cos(angle), y, radius * std::sin(angle)), normal});
    }
    for (int j = 0; j < segments; ++j) {
        auto rim = static_cast<std::uint16_t>(center + 1 + j);
        if (facingUp) Triangle(mesh, center, static_cast<std::uint16_t>(rim + 1), rim);
        else Triangle(mesh, center, rim, static_cast<std::uint16_t>(rim + 1));
    }
}

// Points of a hemisphere of the given radius, from its pole to its equator
// (top) or from its equator to its pole (bottom), centred at centerY.
void AddHemisphere(std::vector<ProfilePoint>& profile, float radius, float centerY, bool top, int rings) {
    for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rings);
        float polar = (top ? t : 1.0f + t) * std::numbers::pi_v<float> * 0.5f;  // 0 at the top pole
        float s = std::sin(polar), c = std::cos(polar);
        profile.push_back({i == (top ? 0 : rings) ? 0.0f : radius * s, centerY + radius * c, s, c});
    }
}

MeshData Cube() {
    MeshData mesh;
    const Vector3 axes[3] = {kRight, kUp, kForward};
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 u = axes[(axis + 1) % 3];
        AddFace(mesh, axes[axis] * 0.5f, axes[axis], u, 0.5f, 0.5f);
        AddFace(mesh, axes[axis] * -0.5f, -axes[axis], u, 0.5f, 0.5f);
    }
    return mesh;
}

// Rings of a hemisphere keep the finest level's proportion to the segments around.
MeshData Sphere(int segments) {
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    const int rings = std::max(2, segments * 3 / 8);
    AddHemisphere(profile, 0.5f, 0, true, rings);
    profile.pop_back();  // the equator is shared with the lower half
    AddHemisphere(profile, 0.5f, 0, false, rings);
    Revolve(mesh, profile, segments);
    return mesh;
}

MeshData Capsule(int segments) {
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    const int rings = std::max(2, segments / 4);
    AddHemisphere(profile, 0.5f, 0.5f, true, rings);
    AddHemisphere(profile, 0.5f, -0.5f, false, rings);  // the band between the equators is the side
    Revolve(mesh, profile, segments);
    return mesh;
}

MeshData Cylinder(int segments) {
    MeshData mesh;
    Revolve(mesh, {{0.5f, 1.0f, 1, 0}, {0.5f, -1.0f, 1, 0}}, segments);
    AddDisc(mesh, 1.0f, 0.5f, true, segments);
    AddDisc(mesh, -1.0f, 0.5f, false, segments);
    return mesh;
}

MeshData Cone(int segments) {
    MeshData mesh;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    const float radial = 1.0f, up = 0.5f;
    Revolve(mesh, {{0.0f, 0.5f, radial, up}, {0.5f, -0.5f, radial, up}}, segments);
    AddDisc(mesh, -0.5f, 0.5f, false, segments);
    return mesh;
}

// In a grid of squares: meshes are fogged at their vertices, and a plane as wide as the
// ground reaches from under the camera into the fog.
MeshData Plane() {
    MeshData mesh;
    constexpr int kCells = 8;
    constexpr float kHalf = 5.0f, kCell = 2 * kHalf / kCells;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const Vector3 center = kRight * (-kHalf + kCell * (static_cast<float>(i) + 0.5f)) +
                                   glm::cross(kUp, kRight) * (-kHalf + kCell * (static_cast<float>(j) + 0.5f));
            AddFace(mesh, center, kUp, kRight, kCell * 0.5f, kCell * 0.5f);
        }
    return mesh;
}

MeshData Quad() {
    MeshData mesh;
    AddFace(mesh, Vector3(0), -kForward, kRight, 0.5f, 0.5f);
    return mesh;
}

}  // namespace

bool HasDetailLevels(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Cylinder || kind == MeshKind::Capsule || kind == MeshKind::Cone;
}

int SegmentsAt(int detail) { return kFinestSegments >> std::clamp(detail, 0, kMeshDetailLevels - 1); }

int DetailForRadius(float radiusPixels, float maxError) {
    int detail = 0;
    // A polygon of n sides inscribed in a circle of radius r strays r (1 - cos(pi / n)) from it.
    while (detail + 1 < kMeshDetailLevels &&
           radiusPixels * (1.0f - std::cos(std::numbers::pi_v<float> / static_cast<float>(SegmentsAt(detail + 1)))) <=
               maxError)
        ++detail;
    return detail;
}

MeshData BuildMesh(MeshKind kind, int detail) {
    const int segments = SegmentsAt(detail);
    switch (kind) {
        case MeshKind::Cube: return Cube();
        case MeshKind::Sphere: return Sphere(segments);
        case MeshKind::Cylinder: return Cylinder(segments);
        case MeshKind::Capsule: return Capsule(segments);
        case MeshKind::Cone: return Cone(segments);
        case MeshKind::Plane: return Plane();
        case MeshKind::Quad: return Quad();
    }
    return Cube();
}

}  // namespace Engine
