/*
 * Runs decaying sine shakes on object scales. PunchScale queues an entry with nothing applied yet,
 * and each Update advances the entries and swaps the offset added last time for the new one, so
 * the resting scale is never stored. Kill and KillAll take that last offset back out before they
 * drop entries.
 */
#include "platform/tween.hpp"

#include <algorithm>
#include <cmath>

#include "platform/object.hpp"

namespace mf {

glm::vec3 Tweens::PunchOffset(glm::vec3 amount, float t, int vibrato, float elasticity) {
    if (t <= 0.f || t >= 1.f) return glm::vec3(0.f);
    // A sine that swings `vibrato` half-periods, decaying linearly; elasticity scales the back swings.
    const float phase = t * static_cast<float>(std::max(vibrato, 1)) * 3.14159265f;
    // With vibrato 10 and elasticity 1, t = 0.05 gives s = 1 and 0.95 of the amount; t = 0.15
    // gives s = -1 and -0.85 of it.
    float s = std::sin(phase);
    if (s < 0.f) s *= std::clamp(elasticity, 0.f, 1.f);
    return amount * s * (1.f - t);
}

void Tweens::PunchScale(Transform& target, glm::vec3 amount, float duration, int vibrato, float elasticity) {
    _punches.push_back({Ref<Transform>(target), amount, std::max(duration, 1e-4f), 0.f, vibrato, elasticity,
                        glm::vec3(0.f)});
}

void Tweens::Kill(const Transform& target) {
    for (Punch& p : _punches)
        if (Transform* t = p.target.get(); t == &target) {
            t->SetLocalScale(t->localScale() - p.applied);
            p.target.Reset();
        }
    std::erase_if(_punches, [](const Punch& p) { return !p.target; });
}

void Tweens::KillAll() {
    for (Punch& p : _punches)
        if (Transform* t = p.target.get()) t->SetLocalScale(t->localScale() - p.applied);
    _punches.clear();
}

void Tweens::Update(float dt) {
    const size_t count = _punches.size();
    for (size_t i = 0; i < count; ++i) {
        Punch& p = _punches[i];
        Transform* t = p.target.get();
        if (!t) continue;
        p.elapsed += dt;
        const float progress = std::min(p.elapsed / p.duration, 1.f);
        const glm::vec3 offset = PunchOffset(p.amount, progress, p.vibrato, p.elasticity);
        t->SetLocalScale(t->localScale() - p.applied + offset);
        p.applied = offset;
        // PunchOffset returned zero at progress 1, so the write above has already removed the last
        // offset.
        if (progress >= 1.f) p.target.Reset();
    }
    std::erase_if(_punches, [](const Punch& p) { return !p.target; });
}

}  // namespace mf
