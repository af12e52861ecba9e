#include "platform/trail.hpp"

#include "platform/engine.hpp"

namespace mf {

void TrailRenderer::Simulate(double now) {
    if (engine().simulating()) {
        SimulateUnseen(now);
        return;
    }
    while (!_points.empty() && now - _points.front().born > static_cast<double>(time))
        _points.pop_front();
    if (emitting) {
        const glm::vec3 p = transform().position();
        if (_points.empty() || glm::distance(_points.back().position, p) >= minVertexDistance)
            _points.push_back({p, now});
        else
            _points.back().born = now;  // the head stays fresh while standing still
    } else if (autodestruct && _points.empty()) {
        engine().Destroy(gameObject());
    }
}

void TrailRenderer::SimulateUnseen(double now) {
    // The points die from the oldest, and the head is the youngest, born or refreshed last: the trail is
    // empty exactly once the head would be dropped.
    if (_unseenHead && now - _headBorn > static_cast<double>(time)) _unseenHead = false;
    if (emitting) {
        _unseenHead = true;
        _headBorn = now;
    } else if (autodestruct && !_unseenHead) {
        engine().Destroy(gameObject());
    }
}

}  // namespace mf
