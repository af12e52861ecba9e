#include "platform/visibility.hpp"

#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.hpp"
#include "platform/render.hpp"

namespace mf {

namespace {
bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// Renderers whose bounds are the unit box: the ones a camera can be said to see.
bool HasBounds(const Component& component) {
    return component.kind() == ComponentKind::Mesh || component.kind() == ComponentKind::Sprite;
}

bool Shown(const Component& renderer) {
    return HasBounds(renderer) && renderer.alive() && renderer.isActiveAndEnabled();
}

bool LiveAndEnabled(const Camera& camera) {
    return camera.alive() && camera.isActiveAndEnabled();
}

// The box carried into clip space by `clip` (projection × view × object) touches the view volume.
bool BoxInClipVolume(const glm::mat4& clip) {
    // A broken camera (no field of view, a zero-sized screen) or transform sees nothing.
    if (!Finite(clip)) return false;
    // The box is outside when all eight corners lie beyond one and the same clip plane; the plane tests
    // are linear in homogeneous space, so corners behind the eye need no special case.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.f);
        const glm::vec4 p = clip * corner;
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

// A camera's clip matrix and the six planes of its view volume, worked out once for as long as its pose,
// lens and screen stay the same: many renderers and blots ask every frame, the camera moves once.
struct ViewVolume {
    const Camera* camera = nullptr;
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    float fieldOfView = 0.f, nearClip = 0.f, farClip = 0.f;
    glm::ivec2 screen{0};
    glm::mat4 viewProjection{1.f};
    bool finite = false;
    bool planesValid = false;  // every plane has a direction
    std::array<glm::vec4, 6> planes{};
    std::array<float, 6> lengths{};

    bool Matches(const Camera& c, glm::vec3 p, glm::quat r, glm::ivec2 s) const {
        return camera == &c && position == p && rotation == r && fieldOfView == c.fieldOfView &&
               nearClip == c.nearClip && farClip == c.farClip && screen == s;
    }
};

const ViewVolume& VolumeOf(const Camera& camera) {
    // A few cameras at most; kept per thread so engines on other threads never share one.
    thread_local std::array<ViewVolume, 4> cache;
    thread_local size_t next = 0;
    const glm::vec3 position = camera.transform().position();
    const glm::quat rotation = camera.transform().rotation();
    const glm::ivec2 screen = camera.engine().screenSize();
    for (const ViewVolume& v : cache)
        if (v.Matches(camera, position, rotation, screen)) return v;
    ViewVolume& v = cache[next];
    next = (next + 1) % cache.size();
    v.camera = &camera;
    v.position = position;
    v.rotation = rotation;
    v.fieldOfView = camera.fieldOfView;
    v.nearClip = camera.nearClip;
    v.farClip = camera.farClip;
    v.screen = screen;
    const glm::mat4& m = v.viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    v.finite = Finite(m);
    // The six planes of the volume from the rows of the clip matrix, each facing inwards.
    const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]), y(m[0][1], m[1][1], m[2][1], m[3][1]),
        z(m[0][2], m[1][2], m[2][2], m[3][2]), w(m[0][3], m[1][3], m[2][3], m[3][3]);
    v.planes = {w + x, w - x, w + y, w - y, w + z, w - z};
    v.planesValid = true;
    for (size_t i = 0; i < v.planes.size(); ++i) {
        v.lengths[i] = glm::length(glm::vec3(v.planes[i]));
        if (!(v.lengths[i] > 0.f)) v.planesValid = false;
    }
    return v;
}
}  // namespace

bool CameraSees(const Camera& camera, const glm::mat4& localToWorld) {
    return BoxInClipVolume(VolumeOf(camera).viewProjection * localToWorld);
}

bool InViewVolume(const Camera& camera, glm::vec3 center, float radius) {
    const ViewVolume& v = VolumeOf(camera);
    if (!v.finite || !v.planesValid) return false;
    for (size_t i = 0; i < v.planes.size(); ++i)
        if ((glm::dot(glm::vec3(v.planes[i]), center) + v.planes[i].w) / v.lengths[i] < -radius) return false;
    return true;
}

bool VisibleToAnyCamera(const Engine& engine, glm::vec3 center, float radius) {
    for (const Camera* camera : engine.cameras())
        if (LiveAndEnabled(*camera) && InViewVolume(*camera, center, radius)) return true;
    return false;
}

bool IsVisibleToAnyCamera(const Component& renderer) {
    if (!Shown(renderer)) return false;
    const glm::mat4 world = renderer.transform().localToWorldMatrix();
    for (const Camera* camera : renderer.engine().cameras())
        if (LiveAndEnabled(*camera) && CameraSees(*camera, world)) return true;
    return false;
}

void VisibilityEvents::Watch(Behaviour& behaviour, VisibilityHandler& handler) {
    _watchers.push_back({&behaviour, &handler, Ref<Behaviour>(behaviour), Seen::Unknown});
}

bool VisibilityEvents::ObjectSeen(const GameObject& object) const {
    for (const auto& c : object.components()) {
        if (!Shown(*c)) continue;
        const glm::mat4 world = c->transform().localToWorldMatrix();
        for (const glm::mat4& viewProjection : _viewProjections)
            if (BoxInClipVolume(viewProjection * world)) return true;
    }
    return false;
}

void VisibilityEvents::Dispatch(Engine& engine) {
    std::erase_if(_watchers, [](const Watcher& w) { return !w.life; });
    if (_watchers.empty()) return;
    // The cameras stand still while the reports go out: their matrices are worked out once.
    _viewProjections.clear();
    for (const Camera* camera : engine.cameras())
        if (LiveAndEnabled(*camera)) _viewProjections.push_back(VolumeOf(*camera).viewProjection);
    // A handler may create objects and so more watchers: walk by index over the ones there now.
    const size_t count = _watchers.size();
    for (size_t i = 0; i < count; ++i) {
        Watcher& w = _watchers[i];
        if (!w.life || !w.behaviour->isActiveAndEnabled()) continue;
        const Seen now = ObjectSeen(w.behaviour->gameObject()) ? Seen::Yes : Seen::No;
        if (now == w.seen) continue;
        w.seen = now;
        Behaviour* b = w.behaviour;
        VisibilityHandler* h = w.handler;
        if (now == Seen::Yes)
            engine.Guard(b, "OnBecameVisible", [h] { h->OnBecameVisible(); });
        else
            engine.Guard(b, "OnBecameInvisible", [h] { h->OnBecameInvisible(); });
    }
}

}  // namespace mf
