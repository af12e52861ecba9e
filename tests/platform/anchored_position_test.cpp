// Setting one coordinate of an element's anchored position must leave the very bits a read of the
// anchored position and a write of it leave, the kept coordinate's round trip through the anchor included.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace mf {
namespace {

// Compares two ways of changing one anchored coordinate on identical elements: the
// single-coordinate setter, and reading the position and writing both back. Each case makes a new
// pair of elements with equal parents, changes one by each way and compares the bits of their
// local positions. A final test covers a parent that has no UI element and so no rectangle to
// anchor to.
struct Parent {
    glm::vec2 size, pivot;
};

struct Twins {
    UIElement* bySetter;
    UIElement* byReadAndWrite;
};

Twins MakeTwins(Engine& engine, const Parent& p, glm::vec2 anchor, glm::vec3 local) {
    UIElement* made[2];
    // The loop variable is a reference to the array's pointer, so assigning to it fills the array.
    for (UIElement*& element : made) {
        GameObject& parent = engine.CreateObject("parent");
        UIElement& parentRect = parent.AddComponent<UIElement>();
        parentRect.SetSize(p.size);
        parentRect.pivot = p.pivot;
        GameObject& child = engine.CreateObject("child", &parent.transform());
        element = &child.AddComponent<UIElement>();
        element->anchor = anchor;
        child.transform().SetLocalPosition(local);
    }
    return {made[0], made[1]};
}

bool SameLocal(const UIElement& a, const UIElement& b) {
    const glm::vec3 pa = a.transform().localPosition(), pb = b.transform().localPosition();
    // Compares bytes because == would accept 0 and -0 as equal, and one of the cases is made of
    // negative zeros.
    return std::memcmp(&pa, &pb, sizeof pa) == 0;
}

TEST(AnchoredPosition, OneCoordinateSetsAsAReadAndAWriteOfBoth) {
    struct Case {
        Parent parent;
        glm::vec2 anchor;
        glm::vec3 local;
        float value;
    };
    // A value of 1e-8 is far below the spacing of floats near 333.3, about 3e-5, so adding and
    // removing an offset of that size loses it. A setter that left the other coordinate alone
    // would then differ from the full write.
    const Case cases[] = {
        {{{100.f, 100.f}, {0.5f, 0.5f}}, {0.5f, 0.5f}, {3.f, -7.f, 0.f}, 12.f},
        // offsets whose round trip does not give the local value back
        {{{333.3f, 0.7f}, {0.f, 1.f}}, {1.f, 0.f}, {1e-8f, 1e-8f, 2.f}, -0.1f},
        {{{1.f, 1e7f}, {0.3f, 0.9f}}, {0.7f, 0.1f}, {0.1f, 0.3f, 0.f}, 1e-9f},
        {{{0.f, 0.f}, {0.5f, 0.5f}}, {0.f, 1.f}, {-0.f, -0.f, 0.f}, -0.f},
        {{{640.f, 1136.f}, {0.5f, 0.f}}, {0.5f, 1.f}, {-13.37f, 1.f / 3.f, 0.f}, 568.5f},
    };
    Engine engine;
    Engine::Scope scope{engine};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "local " << c.local.x << ", " << c.local.y << " value " << c.value);
        Twins x = MakeTwins(engine, c.parent, c.anchor, c.local);
        x.bySetter->SetAnchoredX(c.value);
        x.byReadAndWrite->SetAnchoredPosition({c.value, x.byReadAndWrite->anchoredPosition().y});
        EXPECT_TRUE(SameLocal(*x.bySetter, *x.byReadAndWrite));
        // A new pair for y, since the first pair has already been changed.
        Twins y = MakeTwins(engine, c.parent, c.anchor, c.local);
        y.bySetter->SetAnchoredY(c.value);
        y.byReadAndWrite->SetAnchoredPosition({y.byReadAndWrite->anchoredPosition().x, c.value});
        EXPECT_TRUE(SameLocal(*y.bySetter, *y.byReadAndWrite));
    }
}

TEST(AnchoredPosition, OneCoordinateUnderAParentWithoutAnElementIsTheLocalOne) {
    Engine engine;
    Engine::Scope scope{engine};
    GameObject& parent = engine.CreateObject("bare parent");
    GameObject& child = engine.CreateObject("child", &parent.transform());
    UIElement& element = child.AddComponent<UIElement>();
    child.transform().SetLocalPosition({4.f, 5.f, 6.f});
    element.SetAnchoredX(-1.f);
    element.SetAnchoredY(2.f);
    // No offset applies here, so both values land unchanged, and z keeps its 6.
    EXPECT_EQ(child.transform().localPosition(), glm::vec3(-1.f, 2.f, 6.f));
}

}  // namespace
}  // namespace mf
