#pragma once
// The dimming layer behind the presented chest: a full-screen image whose alpha eases towards a target
// in real time, so slow motion does not slow it.

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/ui.hpp"

namespace mf {

class BlackScreenChest : public Behaviour {
public:
    static inline Instance<BlackScreenChest> instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetOpacity(float opacity);
    void Show() { _targetOpacity = _showOpacity; }
    void Show(float opacity) { _targetOpacity = opacity; }
    void Hide() { _targetOpacity = 0.f; }

    float targetOpacity() const { return _targetOpacity; }
    float opacity() const;

private:
    Ref<Image> _img;
    float _targetOpacity = 0.f;
    float _showOpacity = 0.8f;
};

}  // namespace mf
