#pragma once
// Trail effect: a ribbon of the points an object passed through in the last `time` seconds, fading from
// the start colour at the head to the end colour at the tail. Simulated by the engine every frame.

#include <deque>

#include <glm/glm.hpp>

#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/recycler.hpp"

namespace mf {

class TrailRenderer : public Component {
public:
    TrailRenderer() : Component(ComponentKind::Trail, registry::kPresentation) {}
    float time = 0.3f;  // seconds a point lives
    float startWidth = 0.05f;
    float endWidth = 0.f;
    Color startColor{1.f};
    Color endColor{1.f, 1.f, 1.f, 0.f};
    float minVertexDistance = 0.01f;
    bool emitting = true;
    bool autodestruct = false;  // destroy the object once it stopped emitting and the trail faded

    struct Point {
        glm::vec3 position;
        double born;
    };
    // On the recycler's lists: an arrow's trail comes and goes with the arrow.
    using PointList = std::deque<Point, recycler::Allocator<Point>>;
    // Empty in a simulation, which keeps only when the trail runs out.
    const PointList& points() const { return _points; }
    void Clear() {
        _points.clear();
        _unseenHead = false;
    }
    void Simulate(double now);

private:
    void SimulateUnseen(double now);
    PointList _points;
    // A simulation's trail: whether it still has a point, and when its head (the youngest) was born.
    bool _unseenHead = false;
    double _headBorn = 0.0;
};

}  // namespace mf
