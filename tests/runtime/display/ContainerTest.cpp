// Child lists: order, reparenting, lookup and misuse.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/display/Container.h"
#include "runtime/display/Shape.h"

namespace rt {
namespace {

// Builds small trees of named containers and checks child order, parent links, lookups and the
// calls that must be refused. The fixture gives each test a fresh root holding a, b and c, and
// order() turns a child list into a short string to compare. The cycle suite works on the same
// tree: a row may first link objects by mask or hit area, then makes the call under test, and a
// final hit test shows that walking the tree still ends.
std::shared_ptr<Container> named(const char* name) {
    auto c = std::make_shared<Container>();
    c->setName(name);
    return c;
}

// Joins the names from bottom to top with nothing between them, so it reads clearly only for
// one-letter names: "abc" has a at the bottom.
std::string order(const Container& c) {
    std::string s;
    for (const auto& k : c.children()) s += k->name();
    return s;
}

class ContainerTest : public ::testing::Test {
protected:
    // Must stay first: members are initialised in the order declared, and the three below are
    // added to it.
    std::shared_ptr<Container> root = named("root");
    std::shared_ptr<Container> a = root->addChild(named("a"));
    std::shared_ptr<Container> b = root->addChild(named("b"));
    std::shared_ptr<Container> c = root->addChild(named("c"));
};

TEST_F(ContainerTest, IndexOperations) {
    EXPECT_EQ(order(*root), "abc");
    // The index is the place the child ends up in once it has been taken out: a moves from 0 to 2
    // and abc becomes bca.
    root->setChildIndex(a, 2);
    EXPECT_EQ(order(*root), "bca");
    root->addChildAt(named("d"), 1);
    EXPECT_EQ(order(*root), "bdca");
    EXPECT_EQ(root->getChildIndex(c), 2);
    EXPECT_EQ(root->getChildAt(0), b);
    EXPECT_EQ(root->removeChildAt(1)->name(), "d");
    // Adding a present child again moves it to the top.
    root->addChild(b);
    EXPECT_EQ(order(*root), "cab");
    EXPECT_EQ(root->removeChild(a), a);
    EXPECT_EQ(a->parent(), nullptr);
    // Removing something that is no longer a child answers null instead of throwing, unlike
    // removeChildAt with a bad index.
    EXPECT_EQ(root->removeChild(a), nullptr);
    root->removeChildren();
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(ContainerTest, ReparentingRemovesFromTheOldParent) {
    auto leaf = a->addChild(named("leaf"));
    // No removal is needed first: adding takes the leaf out of a, so it is never listed in two
    // parents.
    b->addChild(leaf);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(leaf->parent(), b.get());
    EXPECT_TRUE(root->contains(leaf));
    EXPECT_FALSE(a->contains(leaf));
    EXPECT_EQ(leaf->root(), root);  // off the stage: the top of the tree
}

// A path goes down one direct child name at a time. A missing step, or a step below an object that
// cannot have children, answers null and does not throw.
TEST_F(ContainerTest, LookupByNameAndPath) {
    auto leaf = b->addChild(named("leaf"));
    auto deeper = leaf->addChild(named("x"));
    EXPECT_EQ(root->getChildByName("b"), b);
    EXPECT_EQ(root->getChildByName("leaf"), nullptr);  // not a direct child
    EXPECT_EQ(root->findByPath("b/leaf/x"), deeper);
    EXPECT_EQ(root->findByPath("b/nope/x"), nullptr);
    // An empty path does not mean the container itself.
    EXPECT_EQ(root->findByPath(""), nullptr);
    auto shape = c->addChild(std::make_shared<Shape>());
    shape->setName("s");
    EXPECT_EQ(root->findByPath("c/s/further"), nullptr);  // a shape has no children
}

// Bad indices give out_of_range; wrong objects give invalid_argument, whether they would close a
// loop or are no direct child, like the grandchild leaf. The order at the end shows that a refused
// call leaves the list as it was.
TEST_F(ContainerTest, MisuseThrows) {
    auto leaf = a->addChild(named("leaf"));
    EXPECT_THROW(leaf->addChild(root), std::invalid_argument);
    EXPECT_THROW(a->addChild(a), std::invalid_argument);
    EXPECT_THROW(root->addChildAt(named("x"), 5), std::out_of_range);
    EXPECT_THROW(root->getChildAt(3), std::out_of_range);
    EXPECT_THROW(root->removeChildAt(-1), std::out_of_range);
    EXPECT_THROW(root->getChildIndex(leaf), std::invalid_argument);
    EXPECT_EQ(order(*root), "abc");
}

// Masks and hit areas that lead back to their object would make hit tests and drawing endless:
// the call that closes the loop is refused and changes nothing.
struct CycleCase {
    const char* name;
    // May be null, for rows where the plain tree is enough.
    std::function<void(Container& root, Container& a, Container& b, Container& c)> setup;
    std::function<void(Container& root, Container& a, Container& b, Container& c)> close;
    // Rows that leave this out expect a refusal; only the allowed cases spell out false.
    bool refused = true;
};

class Cycles : public ContainerTest, public ::testing::WithParamInterface<CycleCase> {};

// Rows receive references, while the setters take shared pointers. This finds the existing owner,
// so the container must already be held by a shared pointer.
std::shared_ptr<DisplayObject> share(Container& c) {
    return c.shared_from_this();
}

TEST_P(Cycles, ClosingCallIsRefused) {
    const CycleCase& cc = GetParam();
    // Gives the hit test something drawn to look at. It covers 10 by 10, so the point (50, 50)
    // misses it. As child 0 of c it also serves the last two rows as hit area or mask.
    auto box = std::make_shared<Shape>();
    box->graphics().beginFill(0);
    box->graphics().drawRect(0, 0, 10, 10);
    c->addChild(box);
    if (cc.setup) cc.setup(*root, *a, *b, *c);
    // Taken after setup, so the comparison covers only what the refused call might have changed on
    // a.
    const auto maskBefore = a->mask();
    const auto areaBefore = a->hitArea();
    if (cc.refused) {
        EXPECT_THROW(cc.close(*root, *a, *b, *c), std::invalid_argument);
        EXPECT_EQ(a->mask(), maskBefore);
        EXPECT_EQ(a->hitArea(), areaBefore);
    } else {
        EXPECT_NO_THROW(cc.close(*root, *a, *b, *c));
    }
    // Hit tests end (a loop would recurse until the stack is gone).
    EXPECT_FALSE(root->hitTestPoint({50, 50}));
}

INSTANTIATE_TEST_SUITE_P(
    Display, Cycles,
    ::testing::Values(CycleCase{"OwnHitArea", nullptr,
                                [](auto&, auto& a, auto&, auto&) { a.setHitArea(share(a)); }},
                      CycleCase{"HitAreasOfEachOther",
                                [](auto&, auto& a, auto& b, auto&) { b.setHitArea(share(a)); },
                                [](auto&, auto& a, auto& b, auto&) { a.setHitArea(share(b)); }},
                      CycleCase{"MasksOfEachOther",
                                [](auto&, auto& a, auto& b, auto&) { b.setMask(share(a)); },
                                [](auto&, auto& a, auto& b, auto&) { a.setMask(share(b)); }},
                      CycleCase{"MaskLoopBehindAMaskedObject",
                                [](auto&, auto& a, auto& b, auto& c) {
                                    // The loop to be closed runs b, c, b. a only leads into it and
                                    // is not part of it.
                                    a.setMask(share(b));
                                    b.setMask(share(c));
                                },
                                [](auto&, auto&, auto& b, auto& c) { c.setMask(share(b)); }},
                      CycleCase{"MaskIsAnAncestor", nullptr,
                                [](auto& root, auto& a, auto&, auto&) { a.setMask(share(root)); }},
                      CycleCase{"HitAreaReachedThroughItsOwnersMask",
                                [](auto&, auto& a, auto& b, auto&) { a.setMask(share(b)); },
                                [](auto&, auto& a, auto& b, auto&) {
                                    // Adding x is allowed; the hit area closes the loop: a leads
                                    // to its mask b, b to its child x, and x back to a.
                                    auto x = b.addChild(std::make_shared<Container>());
                                    x->setHitArea(share(a));
                                }},
                      CycleCase{"AddingAChildThatLeadsBack",
                                [](auto&, auto& a, auto& b, auto&) { a.setMask(share(b)); },
                                [](auto&, auto& a, auto& b, auto&) { b.addChild(share(a)); }},
                      // The container is in no other: only the hit area or mask leads to it.
                      CycleCase{"AddingAChildWhoseHitAreaIsAFreeContainer", nullptr,
                                [](auto&, auto&, auto&, auto&) {
                                    auto free = std::make_shared<Container>();
                                    auto x = std::make_shared<Container>();
                                    // The link back sits on a child of x, not on x itself, so the
                                    // check on adding has to look through the whole subtree being
                                    // added.
                                    x->addChild(std::make_shared<Container>())->setHitArea(free);
                                    free->addChild(x);
                                }},
                      CycleCase{"AddingAChildWhoseMaskIsAFreeContainer", nullptr,
                                [](auto&, auto&, auto&, auto&) {
                                    auto free = std::make_shared<Container>();
                                    auto x = std::make_shared<Container>();
                                    // Accepted, since free does not contain x yet. The addChild
                                    // below is the call that closes the loop.
                                    x->setMask(free);
                                    free->addChild(x);
                                }},
                      CycleCase{
                          "HitAreaInsideItsOwnerIsFine", nullptr,
                          [](auto&, auto& a, auto&, auto& c) { a.setHitArea(c.getChildAt(0)); },
                          false},
                      CycleCase{"MaskInsideTheMaskedObjectIsFine", nullptr,
                                [](auto&, auto&, auto&, auto& c) { c.setMask(c.getChildAt(0)); },
                                false}),
    [](const auto& row) { return std::string(row.param.name); });

// Children do not keep their parent alive. Three owners let go in turn: the fixture's b, then
// root, then kept. The last one destroys the container, and the orphan's parent must then read
// null instead of pointing at freed memory.
TEST_F(ContainerTest, ReleasedParentLeavesChildrenParentless) {
    std::shared_ptr<Container> kept = b;
    b.reset();
    root->removeChild(kept.get());
    auto orphan = kept->addChild(named("o"));
    kept.reset();
    EXPECT_EQ(orphan->parent(), nullptr);
}

}  // namespace
}  // namespace rt
