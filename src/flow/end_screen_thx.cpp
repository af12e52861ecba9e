/*
 * Start sizes the image and places it above its resting point, and FixedUpdate eases position and
 * alpha together from one shared factor.
 */
#include "flow/end_screen_thx.hpp"

#include <cmath>

#include "flow/ease.hpp"
#include "platform/log.hpp"

namespace mf {

void EndScreenThx::Start() {
    _rt = gameObject().GetComponent<UIElement>();
    _img = gameObject().GetComponent<Image>();
    if (!_rt || !_img) {
        Log::Error("EndScreenThx on '" + gameObject().name + "': needs a UI element and an image");
        return;
    }
    const glm::vec2 size = SizeKeepingAspect(*_rt, engine().screenSize().x / 2);
    _rt->SetSize(size);
    // Half the height in whole pixels: a height of 201 gives an offset of 100.
    _rt->SetAnchoredPosition({0.f, static_cast<float>(static_cast<int>(size.y) / 2)});
    _basePos = _rt->anchoredPosition();
    _img->color.a = 0.f;
}

void EndScreenThx::FixedUpdate() {
    // EaseTowardsOne snaps to exactly 1, so this comparison reliably ends the motion.
    if (!_rt || !_img || _currentFactor == 1.f) return;
    _currentFactor = EaseTowardsOne(_currentFactor, engine().time().fixedDeltaTime(), _speed);
    _rt->SetAnchoredPosition(Lerp(_basePos, glm::vec2(0.f), _currentFactor));
    _img->color.a = _currentFactor;
}

}  // namespace mf
