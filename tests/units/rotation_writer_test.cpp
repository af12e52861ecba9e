// The facing write that skips itself when it would change nothing: two twin soldiers go through the same
// changes, one turned through the writer and one by a plain write, and must stay the same to the bit,
// down to the count of their world changes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/engine.hpp"
#include "units/rotation_writer.hpp"

namespace mf {
namespace {

struct Twin {
    Transform* army = nullptr;
    Transform* other = nullptr;
    Transform* soldier = nullptr;
};

Twin MakeTwin(Engine& engine) {
    Twin t;
    t.army = &engine.CreateObject("army").transform();
    t.other = &engine.CreateObject("other").transform();
    t.soldier = &engine.CreateObject("soldier", t.army).transform();
    t.army->SetLocalRotation(Euler(0.f, 20.f, 3.f));
    t.other->SetLocalRotation(Euler(0.f, 20.f, 3.f));
    return t;
}

bool Same(glm::quat a, glm::quat b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(RotationWriter, LeavesTheTransformAsAPlainWriteWouldAfterEveryChange) {
    Engine engine;
    Twin kept = MakeTwin(engine), plain = MakeTwin(engine);
    RotationWriter writer;
    glm::quat asked = Euler(0.f, 75.f, 0.f);
    const std::function<void(Twin&)> changes[] = {
        [](Twin&) {},  // asked again as it is
        [](Twin&) {},
        [](Twin& t) { t.army->SetLocalRotation(Euler(0.f, -40.f, 1.f)); },
        [](Twin& t) { t.soldier->SetLocalRotation(Euler(5.f, 0.f, 0.f)); },
        [](Twin& t) {
            t.soldier->SetLocalEulerAngles({0.f, 12.f, 0.f});
        },  // waits until read
        [](Twin& t) { t.soldier->Rotate(glm::vec3(0.f, 1.f, 0.f), 30.f); },
        [](Twin& t) {
            t.army->SetLocalPosition({1.f, 0.f, 4.f});
        },                                                     // a move alone keeps the turn
        [](Twin& t) { t.soldier->SetParent(t.other, true); },  // turned alike, but another one
        [](Twin& t) { t.soldier->SetParent(nullptr, true); },
        [&](Twin&) { asked = Euler(0.f, -110.f, 0.f); },
        [](Twin& t) { t.soldier->SetParent(t.army, false); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i](kept);
        changes[i](plain);
        writer.Set(*kept.soldier, asked);
        plain.soldier->SetRotation(asked);
        EXPECT_TRUE(Same(kept.soldier->localRotation(), plain.soldier->localRotation())) << "change " << i;
        EXPECT_TRUE(Same(kept.soldier->rotation(), plain.soldier->rotation())) << "change " << i;
        EXPECT_EQ(kept.soldier->worldVersion(), plain.soldier->worldVersion()) << "change " << i;
    }
}

}  // namespace
}  // namespace mf
