#include "hud/splash.hpp"

#include <algorithm>
#include <cmath>

#include "platform/visibility.hpp"
#include "units/entity.hpp"

namespace mf {

void Splash::Awake() {
    transform().SetLocalScale(glm::vec3(0.f));
    _spriteRenderer = gameObject().GetComponentInChildren<SpriteRenderer>(true);
}

void Splash::SetColor(Color color) {
    if (_spriteRenderer) _spriteRenderer->color = color;
    _isEnemySplash = Approximately(color, Entity::enemyColor);
}

bool Splash::SeenByACamera() const {
    if (!_spriteRenderer || !_spriteRenderer->isActiveAndEnabled()) return false;
    // The blot is a flat square in its x-z plane: the sphere round its corners.
    const Transform& blot = _spriteRenderer->transform();
    const glm::vec3 s = glm::abs(blot.lossyScale());
    const float radius = std::max(s.x, s.z) * 0.5f * std::sqrt(2.f);
    return VisibleToAnyCamera(engine(), blot.position(), radius);
}

void Splash::FixedUpdate() {
    // Settled is asked again only where this step changed the scale or its target; the step's time is
    // read only where something moves by it.
    bool settled = Approximately(transform().localScale(), _targetScale);
    if (!settled) {
        transform().SetLocalScale(SmoothDamp(transform().localScale(), _targetScale, _scaler, kSmoothTime,
                                             engine().time().fixedDeltaTime()));
        settled = Approximately(transform().localScale(), _targetScale);
    } else if (_shouldRevive && _isEnemySplash && _spriteRenderer) {
        Color& c = _spriteRenderer->color;
        if (!Approximately(c, Entity::allyColor)) {
            c = c + (Entity::allyColor - c) * engine().time().fixedDeltaTime();
        } else if (!_revived) {
            _revived = true;
        } else if (_targetScale != glm::vec3(0.f)) {
            _targetScale = glm::vec3(0.f);
            settled = Approximately(transform().localScale(), _targetScale);
        } else {
            // Shrunk away (the smoothing only comes within a hair of nothing): the object stays, at zero.
            transform().SetLocalScale(glm::vec3(0.f));
            engine().Destroy(*this);
            return;
        }
    }
    // The view test is the dear one: asked last, of a settled blot behind the main camera, which is
    // looked for only then.
    if (!settled) return;
    const Camera* main = engine().mainCamera();
    if (main && transform().position().z < main->transform().position().z && !SeenByACamera())
        engine().Destroy(gameObject());
}

}  // namespace mf
