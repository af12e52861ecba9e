/*
 * A step counter, advanced by FixedUpdate and by the VanishLogo sequence, carries the splash
 * screen along. FixedUpdate eases the logo in and starts the sequence, which waits and then
 * permits the fade-out. From there canSwitchScene and loadingHided decide when the steps go on to
 * loading the game scene.
 */
#include "flow/splash_logo.hpp"

#include "analytics/event_init.hpp"
#include "flow/ease.hpp"
#include "flow/loading.hpp"
#include "platform/log.hpp"
#include "state/common.hpp"

namespace mf {

void SplashLogo::Awake() {
    instance = this;
}

void SplashLogo::Start() {
    _rt = gameObject().GetComponent<UIElement>();
    _img = gameObject().GetComponent<Image>();
    if (!_rt || !_img) {
        Log::Error("SplashLogo on '" + gameObject().name + "': needs a UI element and an image");
        return;
    }
    const float s = static_cast<float>(engine().screenSize().x / 2);
    _rt->SetSize({s, s});
    _rt->SetAnchoredPosition({0.f, s * 0.5f});
    _basePos = _rt->anchoredPosition();
    _img->color.a = 0.f;
}

void SplashLogo::FixedUpdate() {
    if (!_rt || !_img) return;
    const float dt = engine().time().fixedDeltaTime();
    switch (_step) {
        case 0:
            if (_currentFactor == 1.f) {
                StartSequence(VanishLogo());
            } else {
                _currentFactor = EaseTowardsOne(_currentFactor, dt, _speed);
                _rt->SetAnchoredPosition(Lerp(_basePos, glm::vec2(0.f), _currentFactor));
                _img->color.a = _currentFactor;
            }
            break;
        case 3:
            // Reached as the logo's own fade-out begins, so the logo and the loading indicator
            // fade together.
            if (canSwitchScene && (_canHideLogo || _logoHided)) {
                _step = 4;
                if (Loading::instance) Loading::instance->Hide();
            }
            break;
        case 4:
            // Either fade may finish first; the scene load waits for both.
            if (loadingHided && _logoHided) {
                _step = 5;
                if (EventInit::instance) {
                    EventInit::instance->gameLaunched = true;
                    EventInit::instance->OnInitializedDefault();
                }
                StartSequence(Common::LoadSceneCoroutine("GamePlay"));
            }
            break;
        default:
            break;
    }
    // Kept outside the switch because the fade-out goes on while the step changes from 3 to 4.
    if (_canHideLogo && canSwitchScene) {
        if (_currentFactor == 1.f) {
            _canHideLogo = false;
            _logoHided = true;
        } else {
            _currentFactor = EaseTowardsOne(_currentFactor, dt, _speed);
            // The factor climbs from 0 to 1 again, so alpha is its complement: 0.3 gives 0.7.
            _img->color.a = 1.f - _currentFactor;
        }
    }
}

Sequence SplashLogo::VanishLogo() {
    _step = 1;
    co_await Wait(kShownSeconds);
    // The fade-out reuses this factor; left at 1 it would count as finished at once.
    _currentFactor = 0.f;
    _step = 3;
    _speed = 10.f;
    _canHideLogo = true;
    co_await Wait(kFallbackSeconds);
    // The analytics set-up may never report in: the game starts anyway.
    canSwitchScene = true;
}

}  // namespace mf
