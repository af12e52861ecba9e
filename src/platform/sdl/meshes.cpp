/*
 * Builds simple shapes as plain lists of triangle corners, three positions per triangle, with no
 * indices or normals. BuildPrimitiveMesh picks a builder and a level of detail. Cylinders, cones
 * and capsules are profiles that Lathe sweeps round the y axis, while the other shapes place their
 * corners directly. Shapes are centred on the origin and stay within a box from -0.5 to 0.5, so
 * swapping one level of detail for another keeps the size.
 */
#include "platform/sdl/meshes.hpp"

#include <array>
#include <cmath>

namespace mf::sdl {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kSqrt2 = 1.41421356237f;

// The cross-section of a lathed shape: `segments` corners, the first `turn` radians round from +x,
// at `reach` times the profile's radius.
struct Section {
    int segments;
    float turn = 0.f;
    // For four corners at 45 degrees, a reach of 1.41421 turns radius 0.5 into 0.7071, which puts
    // each corner 0.5 from the axis in both x and z.
    float reach = 1.f;
};
constexpr Section kRound{10};
constexpr Section kCoarseRound{6};
// A square with its corners on the unit box's, so the shape still fills the box.
constexpr Section kSquare{4, kPi / 4.f, kSqrt2};

using Tris = std::vector<glm::vec3>;

void AddTri(Tris& out, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// The corners must go round the edge in order, since the split runs from a to c; a crossed order
// would fold the quad.
void AddQuad(Tris& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    AddTri(out, a, b, c);
    AddTri(out, a, c, d);
}

glm::vec3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

Tris Cube() {
    Tris out;
    const float h = 0.5f;
    const std::array<glm::vec3, 8> v = {glm::vec3(-h, -h, -h), {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                        glm::vec3(-h, -h, h),  {h, -h, h},  {h, h, h},  {-h, h, h}};
    AddQuad(out, v[0], v[1], v[2], v[3]);  // front (-z)
    AddQuad(out, v[5], v[4], v[7], v[6]);  // back
    AddQuad(out, v[4], v[0], v[3], v[7]);  // left
    AddQuad(out, v[1], v[5], v[6], v[2]);  // right
    AddQuad(out, v[3], v[2], v[6], v[7]);  // top
    AddQuad(out, v[4], v[5], v[1], v[0]);  // bottom
    return out;
}

// Eight faces for a ball a few pixels across.
Tris Octahedron() {
    const float h = 0.5f;
    const glm::vec3 top(0.f, h, 0.f), bottom(0.f, -h, 0.f);
    const glm::vec3 ring[4] = {{h, 0.f, 0.f}, {0.f, 0.f, h}, {-h, 0.f, 0.f}, {0.f, 0.f, -h}};
    Tris out;
    for (int i = 0; i < 4; ++i) {
        AddTri(out, ring[i], ring[(i + 1) % 4], top);
        AddTri(out, ring[(i + 1) % 4], ring[i], bottom);
    }
    return out;
}

// An icosahedron split once: 80 faces read as "round" yet stay visibly faceted.
Tris Sphere(bool coarse) {
    // The golden ratio: with it, the twelve corners below form a regular icosahedron. They lie
    // about 1.9 from the centre, so positions are normalized before they are output.
    const float t = (1.f + std::sqrt(5.f)) / 2.f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    Tris out;
    auto onSphere = [](glm::vec3 p) { return glm::normalize(p) * 0.5f; };
    for (const auto& f : faces) {
        const glm::vec3 a = v[f[0]], b = v[f[1]], c = v[f[2]];
        if (coarse) {
            // The corners pushed out until the shape fills the unit box, as the fine sphere does.
            const float fill = 0.5f / 0.850651f;
            // 0.850651 is the largest coordinate of a normalized corner, 1.618 / 1.902, so the
            // radius becomes about 0.588 and the farthest coordinate 0.5.
            AddTri(out, glm::normalize(a) * fill, glm::normalize(b) * fill, glm::normalize(c) * fill);
            continue;
        }
        // The midpoints are pushed out to the sphere as well; left on the edges, the four small
        // triangles would lie flat in the old face. Three of them keep a corner each and the last
        // fills the middle.
        const glm::vec3 ab = (a + b) * 0.5f, bc = (b + c) * 0.5f, ca = (c + a) * 0.5f;
        AddTri(out, onSphere(a), onSphere(ab), onSphere(ca));
        AddTri(out, onSphere(b), onSphere(bc), onSphere(ab));
        AddTri(out, onSphere(c), onSphere(ca), onSphere(bc));
        AddTri(out, onSphere(ab), onSphere(bc), onSphere(ca));
    }
    return out;
}

// Rings of (radius, y) swept around the y axis; a radius of 0 closes the shape at that ring.
Tris Lathe(const std::vector<glm::vec2>& profile, Section section) {
    Tris out;
    // Written as r + 1 so that an empty profile yields nothing instead of wrapping below zero.
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        const glm::vec2 p0 = profile[r] * glm::vec2(section.reach, 1.f);
        const glm::vec2 p1 = profile[r + 1] * glm::vec2(section.reach, 1.f);
        const float step = 2.f * kPi / static_cast<float>(section.segments);
        for (int s = 0; s < section.segments; ++s) {
            const float a0 = section.turn + step * static_cast<float>(s);
            const float a1 = section.turn + step * static_cast<float>(s + 1);
            const glm::vec3 a = Ring(a0, p0.x, p0.y), b = Ring(a1, p0.x, p0.y);
            const glm::vec3 c = Ring(a1, p1.x, p1.y), d = Ring(a0, p1.x, p1.y);
            // A ring of radius 0 is a single point, so a quad there would have a side of no length
            // and one triangle does. Two such rings add nothing. A ten-sided cone gets 10
            // triangles for the base and 10 for the side.
            if (p0.x > 0.f && p1.x > 0.f)
                AddQuad(out, a, b, c, d);
            else if (p0.x > 0.f)
                AddTri(out, a, b, c);
            else if (p1.x > 0.f)
                AddTri(out, a, c, d);
        }
    }
    return out;
}

Tris Cylinder(Section section) {
    return Lathe({{0.f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.f, 0.5f}}, section);
}

Tris Cone(Section section) {
    return Lathe({{0.f, -0.5f}, {0.5f, -0.5f}, {0.f, 0.5f}}, section);
}

Tris Capsule(Section section, int kCapRings) {
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= kCapRings; ++i) {
        // Runs from -90 to 0 degrees, bottom tip to tube edge: with two rings, the one at -45
        // degrees has radius 0.354 and y -0.427. kCapRings is a divisor, so it must be at least 1.
        const float a = -kPi / 2.f + kPi / 2.f * static_cast<float>(i) / kCapRings;
        profile.push_back({0.5f * std::cos(a), -0.25f + 0.25f * std::sin(a)});
    }
    // Begins at radius 0.5 and y 0.25; the step from the last ring of the first loop is the
    // straight wall.
    for (int i = 0; i <= kCapRings; ++i) {
        const float a = kPi / 2.f * static_cast<float>(i) / kCapRings;
        profile.push_back({0.5f * std::cos(a), 0.25f + 0.25f * std::sin(a)});
    }
    // The cosine of pi / 2 isn't exactly 0 in floats, and Lathe tests for a radius above 0, so the
    // tips are set by hand.
    profile.front().x = 0.f;
    profile.back().x = 0.f;
    return Lathe(profile, section);
}

Tris Torus(int kRing, int kTube) {
    // 0.35 + 0.15 = 0.5, so the outer rim meets the box; the height is only 0.3.
    const float major = 0.35f, minor = 0.15f;
    auto at = [&](int i, int j) {
        const float u = 2.f * kPi * static_cast<float>(i) / kRing;
        const float v = 2.f * kPi * static_cast<float>(j) / kTube;
        const float r = major + minor * std::cos(v);
        return glm::vec3(r * std::cos(u), minor * std::sin(v), r * std::sin(u));
    };
    Tris out;
    // Index kRing or kTube is a full turn, back at the start, so the last quads close the shape
    // without wrapping the index. 12 by 6 makes 72 quads.
    for (int i = 0; i < kRing; ++i)
        for (int j = 0; j < kTube; ++j)
            AddQuad(out, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return out;
}

Tris Pyramid() {
    const float h = 0.5f;
    const glm::vec3 apex(0.f, h, 0.f);
    const glm::vec3 b[4] = {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}};
    Tris out;
    for (int i = 0; i < 4; ++i)
        AddTri(out, b[i], b[(i + 1) % 4], apex);
    AddQuad(out, b[3], b[2], b[1], b[0]);
    return out;
}

Tris Wedge() {
    const float h = 0.5f;
    // Bottom at y = -h; the slope runs from the front bottom edge (z = -h) to the back top edge (z = +h).
    const glm::vec3 fl(-h, -h, -h), fr(h, -h, -h), bl(-h, -h, h), br(h, -h, h), tl(-h, h, h), tr(h, h, h);
    Tris out;
    AddQuad(out, fl, fr, tr, tl);  // slope
    AddQuad(out, br, bl, tl, tr);  // back
    AddQuad(out, bl, br, fr, fl);  // bottom
    AddTri(out, bl, fl, tl);       // left side
    AddTri(out, fr, br, tr);       // right side
    return out;
}

Tris Flat(PrimitiveMesh mesh) {
    const std::array<glm::vec3, 4> c = FlatOutline(mesh);
    Tris out;
    AddQuad(out, c[0], c[1], c[2], c[3]);
    return out;
}

}  // namespace

// Corners come in order round the edge, as AddQuad needs. Quad stands upright at z = 0; any other
// value gives the level square at y = 0.
std::array<glm::vec3, 4> FlatOutline(PrimitiveMesh mesh) {
    if (mesh == PrimitiveMesh::Quad)
        return {glm::vec3(-0.5f, -0.5f, 0.f), {0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, {-0.5f, 0.5f, 0.f}};
    return {glm::vec3(-0.5f, 0.f, -0.5f), {-0.5f, 0.f, 0.5f}, {0.5f, 0.f, 0.5f}, {0.5f, 0.f, -0.5f}};
}

std::vector<glm::vec3> BuildPrimitiveMesh(PrimitiveMesh mesh, MeshDetail detail) {
    const bool tiny = detail == MeshDetail::Tiny;
    // Tiny counts as coarse too, so a torus, which has no tiny form, uses its coarse one. A
    // cylinder takes 40 triangles in full, 24 coarse and 16 tiny; shapes with flat faces ignore
    // the detail.
    const bool coarse = tiny || detail == MeshDetail::Coarse;
    const Section section = tiny ? kSquare : coarse ? kCoarseRound : kRound;
    switch (mesh) {
        case PrimitiveMesh::Cube:
            return Cube();
        case PrimitiveMesh::Sphere:
            return tiny ? Octahedron() : Sphere(coarse);
        case PrimitiveMesh::Cylinder:
            return Cylinder(section);
        case PrimitiveMesh::Cone:
            return Cone(section);
        case PrimitiveMesh::Plane:
        case PrimitiveMesh::Quad:
            return Flat(mesh);
        case PrimitiveMesh::Capsule:
            return Capsule(section, coarse ? 1 : 2);
        case PrimitiveMesh::Torus:
            return coarse ? Torus(8, 4) : Torus(12, 6);
        case PrimitiveMesh::Pyramid:
            return Pyramid();
        case PrimitiveMesh::Wedge:
            return Wedge();
    }
    return Cube();  // a value cast from a bad integer still draws something
}

}  // namespace mf::sdl
