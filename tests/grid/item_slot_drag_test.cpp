// Cards picked up, dragged and dropped by the pointer, frame by frame: move,
// stay, swap and merge, the shared drag flag, a soldier dying under a held
// card, and the card's tag and health window.

#include <gtest/gtest.h>

#include <random>

#include "grid/grid_dump.hpp"
#include "grid/grid_fixture.hpp"
#include "grid/merge_ball.hpp"
#include "state/common.hpp"

namespace mf::testing {
namespace {

// Drives merge-grid cards through a simulated finger and checks that cards, slots, soldiers and
// formation limits stay in step after a drop. A test lays out the bottom row with Rows, builds the
// scene, drags by slot index or canvas position, then lets frames pass before reading state,
// because drops, glides and health windows advance with engine ticks. The cards share one
// globalDrag flag on the formation, raised by a press and lowered by a drop or a death.
// Parameterised suites cover swaps and merges, and the later tests cover random drags, ties
// between slots and exact replay.
nlohmann::json Rows(std::initializer_list<nlohmann::json> cells) {
    // A 5 × 3 grid whose bottom row (slots 0 … 4) holds `cells`; the rows above
    // are empty.
    nlohmann::json bottom = nlohmann::json::array();
    for (const auto& c : cells)
        bottom.push_back(c);
    // A zero cell means an empty slot, so a test names just the cells it needs: two cards give two
    // cards and three zeros.
    while (bottom.size() < 5)
        bottom.push_back(0);
    // The filled row goes last because BuildGrid takes the top row first. That makes the position
    // of a cell in the list equal to its slot index.
    return nlohmann::json::array({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, bottom});
}

// Slot indices run left to right from the bottom row, index = y × 5 + x, so slot 6 is the second
// column of the second row.
class CardDrag : public GridScene {
protected:
    // The width sets the pitch here: 540 / 5 = 108, while the height would allow 0.28 × 1200 / 3 =
    // 112. Slot 0 is then centred at (-216, -496) on the canvas and slot 4 at (216, -496), whole
    // numbers that let some tests compare positions exactly.
    CardDrag() : GridScene({540, 1200}) {}  // pitch 108, card side 97.2

    // The slot must hold a living card, since neither pointer is checked. Take the reference
    // before a drag, because the index may lead to another soldier afterwards.
    Entity& SoldierOf(int slot) { return *CardAt(slot)->entity; }
    ArmyPosition& Formation() { return *ArmyPosition::instance; }
    Transform& GridObject() { return Grid().transform(); }
};

TEST_F(CardDrag, HeldCardFollowsTheFingerAboveEverythingAndStopsTheArmy) {
    BuildGrid(Rows({Card("warrior", 1), Card("archer", 1)}));
    ItemSlot& card = *CardAt(0);
    EXPECT_EQ(card.transform().parent(), &SlotAt(0).transform());
    Press(CentreOf(0));
    EXPECT_TRUE(card.isDrag());
    EXPECT_TRUE(Formation().globalDrag);
    EXPECT_EQ(card.transform().parent(), &GridObject());
    // Being the last child of the grid object draws the card over the slots and the cards in them.
    EXPECT_EQ(card.transform().GetSiblingIndex(), GridObject().childCount() - 1);

    const glm::vec2 spot(40.f, -100.f);
    MoveTo(CentreOf(0), spot);
    // No smoothing while held.
    Frames(2);
    // Exact equality holds because the last of MoveTo's ten steps multiplies by 10 / 10 and the
    // numbers are whole: -216 + 256 = 40 and -496 + 396 = -100.
    EXPECT_EQ(card.rect()->anchoredPosition(), spot);
    // The scale eases, unlike the position, so it gets a full second to come within 0.001 of 1.2.
    Frames(60);
    EXPECT_NEAR(card.transform().localScale().x, 1.2f, 1e-3f);
    // Still its slot's card while held: the slot is not free for a newcomer.
    EXPECT_EQ(SlotAt(0).childSlot.get(), &card);
    Release();
    // A frame of 1/60 s is shorter than a fixed step of 0.02 s and may contain none. Release's own
    // frame and these two add up to 0.05 s, enough for at least two steps.
    Frames(2);
    EXPECT_FALSE(card.isDrag());
    EXPECT_FALSE(Formation().globalDrag);
}

TEST_F(CardDrag, DropOnAnEmptySlotMovesTheCardAndItsSoldierAndRecomputesTheLimits) {
    BuildGrid(Rows({Card("warrior", 1)}));
    ItemSlot& card = *CardAt(0);
    Entity& soldier = SoldierOf(0);
    const float xd = ArmyPosition::_xDistance;
    // Only column 0 is occupied.
    EXPECT_NEAR(Formation().maxPosX(), 0.5f + 2.f * xd - xd / 2.f, 1e-5f);

    DragSlot(0, 4);
    Settle();
    EXPECT_EQ(CardAt(0), nullptr);
    EXPECT_EQ(CardAt(4), &card);
    // The slot's childSlot, the card's parent and the transform hierarchy are separate links, and
    // a move has to update the three together.
    EXPECT_EQ(card.parent.get(), &SlotAt(4));
    EXPECT_EQ(card.transform().parent(), &SlotAt(4).transform());
    EXPECT_TRUE(Approximately(card.rect()->anchoredPosition(), glm::vec2(0.f)));
    EXPECT_NEAR(card.transform().localScale().x, 1.f, 1e-4f);
    EXPECT_EQ(soldier.AllyAnchor(), SlotAt(4).allyAnchor.get());
    // Column 4 lies 2 xd to the right of the middle, so the upper limit is 0.5 - 2 xd - xd / 2,
    // where column 0 gave 0.5 + 2 xd - xd / 2. The lower limit mirrors the formula with the half
    // column added back.
    EXPECT_NEAR(Formation().maxPosX(), 0.5f - 2.f * xd - xd / 2.f, 1e-5f);
    EXPECT_NEAR(Formation().minPosX(), xd / 2.f - 0.5f - 2.f * xd, 1e-5f);
    EXPECT_EQ(Grid().allyNbr, 1);
}

TEST_F(CardDrag, DropOnItsOwnSlotOrFarFromEverySlotGlidesHome) {
    struct Case {
        const char* name;
        glm::vec2 offsetFromHome;
    };
    // 97 px from the centre of slot 1 is still nearer to it than to any other
    // slot, but not inside it.
    const Case cases[] = {{"own slot", {0.f, 0.f}},
                          {"just off centre", {20.f, 30.f}},
                          {"above the grid", {0.f, 600.f}},
                          {"beside the nearest slot", {0.f, -97.3f}}};
    BuildGrid(Rows({0, Card("warrior", 1)}));
    ItemSlot& card = *CardAt(1);
    // The cases share one scene, which works because each must end with the card back in slot 1.
    // In "above the grid" the finger lifts at y = -496 + 600 = 104. Slot 11, centred at y = -280,
    // is then the nearest and is empty, yet at 384 px it is too far away to take the card.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 drop = CentreOf(1) + c.offsetFromHome;
        Drag(CentreOf(1), drop);
        Frames(2);
        EXPECT_EQ(CardAt(1), &card);
        EXPECT_EQ(card.transform().parent(), &SlotAt(1).transform());
        // Only the drops 600 and 97.3 px away are tested for a glide. The other two start 0 and
        // about 36 px from home, too close to demand 10 px of remaining distance after three
        // frames.
        if (glm::length(c.offsetFromHome) > 50.f) {
            // It starts from where it was dropped and glides.
            EXPECT_GT(glm::length(card.rect()->anchoredPosition()), 10.f);
        }
        Settle();
        EXPECT_TRUE(Approximately(card.rect()->anchoredPosition(), glm::vec2(0.f)));
        EXPECT_EQ(CardCount(), 1);
    }
}

struct SwapCase {
    const char* name;
    const char* draggedClass;
    int draggedLevel;
    const char* otherClass;
    int otherLevel;
};

// Inherits the drag fixture and adds a parameter, so each SwapCase runs as a test of its own in a
// fresh scene.
class CardSwap : public CardDrag, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(CardSwap, DropOnAnotherClassOrLevelSwapsTheCardsAndTheirPlaces) {
    const SwapCase& c = GetParam();
    BuildGrid(Rows({Card(c.draggedClass, c.draggedLevel), 0, Card(c.otherClass, c.otherLevel)}));
    ItemSlot& dragged = *CardAt(0);
    ItemSlot& other = *CardAt(2);
    Entity& draggedSoldier = SoldierOf(0);
    Entity& otherSoldier = SoldierOf(2);
    // Taken before the drag as a baseline. Columns 0 and 2 are occupied both before and after a
    // swap, so the limits must come out exactly equal, without a tolerance.
    const float maxBefore = Formation().maxPosX(), minBefore = Formation().minPosX();

    DragSlot(0, 2);
    Settle();
    EXPECT_EQ(CardAt(2), &dragged);
    EXPECT_EQ(CardAt(0), &other);
    EXPECT_EQ(dragged.transform().parent(), &SlotAt(2).transform());
    EXPECT_EQ(other.transform().parent(), &SlotAt(0).transform());
    EXPECT_TRUE(Approximately(other.rect()->anchoredPosition(), glm::vec2(0.f)));
    EXPECT_EQ(draggedSoldier.AllyAnchor(), SlotAt(2).allyAnchor.get());
    EXPECT_EQ(otherSoldier.AllyAnchor(), SlotAt(0).allyAnchor.get());
    // Levels travel with the cards and not with the slots, which tells a real swap from two cards
    // that merely exchanged their contents.
    EXPECT_EQ(dragged.shownLevel(), c.draggedLevel);
    EXPECT_EQ(other.shownLevel(), c.otherLevel);
    EXPECT_EQ(Grid().allyNbr, 2);
    EXPECT_EQ(Formation().maxPosX(), maxBefore);
    EXPECT_EQ(Formation().minPosX(), minBefore);

    // Both soldiers walk to their new places.
    Frames(600);
    const glm::vec3 a = draggedSoldier.transform().position(), b = SlotAt(2).allyAnchor->position();
    EXPECT_NEAR(a.x, b.x, 0.02f);
    EXPECT_NEAR(a.z, b.z, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Cards, CardSwap,
                         ::testing::Values(SwapCase{"HigherLevel", "warrior", 2, "warrior", 3},
                                           SwapCase{"OtherClass", "warrior", 2, "archer", 2},
                                           SwapCase{"ArcherOnWarrior", "archer", 1, "warrior", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MergeCase {
    const char* name;
    const char* warClass;
    int level;
    float draggedRatio, survivorRatio;
    // The colour expected after the merge, so it belongs to level + 1: the level 2 case lists the
    // colour of level 3.
    const char* tagHex;
};

class CardMerge : public CardDrag, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(CardMerge, DropOnAnEqualCardMergesTheTwoSoldiers) {
    const MergeCase& c = GetParam();
    BuildGrid(Rows({Card(c.warClass, c.level), 0, 0, Card(c.warClass, c.level)}));
    ItemSlot& dragged = *CardAt(0);
    ItemSlot& survivor = *CardAt(3);
    // A Ref turns false once its object is destroyed, which a plain reference cannot show. The
    // merged soldier is therefore held by a Ref, while the survivor can be a reference.
    Ref<Entity> merged = SoldierOf(0);
    Entity& kept = SoldierOf(3);
    merged->warClass->SetHealthRatio(c.draggedRatio);
    kept.warClass->SetHealthRatio(c.survivorRatio);
    const float damageBefore = kept.warClass->damage;
    // Tells later whether the dragged card still exists. It is asserted before `dragged` is read
    // again, since that reference dangles once the card is destroyed.
    Ref<GameObject> draggedObject(dragged.gameObject());

    DragSlot(0, 3);
    Frames(2);
    // The survivor rises one level at once; the merged soldier is gone.
    EXPECT_EQ(survivor.shownLevel(), c.level + 1);
    EXPECT_EQ(survivor.levelText()->text, std::to_string(c.level + 1));
    EXPECT_TRUE(Approximately(survivor.levelTag()->color, Common::ColorFromHex(c.tagHex)));
    EXPECT_EQ(kept.stats->mergeLevel, c.level + 1);
    EXPECT_GT(kept.warClass->damage, damageBefore);
    // Health ratios add up and stop at 1: 0.7 + 0.4 gives 1, while 0.3 + 0.4 gives 0.7. In the
    // second case the window's target is 0.3 of the mask height, 0.3 × 97.2 = 29.16.
    EXPECT_NEAR(kept.warClass->GetHealthRatio(), std::min(1.f, c.draggedRatio + c.survivorRatio), 1e-5f);
    EXPECT_NEAR(survivor.targetDecayMask(),
                (1.f - std::min(1.f, c.draggedRatio + c.survivorRatio)) * survivor.mask()->size().y, 1e-3f);
    EXPECT_FALSE(merged);
    EXPECT_EQ(FightManager::instance->allyList.size(), 1u);
    EXPECT_EQ(Grid().allyNbr, 1);
    EXPECT_EQ(CardAt(0), nullptr);
    EXPECT_EQ(CardAt(3), &survivor);

    // The merged card slides under the survivor, shrinking, and is then
    // destroyed.
    ASSERT_TRUE(draggedObject);
    EXPECT_TRUE(dragged.isDying());
    EXPECT_EQ(dragged.transform().parent(), &SlotAt(3).transform());
    // The first sibling is drawn beneath the others, which keeps the shrinking card under the
    // survivor.
    EXPECT_EQ(dragged.transform().GetSiblingIndex(), 0);
    const float startDistance = glm::length(dragged.rect()->anchoredPosition());
    Frames(3);
    EXPECT_LT(dragged.transform().localScale().x, 1.f);
    // Not strictly less, because the card was released on the centre of slot 3 and may start with
    // no distance left to cover.
    EXPECT_LE(glm::length(dragged.rect()->anchoredPosition()), startDistance);
    Frames(60);
    EXPECT_FALSE(draggedObject);
    EXPECT_EQ(CardCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardMerge,
    ::testing::Values(MergeCase{"WarriorsOfLevelTwoHealCapped", "warrior", 2, 0.7f, 0.4f, "b5179e"},
                      MergeCase{"ArchersSumTheirHealth", "archer", 1, 0.3f, 0.4f, "118ab2"},
                      MergeCase{"LevelSevenTurnsBlack", "warrior", 7, 1.f, 1.f, "000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardDrag, MergedSurvivorGrowsAtOnceAndBouncesOneFrameLater) {
    BuildGrid(Rows({Card("warrior", 2), Card("warrior", 2)}));
    ItemSlot& survivor = *CardAt(1);
    Entity& kept = SoldierOf(1);
    // The soldier's scale follows its level: 0.075 × 1.3 = 0.0975 at level 2, and 0.075 × 1.6 =
    // 0.12 once the merge makes it level 3.
    EXPECT_NEAR(kept.transform().localScale().x, 0.075f * 1.3f, 1e-5f);
    Press(CentreOf(0));
    MoveTo(CentreOf(0), CentreOf(1));
    // Counted with the card still held, right before the release, so that the difference
    // afterwards comes from the merge alone.
    const size_t tweensBefore = engine.tweens().activeCount();
    // The input is called directly because Release would also tick a 1/60 s frame and blur which
    // frame handles the drop.
    engine.input().ReleasePointer();
    // One fixed step per frame, so the frame of the drop is known.
    for (int i = 0; i < 5 && survivor.shownLevel() == 2; ++i)
        engine.Tick(0.02f);
    ASSERT_EQ(survivor.shownLevel(), 3);
    // Before any punch.
    EXPECT_NEAR(kept.transform().localScale().x, 0.12f, 1e-5f);
    EXPECT_EQ(engine.tweens().activeCount(), tweensBefore);
    engine.Tick(0.02f);
    // The card's and the soldier's punches started one frame after the merge.
    EXPECT_EQ(engine.tweens().activeCount(), tweensBefore + 2);
    EXPECT_NE(kept.transform().localScale().x, 0.12f);
    Frames(90);
    // And ends where it started.
    EXPECT_NEAR(kept.transform().localScale().x, 0.12f, 1e-4f);
}

TEST_F(CardDrag, APressWhileACardIsHeldIsIgnoredUntilADeathClearsTheSharedFlag) {
    // The third card takes no part in the dragging. It is there to die, and its level 3 keeps it
    // from matching the first warrior.
    BuildGrid(Rows({Card("warrior", 1), Card("archer", 1), Card("warrior", 3)}));
    ItemSlot& a = *CardAt(0);
    ItemSlot& b = *CardAt(1);
    ItemSlot& c = *CardAt(2);
    Press(CentreOf(0));
    MoveTo(CentreOf(0), {0.f, 0.f});
    ASSERT_TRUE(a.isDrag());
    // A second finger on B: the UI sends B its press.
    b.OnPointerDown();
    EXPECT_FALSE(b.isDrag());
    // A held card ignores another press.
    EXPECT_EQ(b.transform().parent(), &SlotAt(1).transform());
    a.OnPointerDown();
    EXPECT_TRUE(a.isDrag());

    // The flag is shared, so the death of a card nobody holds lowers it too. That is what lets B
    // accept the next press while A is still in the hand.
    c.entity->Die();
    EXPECT_TRUE(c.isDying());
    // A is still held.
    EXPECT_FALSE(Formation().globalDrag);
    EXPECT_TRUE(a.isDrag());
    b.OnPointerDown();
    EXPECT_TRUE(b.isDrag());
    // Both cards are held by now, and one lift of the pointer has to let go of both.
    Release();
    Settle();
    EXPECT_FALSE(a.isDrag());
    EXPECT_FALSE(b.isDrag());
}

TEST_F(CardDrag, ACardWhoseSoldierDiesWhileHeldShrinksWhereItIsAndFreesItsSlot) {
    BuildGrid(Rows({Card("warrior", 1), Card("warrior", 1)}));
    ItemSlot& card = *CardAt(0);
    Ref<GameObject> cardObject(card.gameObject());
    Press(CentreOf(0));
    const glm::vec2 spot(30.f, -200.f);
    MoveTo(CentreOf(0), spot);
    Frames(2);
    // Free at once.
    card.entity->Die();
    EXPECT_EQ(CardAt(0), nullptr);
    EXPECT_EQ(Grid().allyNbr, 1);
    EXPECT_FALSE(Formation().globalDrag);
    // The finger is still down and keeps moving, but a dying card must no longer follow it.
    MoveTo(spot, spot + glm::vec2(100.f, 100.f));
    EXPECT_TRUE(Approximately(card.rect()->anchoredPosition(), spot));
    Release();
    Frames(60);
    EXPECT_FALSE(cardObject);
    EXPECT_EQ(CardCount(), 1);
    // The free slot takes a card again.
    DragSlot(1, 0);
    Settle();
    ASSERT_NE(CardAt(0), nullptr);
    EXPECT_EQ(CardAt(1), nullptr);
}

TEST_F(CardDrag, AMergeSendsABallFromTheMergedSoldierToTheSurvivor) {
    BuildGrid(Rows({Card("archer", 1), 0, 0, 0, Card("archer", 1)}));
    Entity& kept = SoldierOf(4);
    // Copied by value before the drag, because the merge destroys this soldier.
    const glm::vec3 from = SoldierOf(0).transform().position();
    DragSlot(0, 4);
    MergeBall* ball = nullptr;
    // The search comes before the tick, since the last frame of DragSlot may already have created
    // the ball. Further frames run only while none is found, so the ball is caught near its start.
    for (int i = 0; i < 5 && !ball; ++i) {
        for (const auto& o : engine.objects())
            if (o->alive())
                if (auto* b = o->GetComponent<MergeBall>()) ball = b;
        if (!ball) engine.Tick(0.02f);
    }
    ASSERT_NE(ball, nullptr);
    // Half a unit of slack, because the ball may already have travelled for a frame.
    EXPECT_NEAR(ball->transform().position().x, from.x, 0.5f);
    for (int i = 0; i < 120 && !ball->arrived(); ++i)
        engine.Tick(kFrame);
    EXPECT_TRUE(ball->arrived());
    EXPECT_EQ(ball->transform().parent(), &kept.transform());
}

// The survivor is drawn above the card sliding under it, so a press there picks
// the survivor.
TEST_F(CardDrag, APressOnAFreshMergeTakesTheSurvivorNotTheCardBeneath) {
    BuildGrid(Rows({Card("warrior", 1), Card("warrior", 1)}));
    ItemSlot& survivor = *CardAt(1);
    DragSlot(0, 1);
    Frames(2);
    Press(CentreOf(1));
    EXPECT_TRUE(survivor.isDrag());
    Release();
}

// A tank fights with the warrior's behaviour, so its card merges with a warrior
// card of its level and the survivor shows a warrior.
TEST_F(CardDrag, ATankCardMergesWithAWarriorCardOfItsLevel) {
    BuildGrid(Rows({Card("tank", 2), Card("warrior", 2)}));
    DragSlot(0, 1);
    Frames(2);
    ASSERT_NE(CardAt(1), nullptr);
    EXPECT_EQ(CardAt(1)->shownLevel(), 3);
    EXPECT_EQ(CardAt(1)->shownClass(), WarClassEnum::Warrior);
    EXPECT_EQ(CardAt(0), nullptr);
}

// Many drags of every kind in a row: the card count, the slots, the cards and
// the soldiers stay paired.
TEST_F(CardDrag, RandomDragsKeepCardsSlotsAndSoldiersPaired) {
    nlohmann::json rows = nlohmann::json::array();
    const char* classes[] = {"warrior", "archer"};
    // A fixed seed repeats the same draws on each run, so a failing step can be reproduced. One
    // cell in four is left empty on average, and two classes with two levels make equal pairs
    // likely.
    std::mt19937 rng(7);
    for (int row = 0; row < 3; ++row) {
        nlohmann::json line = nlohmann::json::array();
        for (int x = 0; x < 5; ++x)
            line.push_back(rng() % 4 == 0 ? nlohmann::json(0)
                                          : Card(classes[rng() % 2], 1 + static_cast<int>(rng() % 2)));
        rows.push_back(line);
    }
    BuildGrid(rows);
    int merges = 0, moves = 0, swaps = 0;
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        // The start may be an empty slot and both indices may be equal. Such drags count as
        // neither move, swap nor merge, but the pairing must survive them as well.
        const int from = static_cast<int>(rng() % 15), to = static_cast<int>(rng() % 15);
        const int before = CardCount();
        ItemSlot* dragged = CardAt(from);
        ItemSlot* other = CardAt(to);
        DragSlot(from, to);
        Frames(40);
        // A merge is the outcome that lowers the card count, so it is tested first. The other two
        // are told apart by what the slots held before the drag. After a merge `dragged` may point
        // to a destroyed card, so these pointers are only compared and never dereferenced.
        if (CardCount() < before)
            ++merges;
        else if (dragged && !other)
            ++moves;
        else if (dragged && other && other != dragged)
            ++swaps;
        EXPECT_EQ(Grid().allyNbr, CardCount());
        EXPECT_EQ(static_cast<int>(FightManager::instance->allyList.size()), CardCount());
        EXPECT_FALSE(Formation().globalDrag);
        for (int i = 0; i < 15; ++i) {
            ItemSlot* card = CardAt(i);
            if (!card) continue;
            // The links are followed in both directions, slot to card to soldier and back, so a
            // stale pointer on either side shows up.
            EXPECT_EQ(card->parent.get(), &SlotAt(i));
            EXPECT_EQ(card->transform().parent(), &SlotAt(i).transform());
            ASSERT_TRUE(card->entity);
            EXPECT_EQ(card->entity->itemSlot.get(), card);
            EXPECT_EQ(card->entity->AllyAnchor(), SlotAt(i).allyAnchor.get());
            // Home, or nearly so.
            EXPECT_EQ(card->shownLevel(), card->entity->stats->mergeLevel);
            EXPECT_LT(glm::length(card->rect()->anchoredPosition()), 0.5f);
        }
    }
    // Without these the loop could pass on drags that did nothing. They prove that the seed really
    // produced the three outcomes.
    EXPECT_GT(merges, 0);
    EXPECT_GT(moves, 0);
    EXPECT_GT(swaps, 0);
}

TEST_F(CardDrag, PressesOnEmptySlotsOrDyingCardsDoNothing) {
    BuildGrid(Rows({Card("warrior", 1), 0}));
    Press(CentreOf(1));
    EXPECT_FALSE(Formation().globalDrag);
    Release();
    ItemSlot& card = *CardAt(0);
    // Pressed straight after the death, while the card is still shrinking on screen.
    card.entity->Die();
    Press(CentreOf(0));
    EXPECT_FALSE(card.isDrag());
    EXPECT_FALSE(Formation().globalDrag);
    Release();
}

TEST_F(CardDrag, LevelTagColoursRepeatEveryEightLevels) {
    BuildGrid(Rows({Card("warrior", 1)}));
    ItemSlot& card = *CardAt(0);
    // The colour depends on (level - 1) mod 8: level 9 gives 0 like level 1, level 11 gives 2 like
    // level 3, and level 16 gives 7 like level 8.
    const std::pair<int, const char*> table[] = {{1, "06d6a0"}, {2, "118ab2"},  {3, "b5179e"}, {4, "ffd166"},
                                                 {5, "ef233c"}, {6, "80ffdb"},  {7, "f7ede2"}, {8, "000000"},
                                                 {9, "06d6a0"}, {16, "000000"}, {11, "b5179e"}};
    for (const auto& [level, hex] : table) {
        card.SetLevel(level);
        EXPECT_TRUE(Approximately(card.levelTag()->color, Common::ColorFromHex(hex))) << level;
        EXPECT_EQ(card.levelText()->text, std::to_string(level));
    }
}

TEST_F(CardDrag, HealthWindowSlidesDownAFifthOfTheGapPerSecond) {
    BuildGrid(Rows({Card("warrior", 1)}));
    ItemSlot& card = *CardAt(0);
    const float h = card.mask()->size().y;
    EXPECT_FLOAT_EQ(h, 0.9f * 108.f);
    card.entity->warClass->SetHealthRatio(0.25f);
    // The window hides the lost share of health: at a ratio of 0.25 it has to slide 0.75 × 97.2 =
    // 72.9 px.
    EXPECT_FLOAT_EQ(card.targetDecayMask(), 0.75f * h);
    // One fixed step.
    const float before = card.currentDecayMask();
    engine.Tick(0.02f);
    const float after = card.currentDecayMask();
    // One step of 0.02 s closes a tenth of the remaining gap, so a window starting at 0 would move
    // 7.29 px. The steps shrink with the gap, and the target is approached rather than hit.
    EXPECT_NEAR(after, before + (0.75f * h - before) * 0.1f, 1e-3f);
    EXPECT_FLOAT_EQ(card.mask()->anchoredPosition().y, -after);
    // The icon is a child of the window and would sink with it, so it is shifted up by the same
    // amount.
    const UIElement& icon = *card.mask()->transform().GetChild(0).gameObject().GetComponent<UIElement>();
    EXPECT_FLOAT_EQ(icon.anchoredPosition().y, after);
    Frames(600);
    EXPECT_NEAR(card.currentDecayMask(), 0.75f * h, 0.01f);
    // The icon stays in place on screen while its window slides down.
    EXPECT_NEAR(icon.transform().position().y, card.transform().position().y, 0.01f);
}

}  // namespace
}  // namespace mf::testing

namespace mf::testing {
namespace {

TEST_F(CardDrag, ADropExactlyBetweenTwoSlotsGoesToTheLowerIndex) {
    struct Case {
        const char* name;
        int a, b;
    };
    const Case cases[] = {{"same row", 0, 1}, {"same column", 1, 6}, {"upper row", 6, 7}};
    BuildGrid(Rows({0, 0, 0, 0, Card("warrior", 1)}));
    // Each case starts where the previous one left the card, going 4, 0, 1, 6. No case therefore
    // drops it back on its own slot, and the other slot of each pair is empty.
    int home = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemSlot* card = CardAt(home);
        ASSERT_NE(card, nullptr);
        // The midpoint of slots 0 and 1 is (-162, -496), exactly 54 px from both centres, so only
        // the tie rule decides.
        Drag(CentreOf(home), (CentreOf(c.a) + CentreOf(c.b)) * 0.5f);
        Settle();
        EXPECT_EQ(CardAt(c.a), card);
        EXPECT_EQ(CardAt(c.b), nullptr);
        home = c.a;
    }
}

// The same drags in two fresh scenes end in the same grid and the same soldier positions.
TEST(CardDragReplay, TheSameDragsReplayExactly) {
    // A TEST_F owns a single fixture object, and this test needs two scenes in turn. Deriving a
    // local class allows it to create them itself, and the empty TestBody overrides the pure
    // virtual that would otherwise make the class abstract.
    struct Scene : CardDrag {
        void TestBody() override {}
        void Play(nlohmann::json& slots, std::vector<glm::vec3>& soldiers) {
            BuildGrid(
                Rows({Card("warrior", 1), Card("warrior", 1), Card("archer", 2), 0, Card("archer", 1)}));
            // The first drag merges two level 1 warriors. The other two move archers to empty
            // slots, the last to slot 12 in the middle of the top row. No settling in between, so
            // the motions overlap.
            DragSlot(0, 1);
            DragSlot(2, 3);
            DragSlot(4, 12);
            Frames(120);
            slots = DumpSlots();
            for (const Ref<Entity>& e : FightManager::instance->allyList)
                soldiers.push_back(e->transform().position());
        }
    };
    // The temporary Scene is destroyed at the end of the statement, so the first engine is gone
    // before the second is built. The results outlive it because they are copied into the caller's
    // variables.
    auto run = [](nlohmann::json& slots, std::vector<glm::vec3>& soldiers) { Scene().Play(slots, soldiers); };
    nlohmann::json first, second;
    std::vector<glm::vec3> a, b;
    run(first, a);
    run(second, b);
    EXPECT_EQ(first, second);
    ASSERT_EQ(a.size(), 4u);  // five cards, one merge
    // Compared without a tolerance: a replay has to yield equal floats, not merely close ones.
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace mf::testing
