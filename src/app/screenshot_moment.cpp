/*
 * One table pairs each moment's name with a test on the engine's present state. The name list, the
 * parser and MomentReached all read that table, so a new entry is accepted, listed in the error
 * text and tested without further changes. The tests remember nothing between calls, and several
 * moments can hold at once: during "boss-fight", "fight" holds too. Counting the frames after a
 * moment is left to the caller.
 */
#include "app/screenshot_moment.hpp"

#include <charconv>
#include <functional>
#include <utility>

#include "army/camera_handler.hpp"
#include "content/scenes.hpp"
#include "grid/merge_ball.hpp"
#include "hud/chest_animation.hpp"
#include "hud/coins.hpp"
#include "platform/engine.hpp"
#include "state/game_static.hpp"
#include "units/fight_manager.hpp"

namespace mf {

namespace {

// Null outside the gameplay scene, even if a fight manager still exists, and null inside it while
// there is none; the tests below check for both at once.
const FightManager* Level(Engine& engine) {
    if (engine.activeSceneName() != GameStatic::kGamePlayScene) return nullptr;
    return FightManager::instance.get();
}

using Test = std::function<bool(Engine&)>;

// The order here is also the order of the names in the error text.
const std::vector<std::pair<std::string, Test>>& Moments() {
    static const std::vector<std::pair<std::string, Test>> moments = {
        {"splash", [](Engine& e) { return e.activeSceneName() == kSplashScene; }},
        // The grid is laid out and waits for the first touch.
        {"ready",
         [](Engine& e) {
             const FightManager* f = Level(e);
             return f && !f->isGameStarted;
         }},
        {"fight",
         [](Engine& e) {
             const FightManager* f = Level(e);
             return f && f->isFighting;
         }},
        {"boss-fight",
         [](Engine& e) {
             const FightManager* f = Level(e);
             return f && f->isFighting && f->isBossAttacked;
         }},
        {"merge",
         [](Engine& e) {
             bool flying = false;
             // One active ball is enough; with none the callback never runs and the flag stays
             // false.
             if (Level(e)) e.ForEachActive<MergeBall>([&](MergeBall&) { flying = true; });
             return flying;
         }},
        {"win",
         [](Engine& e) {
             const FightManager* f = Level(e);
             return f && f->isFinished && f->isWon();
         }},
        {"castle",
         [](Engine& e) {
             return Level(e) && CameraHandler::instance &&
                    CameraHandler::instance->mode() == CameraHandler::kCastle;
         }},
        {"chest",
         [](Engine& e) {
             return Level(e) && ChestAnimation::instance && ChestAnimation::instance->isWaitingForTouch();
         }},
        {"chest-open",
         [](Engine& e) {
             return Level(e) && ChestAnimation::instance && ChestAnimation::instance->isOpening();
         }},
        {"coins",
         [](Engine& e) {
             // Holds while the count is still short of its target: 40 of 55 matches, 55 of 55 no
             // longer does.
             const Coins* c = Coins::instance.get();
             return Level(e) && c && c->currentCoin() < c->targetCoin();
         }},
        {"loss",
         [](Engine& e) {
             const FightManager* f = Level(e);
             // isFinished has to be checked as well, or a fight still going on and not yet won
             // would count as lost.
             return f && f->isFinished && !f->isWon();
         }},
        {"end", [](Engine& e) { return e.activeSceneName() == GameStatic::kEndScreenScene; }},
    };
    return moments;
}

}  // namespace

const std::vector<std::string>& ScreenshotMomentNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, test] : Moments())
            n.push_back(name);
        return n;
    }();
    return names;
}

std::optional<ScreenshotMoment> ParseScreenshotMoment(const std::string& text, std::string& error) {
    ScreenshotMoment moment;
    // The file is split off first, so a '+' in its name is not taken for a frame count:
    // "fight+30=a+b.png" gives the name "fight", 30 frames and the file "a+b.png".
    const size_t equals = text.find('=');
    const std::string when = text.substr(0, equals);
    if (equals != std::string::npos) {
        moment.file = text.substr(equals + 1);
        if (moment.file.empty()) {
            error = "\"" + text + "\": no file after '='";
            return std::nullopt;
        }
    }
    const size_t plus = when.find('+');
    moment.name = when.substr(0, plus);
    if (plus != std::string::npos) {
        const char* begin = when.data() + plus + 1;
        const char* end = when.data() + when.size();
        auto [ptr, ec] = std::from_chars(begin, end, moment.afterFrames);
        // Each check catches a different input: "fight+" has no digits, a number too large for int
        // sets ec, "30x" stops before the end, and "-5" parses but is negative.
        if (begin == end || ec != std::errc() || ptr != end || moment.afterFrames < 0) {
            error = "\"" + text + "\": the frames after the moment must be a whole number of at least 0";
            return std::nullopt;
        }
    }
    // The name is checked last, so a text with both a bad count and an unknown name reports the
    // count.
    for (const std::string& name : ScreenshotMomentNames())
        if (name == moment.name) return moment;
    error = "\"" + moment.name + "\" is not a moment; one of:";
    for (const std::string& name : ScreenshotMomentNames())
        error += " " + name;
    return std::nullopt;
}

bool MomentReached(Engine& engine, const std::string& name) {
    for (const auto& [known, test] : Moments())
        if (known == name) return test(engine);
    return false;
}

}  // namespace mf
