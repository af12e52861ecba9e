// Component lookups remember, per concrete class, what a dynamic_cast gave: every later lookup must give
// what the cast itself would, for bases, for interfaces beside the component (another offset) and for
// classes it is not.

#include <gtest/gtest.h>

#include "platform/engine.hpp"

namespace mf {
namespace {

class Pressable {
public:
    virtual ~Pressable() = default;
    int presses = 0;
};
class Unit : public Behaviour {};
class Archer : public Unit {};
// The interface first, so the component part sits at another offset from the interface part.
class Button : public Pressable, public Behaviour {};

template <typename T>
void ExpectSameAsDynamicCast(GameObject& o) {
    for (int ask = 0; ask < 3; ++ask)  // the first ask fills the table, the rest read it
        for (const auto& c : o.components())
            EXPECT_EQ(c->As<T>(), dynamic_cast<T*>(c.get()))
                << typeid(*c).name() << " as " << typeid(T).name();
}

TEST(ComponentCast, EveryLookupGivesWhatADynamicCastGives) {
    Engine engine;
    GameObject& o = engine.CreateObject("o");
    o.AddComponent<Archer>();
    o.AddComponent<Button>();
    o.AddComponent<Unit>();
    o.AddComponent<Behaviour>();
    ExpectSameAsDynamicCast<Component>(o);
    ExpectSameAsDynamicCast<Behaviour>(o);
    ExpectSameAsDynamicCast<Unit>(o);
    ExpectSameAsDynamicCast<Archer>(o);
    ExpectSameAsDynamicCast<Button>(o);
    ExpectSameAsDynamicCast<Pressable>(o);
    // A second object of the same classes takes the remembered offsets.
    GameObject& other = engine.CreateObject("other");
    Button& button = other.AddComponent<Button>();
    Archer& archer = other.AddComponent<Archer>();
    EXPECT_EQ(other.GetComponent<Pressable>(), static_cast<Pressable*>(&button));
    EXPECT_EQ(other.GetComponent<Unit>(), static_cast<Unit*>(&archer));
    EXPECT_EQ(other.GetComponents<Behaviour>().size(), 2u);
    other.GetComponent<Pressable>()->presses = 3;
    EXPECT_EQ(button.presses, 3);
}

}  // namespace
}  // namespace mf
