#include "app/autoplay.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/game_app.hpp"
#include "army/army_position.hpp"
#include "grid/item_slot.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "grid/stats.hpp"
#include "level/ground_saw_blade.hpp"
#include "platform/ui.hpp"
#include "state/game_static.hpp"
#include "state/levels.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"
#include "units/war_class.hpp"

namespace mf {

namespace {

constexpr float kFrameSeconds = 1.f / 60.f;
// An attempt that has not ended after this much game time is stuck (the bot cannot reach an enemy).
constexpr double kStallSeconds = 900.0;

std::string Fixed1(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// A finger on the screen. Everything the bot does goes through these few moves.
class Finger {
  public:
    explicit Finger(Engine& engine) : _engine(engine) {}
    void Press(glm::vec2 px) {
        _engine.input().PressPointer(px);
        _held = true;
        _position = px;
    }
    void MoveTo(glm::vec2 px) {
        _engine.input().MovePointer(px);
        _position = px;
    }
    void Lift() {
        if (_held) _engine.input().ReleasePointer();
        _held = false;
    }
    bool held() const { return _held; }
    glm::vec2 position() const { return _position; }

  private:
    Engine& _engine;
    bool _held = false;
    glm::vec2 _position{0.f};
};

class Bot {
  public:
    Bot(Engine& engine, bool merge) : _engine(engine), _finger(engine), _merge(merge) {}

    // Called before every frame.
    void Drive() {
        FightManager* fight = FightManager::instance.get();
        if (!fight || _engine.activeSceneName() != GameStatic::kGamePlayScene) {
            TapNowAndThen();
            return;
        }
        if (fight->isFinished) {
            _finger.Lift();
            _drag = {};
            return;
        }
        if (_drag.phase != Drag::Phase::None) {
            ContinueDrag();
            return;
        }
        if (_cooldown > 0) {
            --_cooldown;
            _finger.Lift();
            return;
        }
        if (_merge && !fight->isFighting && StartMergeDrag()) return;
        Advance(*fight);
    }

  private:
    struct Drag {
        enum class Phase { None, Lift, Press, Slide, Drop } phase = Phase::None;
        glm::vec2 from{0.f}, to{0.f};
        int frame = 0;
    };
    static constexpr int kSlideFrames = 10;
    static constexpr size_t kFreeSlotsKept = 4;

    glm::vec2 Screen() const { return glm::vec2(_engine.screenSize()); }
    glm::vec2 TrackPoint() const { return {Screen().x * 0.5f, Screen().y * 0.78f}; }

    glm::vec2 ScreenOf(const Slot& slot) const {
        const UIElement::Rect r = slot.rt->CanvasRect();
        const glm::ivec2 s = _engine.screenSize();
        return (r.min + r.max) * 0.5f + glm::vec2(static_cast<float>(s.x / 2), static_cast<float>(s.y / 2));
    }

    void TapNowAndThen() {
        // The end screen and anything else between levels wait for a touch.
        ++_tapClock;
        if (_tapClock % 60 == 0)
            _finger.Press(Screen() * 0.5f);
        else if (_tapClock % 60 == 5)
            _finger.Lift();
    }

    // The first two cards of the same class and level, dragging the one nearer the front onto the other.
    bool StartMergeDrag() {
        const MergeGridManager* grid = MergeGridManager::instance.get();
        if (!grid || !ArmyPosition::instance || ArmyPosition::instance->globalDrag) return false;
        struct Card {
            const Slot* slot;
            WarClassEnum warClass;
            int level;
        };
        std::vector<Card> cards;
        for (const Ref<Slot>& ref : grid->slotArray) {
            const Slot* slot = ref.get();
            if (!slot || !slot->rt || !slot->childSlot) continue;
            const ItemSlot& card = *slot->childSlot;
            if (card.isDying() || card.isDrag() || !card.entity) continue;
            const Entity& soldier = *card.entity;
            if (soldier.isDead || !soldier.warClass || !soldier.stats) continue;
            cards.push_back({slot, soldier.warClass->warClassId, soldier.stats->mergeLevel});
        }
        // Numbers win fights while the grid has room; merging pays once free slots run short, keeping
        // room for the defeated enemies that join.
        if (cards.size() + kFreeSlotsKept < grid->slotArray.size()) return false;
        for (size_t i = 0; i < cards.size(); ++i)
            for (size_t j = i + 1; j < cards.size(); ++j) {
                if (cards[i].warClass != cards[j].warClass || cards[i].level != cards[j].level) continue;
                _drag.phase = Drag::Phase::Lift;
                _drag.from = ScreenOf(*cards[j].slot);
                _drag.to = ScreenOf(*cards[i].slot);
                _drag.frame = 0;
                ContinueDrag();
                return true;
            }
        return false;
    }

    void ContinueDrag() {
        switch (_drag.phase) {
            case Drag::Phase::None:
                return;
            case Drag::Phase::Lift:
                _finger.Lift();
                _drag.phase = Drag::Phase::Press;
                return;
            case Drag::Phase::Press:
                _finger.Press(_drag.from);
                _drag.phase = Drag::Phase::Slide;
                _drag.frame = 0;
                return;
            case Drag::Phase::Slide: {
                ++_drag.frame;
                const float t = static_cast<float>(_drag.frame) / static_cast<float>(kSlideFrames);
                _finger.MoveTo(_drag.from + (_drag.to - _drag.from) * std::min(t, 1.f));
                if (_drag.frame >= kSlideFrames + 2) _drag.phase = Drag::Phase::Drop;
                return;
            }
            case Drag::Phase::Drop:
                _finger.Lift();
                _drag = {};
                // Lets the merge settle before the next look at the grid.
                _cooldown = 20;
                return;
        }
    }

    // Holds the finger on the track and slides it towards the sideways offset the blades allow.
    void Advance(const FightManager& fight) {
        ArmyPosition* formation = ArmyPosition::instance.get();
        if (!formation) {
            if (!_finger.held()) _finger.Press(TrackPoint());
            return;
        }
        float wantedX = 0.f;
        const bool wait = !fight.isFighting && fight.isGameStarted && BladePlan(*formation, wantedX);
        if (wait) {
            _finger.Lift();
            return;
        }
        if (!_finger.held()) {
            _finger.Press(TrackPoint());
            return;
        }
        if (!formation->isSteering()) return;
        const float x = formation->transform().localPosition().x;
        const float clamped = std::clamp(wantedX, formation->minPosX(), formation->maxPosX());
        const float dx = clamped - x;
        if (std::fabs(dx) < 0.01f) return;
        // Two units of sideways shift per screen width; a few pixels per frame, like a finger.
        const float stepPx = std::clamp(dx * Screen().x * 0.5f, -12.f, 12.f);
        glm::vec2 next = _finger.position() + glm::vec2(stepPx, 0.f);
        if (next.x < 8.f || next.x > Screen().x - 8.f) {
            // Out of room on the glass: lift and put the finger down again in the middle.
            _finger.Lift();
            return;
        }
        _finger.MoveTo(next);
    }

    // Decides where the army should stand sideways for the blades just ahead, and whether it must
    // wait for one to pass. True: wait.
    bool BladePlan(const ArmyPosition& formation, float& wantedX) const {
        const Transform& f = formation.transform();
        const float rearZ = f.position().z;
        const float frontZ = rearZ + formation.heightWorld;
        const float offset = f.localPosition().x;
        // The army's sideways extent at the current offset, from its occupied columns' limits.
        const float spanRight = ArmyPosition::_groundWidth * 0.5f - formation.maxPosX() + offset;
        const float spanLeft = -ArmyPosition::_groundWidth * 0.5f - formation.minPosX() + offset;
        bool wait = false;
        for (const auto& object : _engine.objects()) {
            if (!object->alive() || !object->activeInHierarchy()) continue;
            const GroundSawBlade* blade = object->GetComponent<GroundSawBlade>();
            if (!blade) continue;
            const Transform& t = blade->transform();
            const glm::vec3 p = t.position();
            if (p.z < rearZ - 0.3f || p.z > frontZ + 0.8f) continue;
            const Transform* parent = t.parent();
            const float a = parent ? parent->TransformPoint({blade->posX1(), 0.f, 0.f}).x : blade->posX1();
            const float b = parent ? parent->TransformPoint({blade->posX2(), 0.f, 0.f}).x : blade->posX2();
            const float lo = std::min(a, b) - 0.15f, hi = std::max(a, b) + 0.15f;
            const float width = spanRight - spanLeft;
            // Room beside the blade's path: stand there.
            if (ArmyPosition::_groundWidth * 0.5f - hi >= width) {
                wantedX = offset + (hi + 0.02f - spanLeft);
                continue;
            }
            if (lo - -ArmyPosition::_groundWidth * 0.5f >= width) {
                wantedX = offset - (spanRight - (lo - 0.02f));
                continue;
            }
            // A blade across the whole track: enter only just after it has passed the army's side and
            // heads away; it then needs the time of two crossings of the free space to come back.
            if (p.z < frontZ + 0.15f) continue;  // too close to stop short of it: hurry through
            const float centre = (spanLeft + spanRight) * 0.5f;
            const float gap = std::max(spanLeft - p.x, p.x - spanRight);
            const bool leaving = (blade->currentTarget() - p.x) * (p.x - centre) > 0.f;
            if (!(leaving && gap > 0.02f)) wait = true;
        }
        return wait;
    }

    Engine& _engine;
    Finger _finger;
    bool _merge;
    Drag _drag;
    int _cooldown = 0;
    uint64_t _tapClock = 0;
};

struct Attempt {
    Ref<FightManager> fight;
    int level = 0;
    double startTime = 0.0;
    bool reported = false;
};

}  // namespace

int RunAutoplay(Engine& engine, const Options& options, std::ostream& out, Backend* backend) {
    const auto wallStart = std::chrono::steady_clock::now();
    StartGame(engine);
    Bot bot(engine, options.autoplay != Options::Autoplay::NoMerge);
    Attempt attempt;
    int won = 0, lost = 0, frames = 0;
    bool stalled = false, campaignOver = false;
    double playedSeconds = 0.0;

    auto goalReached = [&] {
        if (options.levels && won >= *options.levels) return true;
        if (options.attempts && won + lost >= *options.attempts) return true;
        return campaignOver;
    };

    while (!goalReached()) {
        if (options.frames && frames >= *options.frames) break;
        if (backend && !backend->PollEvents(engine)) break;
        FightManager* fight = FightManager::instance.get();
        if (fight && fight != attempt.fight.get()) {
            attempt = {Ref<FightManager>(fight), GameStatic::instance ? GameStatic::instance->level : 0,
                       engine.time().time(), false};
        }
        if (GameStatic::instance && GameStatic::instance->level >= static_cast<int>(Levels::levels.size()) &&
            engine.activeSceneName() != GameStatic::kGamePlayScene)
            campaignOver = true;
        bot.Drive();
        engine.Tick(kFrameSeconds);
        if (backend) backend->Render(engine);
        ++frames;

        fight = attempt.fight.get();
        if (!fight || attempt.reported) continue;
        const double elapsed = engine.time().time() - attempt.startTime;
        if (fight->isFinished) {
            attempt.reported = true;
            playedSeconds += elapsed;
            const bool win = fight->isWon();
            (win ? won : lost) += 1;
            const size_t index = static_cast<size_t>(attempt.level) % Levels::levels.size();
            out << "level " << attempt.level + 1 << " (" << Levels::levels[index]
                << "): " << (win ? "won in " : "lost after ") << Fixed1(elapsed) << " s game time, "
                << fight->defeatedEnemyCount() << " enemies defeated, coins "
                << (GameStatic::instance ? GameStatic::instance->coins : 0) << "\n";
            out.flush();
            if (win && attempt.level + 1 >= static_cast<int>(Levels::levels.size())) campaignOver = true;
        } else if (elapsed > kStallSeconds) {
            stalled = true;
            break;
        }
    }

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    out << "campaign: " << won << " won, " << lost << " lost, " << Fixed1(playedSeconds) << " s game time, "
        << Fixed1(wall) << " s wall, ratio " << Fixed1(wall > 0.0 ? playedSeconds / wall : 0.0) << "x\n";
    out.flush();
    if (stalled) return 3;
    const bool goal = (options.levels && won >= *options.levels) || campaignOver;
    if (goal) return 0;
    if (options.attempts && won + lost >= *options.attempts) return 3;
    return 0;
}

}  // namespace mf
