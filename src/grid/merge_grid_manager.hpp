#pragma once
// The merge grid: builds the slots and the starting cards, finds the slot nearest a dropped card, and
// turns defeated enemies into new cards (or coins when the grid is full).

#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "grid/future_ally.hpp"
#include "grid/slot.hpp"
#include "platform/engine.hpp"
#include "platform/instance.hpp"

namespace mf {

class ArmyPosition;
class Entity;

class MergeGridManager : public Behaviour {
public:
    static inline Instance<MergeGridManager> instance;

    TemplatePtr _slotTemplate;
    Ref<ArmyPosition> _armyPosition;
    std::vector<Ref<Slot>> slotArray;
    int allyNbr = 0;
    std::vector<FutureAlly> futureAllyLst;

    static constexpr float _delayBetweenSlotsTransition = 0.02f;
    static constexpr float _paddingY = 50.f;

    void Awake() override;
    // A screen that changed size during play gets the grid laid out as a level started on it would.
    void Update() override;

    void InitGrid(int width, int height, const nlohmann::json& grid);
    float ComputeSlotSize(float width, float height) const;
    Sequence SlotTransitionCoroutine(float delay, bool isEnter, Ref<Slot> current);
    Slot* GetNearestSlotFrom(glm::vec2 anchoredPosition) const;
    void ClearGrid();
    bool AddAllyQueue(WarClassEnum warClassEnum, int mergeLevel, Entity& enemyDead);
    void CheckQueue();

    int gridWidth() const { return _width; }
    int gridHeight() const { return _height; }

private:
    float GridPitch() const;
    glm::vec2 SlotPosition(int x, int y, float pitch) const;
    void Relayout();

    int _width = 0;
    int _height = 0;
    glm::ivec2 _laidOutScreen{0};
};

}  // namespace mf
