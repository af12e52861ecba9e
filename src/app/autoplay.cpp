#include "app/autoplay.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/blade_look_ahead.hpp"
#include "app/bot_persona.hpp"
#include "app/game_app.hpp"
#include "app/world_hash.hpp"
#include "army/army_position.hpp"
#include "grid/item_slot.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "grid/stats.hpp"
#include "hud/chest_animation.hpp"
#include "level/ground_saw_blade.hpp"
#include "platform/physics.hpp"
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
// Between attempts (splash, chest, fades, end screen) the game waits for nothing but a touch.
constexpr double kBetweenAttemptsStallSeconds = 120.0;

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
    Bot(Engine& engine, bool merge, uint64_t seed)
        : _engine(engine), _finger(engine), _merge(merge), _persona(seed) {}

    const BotPersona& persona() const { return _persona; }

    // Called before every frame.
    void Drive() {
        FightManager* fight = FightManager::instance.get();
        if (!fight || _engine.activeSceneName() != GameStatic::kGamePlayScene) {
            TapNowAndThen();
            return;
        }
        if (fight != _level.get()) {
            // A new attempt: nothing of the last one's plans carries over.
            _level = Ref<FightManager>(fight);
            _drag = {};
            _cooldown = 0;
            _waitFrames = 0;
            _committedZ = -1e9f;
            _mergeIn = -1;
            _pauseLeft = 0;
            _goDelay = -1;
            // A new level: the player takes it in before the first touch.
            _pressIn = _persona.Reaction() + _persona.Pause();
        }
        if (fight->isFinished) {
            _drag = {};
            // After a win the chest waits for a touch; once it is open, a touch would cut the gold's
            // flight to the counter short, so the bot lets it count. After a loss a touch does nothing.
            const ChestAnimation* chest = ChestAnimation::instance.get();
            if (fight->isWon() && (!chest || chest->isWaitingForTouch()))
                TapNowAndThen();
            else
                _finger.Lift();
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
        _planned = false;
        if (_merge && fight->isGameStarted && MergeNow(*fight)) return;
        Advance(*fight);
    }

private:
    struct Drag {
        enum class Phase { None, Lift, Press, Slide, Drop } phase = Phase::None;
        glm::vec2 from{0.f}, to{0.f};
        int frame = 0;
        int slideFrames = 10;
    };
    static constexpr float kLookAhead = BladeLookAhead::kLookAhead;
    static constexpr float kMargin = BladeLookAhead::kMargin;
    static constexpr int kPatienceFrames = 60 * 8;
    using Blade = BladeCourse;
    using Body = FormationBody;
    struct Plan {
        std::vector<Blade> blades;  // ahead and not yet passed
        std::vector<Body> bodies;
        float wantedX = 0.f;
        bool clearForMerge = true;
    };

    glm::vec2 Screen() const { return glm::vec2(_engine.screenSize()); }
    glm::vec2 TrackPoint() const { return {Screen().x * 0.5f, Screen().y * 0.78f}; }

    glm::vec2 ScreenOf(const Slot& slot) const {
        const UIElement::Rect r = slot.rt->CanvasRect();
        const glm::ivec2 s = _engine.screenSize();
        return (r.min + r.max) * 0.5f + glm::vec2(static_cast<float>(s.x / 2), static_cast<float>(s.y / 2));
    }

    void TapNowAndThen() {
        // The end screen, the chest and anything else between levels wait for a touch; a player taps
        // again after a while when nothing seems to happen.
        if (_tapIn > 0) {
            --_tapIn;
            if (_tapIn == _tapHold) _finger.Lift();
            return;
        }
        _finger.Press(_persona.Land(Screen() * 0.5f, Screen().x * 0.25f));
        _tapHold = std::max(_persona.Reaction() / 2, 3);
        _tapIn = 40 + _persona.Reaction() + _persona.Pause() + _tapHold;
    }

    // The rows and sides the bodies reach, as the least and greatest of theirs taken in order.
    struct Extent {
        float rear, front, left, right;
    };
    // The allies in formation, each as the box between its body and its anchor, and what they reach
    // together (meaningless while there is none).
    Extent Bodies(const FightManager& fight, std::vector<Body>& bodies) {
        Extent extent{};
        bodies.clear();
        if (_allyColliders.size() < fight.allyList.size()) _allyColliders.resize(fight.allyList.size());
        for (size_t i = 0; i < fight.allyList.size(); ++i) {
            const Entity* soldier = fight.allyList[i].get();
            if (!soldier || soldier->isDead) continue;
            const Transform* anchor = soldier->AllyAnchor();
            if (!anchor) continue;
            const glm::vec3 s = soldier->transform().position();
            const glm::vec3 a = anchor->position();
            glm::vec3 half(0.05f);
            if (const Collider* c = FirstOn(soldier->gameObject(), _allyColliders[i])) {
                const Collider::Bounds b = c->WorldBounds();
                half = (b.max - b.min) * 0.5f;
            }
            // A soldier walking back to its place can be cut from 0.7 of its anchor on: it counts as
            // the whole stretch between the anchor and where it stands, or will stand when in reach.
            glm::vec2 from(s.x, s.z);
            const glm::vec2 to(a.x, a.z);
            const float reach = 0.75f;
            if (glm::distance(from, to) > reach) from = to + glm::normalize(from - to) * reach;
            const Body body{std::min(from.x, to.x) - half.x, std::max(from.x, to.x) + half.x,
                            std::min(from.y, to.y) - half.z, std::max(from.y, to.y) + half.z};
            if (bodies.empty()) extent = {body.z0, body.z1, body.x0, body.x1};
            extent = {std::min(extent.rear, body.z0), std::max(extent.front, body.z1),
                      std::min(extent.left, body.x0), std::max(extent.right, body.x1)};
            bodies.push_back(body);
        }
        return extent;
    }

    // The first T on `object`, as a search finds it, kept in `kept` so the search over the object's
    // components is made once instead of every frame: components are only ever added after the
    // others, so one kept stays the first while it lives on that object. Another object in the same
    // place (a new soldier in a place of the ally list) has a first of its own.
    template <typename T>
    static const T* FirstOn(const GameObject& object, Ref<T>& kept) {
        if (const T* t = kept.get(); t && &t->gameObject() == &object) return t;
        return SearchFirst(object, kept);
    }
    // Out of line, so the kept answer's test stays inline where it is asked.
    template <typename T>
    [[gnu::noinline]] static const T* SearchFirst(const GameObject& object, Ref<T>& kept) {
        T* found = object.GetComponent<T>();
        kept = found;
        return found;
    }

    // The frame's plan, made the first time something reads it: a frame that reads none (most of a
    // fight) makes none.
    const Plan& PlanFor(const FightManager& fight) {
        if (!_planned) LookAhead(fight);
        _planned = true;
        return _plan;
    }

    // A blade's own parts, kept for its place among the blades.
    struct KeptParts {
        Ref<GroundSawBlade> trap;
        Ref<Collider> box;
    };

    // The plan lives in the bot, so its lists keep their storage from frame to frame.
    const Plan& LookAhead(const FightManager& fight) {
        Plan& plan = _plan;
        plan.blades.clear();
        plan.bodies.clear();
        plan.wantedX = 0.f;
        plan.clearForMerge = true;
        const ArmyPosition* formation = ArmyPosition::instance.get();
        if (!formation) return plan;
        const auto [rear, front, left, right] = Bodies(fight, plan.bodies);
        if (plan.bodies.empty()) return plan;
        size_t place = 0;
        for (const Component* member : _engine.Registered(registry::Of<GroundSawBlade>())) {
            const GameObject* object = &member->gameObject();
            if (_bladeParts.size() <= place) _bladeParts.resize(place + 1);
            KeptParts& parts = _bladeParts[place++];
            // The first blade of its object, as a search by object would find it.
            const GroundSawBlade* trap = FirstOn(*object, parts.trap);
            const Collider* box = FirstOn(*object, parts.box);
            if (trap != member || !box) continue;
            const Collider::Bounds b = box->WorldBounds();
            const float x = object->transform().position().x;
            Blade blade{x,
                        trap->currentTarget(),
                        trap->switchToFirst(),
                        trap->speed(),
                        trap->posX1(),
                        trap->posX2(),
                        (b.max.x - b.min.x) * 0.5f,
                        b.min.z,
                        b.max.z};
            // A merged soldier grows (and bounces bigger still): no merge right beside a blade.
            if (blade.zMax > rear - 0.6f && blade.zMin < front + kLookAhead + 0.5f)
                plan.clearForMerge = false;
            if (blade.zMax + kMargin < rear) continue;             // behind the army
            if (blade.zMin > front + kLookAhead + 0.5f) continue;  // far ahead
            if (blade.zMin > front + kLookAhead) continue;
            plan.blades.push_back(blade);
        }
        std::sort(plan.blades.begin(), plan.blades.end(),
                  [](const Blade& a, const Blade& b) { return a.zMin < b.zMin; });
        // Stand on the side the blades leave free; a blade across the whole track is best met at one
        // edge, where it leaves the longest gap between two passes.
        const float offset = formation->transform().localPosition().x;
        const float lo = formation->minPosX(), hi = formation->maxPosX();
        const float width = right - left;
        int side = 0;
        for (const Blade& blade : plan.blades) {
            const float roomRight = ArmyPosition::_groundWidth * 0.5f - blade.reachHi();
            const float roomLeft = blade.reachLo() + ArmyPosition::_groundWidth * 0.5f;
            if (std::max(roomLeft, roomRight) >= width + kMargin) {
                side = roomRight >= roomLeft ? 1 : -1;
                break;
            }
        }
        if (side == 0 && !plan.blades.empty()) side = offset < 0.f ? -1 : 1;
        plan.wantedX = side > 0 ? hi : side < 0 ? lo : std::clamp(0.f, lo, hi);
        return plan;
    }

    // A card of the grid as a merge sees it.
    struct Card {
        const Slot* slot;
        WarClassEnum warClass;
        int level;
        float healthRatio;
        float z;
        const WarClass* numbers;
    };
    struct MergeOutcome {
        float dps, health;   // change of the pair's totals
        bool firstSurvives;  // the better way round: the first card is the one dropped on
        bool eitherWay;      // both ways round come out the same
    };
    // What a merge of two equal soldiers changes: the survivor takes both health ratios (capped at
    // full), then grows by its class's factor from the health it has, so a badly hurt pair loses.
    static MergeOutcome Outcome(const Card& a, const Card& b) {
        auto grown = [](const Card& survivorCard, const Card& otherCard) {
            const WarClass& survivor = *survivorCard.numbers;
            const WarClass& other = *otherCard.numbers;
            const float ratio = std::min(survivorCard.healthRatio + otherCard.healthRatio, 1.f);
            const float f = survivor._mlvlFactorHealth;
            return MergeOutcome{survivor.dps * f - survivor.dps - other.dps,
                                ratio * ratio * survivor.maxHealth * f - survivor.health - other.health, true,
                                false};
        };
        MergeOutcome x = grown(a, b);
        MergeOutcome y = grown(b, a);
        const float vx = x.health + x.dps * 10.f, vy = y.health + y.dps * 10.f;
        MergeOutcome best = vx >= vy ? x : y;
        best.firstSurvives = vx >= vy;
        best.eitherWay = std::fabs(vx - vy) < 0.01f;
        return best;
    }

    // Enemies of the next squad: the nearest enemy not yet engaged and those standing close to it.
    static int NextSquadSize(const FightManager& fight, float frontZ) {
        float nearest = 1e9f;
        for (const Ref<Entity>& e : fight.enemyList)
            if (e && !e->isDead && e->transform().position().z > frontZ - 1.f)
                nearest = std::min(nearest, e->transform().position().z);
        int count = 0;
        for (const Ref<Entity>& e : fight.enemyList)
            if (e && !e->isDead && e->transform().position().z <= nearest + 2.6f &&
                e->transform().position().z > frontZ - 1.f)
                ++count;
        return count;
    }

    // Whether a merge begins this frame. A merge is considered only with no blade close by (the
    // plan tells); the plan and the grid are both only read, so the one that settles the question
    // more cheaply is read first: in a fight the grid, as the plan is seldom needed there.
    bool MergeNow(const FightManager& fight) {
        const bool fighting = fight.isFighting;
        if (!fighting)
            return PlanFor(fight).clearForMerge && ConsiderMerge(FindMerge(fight, fighting, false), fight);
        const bool found = FindMerge(fight, fighting, false);
        // No pair seen now nor before: considering it would change nothing.
        if (!found && _mergeIn == -1) return false;
        return PlanFor(fight).clearForMerge && ConsiderMerge(found, fight);
    }

    // Whether there is a pair of equal cards worth merging now, reading the grid only; with `pick`, the
    // best of them goes into `_pick` (without, the search ends at the first). A merge keeps a warrior
    // pair's damage and health and heals a hurt pair; an archer pair loses some of both. So between
    // fights every merge that costs nothing is made at once; a costly one only when a defeated enemy
    // would otherwise find no free slot.
    bool FindMerge(const FightManager& fight, bool fighting, bool pick) {
        const MergeGridManager* grid = MergeGridManager::instance.get();
        if (!grid || !ArmyPosition::instance || ArmyPosition::instance->globalDrag) return false;
        // In a fight only a merge that buys a slot is made: one slot left over once the enemies
        // already on their way have theirs, and the cards need no look. Looked for from the back,
        // where a grid's room mostly is.
        if (fighting) {
            const size_t coming = grid->futureAllyLst.size();
            size_t empty = 0;
            for (auto ref = grid->slotArray.rbegin(); ref != grid->slotArray.rend(); ++ref) {
                const Slot* slot = ref->get();
                if (!(slot && slot->childSlot && slot->rt) && ++empty > coming) return false;
            }
        }
        constexpr float kNoScore = -1e9f;
        std::vector<Card>& cards = _scratchCards;
        cards.clear();
        int occupied = 0;
        float frontZ = -1e9f;
        bool scored = false;  // an equal pair with a score, worth merging once a slot is needed
        // Each reference looked up once: a grid's slots are read every frame.
        for (const Ref<Slot>& ref : grid->slotArray) {
            const Slot* slot = ref.get();
            const ItemSlot* card = slot ? slot->childSlot.get() : nullptr;
            if (!card || !slot->rt) continue;
            ++occupied;
            if (card->isDying() || card->isDrag()) continue;
            const Entity* soldier = card->entity.get();
            if (!soldier || soldier->isDead) continue;
            const WarClass* numbers = soldier->warClass.get();
            const Stats* stats = soldier->stats.get();
            if (!numbers || !stats) continue;
            const Transform* anchor = slot->allyAnchor.get();
            const float z = anchor ? anchor->localPosition().z : 0.f;
            // The front is only weighed against the next squad, which a fight does not ask about.
            if (anchor && !fighting) frontZ = std::max(frontZ, anchor->position().z);
            const Card read{slot,   numbers->warClassId, stats->mergeLevel, numbers->GetHealthRatio(), z,
                            numbers};
            // Without a pick the search ends at the first pair worth merging: each card is weighed
            // against those before it as it is read, a fight's slot being needed already.
            if (!pick)
                for (const Card& earlier : cards) {
                    if (earlier.warClass != read.warClass || earlier.level != read.level) continue;
                    const MergeOutcome m = Outcome(earlier, read);
                    if (!(m.health / 10.f + m.dps > kNoScore)) continue;
                    if (fighting || (m.dps >= -0.01f && m.health >= -0.01f)) return true;
                    scored = true;
                }
            cards.push_back(read);
        }
        const int freeSlots = static_cast<int>(grid->slotArray.size()) - occupied -
                              static_cast<int>(grid->futureAllyLst.size());
        // A defeated enemy joins only while a slot is free; when none is, a merge buys the slot, even
        // one that costs a little strength, during a fight or before the next squad.
        const bool slotNeeded = freeSlots <= 0 && (fighting || NextSquadSize(fight, frontZ) > 0);
        if (!pick) return scored && slotNeeded;
        const Card* bestA = nullptr;
        const Card* bestB = nullptr;
        MergeOutcome bestOutcome{};
        float bestScore = kNoScore;
        for (size_t i = 0; i < cards.size(); ++i)
            for (size_t j = i + 1; j < cards.size(); ++j) {
                if (cards[i].warClass != cards[j].warClass || cards[i].level != cards[j].level) continue;
                const MergeOutcome m = Outcome(cards[i], cards[j]);
                const bool lossless = m.dps >= -0.01f && m.health >= -0.01f;
                if (!((lossless && !fighting) || slotNeeded)) continue;
                const float score = m.health / 10.f + m.dps;
                if (score > bestScore) {
                    bestScore = score;
                    bestA = &cards[i];
                    bestB = &cards[j];
                    bestOutcome = m;
                }
            }
        _pick = {bestA, bestB, bestOutcome};
        return bestA != nullptr;
    }

    // Drags the best pair's one card onto the other, or (`found` false) forgets a pair seen before.
    // The player sees the pair a reaction time before the finger moves, and now and then stops to
    // think first; true once the drag has begun. Which pair is best is asked only then: the grid is
    // as it was when the pair was found.
    bool ConsiderMerge(bool found, const FightManager& fight) {
        if (!found) {
            _mergeIn = -1;
            return false;
        }
        if (_mergeIn < 0) _mergeIn = _persona.Reaction() + (_persona.Hesitates() ? _persona.Pause() : 0);
        if (_mergeIn > 0) {
            --_mergeIn;
            return false;
        }
        _mergeIn = -1;
        FindMerge(fight, fight.isFighting, true);
        const Card* bestA = _pick.a;
        const Card* bestB = _pick.b;
        const MergeOutcome& bestOutcome = _pick.outcome;
        // Either way round alike: fighters keep the front place, archers the back.
        const bool frontKeeps = bestA->warClass != WarClassEnum::Archer;
        const Card* keep = bestOutcome.eitherWay ? ((bestA->z >= bestB->z) == frontKeeps ? bestA : bestB)
                                                 : (bestOutcome.firstSurvives ? bestA : bestB);
        const Card* moved = keep == bestA ? bestB : bestA;
        // A finger lands near the middle of a card, not on it; a slide ends near the other.
        const float cardSize = moved->slot->rt->CanvasRect().max.x - moved->slot->rt->CanvasRect().min.x;
        _drag.phase = Drag::Phase::Lift;
        _drag.from = _persona.Land(ScreenOf(*moved->slot), cardSize);
        _drag.to = _persona.Land(ScreenOf(*keep->slot), cardSize);
        _drag.frame = 0;
        _drag.slideFrames = 6 + _persona.Reaction() / 2;
        ContinueDrag();
        return true;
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
                const float t = static_cast<float>(_drag.frame) / static_cast<float>(_drag.slideFrames);
                _finger.MoveTo(_drag.from + (_drag.to - _drag.from) * std::min(t, 1.f));
                if (_drag.frame >= _drag.slideFrames + 2) _drag.phase = Drag::Phase::Drop;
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

    // Holds the finger on the track while the way ahead is clear, lifts it to let a blade pass, and
    // slides it to put the army on the side the blades leave free.
    void Advance(const FightManager& fight) {
        ArmyPosition* formation = ArmyPosition::instance.get();
        // A touch decided on (the level's first, or the step into a blade's gap) comes a reaction
        // time later; a pause to think keeps the finger off the glass until it is over.
        if (!fight.isFighting && (_pressIn > 0 || _pauseLeft > 0)) {
            if (_pauseLeft > 0) {
                --_pauseLeft;
                _finger.Lift();
            } else if (--_pressIn == 0) {
                _finger.Press(TrackPoint());
            } else {
                _finger.Lift();
            }
            return;
        }
        if (!formation || !fight.isGameStarted || fight.isFighting) {
            _waitFrames = 0;
            if (!_finger.held()) _finger.Press(TrackPoint());
            return;
        }
        const Plan& plan = PlanFor(fight);
        const float x = formation->transform().localPosition().x;
        const float shift = plan.wantedX - x;
        // Committed to a crossing: keep walking until that blade is behind.
        const bool committed =
            !plan.blades.empty() && std::fabs(plan.blades.front().zMax - _committedZ) < 1e-4f;
        if (plan.blades.empty() && _finger.held() && _persona.PausesWhileWalking()) {
            _pauseLeft = _persona.Pause();
            _finger.Lift();
            return;
        }
        if (!plan.blades.empty() && !committed) {
            // Standing before a blade the player picks the gap to step into a reaction time ahead;
            // walking, it already has.
            if (!_finger.held() && _goDelay < 0) _goDelay = _persona.Reaction();
            const int delay = _finger.held() ? 0 : _goDelay;
            const int walkHits =
                _lookAhead.Hits(plan.blades, plan.bodies, shift, true, static_cast<float>(delay) / 60.f);
            // Standing still matters only against a walk that would be hit or a step still to be taken.
            const bool standSafe =
                (walkHits == 0 && delay == 0) || _lookAhead.Hits(plan.blades, plan.bodies, 0.f, false) == 0;
            bool go = walkHits == 0 || !standSafe;
            // A gap that would do may still look too tight to a hesitant player.
            if (go && standSafe && delay > 0 && _persona.Hesitates()) {
                _pauseLeft = _persona.Pause();
                go = false;
            }
            if (!go) {
                // No clean gap after a few round trips of the blade: take the least bad one.
                ++_waitFrames;
                if (_waitFrames == 1 || walkHits < _fewestHits) _fewestHits = walkHits;
                if ((_waitFrames > kPatienceFrames && walkHits <= _fewestHits) ||
                    _waitFrames > 2 * kPatienceFrames) {
                    go = true;
                    _committedZ = plan.blades.front().zMax;
                }
            }
            if (!go) {
                _finger.Lift();
                return;
            }
            if (delay > 0) {
                _pressIn = delay;
                _goDelay = -1;
                _finger.Lift();
                return;
            }
        }
        _waitFrames = 0;
        if (!_finger.held()) {
            _finger.Press(TrackPoint());
            return;
        }
        if (!formation->isSteering() || std::fabs(shift) < 0.005f) return;
        // Two units of sideways shift per screen width; a quick swipe, like a finger.
        const float stepPx = std::clamp(shift * Screen().x * 0.5f, -30.f, 30.f);
        const glm::vec2 next = _finger.position() + glm::vec2(stepPx, 0.f);
        if (next.x < 8.f || next.x > Screen().x - 8.f) {
            // Out of room on the glass: lift and put the finger down again in the middle.
            _finger.Lift();
            return;
        }
        _finger.MoveTo(next);
    }

    Engine& _engine;
    Finger _finger;
    bool _merge;
    BotPersona _persona;
    Drag _drag;
    int _cooldown = 0;
    Ref<FightManager> _level;
    int _waitFrames = 0;
    float _committedZ = -1e9f;
    int _fewestHits = 0;
    int _mergeIn = -1;      // frames until a merge seen is made; -1 while none is seen
    int _pressIn = 0;       // frames until a touch decided on
    int _goDelay = -1;      // the reaction time of the step into a blade's gap being waited for
    int _pauseLeft = 0;     // frames of a pause still to go
    int _tapIn = 0;         // frames until the next tap between levels
    int _tapHold = 0;       // the frame of that countdown at which the tap's finger lifts
    bool _planned = false;  // whether _plan is this frame's
    struct Pick {
        const Card* a;
        const Card* b;
        MergeOutcome outcome;
    } _pick{};  // the pair FindMerge picked last, in _scratchCards
    // Kept between frames for their storage.
    Plan _plan;
    std::vector<Card> _scratchCards;
    BladeLookAhead _lookAhead;
    std::vector<Ref<Collider>> _allyColliders;  // by place in the ally list
    std::vector<KeptParts> _bladeParts;         // by place among the blades
};

struct Attempt {
    Ref<FightManager> fight;
    int level = 0;
    double startTime = 0.0;
    int coinsAtStart = 0;
    int number = 1;  // of attempts at this level in a row
    bool reported = false;
    bool won = false;
};

}  // namespace

struct AutoplayRun::State {
    State(Engine& e, const Options& o, std::ostream& stream, Backend* b, AttemptEnded ended)
        : engine(e),
          options(o),
          out(stream),
          backend(b),
          attemptEnded(std::move(ended)),
          bot(e, o.autoplay != Options::Autoplay::NoMerge, o.seed) {}
    Engine& engine;
    const Options& options;
    std::ostream& out;
    Backend* backend;
    AttemptEnded attemptEnded;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    Bot bot;
    Attempt attempt;
    int won = 0, lost = 0, frames = 0;
    bool stalled = false, campaignOver = false, lastLevelWon = false, over = false;
    const int levelCount = static_cast<int>(Levels::levels.size());
    std::string scene;
    // Game time of the last step forward (a new scene, a new attempt, an attempt's end): between
    // attempts nothing may hold the game up for long, the chest and the end screen included.
    double lastProgress = 0.0;

    // A finished attempt counts once its scene has been left: the chest has been opened and its reward
    // shown, or the loss has faded out.
    bool Settled() const { return !attempt.reported || !attempt.fight; }
    bool GoalReached() const {
        if (!Settled()) return false;
        if (options.levels && won >= *options.levels) return true;
        if (options.attempts && won + lost >= *options.attempts) return true;
        return campaignOver;
    }
};

AutoplayRun::AutoplayRun(Engine& engine, const Options& options, std::ostream& out, Backend* backend,
                         AttemptEnded attemptEnded)
    : _s(std::make_unique<State>(engine, options, out, backend, std::move(attemptEnded))) {
    Engine::Scope scope(engine);
    StartGame(engine);
    _s->scene = engine.activeSceneName();
    _s->lastProgress = engine.time().time();
}

AutoplayRun::~AutoplayRun() = default;

int AutoplayRun::frames() const {
    return _s->frames;
}

bool AutoplayRun::Step() {
    State& s = *_s;
    Engine& engine = s.engine;
    const Options& options = s.options;
    if (s.over || s.GoalReached() || (options.frames && s.frames >= *options.frames) ||
        (s.backend && !s.backend->PollEvents(engine))) {
        s.over = true;
        return false;
    }
    Engine::Scope scope(engine);  // the bot reads the scene's managers between frames
    Attempt& attempt = s.attempt;
    FightManager* fight = FightManager::instance.get();
    if (fight && fight != attempt.fight.get() && engine.activeSceneName() == GameStatic::kGamePlayScene &&
        GameStatic::instance && GameStatic::instance->level < s.levelCount) {
        const int level = GameStatic::instance->level;
        const int number =
            attempt.reported && !attempt.won && attempt.level == level ? attempt.number + 1 : 1;
        attempt = {Ref<FightManager>(fight),
                   level,
                   engine.time().time(),
                   GameStatic::instance->coins,
                   number,
                   false,
                   false};
        s.lastProgress = engine.time().time();
    }
    s.bot.Drive();
    engine.Tick(kFrameSeconds);
    if (s.backend) s.backend->Render(engine);
    ++s.frames;
    if (options.hashEvery && s.frames % *options.hashEvery == 0) {
        char line[64];
        std::snprintf(line, sizeof line, "hash %d %016llx\n", s.frames,
                      static_cast<unsigned long long>(WorldHash(engine)));
        s.out << line;
    }

    if (engine.activeSceneName() != s.scene) {
        const std::string left = s.scene;
        s.scene = engine.activeSceneName();
        s.lastProgress = engine.time().time();
        if (s.scene == GameStatic::kEndScreenScene) {
            s.out << "end screen reached, coins " << (GameStatic::instance ? GameStatic::instance->coins : 0)
                  << "\n";
            // Reached by winning the last level in this run: the campaign is over. Reached at start
            // (every level won before), the bot touches it and plays on from the first level.
            if (s.lastLevelWon) s.campaignOver = true;
        } else if (left == GameStatic::kEndScreenScene) {
            s.out << "end screen passed, starting over at level 1\n";
        }
        s.out.flush();
    }

    fight = attempt.fight.get();
    if (!fight || attempt.reported) {
        if (engine.time().time() - s.lastProgress > kBetweenAttemptsStallSeconds) {
            s.stalled = true;
            s.over = true;
            return false;
        }
        return true;
    }
    const double elapsed = engine.time().time() - attempt.startTime;
    if (fight->isFinished) {
        attempt.reported = true;
        attempt.won = fight->isWon();
        s.lastProgress = engine.time().time();
        (attempt.won ? s.won : s.lost) += 1;
        const size_t index = static_cast<size_t>(attempt.level) % Levels::levels.size();
        const int coins = GameStatic::instance ? GameStatic::instance->coins : 0;
        s.out << "level " << attempt.level + 1 << " (" << Levels::levels[index]
              << "): " << (attempt.won ? "won in " : "lost after ") << Fixed1(elapsed) << " s game time, "
              << fight->defeatedEnemyCount() << " enemies defeated, coins " << coins << ", earned "
              << coins - attempt.coinsAtStart << ", attempt " << attempt.number << "\n";
        s.out.flush();
        s.lastLevelWon = attempt.won && attempt.level + 1 >= s.levelCount;
        if (s.attemptEnded) s.attemptEnded(*fight);
    } else if (elapsed > kStallSeconds) {
        s.stalled = true;
        s.over = true;
        return false;
    }
    return true;
}

int AutoplayRun::Finish() {
    State& s = *_s;
    const Options& options = s.options;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.wallStart).count();
    // The whole run's game clock, scene changes and an attempt cut short by --frames included: the ratio
    // is how much faster than real time the game was simulated.
    const double gameSeconds = s.engine.time().time();
    const BotPersona& player = s.bot.persona();
    s.out << "bot: seed " << options.seed << ", reaction " << player.reactionFrames() << " frames, aim error "
          << Fixed1(player.aimError() * 100.f) << "% of a card, hesitation "
          << Fixed1(player.hesitation() * 100.f) << "%, pauses " << player.pauseFrames() << " frames\n";
    s.out << "campaign: " << s.won << " won, " << s.lost << " lost, " << Fixed1(gameSeconds)
          << " s game time, " << Fixed1(wall) << " s wall, ratio "
          << Fixed1(wall > 0.0 ? gameSeconds / wall : 0.0) << "x\n";
    s.out.flush();
    if (s.stalled) return 3;
    const bool goal = (options.levels && s.won >= *options.levels) || s.campaignOver;
    if (goal) return 0;
    if (options.attempts && s.won + s.lost >= *options.attempts) return 3;
    return 0;
}

int RunAutoplay(Engine& engine, const Options& options, std::ostream& out, Backend* backend,
                const AttemptEnded& attemptEnded) {
    AutoplayRun run(engine, options, out, backend, attemptEnded);
    while (run.Step()) {
    }
    return run.Finish();
}

}  // namespace mf
