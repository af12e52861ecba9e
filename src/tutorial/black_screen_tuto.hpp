#pragma once
// The full-screen dimming layer behind the merge tutorial's hand. Only its alpha changes; it fades in
// real time so that it keeps its pace during slow motion.

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/ui.hpp"

namespace mf {

class BlackScreenTuto : public Behaviour {
public:
    static inline Instance<BlackScreenTuto> instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Show() { _targetOpacity = _showOpacity; }
    void Show(float opacity) { _targetOpacity = opacity; }
    void Hide() { _targetOpacity = 0.f; }
    void SetOpacity(float opacity);

    float targetOpacity() const { return _targetOpacity; }

private:
    Ref<Image> _img;
    float _targetOpacity = 0.f;
    float _showOpacity = 0.8f;
};

}  // namespace mf
