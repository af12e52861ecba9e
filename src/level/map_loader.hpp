#pragma once
// Builds the world of one level in a single call: ground tiles, a random landscape with its decor and
// walls, every object of the track chunks, the boss ground and the boss chunk; tells the army mover its
// goal and finally has the merge grid built.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/level_file.hpp"
#include "platform/engine.hpp"
#include "platform/instance.hpp"

namespace mf {

class MapLoader : public Behaviour {
public:
    static inline Instance<MapLoader> instance;

    // The three walls of the landscape; the fight manager removes them for the castle sequence.
    std::vector<Ref<GameObject>> wallList;

    // Designer-set templates.
    TemplatePtr _groundTemplate;
    TemplatePtr _bossGroundTemplate;
    TemplatePtr _wallTemplate;
    std::vector<TemplatePtr> _landscapeLst;

    void Awake() override { instance = this; }

    // Once per loader. A fault stops it where it happens with a DataError naming the file and key;
    // what was placed before stays.
    void LoadMap(const std::string& mapPath);
    // Places one entity record at pos (x and z; the height is the template's).
    GameObject& LoadTemplate(const nlohmann::json& entity, glm::vec3 pos);
    void LoadLandscape(float oldZOffset);

    // What was built, for tools and tests (read back from the scene objects).
    struct Placed {
        std::string type;
        nlohmann::json record;  // as placed (boss-chunk records carry "isBoss": true)
        Ref<GameObject> object;
    };
    const std::vector<Ref<GameObject>>& groundTiles() const { return _groundTiles; }
    const Ref<GameObject>& bossGround() const { return _bossGround; }
    const Ref<GameObject>& landscape() const { return _landscape; }
    const std::vector<Placed>& placed() const { return _placed; }
    const std::string& levelName() const { return _levelName; }
    float zOffset() const { return _zOffset; }

    static constexpr float _groundHeight = 1.f;
    static constexpr float _groundWidth = 1.f;

private:
    void PlaceChunk(const ChunkFile& chunk, const std::string& resource, bool boss, float startZ,
                    int groundTiles);

    float _zOffset = 0.f;
    std::vector<ChunkFile> _chunkLst;
    std::vector<Ref<GameObject>> _groundTiles;
    Ref<GameObject> _bossGround;
    Ref<GameObject> _landscape;
    std::vector<Placed> _placed;
    std::string _levelName;
};

}  // namespace mf
