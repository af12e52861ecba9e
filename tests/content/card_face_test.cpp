// What a card shows beyond its icon follows the card through play: the level tag stays pinned over its
// top-left corner at its share of the card when the screen changes, and the frame shows each merge.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "content/card_face.hpp"
#include "grid/grid_fixture.hpp"

namespace mf::testing {
namespace {

class CardFaces : public GridScene {
protected:
    // The tag's corner reaches past the card's by the overhang, and its side is the card's share
    // within the tag's own limits.
    static void ExpectTagPinned(const ItemSlot& card, const char* when) {
        const CardFace& face = *card.gameObject().GetComponent<CardFace>();
        const UIElement& tag = *face._tag;
        const UIElement::Rect c = card.rect()->CanvasRect();
        const UIElement::Rect t = tag.CanvasRect();
        const float cardScale = card.transform().lossyScale().x;
        const float side = std::clamp((c.max.x - c.min.x) * face.tagShare, 0.6f * tag.size().x * cardScale,
                                      1.2f * tag.size().x * cardScale);
        EXPECT_NEAR(t.max.x - t.min.x, side, 1e-2f) << when;
        EXPECT_NEAR(t.min.x, c.min.x - face.tagOverhang * cardScale, 1e-2f) << when;
        EXPECT_NEAR(t.max.y, c.max.y + face.tagOverhang * cardScale, 1e-2f) << when;
    }
    static const Image& Frame(const ItemSlot& card) {
        return *card.gameObject().GetComponent<CardFace>()->_frame;
    }
};

TEST_F(CardFaces, TheTagFollowsTheCardThroughAResizeAndTheFrameShowsTheMerge) {
    BuildGrid(nlohmann::json::array({nlohmann::json::array({Card("warrior", 1), Card("warrior", 1), 0})}));
    ItemSlot* first = CardAt(0);
    ASSERT_NE(first, nullptr);
    ExpectTagPinned(*first, "as built");
    EXPECT_EQ(Frame(*first).sprite, "");
    EXPECT_EQ(Frame(*first).color.a, 0.f) << "a first-level card has no frame";

    const float before = first->rect()->size().x;
    engine.SetScreenSize({900, 500});
    Frames(30);
    ASSERT_NE(first->rect()->size().x, before) << "the resize gives the cards another size";
    ExpectTagPinned(*first, "after the resize");

    DragSlot(0, 1);
    Settle();
    const ItemSlot* merged = CardAt(1);
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->shownLevel(), 2);
    EXPECT_EQ(Frame(*merged).sprite, CardFace::FrameSpriteFor(2));
    EXPECT_EQ(Frame(*merged).color.a, 1.f);
    ExpectTagPinned(*merged, "after the merge");
}

// A face that stands as it left it skips the frame's writes; whatever else moves the tag or touches the
// frame is put right on the next frame all the same.
TEST_F(CardFaces, WhatElseChangesOnASettledFaceIsPutRightOnTheNextFrame) {
    BuildGrid(nlohmann::json::array({nlohmann::json::array({Card("warrior", 3), 0, 0})}));
    ItemSlot* card = CardAt(0);
    ASSERT_NE(card, nullptr);
    CardFace& face = *card->gameObject().GetComponent<CardFace>();
    Image& frame = *face._frame;
    UIElement& tag = *face._tag;
    const struct {
        const char* name;
        std::function<void()> disturb;
    } cases[] = {
        {"tag moved",
         [&] {
             tag.SetAnchoredPosition({0.f, 0.f});
         }},
        {"tag scaled", [&] { tag.transform().SetLocalScale(glm::vec3(2.f)); }},
        {"frame faded", [&] { frame.color.a = 0.3f; }},
        {"frame repainted", [&] { frame.sprite = "card_tier2"; }},
        {"frame resized",
         [&] {
             frame.gameObject().GetComponent<UIElement>()->SetSize({1.f, 1.f});
         }},
    };
    for (const auto& c : cases) {
        Frames(3);
        c.disturb();
        Frames(1);
        ExpectTagPinned(*card, c.name);
        EXPECT_EQ(frame.sprite, CardFace::FrameSpriteFor(3)) << c.name;
        EXPECT_EQ(frame.color.a, 1.f) << c.name;
        EXPECT_EQ(frame.gameObject().GetComponent<UIElement>()->size(), card->rect()->size()) << c.name;
    }
}

}  // namespace
}  // namespace mf::testing
