#pragma once
// A paint blot on the ground where a soldier fell, in its side's colour: it grows to its size, stays
// while it is seen or still ahead on the track, and is removed once the army has left it behind the
// camera, out of sight.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/render.hpp"

namespace mf {

class Splash : public Behaviour {
public:
    void Awake() override;
    void FixedUpdate() override;

    void SetColor(Color color);
    void SetScale(glm::vec3 scale) { _targetScale = scale; }
    // Turns an enemy's blot into the player's colour, then shrinks it away.
    void Revive() { _shouldRevive = true; }

    bool isVisible() const { return SeenByACamera(); }
    bool isEnemySplash() const { return _isEnemySplash; }
    glm::vec3 targetScale() const { return _targetScale; }

    static constexpr float kSmoothTime = 0.3f;

private:
    bool SeenByACamera() const;

    glm::vec3 _scaler{0.f};
    glm::vec3 _targetScale{1.f};
    Ref<SpriteRenderer> _spriteRenderer;
    bool _isEnemySplash = false;
    bool _shouldRevive = false;
    bool _revived = false;
};

}  // namespace mf
