/*
 * The first instance to wake claims the shared pointer; later ones are switched off, then
 * destroyed.
 */
#include "flow/anti_kill.hpp"

namespace mf {

void AntiKill::Awake() {
    if (_instance && _instance.get() != this) {
        gameObject().SetActive(false);
        engine().Destroy(gameObject());
        return;
    }
    _instance = this;
    engine().DontDestroyOnLoad(gameObject());
}

}  // namespace mf
