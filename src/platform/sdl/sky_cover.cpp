/*
 * Answers whether a screen rectangle lies wholly behind one of a few large flat faces. Each
 * four-cornered face is projected, clipped in depth, turned counter-clockwise and stored with its
 * area and bounds; the query then tests the rectangle against the stored faces one at a time. Both
 * sides work in normalised device coordinates, so faces must be added with the same view as the
 * rectangles tested.
 */
#include "platform/sdl/sky_cover.hpp"

#include <algorithm>
#include <cmath>

namespace mf::sdl {

namespace {
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Six points suffice: four corners plus at most one more for each of the two depth planes.
struct ClipPolygon {
    std::array<glm::vec4, 6> points;
    int count = 0;
};

// Sutherland-Hodgman against one plane of clip space: keeps the points where dot(plane, p) >= 0. A
// convex polygon gains at most one corner.
ClipPolygon ClipAgainst(const ClipPolygon& polygon, const glm::vec4& plane) {
    ClipPolygon out;
    for (int i = 0; i < polygon.count; ++i) {
        const glm::vec4 a = polygon.points[i], b = polygon.points[(i + 1) % polygon.count];
        // These signed values tell the side of the plane. Where they differ in sign the edge is
        // cut at da / (da - db): 1 and -3 give a quarter of the way from a to b.
        const float da = glm::dot(plane, a), db = glm::dot(plane, b);
        if (da >= 0.f && out.count < static_cast<int>(out.points.size())) out.points[out.count++] = a;
        if ((da >= 0.f) != (db >= 0.f) && out.count < static_cast<int>(out.points.size()))
            out.points[out.count++] = a + (b - a) * (da / (da - db));
    }
    return out;
}
}  // namespace

SkyCover::Polygon SkyCover::ScreenPolygon(const std::array<glm::vec3, 4>& corners,
                                          const glm::mat4& viewProjection) {
    ClipPolygon clip;
    for (const glm::vec3& c : corners)
        clip.points[clip.count++] = viewProjection * glm::vec4(c, 1.f);
    // Clipping comes before the division by w, which would mirror points behind the camera. The
    // sides are not clipped, so points may lie beyond -1..1.
    clip = ClipAgainst(clip, {0.f, 0.f, 1.f, 1.f});   // near: z > -w
    clip = ClipAgainst(clip, {0.f, 0.f, -1.f, 1.f});  // far: z < w
    Polygon screen;
    if (clip.count < 3) return screen;
    for (int i = 0; i < clip.count; ++i) {
        const glm::vec4 p = clip.points[i];
        const glm::vec2 ndc = glm::vec2(p) / p.w;
        // One unusable point discards the whole polygon, and AddFace then ignores the empty
        // result.
        if (!(p.w > 1e-6f) || !std::isfinite(ndc.x) || !std::isfinite(ndc.y)) return {};
        screen.points[screen.count++] = ndc;
    }
    return screen;
}

void SkyCover::AddFace(const std::array<glm::vec3, 4>& corners, const glm::mat4& viewProjection) {
    Face face;
    face.polygon = ScreenPolygon(corners, viewProjection);
    Polygon& polygon = face.polygon;
    if (polygon.count < 3) return;
    float twiceArea = 0.f;
    for (int i = 0; i < polygon.count; ++i)
        twiceArea += Cross(polygon.points[i], polygon.points[(i + 1) % polygon.count]);
    if (!(std::fabs(twiceArea) > 1e-6f)) return;  // seen edge on, or not a number
    // Hides takes a non-negative cross product as inside, which holds only for counter-clockwise
    // corners.
    if (twiceArea < 0.f) std::reverse(polygon.points.begin(), polygon.points.begin() + polygon.count);
    face.area = std::fabs(twiceArea) * 0.5f;
    face.lo = face.hi = polygon.points[0];
    for (int i = 1; i < polygon.count; ++i) {
        face.lo = glm::min(face.lo, polygon.points[i]);
        face.hi = glm::max(face.hi, polygon.points[i]);
    }
    if (static_cast<int>(_faces.size()) < kMaxFaces) {
        _faces.push_back(face);
        return;
    }
    // Once the list is full, a new face replaces the smallest one only if it is larger, so the
    // faces likeliest to hide something stay.
    const auto smallest = std::min_element(_faces.begin(), _faces.end(),
                                           [](const Face& a, const Face& b) { return a.area < b.area; });
    if (smallest->area < face.area) *smallest = face;
}

// Expects lo to be the lower corner. A rectangle covered only by two faces together counts as not
// hidden.
bool SkyCover::Hides(glm::vec2 lo, glm::vec2 hi) const {
    const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    for (const Face& face : _faces) {
        // The bounds give a cheap refusal before the edge tests.
        if (lo.x < face.lo.x || lo.y < face.lo.y || hi.x > face.hi.x || hi.y > face.hi.y) continue;
        // A convex polygon holds a rectangle when it holds its four corners.
        const Polygon& polygon = face.polygon;
        bool inside = true;
        for (int i = 0; i < polygon.count && inside; ++i) {
            const glm::vec2 a = polygon.points[i], edge = polygon.points[(i + 1) % polygon.count] - a;
            // A corner exactly on an edge gives zero and counts as inside.
            for (const glm::vec2& c : corners)
                inside = inside && Cross(edge, c - a) >= 0.f;
        }
        if (inside) return true;
    }
    return false;
}

}  // namespace mf::sdl
