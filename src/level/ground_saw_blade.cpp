#include "level/ground_saw_blade.hpp"

#include "level/level_file.hpp"
#include "level/sawblade.hpp"
#include "platform/data_error.hpp"

namespace mf {

void GroundSawBlade::CustomInit(const nlohmann::json& param) {
    // Refuses a trap of no size, a negative speed (it would move away from its target for ever) and
    // paths and sizes beyond what the track can hold.
    const SawbladeRecord record = ReadSawbladeRecord(param);

    // The template is checked first too, so a faulty trap is left as it was placed.
    Transform& t = transform();
    if (t.childCount() < 3)
        throw DataError("", "", "the trap needs a blade and two further parts as children");
    Sawblade* blade = t.GetChild(0).gameObject().GetComponent<Sawblade>();
    if (!blade) throw DataError("", "", "the trap's first child has no blade");
    if (!_sawbladeHole) throw DataError("", "", "the trap has no slot template");

    const float s = record.scale;
    t.SetLocalScale(t.localScale() * s);
    _posX1 = record.pos1 + t.localScale().x * 0.5f;
    _posX2 = record.pos2 - t.localScale().x * 0.5f;
    _speed = record.speed * 0.5f;

    blade->StartRotate(record.rotateSpeed);
    for (int i = 1; i <= 2; ++i) {
        Transform& part = t.GetChild(i);
        part.SetLocalScale(part.localScale() * s);
    }

    float startX;
    if (record.startPos == 2) {
        _switch = false;
        _currentTarget = _posX1;
        startX = _posX2;
    } else {
        _switch = true;
        _currentTarget = _posX2;
        startX = _posX1;
    }
    // The chunk column decides only the trap's z; the path is fixed across the track.
    const glm::vec3 p = t.position();
    t.SetPosition({startX, p.y, p.z});

    GameObject& hole = engine().Instantiate(_sawbladeHole, t.parent());
    hole.transform().SetPosition({_posX1 + (_posX2 - _posX1) * 0.5f, p.y, p.z});
    const glm::vec3 hs = hole.transform().localScale();
    hole.transform().SetLocalScale({_posX2 - _posX1 + t.localScale().x, hs.y, hs.z});
    _hole = hole;
}

void GroundSawBlade::FixedUpdate() {
    Transform& t = transform();
    glm::vec3 p = t.position();
    if (p.x != _currentTarget) {
        p = MoveTowards(p, {_currentTarget, p.y, p.z}, _speed * engine().time().deltaTime());
        t.SetPosition(p);
    }
    if (p.x == _currentTarget) {
        // Reverses in the step it arrives, so it shuttles without pause.
        _currentTarget = _switch ? _posX1 : _posX2;
        _switch = !_switch;
    }
}

}  // namespace mf
