#pragma once
// The full-screen black image that covers every scene change. Its opacity eases towards a target in
// real time; a requested scene change happens only once the screen is fully black.

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/ui.hpp"

namespace mf {

class BlackScreenOverlay : public Behaviour {
public:
    static inline Instance<BlackScreenOverlay> instance;

    void Awake() override;
    void Update() override;

    void SetOpacity(float opacity);
    void SetTargetOpacity(float opacity) { _targetOpacity = opacity; }
    void Show(float opacity) { _targetOpacity = opacity; }
    void Show() { _targetOpacity = _showOpacity; }
    void Hide() { _targetOpacity = 0.f; }
    float GetOpacity() const;
    // Ignored while a change is already on its way.
    void UpdateScene();

    float targetOpacity() const { return _targetOpacity; }
    bool isUpdatingScene() const { return _isUpdatingScene; }

private:
    Ref<Image> _img;
    float _targetOpacity = 0.f;
    float _showOpacity = 0.8f;
    bool _isUpdatingScene = false;
};

}  // namespace mf
