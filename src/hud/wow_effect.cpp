#include "hud/wow_effect.hpp"

#include "flow/black_screen_overlay.hpp"
#include "platform/log.hpp"
#include "state/game_static.hpp"

namespace mf {

namespace {
// A pick that draws on the presentation stream, so a praise word never shifts the game's own dice.
template <typename T>
const T* PresentationPick(Engine& engine, const std::vector<T>& list) {
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(engine.presentationRandom().Range(0, static_cast<int>(list.size())))];
}
}  // namespace

void WowEffect::Start() {
    // The rise is measured in the parent's space, whatever the word's own scale.
    _basePos = transform().localPosition();
    _tmp = gameObject().GetComponent<TextMesh>();
    if (!_tmp) {
        Log::Error("WowEffect on '" + gameObject().name + "': no text label");
    } else if (_colorArray.empty() || _wordArray.empty()) {
        Log::Error("WowEffect on '" + gameObject().name + "': no words or no colours to pick from");
        _tmp->color.a = 0.f;
    } else {
        const Color picked = *PresentationPick(engine(), _colorArray);
        _tmp->color = Color(picked.r, picked.g, picked.b, 0.f);
        _tmp->text = *PresentationPick(engine(), _wordArray);
    }

    GameStatic* state = GameStatic::instance.get();
    // One punch for every praise word of the run, sized by the first.
    glm::vec3 amount = transform().localScale() * 0.5f;
    if (state) {
        if (!state->wowBounceAmount) state->wowBounceAmount = amount;
        amount = *state->wowBounceAmount;
    }
    engine().tweens().PunchScale(transform(), amount, 1.f);

    if (state && state->needBlackscreen) {
        state->needBlackscreen = false;
        if (BlackScreenOverlay::instance) {
            BlackScreenOverlay::instance->SetOpacity(1.f);
            BlackScreenOverlay::instance->Hide();
        }
    }
}

void WowEffect::FixedUpdate() {
    const float factor = engine().time().fixedDeltaTime() * kSpeed;
    if (_step == 0) {
        if (_targetRatio - _currentRatio > 0.02f) {
            _currentRatio = Lerp(_currentRatio, _targetRatio, factor);
            transform().SetLocalPosition(_basePos + glm::vec3(0.f, _currentRatio * kRise, 0.f));
            if (_tmp) _tmp->color.a = _currentRatio;
        } else {
            _targetRatio = 0.f;
            _step = 1;
        }
        return;
    }
    _currentRatio = Lerp(_currentRatio, 0.f, factor);
    if (_tmp) _tmp->color.a = _currentRatio;
    if (_currentRatio < 0.01f) engine().Destroy(gameObject());
}

}  // namespace mf
