/*
 * Supplies the shared list of praise words and builds the floating label that shows one. The label
 * is created invisible, and its WowEffect holds the words and colours to draw from.
 */
#include "content/praise_word.hpp"

#include "hud/wow_effect.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "state/common.hpp"

namespace mf {

const std::vector<std::string>& PraiseWords() {
    static const std::vector<std::string> words = {"Wow!",  "Great!", "Nice!",    "Super!",
                                                   "Cool!", "Boom!",  "Awesome!", "Amazing!"};
    return words;
}

GameObject& BuildPraiseWord(Engine& engine, const char* name, Transform* parent,
                            std::vector<std::string> words) {
    GameObject& wow = engine.CreateObject(name, parent);
    auto& label = wow.AddComponent<TextMesh>();
    // Alpha 0 and no text: a newly built word shows nothing until both are set.
    label.color = Color(1.f, 1.f, 1.f, 0.f);
    label.characterSize = 1.6f;
    // A dark rim keeps the bright word readable over sand, stone and sky alike.
    label.outlineColor = Common::ColorFromHex("2b2d42");
    auto& effect = wow.AddComponent<WowEffect>();
    // The list came in by value, so moving it leaves the shared PraiseWords() intact.
    effect._wordArray = std::move(words);
    for (const char* hex : {"ffd166", "ffffff", "7df9ea", "ff9f1c", "c3f584", "ffb3d1"})
        effect._colorArray.push_back(Common::ColorFromHex(hex));
    return wow;
}

}  // namespace mf
