#include "app/blade_look_ahead.hpp"

#include <algorithm>
#include <cmath>

namespace mf {

int BladeLookAhead::Prepare(std::vector<BladeCourse>& blades, bool walk, float delay) {
    constexpr float kDelayStep = 1.f / 60.f;
    for (int frame = 0; frame * kDelayStep < delay; ++frame)
        for (BladeCourse& b : blades)
            b.Step(kDelayStep);
    float longest = 0.f;
    for (const BladeCourse& b : blades)
        longest = std::max(longest, 2.f * std::fabs(b.x2 - b.x1) / std::max(b.speed, 1e-3f));
    const float horizon = walk ? (kLookAhead + 1.5f) / kArmySpeed : longest + 0.1f;
    // Counted in whole steps: a float clock stops advancing once it is large enough, and a slow
    // blade on a long path must not make one look-ahead take minutes.
    return std::isfinite(horizon) ? static_cast<int>(std::min(horizon / kStep, float(kMaxSteps))) : kMaxSteps;
}

namespace {

// Writes where `b` is at each of `count` steps of `dt` and moves it on past them, as `Step` would one
// step at a time.
void WalkOn(BladeCourse& b, float dt, float* out, int count) {
    const float step = b.speed * dt;
    float x = b.x;
    for (int i = 0; i < count; ++i) {
        out[i] = x;
        const float d = b.target - x;
        x = std::fabs(d) <= step ? b.target : x + (d > 0.f ? step : -step);
        if (x == b.target) {
            b.target = b.toFirst ? b.x1 : b.x2;
            b.toFirst = !b.toFirst;
        }
    }
    b.x = x;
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

int BladeLookAhead::Hits(const std::vector<BladeCourse>& ahead, const std::vector<FormationBody>& bodies,
                         float shift, bool walk, float delay) {
    if (ahead.empty()) return 0;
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
    // Each blade on its own, its places worked out step by step as far as a pair still open needs them:
    // a body caught by one is caught. Within its run a pair is level with the blade's rows by how the
    // run was found, so only its sides are compared. No body left that a blade could still catch: the
    // count is final.
    std::vector<float>& places = _places;
    for (size_t j = 0; j < blades.size() && hitCount != candidates; ++j) {
        const uint32_t begin = j == 0 ? 0 : pairsEnd[j - 1], end = pairsEnd[j];
        if (begin == end) continue;
        int to = 0;
        for (uint32_t k = begin; k < end; ++k)
            to = std::max(to, pairs[k].last);
        if (places.size() <= static_cast<size_t>(to)) places.resize(static_cast<size_t>(to) + 1);
        BladeCourse b = blades[j];
        const float halfWidth = b.halfWidth;
        int known = 0;  // steps whose places are worked out
        for (uint32_t k = begin; k < end && hitCount != candidates; ++k) {
            const Pair& pair = pairs[k];
            if (hit[pair.body]) continue;
            if (known <= pair.last) {
                WalkOn(b, dt, places.data() + known, pair.last + 1 - known);
                known = pair.last + 1;
            }
            for (int step = pair.first; step <= pair.last; ++step)
                if (pair.x1 > places[step] - halfWidth - kMargin &&
                    pair.x0 < places[step] + halfWidth + kMargin) {
                    hit[pair.body] = 1;
                    ++hitCount;
                    break;
                }
        }
    }
    return static_cast<int>(hitCount);
}

}  // namespace mf
