#pragma once
// What the bot foresees of the saw blades: the soldiers in formation that the blades ahead would catch
// if the army walked on now, a moment later, or stood where it is.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mf {

// A blade as the bot sees it: where it is, where it heads and how big its cutting box is.
struct BladeCourse {
    float x, target;
    bool toFirst;
    float speed, x1, x2;
    float halfWidth, zMin, zMax;
    float reachLo() const { return std::min(x1, x2) - halfWidth; }
    float reachHi() const { return std::max(x1, x2) + halfWidth; }
    // As the blade itself moves in a step of `dt` seconds (inline: taken for every frame of a delay).
    void Step(float dt) {
        const float d = target - x;
        const float step = speed * dt;
        x = std::fabs(d) <= step ? target : x + (d > 0.f ? step : -step);
        if (x == target) {
            target = toFirst ? x1 : x2;
            toFirst = !toFirst;
        }
    }
    // As `count` Steps of `dt`, to the bit, with less work per step on the way to a target.
    void Steps(float dt, int count);
};

// A soldier in formation: the box it may occupy between where it stands and its anchor.
struct FormationBody {
    float x0, x1, z0, z1;
};

class BladeLookAhead {
public:
    // How far ahead of the front rank a blade is planned for.
    static constexpr float kLookAhead = 1.6f;
    // Room kept between a blade's box and a body's.
    static constexpr float kMargin = 0.012f;
    static constexpr float kArmySpeed = 0.75f;
    // 30 s of game time ahead is as far as any plan needs to see.
    static constexpr int kMaxSteps = 1500;
    // The look-ahead's step, in seconds.
    static constexpr float kStep = 0.02f;

    // Soldiers a blade would catch if the army walked on `delay` seconds from now at `shift`
    // sideways, or (walk false) if it stood still for the blade's full round trip.
    int Hits(const std::vector<BladeCourse>& blades, const std::vector<FormationBody>& bodies, float shift,
             bool walk, float delay = 0.f);
    // Moves the blades on by `delay` and gives the number of steps the look-ahead runs after it.
    static int Prepare(std::vector<BladeCourse>& blades, bool walk, float delay);

    // Where a blade's box, widened by the margin, reaches at one step.
    struct Edges {
        float lo, hi;
    };

private:
    int Count(const std::vector<BladeCourse>& blades, const std::vector<FormationBody>& bodies, float shift,
              bool walk, float delay);

    // The last question of each kind (standing, walking) and its count.
    struct Asked {
        bool known = false;
        float shift = 0.f, delay = 0.f;
        std::vector<BladeCourse> blades;
        std::vector<FormationBody> bodies;
        int hits = 0;
    };
    Asked _asked[2];
    // A body a blade may catch, the steps of the look-ahead at which it is level with the blade and
    // its sides once shifted.
    struct Pair {
        uint32_t body;
        int first, last;
        float x0, x1;
    };
    // Kept between calls for their storage.
    std::vector<BladeCourse> _blades;
    std::vector<char> _hit;
    std::vector<char> _candidate;
    std::vector<Pair> _pairs;
    std::vector<uint32_t> _pairsEnd;
    std::vector<Edges> _edges;  // of one blade, step by step
};

}  // namespace mf
