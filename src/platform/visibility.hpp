#pragma once
// Renderer visibility: whether a mesh or a sprite lies inside the view volume of an enabled camera.
// Worked out from the scene alone (no drawing, no occlusion), so the headless backend answers exactly as
// the window would. Every primitive fits the unit box round its object's origin, so that box carried
// into the world by the object's transform is the renderer's bounds.
//
// A backend provides nothing here: the engine reports changes to the behaviours that ask for them.

#include <vector>

#include <glm/glm.hpp>

#include "platform/object.hpp"

namespace mf {

class Camera;

// The box (−0.5 … 0.5 on each axis) carried by `localToWorld` touches the camera's view volume.
bool CameraSees(const Camera& camera, const glm::mat4& localToWorld);
// A sphere touches the camera's view volume (between its near and far planes).
bool InViewVolume(const Camera& camera, glm::vec3 center, float radius);
// A sphere touches the view volume of some enabled camera on an active object.
bool VisibleToAnyCamera(const Engine& engine, glm::vec3 center, float radius);

// An enabled mesh or sprite renderer on an active object, seen by some enabled camera of its engine.
// Any other component is never visible.
bool IsVisibleToAnyCamera(const Component& renderer);

// A behaviour that wants to hear when the renderers of its own object come into some camera's view or
// leave every camera's view. The first report, at the end of the frame the behaviour came in, says
// which of the two holds.
class VisibilityHandler {
public:
    virtual ~VisibilityHandler() = default;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
};

// The engine's list of handlers and what each was last told.
class VisibilityEvents {
public:
    void Watch(Behaviour& behaviour, VisibilityHandler& handler);
    // Once a frame, after every update: tells each active handler whose object changed between seen and
    // unseen. Handlers of dead behaviours are dropped.
    void Dispatch(Engine& engine);

private:
    enum class Seen { Unknown, Yes, No };
    struct Watcher {
        Behaviour* behaviour;
        VisibilityHandler* handler;
        Ref<Behaviour> life;  // false once the behaviour is destroyed
        Seen seen;
    };
    bool ObjectSeen(const GameObject& object) const;

    std::vector<Watcher> _watchers;
    std::vector<glm::mat4> _viewProjections;  // of the enabled cameras, kept to reuse its storage
};

}  // namespace mf
