/*
 * One factor drives both directions of the fade: Start aims it at 1, Hide at 0, and FixedUpdate
 * follows. Nothing moves until the delayed sequence has sized the element and stored it.
 */
#include "flow/loading.hpp"

#include <cmath>

#include "flow/ease.hpp"
#include "flow/splash_logo.hpp"
#include "platform/log.hpp"

namespace mf {

void Loading::Awake() {
    instance = this;
}

void Loading::Start() {
    _targetFactor = 1.f;
    StartSequence(Run());
}

Sequence Loading::Run() {
    co_await Wait(1.f);
    UIElement* rt = gameObject().GetComponent<UIElement>();
    Image* img = gameObject().GetComponent<Image>();
    if (!rt || !img) {
        Log::Error("Loading on '" + gameObject().name + "': needs a UI element and an image");
        co_return;
    }
    rt->SetSize(SizeKeepingAspect(*rt, engine().screenSize().x / 4));
    const float c = rt->size().y;
    _targetPos = {0.f, -4.f * c};
    rt->SetAnchoredPosition({0.f, -5.f * c});
    _basePos = rt->anchoredPosition();
    img->color.a = 0.f;
    _rt = rt;
    _img = img;
}

void Loading::FixedUpdate() {
    if (!_rt || !_img) return;
    if (_currentFactor == _targetFactor) {
        // Also reached when Hide comes before the element is taken: both factors are then 0, and
        // the next step reports at once.
        if (_targetFactor == 0.f) {
            Log::Debug("Logo Hided");
            if (SplashLogo::instance) SplashLogo::instance->loadingHided = true;
            // Dropping the element keeps the report from being repeated.
            _rt.Reset();
        }
        return;
    }
    _currentFactor = Lerp(_currentFactor, _targetFactor, engine().time().fixedDeltaTime() * _speed);
    if (std::fabs(_currentFactor - _targetFactor) < 0.01f) _currentFactor = _targetFactor;
    // Position follows the factor only on the way in; a falling factor would pull the image back
    // down.
    if (_targetFactor == 1.f) _rt->SetAnchoredPosition(Lerp(_basePos, _targetPos, _currentFactor));
    _img->color.a = _currentFactor;
}

}  // namespace mf
