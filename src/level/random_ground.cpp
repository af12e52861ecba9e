#include "level/random_ground.hpp"

#include "platform/render.hpp"
#include "state/common.hpp"

namespace mf {

const std::array<Color, 3> RandomGround::_colorLst = {
    Common::ColorFromHex("a49db3"),
    Common::ColorFromHex("afa8bd"),
    Common::ColorFromHex("9c93ad"),
};

void RandomGround::Start() {
    const glm::vec2 cell = _groundSize / _groundNumber;
    const glm::vec2 origin = _groundSize * 0.5f - cell * 0.5f;
    const int lastRow = static_cast<int>(_groundNumber.y) - 1;
    // A simulation lays no tile (they are looks with no collider) but draws each one's colour, as a
    // tile's renderer would take it.
    const bool looks = !engine().simulating();
    for (int j = 0; static_cast<float>(j) < _groundNumber.y; ++j) {
        for (int k = 0; static_cast<float>(k) < _groundNumber.x; ++k) {
            if (!looks) {
                Common::RandomChoice(_colorLst);
                continue;
            }
            GameObject& tile = engine().Instantiate(_groundTemplate, &transform());
            if (auto* renderer = tile.GetComponentInChildren<MeshRenderer>(true))
                renderer->color = Common::RandomChoice(_colorLst);

            Transform& t = tile.transform();
            const float x = static_cast<float>(k) * cell.x - origin.x;
            const float z = static_cast<float>(j) * cell.y - origin.y;
            const bool edgeRow = j == 0 || j == lastRow;
            const bool middleColumn = k + 1 >= 6 && k + 1 <= 10;
            if (_isCastle && edgeRow && !middleColumn) {
                // The half tile sits on the inner half of its cell.
                const float d = j == 0 ? 1.f : -1.f;
                t.SetLocalScale({cell.x, t.localScale().y, cell.y * 0.5f});
                t.SetLocalPosition({x, 0.f, z + d * cell.y * 0.25f});
            } else {
                t.SetLocalScale({cell.x, t.localScale().y, cell.y});
                t.SetLocalPosition({x, 0.f, z});
            }
        }
    }
}

}  // namespace mf
