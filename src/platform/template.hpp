#pragma once
// Object templates: factories, registered by key, that build a fresh object tree. Awake runs for the
// whole tree once the factory has returned, so a factory may set fields after AddComponent.

#include <functional>
#include <memory>
#include <string>

namespace mf {

class Engine;
class GameObject;

class Template {
public:
    using Build = std::function<GameObject&(Engine&)>;
    Template(std::string name, Build build) : _name(std::move(name)), _build(std::move(build)) {}
    const std::string& name() const { return _name; }
    GameObject& Make(Engine& engine) const { return _build(engine); }

private:
    std::string _name;
    Build _build;
};

using TemplatePtr = std::shared_ptr<const Template>;

inline TemplatePtr MakeTemplate(std::string name, Template::Build build) {
    return std::make_shared<const Template>(std::move(name), std::move(build));
}

}  // namespace mf
