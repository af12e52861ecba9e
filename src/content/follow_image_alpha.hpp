#pragma once
// A picture drawn from several UI pieces fades as one: the labels and images under an image take its
// alpha every frame, times their own.

#include <vector>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace mf {

class FollowImageAlpha : public Behaviour {
public:
    void Start() override {
        _source = gameObject().GetComponent<Image>();
        for (TextLabel* label : gameObject().GetComponentsInChildren<TextLabel>(true))
            _labels.push_back({label, label->color.a, label->outlineColor.a});
        for (Image* image : gameObject().GetComponentsInChildren<Image>(true))
            if (image != _source.get()) _images.push_back({image, image->color.a});
    }
    void Update() override {
        if (!_source) return;
        const float a = _source->color.a;
        for (const auto& l : _labels)
            if (l.label) {
                l.label->color.a = l.alpha * a;
                l.label->outlineColor.a = l.outlineAlpha * a;
            }
        for (const auto& i : _images)
            if (i.image) i.image->color.a = i.alpha * a;
    }

private:
    struct FollowingLabel {
        Ref<TextLabel> label;
        float alpha, outlineAlpha;
    };
    struct FollowingImage {
        Ref<Image> image;
        float alpha;
    };
    Ref<Image> _source;
    std::vector<FollowingLabel> _labels;
    std::vector<FollowingImage> _images;
};

}  // namespace mf
