// Child lists: order, reparenting, lookup and misuse.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "runtime/display/Container.h"
#include "runtime/display/Shape.h"

namespace rt {
namespace {

std::shared_ptr<Container> named(const char* name) {
    auto c = std::make_shared<Container>();
    c->setName(name);
    return c;
}

std::string order(const Container& c) {
    std::string s;
    for (const auto& k : c.children()) s += k->name();
    return s;
}

class ContainerTest : public ::testing::Test {
protected:
    std::shared_ptr<Container> root = named("root");
    std::shared_ptr<Container> a = root->addChild(named("a"));
    std::shared_ptr<Container> b = root->addChild(named("b"));
    std::shared_ptr<Container> c = root->addChild(named("c"));
};

TEST_F(ContainerTest, IndexOperations) {
    EXPECT_EQ(order(*root), "abc");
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
    EXPECT_EQ(root->removeChild(a), nullptr);
    root->removeChildren();
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(ContainerTest, ReparentingRemovesFromTheOldParent) {
    auto leaf = a->addChild(named("leaf"));
    b->addChild(leaf);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(leaf->parent(), b.get());
    EXPECT_TRUE(root->contains(leaf));
    EXPECT_FALSE(a->contains(leaf));
    EXPECT_EQ(leaf->root(), root);  // off the stage: the top of the tree
}

TEST_F(ContainerTest, LookupByNameAndPath) {
    auto leaf = b->addChild(named("leaf"));
    auto deeper = leaf->addChild(named("x"));
    EXPECT_EQ(root->getChildByName("b"), b);
    EXPECT_EQ(root->getChildByName("leaf"), nullptr);  // not a direct child
    EXPECT_EQ(root->findByPath("b/leaf/x"), deeper);
    EXPECT_EQ(root->findByPath("b/nope/x"), nullptr);
    EXPECT_EQ(root->findByPath(""), nullptr);
    auto shape = c->addChild(std::make_shared<Shape>());
    shape->setName("s");
    EXPECT_EQ(root->findByPath("c/s/further"), nullptr);  // a shape has no children
}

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
