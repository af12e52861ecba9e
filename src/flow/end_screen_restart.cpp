/*
 * A sequence begun in Start waits, then sizes and places the image. FixedUpdate stays idle until
 * that sequence has stored the element and image, then eases them in and afterwards polls for a
 * touch.
 */
#include "flow/end_screen_restart.hpp"

#include "flow/ease.hpp"
#include "flow/end_screen_thx.hpp"
#include "platform/log.hpp"
#include "state/common.hpp"
#include "state/game_static.hpp"

namespace mf {

void EndScreenRestart::Start() {
    StartSequence(Run());
}

Sequence EndScreenRestart::Run() {
    co_await Wait(1.f);
    UIElement* rt = gameObject().GetComponent<UIElement>();
    Image* img = gameObject().GetComponent<Image>();
    if (!rt || !img) {
        Log::Error("EndScreenRestart on '" + gameObject().name + "': needs a UI element and an image");
        co_return;
    }
    const glm::vec2 size = SizeKeepingAspect(*rt, engine().screenSize().x / 2);
    rt->SetSize(size);
    // The path is measured in image heights: at 200 high it rises from -600 to -400.
    _targetPos = {0.f, -2.f * size.y};
    rt->SetAnchoredPosition({0.f, -3.f * size.y});
    _basePos = rt->anchoredPosition();
    img->color.a = 0.f;
    // Stored once size and positions are ready, since FixedUpdate starts moving the image as soon
    // as both are set.
    _rt = rt;
    _img = img;
}

void EndScreenRestart::FixedUpdate() {
    if (!_rt || !_img) return;
    if (_currentFactor != 1.f) {
        _currentFactor = EaseTowardsOne(_currentFactor, engine().time().fixedDeltaTime(), _speed);
        _rt->SetAnchoredPosition(Lerp(_basePos, _targetPos, _currentFactor));
        _img->color.a = _currentFactor;
        return;
    }
    if (!engine().input().pointerHeld()) return;
    // Without the element the guard at the top ends every later step, so a held touch starts one
    // load.
    _rt.Reset();
    if (GameStatic::instance)
        GameStatic::instance->SetLevel(0);
    else
        engine().prefs().SetInt("level", 0);
    StartSequence(Common::LoadSceneCoroutine(GameStatic::kGamePlayScene));
}

}  // namespace mf
