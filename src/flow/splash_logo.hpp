#pragma once
// The splash screen's logo: slides down to the centre while fading in, stays 1.5 s, then fades out
// once the analytics set-up has reported in (or 5 s later at the latest); when the loading indicator
// is gone too it hands over to the game scene.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "platform/ui.hpp"

namespace mf {

class SplashLogo : public Behaviour {
public:
    static inline Instance<SplashLogo> instance;

    // Set by the analytics set-up when it reports in, or by the fallback of VanishLogo.
    bool canSwitchScene = false;
    // Set by the loading indicator once it has faded out.
    bool loadingHided = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // 0 coming in, 1 shown, 3 going out, 4 waiting for the loading indicator, 5 done.
    int step() const { return _step; }
    bool logoHided() const { return _logoHided; }

    static constexpr float kShownSeconds = 1.5f;
    static constexpr float kFallbackSeconds = 5.f;

private:
    Sequence VanishLogo();

    Ref<UIElement> _rt;
    Ref<Image> _img;
    float _currentFactor = 0.f;
    glm::vec2 _basePos{0.f};
    int _step = 0;
    float _speed = 7.f;
    bool _canHideLogo = false;
    bool _logoHided = false;
};

}  // namespace mf
