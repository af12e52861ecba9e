#include "units/boss_look.hpp"

#include <algorithm>
#include <cmath>

#include "state/common.hpp"
#include "units/entity.hpp"
#include "units/war_class.hpp"

namespace mf {

namespace {

constexpr const char* kBodyPath = "Skelet.c";
// In the soldier's model space, over the enlarged head.
constexpr glm::vec3 kBarPosition{0.f, 5.1f, 0.f};
constexpr glm::vec3 kBarSize{3.f, 0.45f, 0.06f};

GameObject& Piece(Engine& e, const char* name, Transform& parent, PrimitiveMesh mesh, glm::vec3 position,
                  glm::vec3 scale, const char* color, bool glow = false) {
    GameObject& o = e.CreateObject(name, &parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.color = Common::ColorFromHex(color);
    r.emissive = glow;
    return o;
}

}  // namespace

float BossLook::barFill() const {
    return _fill ? _fill->localScale().x : -1.f;
}

void BossLook::Build() {
    Engine& e = engine();
    _body = transform().Find(kBodyPath);
    if (_body) _bodyScale = _body->localScale();
    if (Transform* head = transform().Find(WarClass::kHeadPath)) {
        GameObject& crown = e.CreateObject("Crown", head);
        crown.transform().SetLocalPosition({0.f, 0.62f, 0.f});
        Transform& c = crown.transform();
        Piece(e, "Band", c, PrimitiveMesh::Cylinder, {0.f, 0.f, 0.f}, {0.5f, 0.16f, 0.5f}, "ffc300");
        for (int i = 0; i < 5; ++i) {
            const float a = glm::radians(72.f * static_cast<float>(i));
            Piece(e, "Point", c, PrimitiveMesh::Cone, {0.22f * std::sin(a), 0.16f, 0.22f * std::cos(a)},
                  {0.12f, 0.2f, 0.12f}, "ffd60a");
        }
        Piece(e, "Jewel", c, PrimitiveMesh::Sphere, {0.f, 0.02f, 0.25f}, glm::vec3(0.09f), "e63946", true);
        _crown = c;
    }
    GameObject& bar = e.CreateObject("BossHealthBar", &transform());
    bar.transform().SetLocalPosition(kBarPosition);
    Transform& b = bar.transform();
    Piece(e, "Frame", b, PrimitiveMesh::Cube, {0.f, 0.f, 0.f}, kBarSize + glm::vec3(0.14f, 0.14f, 0.f),
          "1d1b2e", true);
    Piece(e, "Back", b, PrimitiveMesh::Cube, {0.f, 0.f, -0.01f}, kBarSize, "5a1f2b", true);
    GameObject& fillPivot = e.CreateObject("FillPivot", &b);
    fillPivot.transform().SetLocalPosition({-kBarSize.x * 0.5f, 0.f, -0.02f});
    Transform& fill = fillPivot.transform();
    // The fill's left edge stays on the pivot: scaling it drains the bar towards the left.
    Piece(e, "Fill", fill, PrimitiveMesh::Cube, {kBarSize.x * 0.5f, 0.f, 0.f}, kBarSize, "ff3b3b", true);
    _bar = b;
    _fill = fill;
}

void BossLook::Show(bool show) {
    _shown = show;
    if (show && !_bar) Build();
    if (Transform* body = _body.get()) body->SetLocalScale(_bodyScale * (show ? kBodyScale : 1.f));
    if (Transform* crown = _crown.get()) crown->gameObject().SetActive(show);
    if (Transform* bar = _bar.get()) bar->gameObject().SetActive(show);
}

void BossLook::Update() {
    const Entity* entity = gameObject().GetComponentKept(_entity);
    if (!entity) return;
    const bool boss = entity->isBoss && !entity->isDead;
    if (boss != _shown) Show(boss);
    if (!_shown) {
        // Only an enemy's set-up makes a boss, and an ally is never set up as an enemy: its look stays
        // off for good, so it leaves the frame's walk as a behaviour without the hook does. Any other
        // soldier that is no boss sleeps until a set-up as a boss wakes it.
        if (entity->isAlly)
            Behaviour::Update();
        else if (!entity->isBoss)
            SetEnabled(false);
        return;
    }
    // The bar is a look: a simulation keeps only the boss's figure, built and shown as a watched game
    // has it.
    if (engine().simulating()) return;
    const float ratio = entity->warClass ? std::clamp(entity->warClass->GetHealthRatio(), 0.f, 1.f) : 1.f;
    if (Transform* fill = _fill.get()) fill->SetLocalScale({ratio, 1.f, 1.f});
    if (const Camera* camera = engine().mainCamera())
        if (Transform* bar = _bar.get()) _barTurn.Set(*bar, camera->transform().rotation());
}

}  // namespace mf
