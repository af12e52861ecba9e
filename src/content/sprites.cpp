/*
 * Paints the game's sprites in code. A picture is a function that creates a Painter and fills
 * shapes into it from back to front; a shape is a signed distance in picture coordinates, negative
 * inside, which Fill turns into soft-edged coverage. Painting uses straight alpha, and Finish
 * converts to premultiplied bytes. Registry maps each sprite name to its function, and the public
 * calls and the SpriteSource adapter all read from it. Pictures are painted again on each request,
 * and their random shapes come from fixed seeds, so the results repeat.
 */
#include "content/sprites.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

namespace mf {

namespace {

constexpr float kPi = 3.14159265358979323846f;

using Vec = glm::vec2;
using Rgba = glm::vec4;  // straight alpha while painting

// ---------------------------------------------------------------- distance fields (negative inside)

float Circle(Vec p, Vec c, float r) {
    return glm::length(p - c) - r;
}

// `half` is the full half-size with the rounding included: 0.96 with radius 0.4 has straight sides
// up to 0.56 and arcs beyond. The radius must not exceed the smaller half-size. The first term
// measures outside the box, the second inside.
float Box(Vec p, Vec c, Vec half, float radius = 0.f) {
    const Vec q = glm::abs(p - c) - half + radius;
    return glm::length(glm::max(q, Vec(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// A line with round ends. Clamping h stops the nearest point at the ends; the tiny minimum guards
// a segment of zero length, which then is simply a circle. The splash's round droplets rely on
// that.
float Segment(Vec p, Vec a, Vec b, float r) {
    const Vec pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}

// Exact distance to a simple polygon, sign by the crossing count.
float Polygon(Vec p, const std::vector<Vec>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.f;
    // j trails i by one and starts at the last vertex, which closes the outline. The list must not
    // be empty.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec e = v[j] - v[i], w = p - v[i];
        // The offset from p to the nearest point of this edge; distances stay squared until the
        // end, which saves a root per edge.
        const Vec b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.f, 1.f);
        d = std::min(d, glm::dot(b, b));
        // An edge counts when it crosses p's height on one particular side of p, and each crossing
        // flips the sign. Using >= at one end and < at the other counts a shared vertex once.
        // Either winding works.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Union(float a, float b) {
    return std::min(a, b);
}
// Negating b swaps its inside and outside, so what remains is the part of a that b doesn't cover.
float Subtract(float a, float b) {
    return std::max(a, -b);
}
float Intersect(float a, float b) {
    return std::max(a, b);
}

// Turns the sample point clockwise, so the picture seen through it turns counter-clockwise by the
// same angle. With -45, the point at the top right lands on +y: an upright shape then leans to the
// right.
Vec Rotate(Vec p, float degrees) {
    const float a = degrees * kPi / 180.f, c = std::cos(a), s = std::sin(a);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

// Outer and inner corners alternate, starting straight up: 5 points give 10 vertices, 36 degrees
// apart.
std::vector<Vec> Star(Vec c, float outer, float inner, int points) {
    std::vector<Vec> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = kPi / 2.f + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back(c + Vec(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

// Deterministic numbers for the splash shapes, so every run paints the same pictures.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : _state(seed * 747796405u + 2891336453u) {}
    float Next() {
        _state = _state * 1664525u + 1013904223u;
        // The low bits of such a generator are the least random, so the top 24 are used; they fit
        // a float exactly, and the result stays below 1.
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    uint32_t _state;
};

// ---------------------------------------------------------------- painter

// Coordinates run from -1 to 1 across the picture, y up. Layers are composited front over back.
class Painter {
public:
    // Starts fully transparent, so whatever no shape covers stays see-through.
    explicit Painter(int size) : _size(size), _pixels(static_cast<size_t>(size) * size, Rgba(0.f)) {}

    // One pixel's width in picture units: 0.015625 at size 128.
    float pixel() const { return 2.f / static_cast<float>(_size); }

    // Tests every pixel centre against the shape and blends the shaded colour over what is there.
    // Row 0 is the top of the picture, hence the flipped y.
    template <typename Sdf, typename Shade>
    void Fill(Sdf sdf, Shade shade) {
        const float px = pixel();
        for (int y = 0; y < _size; ++y)
            for (int x = 0; x < _size; ++x) {
                const Vec p((static_cast<float>(x) + 0.5f) * px - 1.f,
                            1.f - (static_cast<float>(y) + 0.5f) * px);
                // The edge is one pixel wide: coverage is 0.5 on the outline, 1 half a pixel
                // inside and 0 half a pixel outside. This needs a field that grows by about one
                // unit per unit of distance; a steeper one gives harder edges.
                const float coverage = std::clamp(0.5f - sdf(p) / px, 0.f, 1.f);
                if (coverage <= 0.f) continue;
                const Rgba src = shade(p);
                const float a = src.a * coverage;
                Rgba& dst = _pixels[static_cast<size_t>(y) * _size + x];
                // Alpha half over half gives 0.75. As colours are kept straight, the weighted sum
                // has to be divided by the new alpha, so a result of zero is skipped first.
                const float outA = a + dst.a * (1.f - a);
                if (outA <= 0.f) continue;
                const glm::vec3 rgb = (glm::vec3(src) * a + glm::vec3(dst) * dst.a * (1.f - a)) / outA;
                dst = Rgba(rgb, outA);
            }
    }
    template <typename Sdf>
    void Fill(Sdf sdf, Rgba color) {
        Fill(sdf, [color](Vec) { return color; });
    }
    // A dark rim under a shape: the shape grown by `width` in the outline colour.
    template <typename Sdf>
    void Outline(Sdf sdf, float width, Rgba color) {
        // This paints the interior as well as the rim, so call it before the shape's own fills, or
        // it hides them.
        Fill([&](Vec p) { return sdf(p) - width; }, color);
    }

    // Multiplies colour by alpha here, once, after all blending: white at half alpha becomes 128
    // in all four bytes. The clamp comes first because a value beyond 1 would wrap around in a
    // byte.
    SpriteImage Finish() const {
        SpriteImage image;
        image.width = image.height = _size;
        image.rgba.resize(_pixels.size() * 4);
        for (size_t i = 0; i < _pixels.size(); ++i) {
            const Rgba c = glm::clamp(_pixels[i], 0.f, 1.f);
            const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.f)); };
            image.rgba[i * 4 + 0] = byte(c.r * c.a);
            image.rgba[i * 4 + 1] = byte(c.g * c.a);
            image.rgba[i * 4 + 2] = byte(c.b * c.a);
            image.rgba[i * 4 + 3] = byte(c.a);
        }
        return image;
    }

private:
    int _size;
    std::vector<Rgba> _pixels;
};

const Rgba kWhite(1.f);
const Rgba kInk(0.16f, 0.13f, 0.26f, 1.f);  // outlines: a soft dark violet reads friendlier than black
// In picture units, so it grows with the picture: about 4.5 pixels at size 128 and 9 at 256.
constexpr float kOutline = 0.07f;

// The clamp makes gradients hold their end colours beyond y0 and y1.
Rgba Mix(Rgba a, Rgba b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

// Light from the top left: a vertical gradient between two tones.
auto Gradient(Rgba top, Rgba bottom, float y0 = -1.f, float y1 = 1.f) {
    // Copies its arguments, because the shade function is used after this call has returned. With
    // y0 = -0.84 and y1 = 0.12, a point at y = -0.36 gets an even mix. y0 and y1 must differ.
    return [=](Vec p) { return Mix(bottom, top, (p.y - y0) / (y1 - y0)); };
}

// ---------------------------------------------------------------- pictures

SpriteImage PaintCircle() {
    Painter p(64);
    // Radius 0.94 leaves almost two pixels of margin, so the soft edge isn't cut off by the
    // picture's border.
    p.Fill([](Vec q) { return Circle(q, {0, 0}, 0.94f); }, kWhite);
    return p.Finish();
}

SpriteImage PaintRing() {
    Painter p(64);
    // Taking the absolute distance turns a disc into a line, and subtracting 0.16 gives it width:
    // the ring runs from 0.62 to 0.94, the outer edge of "circle".
    p.Fill([](Vec q) { return std::fabs(Circle(q, {0, 0}, 0.78f)) - 0.16f; }, kWhite);
    return p.Finish();
}

// A thin rim whose inner edge meets the edge of "circle" drawn 1.12 times smaller.
SpriteImage PaintTagRim() {
    Painter p(96);
    // This band runs from 0.84 to 0.99, and 0.94 / 1.12 is 0.839. If the radius in PaintCircle
    // changes, this has to follow.
    p.Fill([](Vec q) { return std::fabs(Circle(q, {0, 0}, 0.915f)) - 0.075f; }, kWhite);
    return p.Finish();
}

SpriteImage PaintRounded() {
    Painter p(64);
    p.Fill([](Vec q) { return Box(q, {0, 0}, {0.96f, 0.96f}, 0.4f); }, kWhite);
    return p.Finish();
}

// A sword along +y, hilt at the bottom; `q` is in the sword's own frame.
struct SwordParts {
    static float Blade(Vec q) {
        return Polygon(q, {{-0.13f, -0.3f}, {0.13f, -0.3f}, {0.13f, 0.62f}, {0.f, 0.88f}, {-0.13f, 0.62f}});
    }
    static float Guard(Vec q) { return Box(q, {0.f, -0.35f}, {0.36f, 0.075f}, 0.06f); }
    static float Grip(Vec q) { return Box(q, {0.f, -0.58f}, {0.075f, 0.2f}, 0.03f); }
    static float Pommel(Vec q) { return Circle(q, {0.f, -0.82f}, 0.11f); }
    // The whole silhouette, for a single outline; outlining the parts one by one would draw dark
    // lines across the joints.
    static float All(Vec q) { return Union(Union(Blade(q), Guard(q)), Union(Grip(q), Pommel(q))); }
};

// `frame` maps a picture point into the sword's own space, so it carries position, tilt and size.
// It works inversely: a factor of 1.08 draws the sword, outline included, 1.08 times smaller.
void DrawSword(Painter& p, auto frame) {
    const Rgba steelLight(0.93f, 0.96f, 1.f, 1.f), steelDark(0.66f, 0.74f, 0.84f, 1.f);
    const Rgba gold(1.f, 0.78f, 0.22f, 1.f), goldDark(0.86f, 0.56f, 0.12f, 1.f),
        grip(0.55f, 0.31f, 0.17f, 1.f);
    p.Outline([&](Vec q) { return SwordParts::All(frame(q)); }, kOutline, kInk);
    // The blade's two faces catch the light differently: a cheap bevel.
    p.Fill([&](Vec q) { return SwordParts::Blade(frame(q)); },
           [&](Vec q) { return frame(q).x < 0.f ? steelLight : steelDark; });
    p.Fill([&](Vec q) { return SwordParts::Grip(frame(q)); }, grip);
    // Painted after blade and grip, because it covers the place where they meet.
    p.Fill([&](Vec q) { return SwordParts::Guard(frame(q)); },
           [&](Vec q) { return frame(q).y > -0.35f ? gold : goldDark; });
    p.Fill([&](Vec q) { return SwordParts::Pommel(frame(q)); }, gold);
}

SpriteImage PaintSword() {
    Painter p(128);
    // Leans the sword so that its tip points to the top right, where the diagonal offers the most
    // room.
    DrawSword(p, [](Vec q) { return Rotate(q, -45.f) * 1.08f; });
    return p.Finish();
}

// In the bow's frame the string is vertical and the arrow points to -x; the -45 degree turn brings
// its tip to the top left.
SpriteImage PaintBow() {
    Painter p(128);
    const auto frame = [](Vec q) { return Rotate(q, -45.f) * 1.05f; };
    const Vec c(0.62f, 0.f);
    const float r = 1.12f;
    // The limbs: a thick arc left of the string, tips at y = ±0.86.
    const auto limbs = [&](Vec q) {
        const Vec f = frame(q);
        // A ring of half-width 0.085, cut off to the right of the string's x = 0.22. Its leftmost
        // point lies at 0.62 - 1.12 = -0.5, where the grip is centred.
        return Intersect(std::fabs(Circle(f, c, r)) - 0.085f, f.x - 0.22f);
    };
    const auto string = [&](Vec q) {
        const Vec f = frame(q);
        return Segment(f, {0.22f, 0.86f}, {0.22f, -0.86f}, 0.022f);
    };
    const auto gripWrap = [&](Vec q) { return Box(frame(q), {-0.5f, 0.f}, {0.11f, 0.17f}, 0.04f); };
    const auto arrow = [&](Vec q) {
        const Vec f = frame(q);
        return Union(Segment(f, {0.25f, 0.f}, {-0.62f, 0.f}, 0.03f),
                     Polygon(f, {{-0.62f, 0.12f}, {-0.86f, 0.f}, {-0.62f, -0.12f}}));
    };
    p.Outline([&](Vec q) { return Union(Union(limbs(q), gripWrap(q)), Union(string(q), arrow(q))); },
              kOutline, kInk);
    p.Fill(string, Rgba(0.96f, 0.94f, 0.88f, 1.f));
    // The side of the limb towards the string is lighter than its back, with the arc's centre line
    // as the border.
    p.Fill(limbs, [&](Vec q) {
        return glm::length(frame(q) - c) < r ? Rgba(0.82f, 0.52f, 0.26f, 1.f)
                                             : Rgba(0.64f, 0.38f, 0.18f, 1.f);
    });
    // The arrow goes over the limbs and the grip over the arrow, as if a hand held both.
    p.Fill(arrow, Rgba(0.75f, 0.8f, 0.88f, 1.f));
    p.Fill(gripWrap, Rgba(0.78f, 0.2f, 0.25f, 1.f));
    return p.Finish();
}

// Corner list for Polygon: the flat top, then two curves that meet in the point. `inset` shrinks
// the shape for the inner field; with 0.14 the half-width is 0.6, the top 0.66 and the point
// -0.734.
std::vector<Vec> ShieldOutline(float inset) {
    std::vector<Vec> v;
    // The point rises by 1.4 times the inset because the slanting flanks would otherwise leave the
    // rim too thin there.
    const float w = 0.74f - inset, top = 0.8f - inset, side = 0.12f, bottom = -0.93f + inset * 1.4f;
    v.push_back({-w, top});
    v.push_back({w, top});
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i) {  // right flank to the point: a quadratic curve
        const float t = static_cast<float>(i) / kSteps;
        const Vec a(w, side), ctrl(w, -0.55f), b(0.f, bottom);
        v.push_back(a * (1 - t) * (1 - t) + ctrl * 2.f * t * (1 - t) + b * t * t);
    }
    // Starts one step short, since the loop above has already added the point at the bottom.
    for (int i = kSteps - 1; i >= 0; --i) {
        const float t = static_cast<float>(i) / kSteps;
        const Vec a(-w, side), ctrl(-w, -0.55f), b(0.f, bottom);
        v.push_back(a * (1 - t) * (1 - t) + ctrl * 2.f * t * (1 - t) + b * t * t);
    }
    return v;
}

// Rim first, then the smaller field on top, so the gold shows as a border. The rim's gradient is
// taken in picture coordinates, not through `frame`, so a small shield shows just a part of its
// range.
void DrawShield(Painter& p, auto frame, Rgba field) {
    const auto outer = ShieldOutline(0.f), inner = ShieldOutline(0.14f);
    const auto shield = [&](Vec q) { return Polygon(frame(q), outer); };
    const auto face = [&](Vec q) { return Polygon(frame(q), inner); };
    p.Outline(shield, kOutline, kInk);
    p.Fill(shield, Gradient(Rgba(1.f, 0.86f, 0.36f, 1.f), Rgba(0.9f, 0.6f, 0.14f, 1.f)));
    // The right half is 15% darker, which folds the shield along its middle.
    p.Fill(face, [&](Vec q) { return frame(q).x < 0.f ? field : Mix(field, Rgba(0, 0, 0, 1), 0.15f); });
    p.Fill(
        [&](Vec q) {
            return Union(Box(frame(q), {0.f, 0.02f}, {0.08f, 0.62f}),
                         Box(frame(q), {0.f, 0.22f}, {0.5f, 0.08f}));
        },
        Rgba(1.f, 1.f, 1.f, 0.9f));
}

SpriteImage PaintShield() {
    Painter p(128);
    DrawShield(
        p, [](Vec q) { return q * 1.02f; }, Rgba(0.24f, 0.5f, 0.92f, 1.f));
    return p.Finish();
}

// A card's frame by merge tier (2 to 5): bronze, silver, gold, then royal violet, with as many gems
// along its foot as the tier is above the first; the frame fills the sprite, the card shows through it.
SpriteImage PaintCardTier(int tier) {
    struct Metal {
        Rgba light, dark, gem;
    };
    const Metal metals[] = {
        {{0.95f, 0.68f, 0.42f, 1.f}, {0.62f, 0.36f, 0.16f, 1.f}, {0.2f, 0.62f, 1.f, 1.f}},
        {{0.96f, 0.97f, 1.f, 1.f}, {0.56f, 0.62f, 0.72f, 1.f}, {0.25f, 0.9f, 0.55f, 1.f}},
        {{1.f, 0.9f, 0.38f, 1.f}, {0.86f, 0.52f, 0.08f, 1.f}, {1.f, 0.25f, 0.35f, 1.f}},
        {{0.86f, 0.5f, 1.f, 1.f}, {0.42f, 0.14f, 0.66f, 1.f}, {1.f, 0.85f, 0.2f, 1.f}},
    };
    // Tiers out of range take the nearest frame rather than reading past the table.
    const Metal& m = metals[std::clamp(tier, 2, 5) - 2];
    Painter p(128);
    // A band along the edge of a rounded box, from 0.835 to 0.965 on the straight sides; the
    // inside stays transparent.
    const auto frame = [](Vec q) { return std::fabs(Box(q, {0, 0}, {0.9f, 0.9f}, 0.28f)) - 0.065f; };
    p.Outline(frame, 0.025f, kInk);
    p.Fill(frame, Gradient(m.light, m.dark));
    const int gems = std::clamp(tier, 2, 5) - 1;
    for (int i = 0; i < gems; ++i) {
        // Centres the row whatever its length: two gems sit at x = -0.15 and 0.15, four at -0.45,
        // -0.15, 0.15 and 0.45.
        const Vec c(0.3f * (static_cast<float>(i) - 0.5f * static_cast<float>(gems - 1)), -0.86f);
        const auto gem = [c](Vec q) {
            return Polygon(
                q, {c + Vec(0.f, 0.14f), c + Vec(0.12f, 0.f), c + Vec(0.f, -0.14f), c + Vec(-0.12f, 0.f)});
        };
        p.Outline(gem, 0.035f, kInk);
        // A lighter left half makes the facet.
        p.Fill(gem, [&](Vec q) { return q.x < c.x ? Mix(m.gem, kWhite, 0.35f) : m.gem; });
        p.Fill([c](Vec q) { return Circle(q, c + Vec(-0.035f, 0.045f), 0.028f); }, Rgba(1.f, 1.f, 1.f, 0.9f));
    }
    return p.Finish();
}

// A pointing hand assembled from overlapping parts that share one colour, so their seams vanish
// and the outline follows the outer contour.
SpriteImage PaintHand() {
    Painter p(128);
    const auto finger = [](Vec q) { return Segment(q, {-0.12f, -0.15f}, {-0.12f, 0.74f}, 0.135f); };
    const auto palm = [](Vec q) { return Box(q, {0.06f, -0.36f}, {0.38f, 0.36f}, 0.2f); };
    const auto knuckles = [](Vec q) {
        return Union(Union(Circle(q, {0.12f, 0.0f}, 0.13f), Circle(q, {0.32f, -0.04f}, 0.12f)),
                     Circle(q, {0.45f, -0.18f}, 0.1f));
    };
    const auto thumb = [](Vec q) { return Segment(q, {-0.22f, -0.42f}, {-0.52f, -0.1f}, 0.12f); };
    const auto cuff = [](Vec q) { return Box(q, {0.07f, -0.86f}, {0.36f, 0.11f}, 0.05f); };
    const auto hand = [&](Vec q) { return Union(Union(finger(q), palm(q)), Union(knuckles(q), thumb(q))); };
    // The palm ends at y = -0.72 and the cuff begins at -0.75, so a thin line of this ink stays
    // visible between them.
    p.Outline([&](Vec q) { return Union(hand(q), cuff(q)); }, kOutline, kInk);
    p.Fill(hand, Gradient(kWhite, Rgba(0.86f, 0.88f, 0.95f, 1.f), -0.8f, 0.8f));
    // Creases between the folded fingers.
    p.Fill(
        [](Vec q) {
            return Union(Segment(q, {0.22f, 0.05f}, {0.22f, -0.12f}, 0.012f),
                         Segment(q, {0.41f, -0.04f}, {0.41f, -0.2f}, 0.012f));
        },
        Rgba(kInk.r, kInk.g, kInk.b, 0.55f));
    p.Fill(cuff, Rgba(0.36f, 0.72f, 0.98f, 1.f));
    return p.Finish();
}

// Stacked from back to front: dark rim, gold disc, brighter inner disc, star, glint. The inner
// disc at 0.68 leaves the darker gold showing as a raised edge.
SpriteImage PaintCoin() {
    Painter p(128);
    p.Outline([](Vec q) { return Circle(q, {0, 0}, 0.9f); }, kOutline, Rgba(0.45f, 0.25f, 0.05f, 1.f));
    p.Fill(
        [](Vec q) {
            return Circle(q, {0, 0}, 0.9f);
        },
        Gradient(Rgba(1.f, 0.8f, 0.25f, 1.f), Rgba(0.88f, 0.5f, 0.08f, 1.f)));
    p.Fill(
        [](Vec q) {
            return Circle(q, {0, 0}, 0.68f);
        },
        Gradient(Rgba(1.f, 0.93f, 0.5f, 1.f), Rgba(1.f, 0.72f, 0.16f, 1.f)));
    const auto star = Star({0.f, -0.02f}, 0.46f, 0.2f, 5);
    p.Fill([&](Vec q) { return Polygon(q, star); }, Rgba(0.93f, 0.6f, 0.1f, 1.f));
    // A glint on the upper left edge.
    p.Fill(
        [](Vec q) {
            // Two equal circles, one shifted down and to the right by 0.113 in all, leave a
            // crescent at the upper left that is at most that thick.
            return Subtract(Circle(q, {0, 0}, 0.8f), Circle(q, {0.08f, -0.08f}, 0.8f));
        },
        Rgba(1.f, 1.f, 1.f, 0.6f));
    return p.Finish();
}

SpriteImage PaintStar() {
    Painter p(128);
    // A five-pointed star reaches 0.92 above its centre but only 0.74 below it. Lowering the
    // centre by 0.06 balances that: the top is at 0.86, the feet at -0.80.
    const auto shape = Star({0.f, -0.06f}, 0.92f, 0.42f, 5);
    const auto star = [&](Vec q) { return Polygon(q, shape) + 0.04f; };
    p.Outline([&](Vec q) { return star(q) - 0.04f; }, kOutline, Rgba(0.55f, 0.3f, 0.05f, 1.f));
    p.Fill([&](Vec q) { return star(q) - 0.04f; },
           Gradient(Rgba(1.f, 0.93f, 0.45f, 1.f), Rgba(1.f, 0.62f, 0.1f, 1.f)));
    // A smaller star on the same centre, at 45% opacity, brightens the middle.
    p.Fill(
        [&](Vec q) {
            return Polygon(q, Star({0.f, -0.06f}, 0.5f, 0.22f, 5));
        },
        Rgba(1.f, 1.f, 0.85f, 0.45f));
    return p.Finish();
}

SpriteImage PaintChest() {
    Painter p(128);
    const Rgba wood(0.7f, 0.41f, 0.2f, 1.f), woodDark(0.5f, 0.27f, 0.13f, 1.f), gold(1.f, 0.8f, 0.25f, 1.f);
    const auto body = [](Vec q) { return Box(q, {0.f, -0.36f}, {0.86f, 0.48f}, 0.08f); };
    const auto lid = [](Vec q) { return Box(q, {0.f, 0.34f}, {0.86f, 0.3f}, 0.26f); };
    // Keeps the part of the rounded lid above y = 0.12, which is exactly the body's top edge; move
    // both together.
    const auto lidCut = [&](Vec q) { return Intersect(lid(q), -(q.y - 0.12f)); };
    const auto bands = [](Vec q) {
        return Union(Box(q, {-0.52f, -0.1f}, {0.1f, 0.78f}), Box(q, {0.52f, -0.1f}, {0.1f, 0.78f}));
    };
    const auto lock = [](Vec q) { return Box(q, {0.f, 0.06f}, {0.15f, 0.19f}, 0.05f); };
    p.Outline([&](Vec q) { return Union(body(q), lidCut(q)); }, kOutline, kInk);
    p.Fill(body, Gradient(wood, woodDark, -0.84f, 0.12f));
    p.Fill(lidCut, Gradient(Rgba(0.82f, 0.52f, 0.27f, 1.f), wood, 0.12f, 0.64f));
    // The bands are taller than the chest, so they are cut to its silhouette and follow the lid's
    // round corners.
    p.Fill([&](Vec q) { return Intersect(bands(q), Union(body(q), lidCut(q))); }, gold);
    // The dark seam under the lid crosses the gold bands, so it comes after them; the lock then
    // covers its middle.
    p.Fill([](Vec q) { return Box(q, {0.f, 0.1f}, {0.86f, 0.025f}); }, woodDark);
    p.Outline(lock, 0.035f, kInk);
    p.Fill(lock, gold);
    p.Fill(
        [](Vec q) {
            return Union(Circle(q, {0.f, 0.1f}, 0.05f), Box(q, {0.f, 0.02f}, {0.02f, 0.07f}));
        },
        kInk);
    return p.Finish();
}

SpriteImage PaintCastle() {
    Painter p(128);
    const Rgba stone(0.84f, 0.85f, 0.9f, 1.f), stoneDark(0.62f, 0.64f, 0.72f, 1.f),
        roof(0.95f, 0.35f, 0.45f, 1.f);
    // A row of square teeth of width w with gaps as wide. The start value is far away so that the
    // first Union takes the tooth. The small tolerance keeps the last tooth when adding up the
    // steps overshoots x1 by rounding: from -0.5 to 0.5 with w = 0.1 there are six.
    const auto crenels = [](Vec q, float x0, float x1, float y, float w) {
        float d = 1e9f;
        for (float x = x0; x <= x1 + 1e-4f; x += w * 2.f)
            d = Union(d, Box(q, {x, y}, {w * 0.5f, 0.07f}, 0.02f));
        return d;
    };
    const auto wall = [&](Vec q) {
        return Union(Box(q, {0.f, -0.45f}, {0.62f, 0.42f}), crenels(q, -0.5f, 0.5f, 0.02f, 0.1f));
    };
    const auto tower = [&](Vec q, float x) {
        return Union(Box(q, {x, -0.3f}, {0.22f, 0.6f}, 0.02f),
                     crenels(q, x - 0.16f, x + 0.16f, 0.36f, 0.08f));
    };
    const auto towers = [&](Vec q) { return Union(tower(q, -0.66f), tower(q, 0.66f)); };
    const auto keep = [&](Vec q) { return Box(q, {0.f, 0.12f}, {0.26f, 0.3f}, 0.02f); };
    const auto keepRoof = [](Vec q) { return Polygon(q, {{-0.34f, 0.4f}, {0.34f, 0.4f}, {0.f, 0.8f}}); };
    const auto flag = [](Vec q) {
        return Union(Segment(q, {0.f, 0.78f}, {0.f, 0.97f}, 0.015f),
                     Polygon(q, {{0.f, 0.97f}, {0.24f, 0.91f}, {0.f, 0.85f}}));
    };
    const auto all = [&](Vec q) {
        return Union(Union(wall(q), towers(q)), Union(Union(keep(q), keepRoof(q)), flag(q)));
    };
    p.Outline(all, kOutline, kInk);
    // From here the order is depth: the roof hides the foot of the flagpole, the wall the foot of
    // the keep, and the towers the ends of the wall.
    p.Fill(flag, roof);
    p.Fill(keep, Gradient(stone, stoneDark, -0.2f, 0.45f));
    p.Fill(keepRoof, roof);
    p.Fill(wall, Gradient(stone, stoneDark, -0.9f, 0.1f));
    p.Fill(towers, Gradient(stone, stoneDark, -0.9f, 0.45f));
    // The gate: a box up to y = -0.53 with a circle of the same half-width on its top edge, which
    // makes a round arch.
    p.Fill(
        [](Vec q) {
            return Union(Box(q, {0.f, -0.7f}, {0.17f, 0.17f}), Circle(q, {0.f, -0.53f}, 0.17f));
        },
        Rgba(0.32f, 0.22f, 0.3f, 1.f));
    p.Fill(
        [](Vec q) {
            return Union(Union(Box(q, {-0.66f, -0.05f}, {0.04f, 0.1f}, 0.03f),
                               Box(q, {0.66f, -0.05f}, {0.04f, 0.1f}, 0.03f)),
                         Box(q, {0.f, 0.16f}, {0.05f, 0.1f}, 0.04f));
        },
        Rgba(0.32f, 0.22f, 0.3f, 1.f));
    return p.Finish();
}

// A blob with droplets around it. Every number comes from one generator seeded by the variant, so
// the order of the draws is part of the picture: an extra one in between changes all that follows.
SpriteImage PaintSplash(int variant) {
    Painter p(128);
    Lcg rng(static_cast<uint32_t>(variant) * 7919u + 17u);
    // The blob's rim wobbles with a few sines of random phase; droplets fly off around it.
    float amp[5], phase[5];
    for (int k = 0; k < 5; ++k) {
        // Faster wobbles are weaker, down to half strength for the last, which keeps the rim round
        // rather than spiky.
        amp[k] = rng.Range(0.02f, 0.09f) / (1.f + 0.25f * static_cast<float>(k));
        phase[k] = rng.Range(0.f, 2.f * kPi);
    }
    const float base = rng.Range(0.42f, 0.5f);
    struct Drop {
        Vec a, b;
        float r;
    };
    std::vector<Drop> drops;
    // Gives 6 to 10 droplets, as Range stays below 5 and the cast cuts the fraction.
    const int count = 6 + static_cast<int>(rng.Range(0.f, 5.f));
    for (int i = 0; i < count; ++i) {
        const float angle = rng.Range(0.f, 2.f * kPi);
        const float dist = rng.Range(0.62f, 0.86f);
        const float r = rng.Range(0.035f, 0.1f);
        const Vec dir(std::cos(angle), std::sin(angle));
        const bool streak = rng.Next() < 0.4f;
        // About four in ten droplets are drawn out to a point just beyond the blob's base radius.
        // The others get the same point twice and come out as round dots.
        drops.push_back({dir * dist, streak ? dir * (base + 0.05f) : dir * dist, r});
    }
    p.Fill(
        [&](Vec q) {
            const float angle = std::atan2(q.y, q.x);
            float radius = base;
            // Whole numbers of waves, 3 to 7 per turn, make the rim meet itself where atan2 jumps
            // from pi to -pi; a fraction would leave a notch on the left.
            for (int k = 0; k < 5; ++k)
                radius += amp[k] * std::sin(static_cast<float>(k + 3) * angle + phase[k]);
            float d = (glm::length(q) - radius) * 0.8f;  // the wobble steepens the field; keep edges soft
            for (const Drop& drop : drops)
                d = Union(d, Segment(q, drop.a, drop.b, drop.r));
            return d;
        },
        kWhite);
    return p.Finish();
}

SpriteImage PaintArrowUp() {
    Painter p(128);
    const auto arrow = [](Vec q) {
        return Union(Polygon(q, {{-0.78f, 0.02f}, {0.f, 0.86f}, {0.78f, 0.02f}}),
                     Box(q, {0.f, -0.42f}, {0.3f, 0.48f}, 0.06f)) +
               0.02f;
    };
    // Together with the 0.02 above, the arrow grows by 0.04, which rounds the corners of its head.
    p.Outline([&](Vec q) { return arrow(q) - 0.06f; }, kOutline, kInk);
    p.Fill([&](Vec q) { return arrow(q) - 0.06f; }, kWhite);
    return p.Finish();
}

// Two swords crossed behind a shield, with a star above. Adding to q before the turn moves a shape
// down, and the shield's factor of 1.7 draws it at about 59% of its own size, over the crossing.
SpriteImage PaintLogo() {
    Painter p(256);
    DrawSword(p, [](Vec q) { return Rotate(q + Vec(0.f, 0.1f), -40.f) * 1.15f; });
    DrawSword(p, [](Vec q) { return Rotate(q + Vec(0.f, 0.1f), 40.f) * 1.15f; });
    DrawShield(
        p, [](Vec q) { return (q + Vec(0.f, 0.12f)) * 1.7f; }, Rgba(0.18f, 0.77f, 0.71f, 1.f));
    const auto star = Star({0.f, 0.72f}, 0.22f, 0.1f, 5);
    p.Outline([&](Vec q) { return Polygon(q, star); }, 0.035f, kInk);
    p.Fill([&](Vec q) { return Polygon(q, star); }, Rgba(1.f, 0.84f, 0.3f, 1.f));
    return p.Finish();
}

// The settings toggles: a rounded button with the symbol in white; a switched-off setting is a muted
// button with a red slash.
void DrawToggleButton(Painter& p, bool on) {
    const auto panel = [](Vec q) { return Box(q, {0, 0}, {0.9f, 0.9f}, 0.32f); };
    p.Outline(panel, kOutline, kInk);
    // Both branches come from the same Gradient function and so have one type, which the
    // conditional needs.
    p.Fill(panel, on ? Gradient(Rgba(0.36f, 0.86f, 0.78f, 1.f), Rgba(0.11f, 0.6f, 0.55f, 1.f))
                     : Gradient(Rgba(0.62f, 0.6f, 0.7f, 1.f), Rgba(0.4f, 0.38f, 0.5f, 1.f)));
}

// Call it after the symbol, which it has to cross; its own outline sets it off from the white.
void DrawOffSlash(Painter& p) {
    const auto slash = [](Vec q) { return Segment(q, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.09f); };
    p.Outline(slash, 0.05f, kInk);
    p.Fill(slash, Rgba(1.f, 0.33f, 0.4f, 1.f));
}

SpriteImage PaintSoundToggle(bool soundOn) {
    Painter p(128);
    DrawToggleButton(p, soundOn);
    // The small box is the magnet, the four-cornered shape the cone widening to the right.
    const auto speaker = [](Vec q) {
        return Union(Box(q, {-0.38f, 0.f}, {0.12f, 0.16f}, 0.03f),
                     Polygon(q, {{-0.3f, 0.16f}, {0.02f, 0.42f}, {0.02f, -0.42f}, {-0.3f, -0.16f}}));
    };
    p.Fill(speaker, kWhite);
    if (soundOn) {
        // Sound waves: two rings around the cone's mouth, of which the box keeps the half to the
        // right of x = 0.02.
        for (const float r : {0.24f, 0.42f})
            p.Fill(
                [r](Vec q) {
                    return Intersect(std::fabs(Circle(q, {0.02f, 0.f}, r)) - 0.045f,
                                     Box(q, {0.5f, 0.f}, {0.48f, 0.8f}));
                },
                kWhite);
    } else {
        DrawOffSlash(p);
    }
    return p.Finish();
}

SpriteImage PaintVibrateToggle(bool vibrateOn) {
    Painter p(128);
    DrawToggleButton(p, vibrateOn);
    // The phone is the outline of a rounded box, with a short bar near its bottom edge.
    p.Fill([](Vec q) { return std::fabs(Box(q, {0, 0}, {0.2f, 0.38f}, 0.07f)) - 0.05f; }, kWhite);
    p.Fill([](Vec q) { return Box(q, {0.f, -0.26f}, {0.05f, 0.025f}, 0.02f); }, kWhite);
    if (vibrateOn) {
        // Two angle marks on each side, mirrored by the sign of `side`, with their tips 0.06
        // further out than their ends.
        for (const float side : {-1.f, 1.f})
            for (const float x : {0.36f, 0.52f})
                p.Fill(
                    [=](Vec q) {
                        return Union(Segment(q, {side * x, 0.2f}, {side * (x + 0.06f), 0.f}, 0.035f),
                                     Segment(q, {side * (x + 0.06f), 0.f}, {side * x, -0.2f}, 0.035f));
                    },
                    kWhite);
    } else {
        DrawOffSlash(p);
    }
    return p.Finish();
}

using PainterFn = std::function<SpriteImage()>;

// The one list of sprites: a picture added here appears in SpriteNames, HasSprite and PaintSprite
// without further changes. It is built on first use and holds functions, so nothing is painted
// until asked for.
const std::vector<std::pair<std::string, PainterFn>>& Registry() {
    static const std::vector<std::pair<std::string, PainterFn>> registry = [] {
        std::vector<std::pair<std::string, PainterFn>> r = {
            {"circle", PaintCircle}, {"ring", PaintRing}, {"tag_rim", PaintTagRim}, {"rounded", PaintRounded},
            {"sword", PaintSword},   {"bow", PaintBow},   {"shield", PaintShield},  {"hand", PaintHand},
            {"coin", PaintCoin},     {"star", PaintStar}, {"chest", PaintChest},    {"castle", PaintCastle},
        };
        // The lambdas copy the loop variable, because they run long after the loop has ended.
        for (int i = 1; i <= 5; ++i)
            r.emplace_back("splash" + std::to_string(i), [i] { return PaintSplash(i); });
        for (int tier = 2; tier <= 5; ++tier)
            r.emplace_back("card_tier" + std::to_string(tier), [tier] { return PaintCardTier(tier); });
        r.emplace_back("arrow_up", PaintArrowUp);
        r.emplace_back("logo", PaintLogo);
        r.emplace_back("sound_on", [] { return PaintSoundToggle(true); });
        r.emplace_back("sound_off", [] { return PaintSoundToggle(false); });
        r.emplace_back("vibrate_on", [] { return PaintVibrateToggle(true); });
        r.emplace_back("vibrate_off", [] { return PaintVibrateToggle(false); });
        return r;
    }();
    return registry;
}

}  // namespace

// Collected once from the registry and in its order.
const std::vector<std::string>& SpriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, painter] : Registry())
            n.push_back(name);
        return n;
    }();
    return names;
}

bool HasSprite(const std::string& name) {
    const auto& names = SpriteNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Paints from scratch on each call, so a caller that needs a picture often should keep it. An
// unknown name gives a default SpriteImage.
SpriteImage PaintSprite(const std::string& name) {
    for (const auto& [key, painter] : Registry())
        if (key == name) return painter();
    return {};
}

namespace {
// Presents the functions above as a SpriteSource; it holds no state of its own.
class RegistrySource : public SpriteSource {
public:
    std::vector<std::string> Names() const override { return SpriteNames(); }
    SpriteImage Paint(const std::string& name) const override { return PaintSprite(name); }
};
}  // namespace

// The object is created on the first call and lives until the program ends, so the reference can
// be kept.
const SpriteSource& GameSprites() {
    static const RegistrySource source;
    return source;
}

}  // namespace mf
