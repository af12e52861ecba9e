#pragma once
// The praise word's object: a floating label with its words and colours.

#include <string>
#include <vector>

namespace mf {

class Engine;
class GameObject;
class Transform;

// The words a fallen enemy may earn.
const std::vector<std::string>& PraiseWords();
GameObject& BuildPraiseWord(Engine& engine, const char* name, Transform* parent,
                            std::vector<std::string> words = PraiseWords());

}  // namespace mf
