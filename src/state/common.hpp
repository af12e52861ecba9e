#pragma once
// Stateless helpers shared by the whole game: ground-plane geometry, screen-to-world conversion,
// random picks, colour parsing, number formatting, scene loading, text resources, bool/int conversion.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/ordered_map.hpp"
#include "platform/sequence.hpp"

namespace mf {

class Camera;
class Transform;

struct Common {
    // Geometry. Every horizontal distance of the game is Distance2D: the height is ignored. Inline: a
    // soldier asks them every step.
    static float Distance2D(glm::vec3 src, glm::vec3 dst) {
        const float dx = dst.x - src.x, dz = dst.z - src.z;
        return std::sqrt(dx * dx + dz * dz);
    }
    static float Distance3D(glm::vec3 src, glm::vec3 dst) { return glm::length(dst - src); }
    // The heading of `tr` turned towards `dst`, its pitch and roll kept; identity when dst is where tr is.
    static glm::quat LookRotationY(const Transform& tr, glm::vec3 dst);
    // LookRotationY remembered for the last place, turn and goal it was asked with: a soldier that
    // stands and strikes asks the same every step, and the answer takes two Euler decompositions. Its
    // parts are kept apart too: a walker keeps its turn while its place changes (the tilt of the turn
    // stands), one that turns on the spot keeps its goal's bearing (the heading stands), and one that
    // walks straight at its goal keeps the bearing however far it is.
    class LookRotationYMemo {
    public:
        glm::quat operator()(const Transform& tr, glm::vec3 dst);

    private:
        glm::vec3 _position{0.f}, _dst{0.f};
        glm::quat _rotation{1.f, 0.f, 0.f, 0.f}, _answer{1.f, 0.f, 0.f, 0.f};
        bool _known = false;
        // The x and z Euler angles of `_tiltOf`.
        glm::quat _tiltOf{1.f, 0.f, 0.f, 0.f};
        glm::vec2 _tilt{0.f};
        bool _tiltKnown = false;
        // The heading that looks along the unit direction `_headingAlong`.
        glm::vec3 _headingAlong{0.f};
        float _heading = 0.f;
        bool _headingKnown = false;
        // `_answer` is the rotation of these angles.
        glm::vec2 _answerTilt{0.f};
        float _answerHeading = 0.f;
        bool _answerKnown = false;
    };
    // The x and z of EulerAngles(q), bit for bit; an upright turn (no tilt) is read without a sine.
    static glm::vec2 TiltAngles(glm::quat q);
    // Direction of the step from vec1 to vec2, from the +x axis, in (-180, 180].
    static float AngleBetweenVector2(glm::vec2 vec1, glm::vec2 vec2);

    // Screen to world: the point where the ray through a screen pixel meets the plane z = constZ
    // (Pos2DTo3DZ) or y = -constY (Pos2DTo3DY); (0, 0, 0) when there is no hit.
    static glm::vec3 Pos2DTo3DZ(const Camera& cam, glm::vec2 pos2D, float constZ);
    static glm::vec3 Pos2DTo3DY(const Camera& cam, glm::vec2 pos2D, float constY);

    // Random picks through the engine's Random. Empty containers fail with std::out_of_range.
    template <typename T>
    static const T& RandomChoice(const std::vector<T>& list) {
        return list.at(
            static_cast<size_t>(Engine::Current().random().Range(0, static_cast<int>(list.size()))));
    }
    template <typename T, size_t N>
    static const T& RandomChoice(const std::array<T, N>& array) {
        return array.at(static_cast<size_t>(Engine::Current().random().Range(0, static_cast<int>(N))));
    }
    // The value at a random position in insertion order; an empty map looks up its key "virer",
    // which it cannot hold, and fails with the missing-key error.
    template <typename T>
    static const T& RandomChoice(const OrderedMap<T>& map) {
        const int r = Engine::Current().random().Range(0, static_cast<int>(map.size()));
        if (map.empty()) return map.at("virer");
        return map.entries()[static_cast<size_t>(r)].second;
    }
    // In place; j is drawn over the whole array at every step (not the unbiased [i, length) form) so
    // that the game's sequence of random draws stays as it was designed.
    template <typename T>
    static std::vector<T>& Shuffle(std::vector<T>& array) {
        const int n = static_cast<int>(array.size());
        for (int i = 0; i < n; ++i) {
            const int j = Engine::Current().random().Range(0, n);
            std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
        }
        return array;
    }

    // "RRGGBB" or "RRGGBBAA", "#" anywhere ignored, any case. Too short: std::out_of_range; a pair that is
    // not hexadecimal: std::invalid_argument.
    static Color ColorFromHex(const std::string& hex);
    // Groups digits by three from the right: "1234567" → "1 234 567"; "150" → " 150".
    static std::string StringNumberSpacer(const std::string& instr);

    // Text resource below the data root, or nothing when there is none.
    static std::optional<std::string> GetTextRes(const std::string& path);
    // Waits 0.01 s of game time, then loads the scene. Start it on one of the caller's behaviours.
    static Sequence LoadSceneCoroutine(std::string sceneName);

    static int BoolToInt(bool b) { return b ? 1 : 0; }
    static bool IntToBool(int i) { return i != 0; }
    // From the number's default text with 7 significant digits: 3.75 → 0.75 and 3; -1.25 → 0.25 and -1.
    // A text without "." has no decimal part (0); a text that does not parse fails (std::invalid_argument).
    static float GetDecimalPart(float number);
    static int GetIntegerPart(float number);
    static std::string DefaultNumberText(float number);
};

}  // namespace mf
