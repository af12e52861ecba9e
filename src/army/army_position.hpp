#pragma once
// The formation: one anchor per grid slot laid out like the grid, slid sideways by the held pointer
// within limits that keep the occupied columns on the track.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/instance.hpp"

namespace mf {

class FightManager;
class Slot;

class ArmyPosition : public Behaviour {
public:
    static inline Instance<ArmyPosition> instance;

    TemplatePtr _allyAnchorTemplate;
    bool placedInFrontOfCastle = false;
    bool globalDrag = false;
    float heightWorld = 0.f;

    static constexpr float _zDistance = 0.225f;
    static constexpr float _xDistance = 0.1125f;
    static constexpr float _groundWidth = 1.f;

    void Awake() override;
    void Update() override;

    void CustomInit(int width, int height);
    void AddAllyAnchor(int x, int y, Slot& slot);
    bool CanMove() const;
    // CanMove for the level's fight manager, already looked up.
    bool CanMoveIn(const FightManager& fight) const;
    void VerifLimit();
    void UpdateAnchorLimit();
    void PlaceInFrontOfCastle();

    float maxPosX() const { return _maxPosX; }
    float minPosX() const { return _minPosX; }
    bool isSteering() const { return _isDrag; }

private:
    float _height = 0.f;
    float _xPadding = 0.f;
    bool _isDrag = false;
    glm::vec2 _baseMousePosition{0.f};
    glm::vec3 _anchorBasePosition{0.f};
    float _maxPosX = 0.f;
    float _minPosX = 0.f;
};

}  // namespace mf
