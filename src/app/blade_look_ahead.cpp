#include "app/blade_look_ahead.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/math.hpp"

namespace mf {

namespace {

// Takes `count` steps of `dt` as BladeCourse::Step does, telling `visit` where the blade is before
// each. More than a step short of its target a blade only adds its step, so such a run loops on that
// test alone; a rounding that lands it on the target ends the run there, and it turns. Any other step
// (the last one short of the target, a step that is not positive, a place that is no number) is
// Step's own.
template <class Visit>
void Walk(BladeCourse& b, float dt, int count, const Visit& visit) {
    const float step = b.speed * dt;
    float x = b.x;
    int i = 0;
    const auto turnOnArrival = [&b](float at) {
        if (at == b.target) {
            b.target = b.toFirst ? b.x1 : b.x2;
            b.toFirst = !b.toFirst;
        }
    };
    while (i < count) {
        const float target = b.target;
        if (step > 0.f && target - x > step) {
            do {
                visit(i++, x);
                x = x + step;
            } while (i < count && target - x > step);
            turnOnArrival(x);
            continue;
        }
        if (step > 0.f && target - x < -step) {
            do {
                visit(i++, x);
                x = x + -step;
            } while (i < count && target - x < -step);
            turnOnArrival(x);
            continue;
        }
        visit(i++, x);
        const float d = target - x;
        x = std::fabs(d) <= step ? target : x + (d > 0.f ? step : -step);
        turnOnArrival(x);
    }
    b.x = x;
}

}  // namespace

void BladeCourse::Steps(float dt, int count) {
    Walk(*this, dt, count, [](int, float) {});
}

int BladeLookAhead::Prepare(std::vector<BladeCourse>& blades, bool walk, float delay) {
    constexpr float kDelayStep = 1.f / 60.f;
    int frames = 0;
    while (frames * kDelayStep < delay)
        ++frames;
    // The blades move apart from one another, so each takes all its frames at once.
    for (BladeCourse& b : blades)
        b.Steps(kDelayStep, frames);
    float longest = 0.f;
    for (const BladeCourse& b : blades)
        longest = std::max(longest, 2.f * std::fabs(b.x2 - b.x1) / std::max(b.speed, 1e-3f));
    const float horizon = walk ? (kLookAhead + 1.5f) / kArmySpeed : longest + 0.1f;
    // Counted in whole steps: a float clock stops advancing once it is large enough, and a slow
    // blade on a long path must not make one look-ahead take minutes.
    return std::isfinite(horizon) ? static_cast<int>(std::min(horizon / kStep, float(kMaxSteps))) : kMaxSteps;
}

namespace {

// Writes where `b`'s box, widened by the margin, reaches at each of `count` steps of `dt` and moves it
// on past them, as `Step` would one step at a time.
void WalkOn(BladeCourse& b, float dt, BladeLookAhead::Edges* out, int count) {
    const float halfWidth = b.halfWidth;
    Walk(b, dt, count, [out, halfWidth](int i, float x) {
        out[i] = {x - halfWidth - BladeLookAhead::kMargin, x + halfWidth + BladeLookAhead::kMargin};
    });
}

// The first step of [0, steps] at which `holds`, false and then true along the steps and true at
// `steps`, is true: looked for from `guess` outwards, a step or two away for a good guess.
template <class Holds>
int FirstHolding(const Holds& holds, float guess, int steps) {
    int s = !(guess > 0.f) ? 0 : guess >= static_cast<float>(steps) ? steps : static_cast<int>(guess);
    while (s > 0 && holds(s - 1))
        --s;
    while (!holds(s))
        ++s;
    return s;
}

// The last step of [0, steps] at which `holds`, true and then false along the steps and true at 0, is
// true.
template <class Holds>
int LastHolding(const Holds& holds, float guess, int steps) {
    int s = !(guess > 0.f) ? 0 : guess >= static_cast<float>(steps) ? steps : static_cast<int>(guess);
    while (s < steps && holds(s + 1))
        ++s;
    while (!holds(s))
        --s;
    return s;
}

}  // namespace

namespace {

bool SameCourses(const std::vector<BladeCourse>& a, const std::vector<BladeCourse>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(SameBits(a[i].x, b[i].x) && SameBits(a[i].target, b[i].target) &&
              a[i].toFirst == b[i].toFirst && SameBits(a[i].speed, b[i].speed) &&
              SameBits(a[i].x1, b[i].x1) && SameBits(a[i].x2, b[i].x2) &&
              SameBits(a[i].halfWidth, b[i].halfWidth) && SameBits(a[i].zMin, b[i].zMin) &&
              SameBits(a[i].zMax, b[i].zMax)))
            return false;
    return true;
}

bool SameBodies(const std::vector<FormationBody>& a, const std::vector<FormationBody>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

}  // namespace

int BladeLookAhead::Hits(const std::vector<BladeCourse>& ahead, const std::vector<FormationBody>& bodies,
                         float shift, bool walk, float delay) {
    if (ahead.empty()) return 0;
    // The count follows from the question's bits alone: asked the same again (a frame with no fixed
    // step moves no blade, and a standing army's bodies stay), it is the one given last time.
    Asked& asked = _asked[walk ? 1 : 0];
    if (asked.known && SameBits(asked.shift, shift) && SameBits(asked.delay, delay) &&
        SameCourses(asked.blades, ahead) && SameBodies(asked.bodies, bodies))
        return asked.hits;
    asked.known = true;
    asked.shift = shift;
    asked.delay = delay;
    asked.blades.assign(ahead.begin(), ahead.end());
    asked.bodies.assign(bodies.begin(), bodies.end());
    asked.hits = Count(ahead, bodies, shift, walk, delay);
    return asked.hits;
}

int BladeLookAhead::Count(const std::vector<BladeCourse>& ahead, const std::vector<FormationBody>& bodies,
                          float shift, bool walk, float delay) {
    std::vector<BladeCourse>& blades = _blades;
    blades.assign(ahead.begin(), ahead.end());
    const int steps = Prepare(blades, walk, delay);
    constexpr float dt = kStep;
    auto walked = [walk](int step) { return walk ? kArmySpeed * (static_cast<float>(step) * dt) : 0.f; };
    // The army only walks forward and rounding keeps order, so the steps at which a body is level
    // with a blade's rows are one unbroken run: each pair is followed over its run alone. Its ends lie
    // where the walk covers the distance to the rows, which the search starts from (standing, the
    // run is the whole horizon).
    constexpr float kStepWalk = kArmySpeed * dt;
    std::vector<char>& hit = _hit;
    hit.assign(bodies.size(), 0);
    std::vector<char>& candidate = _candidate;
    candidate.assign(bodies.size(), 0);
    std::vector<Pair>& pairs = _pairs;  // blade by blade
    std::vector<uint32_t>& pairsEnd = _pairsEnd;
    pairs.clear();
    pairsEnd.clear();
    size_t candidates = 0;
    for (const BladeCourse& b : blades) {
        const float zLo = b.zMin - kMargin, zHi = b.zMax + kMargin;
        // A blade only ever heads for one end of its path or the other, so it stays between the
        // ends and where it is now: a body outside that reach is never caught by it. (A negative
        // speed or an end that is not a number would carry it away instead.)
        const bool bounded =
            b.speed >= 0.f && std::isfinite(b.x) && std::isfinite(b.x1) && std::isfinite(b.x2);
        const float xLoLeast = std::min({b.x, b.x1, b.x2}) - b.halfWidth - kMargin;
        const float xHiMost = std::max({b.x, b.x1, b.x2}) + b.halfWidth + kMargin;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const FormationBody& body = bodies[i];
            if (bounded && !(body.x1 + shift > xLoLeast && body.x0 + shift < xHiMost)) continue;
            const auto reached = [&](int step) { return body.z1 + walked(step) > zLo; };
            const auto notPassed = [&](int step) { return body.z0 + walked(step) < zHi; };
            if (!reached(steps) || !notPassed(0)) continue;
            const int first = FirstHolding(reached, walk ? (zLo - body.z1) / kStepWalk : 0.f, steps);
            const int last =
                LastHolding(notPassed, walk ? (zHi - body.z0) / kStepWalk : static_cast<float>(steps), steps);
            if (first > last) continue;
            pairs.push_back({static_cast<uint32_t>(i), first, last, body.x0 + shift, body.x1 + shift});
            if (!candidate[i]) ++candidates;
            candidate[i] = 1;
        }
        pairsEnd.push_back(static_cast<uint32_t>(pairs.size()));
    }
    size_t hitCount = 0;
    // Each blade on its own, its edges worked out step by step as far as a pair still open needs them:
    // a body caught by one is caught. Within its run a pair is level with the blade's rows by how the
    // run was found, so only its sides are compared. No body left that a blade could still catch: the
    // count is final.
    std::vector<Edges>& edges = _edges;
    for (size_t j = 0; j < blades.size() && hitCount != candidates; ++j) {
        const uint32_t begin = j == 0 ? 0 : pairsEnd[j - 1], end = pairsEnd[j];
        if (begin == end) continue;
        int from = pairs[begin].first, to = 0;
        for (uint32_t k = begin; k < end; ++k) {
            from = std::min(from, pairs[k].first);
            to = std::max(to, pairs[k].last);
        }
        if (edges.size() <= static_cast<size_t>(to)) edges.resize(static_cast<size_t>(to) + 1);
        BladeCourse b = blades[j];
        // No pair reads a step before the earliest first one: the blade is only moved past those.
        b.Steps(dt, from);
        int known = from;  // steps whose edges are worked out, or that no pair reads
        for (uint32_t k = begin; k < end && hitCount != candidates; ++k) {
            const Pair& pair = pairs[k];
            if (hit[pair.body]) continue;
            if (known <= pair.last) {
                WalkOn(b, dt, edges.data() + known, pair.last + 1 - known);
                known = pair.last + 1;
            }
            for (int step = pair.first; step <= pair.last; ++step)
                if (pair.x1 > edges[step].lo && pair.x0 < edges[step].hi) {
                    hit[pair.body] = 1;
                    ++hitCount;
                    break;
                }
        }
    }
    return static_cast<int>(hitCount);
}

}  // namespace mf
