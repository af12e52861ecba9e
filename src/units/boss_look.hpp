#pragma once
// What sets the boss apart from its squad: a body a size larger (the model only, so its reach and
// hits stay its own), a golden crown, and a health bar over its head that drains as it is hit and
// always faces the camera. Built the first time the soldier is a boss, taken off if it stops being one.
// A soldier that is no boss leaves its look switched off: the set-up that makes a boss switches it on.

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "units/rotation_writer.hpp"

namespace mf {

class Entity;

class BossLook : public Behaviour {
public:
    static constexpr float kBodyScale = 1.45f;  // times the model's own scale

    void Update() override;

    bool shown() const { return _shown; }
    // The bar's fill, 0..1; -1 before the bar exists.
    float barFill() const;

private:
    void Build();
    void Show(bool show);

    Ref<Entity> _entity;
    Ref<Transform> _body;
    glm::vec3 _bodyScale{1.f};  // the model's own, before the boss's enlargement
    Ref<Transform> _crown;
    Ref<Transform> _bar;
    Ref<Transform> _fill;
    RotationWriter _barTurn;
    bool _shown = false;
};

}  // namespace mf
