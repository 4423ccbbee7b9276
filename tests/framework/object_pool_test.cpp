/*
 * Exercises ObjectPool from making objects out of a template to handing them out, taking them back
 * and destroying them. Each pooled object carries a PoolObject marker, through which the static
 * return calls work without being told the pool. PoolScene supplies a hidden container for idle
 * objects and a visible list to hand them to. Idle objects are hidden in one of two ways:
 * deactivated, or left active under a CanvasGroup with zero opacity.
 */
#include "framework/object_pool.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "platform/log.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

// The size is checked again after an object has moved to the list, and the Image is what the
// transparent test draws and hits.
ObjectTemplate Row() {
  return {"row", [](GameObject& o) {
            o.rectTransform().sizeDelta = {300, 80};
            o.AddComponent<Image>();
          }};
}

// Member order matters: ui has to exist before the objects made from it, and area before its two
// children.
struct PoolScene {
  UIScene ui;
  GameObject& area = ui.Make("area", nullptr, {0, 0}, {720, 1280});
  GameObject& container = ObjectPool::CreatePoolContainer(&area, "pool_container");
  GameObject& list = ui.Make("list", &area, {0, 0}, {400, 800});
};

TEST(ObjectPool, MakesInAdvanceAndOnDemand) {
  PoolScene s;
  ObjectPool pool(Row(), 2, &s.container, PoolBehaviour::Deactivate);
  ASSERT_EQ(pool.poolObjects().size(), 2u);
  for (PoolObject* p : pool.poolObjects()) {
    EXPECT_TRUE(p->isInPool);
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(p->gameObject().parent(), &s.container);
  }
  // Each flag starts as the opposite of what is expected, which proves that GetObject writes it
  // both ways.
  bool instantiated[3] = {true, true, false};
  GameObject* got[3];
  for (int i = 0; i < 3; ++i) got[i] = &pool.GetObject(&s.list, instantiated[i]);
  EXPECT_FALSE(instantiated[0]);
  EXPECT_FALSE(instantiated[1]);
  EXPECT_TRUE(instantiated[2]);
  // Two were made in advance, so the third request had to make one.
  EXPECT_EQ(pool.poolObjects().size(), 3u);
  EXPECT_EQ(got[0], &pool.poolObjects()[0]->gameObject()) << "handed out in the order made";
  for (GameObject* o : got) {
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(o->parent(), &s.list);
    EXPECT_EQ(o->rectTransform().sizeDelta, Vector2(300, 80)) << "local layout values kept";
  }
  GameObject& under = pool.GetObject();
  EXPECT_EQ(under.parent(), &s.container) << "no new parent: it waits in the hidden container";
  EXPECT_TRUE(under.activeSelf());
  EXPECT_FALSE(under.activeInHierarchy());
  Image* image = pool.GetObject<Image>(&s.list);
  ASSERT_NE(image, nullptr);
  // Three from the loop, one for under and one for image: with none idle, each further request
  // made a new object.
  EXPECT_EQ(pool.poolObjects().size(), 5u);
}

TEST(ObjectPool, TakingBack) {
  PoolScene s;
  ObjectPool pool(Row(), 0, &s.container, PoolBehaviour::Deactivate);
  GameObject& a = pool.GetObject(&s.list);
  GameObject& b = pool.GetObject(&s.list);
  pool.ReturnAllObjectsToPool();
  // Both objects are idle here, and the search follows the order in which they were made.
  EXPECT_EQ(&pool.GetObject(&s.list), &a) << "after all came back, the first made goes first";

  // b came back with ReturnAllObjectsToPool and has not been taken since, so both calls meet an
  // object that is already idle.
  ObjectPool::ReturnObjectToPool(b);
  ObjectPool::ReturnObjectToPool(b);
  EXPECT_EQ(pool.poolObjects().size(), 2u);
  EXPECT_TRUE(b.GetComponent<PoolObject>()->isInPool);
  EXPECT_EQ(b.parent(), &s.container);
  EXPECT_EQ(&pool.GetObject(&s.list), &b);
  EXPECT_EQ(pool.poolObjects().size(), 2u) << "taking back twice does not duplicate it";
}

TEST(ObjectPool, ReturnChildrenWarnsAboutStrangers) {
  PoolScene s;
  ScopedLogCapture capture;
  ObjectPool pool(Row(), 0, &s.container, PoolBehaviour::Deactivate);
  pool.GetObject(&s.list);
  // The stranger sits between two pooled rows, so the children shift while they are being taken
  // back; a walk by a rising index would skip one.
  GameObject& stranger = s.ui.Make("header", &s.list, {0, 0}, {10, 10});
  pool.GetObject(&s.list);
  ObjectPool::ReturnChildObjectsToPool(s.list);
  ASSERT_EQ(s.list.childCount(), 1u);
  EXPECT_EQ(&s.list.GetChild(0), &stranger);
  EXPECT_TRUE(stranger.activeSelf());
  const auto warnings = capture.sink().Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "[ObjectPool] Object header does not belong to any pool");
  for (PoolObject* p : pool.poolObjects()) EXPECT_TRUE(p->isInPool);
}

TEST(ObjectPool, TransparentBehaviourHidesWithTheOpacityGroup) {
  PoolScene s;
  GameObject& spawner = s.ui.Make("spawner", nullptr, {0, 0}, {720, 1280});
  // Row has no CanvasGroup, so the pool has to add the one that marker.opacityGroup points to.
  ObjectPool pool(Row(), 1, &spawner, PoolBehaviour::Transparent);
  PoolObject& marker = *pool.poolObjects()[0];
  ASSERT_NE(marker.opacityGroup.Get(), nullptr);
  EXPECT_EQ(marker.gameObject().GetComponent<CanvasGroup>(), marker.opacityGroup.Get());
  EXPECT_TRUE(marker.gameObject().activeSelf()) << "stays active";
  EXPECT_EQ(marker.opacityGroup.Get()->alpha, 0);
  EXPECT_FALSE(marker.opacityGroup.Get()->interactable);
  EXPECT_FALSE(marker.opacityGroup.Get()->blocksRaycasts);
  // {360, 640} is the middle of the 720 by 1280 spawner; the same point hits the object once it is
  // handed out.
  EXPECT_EQ(s.ui.events().Raycast({360, 640}), nullptr) << "an idle object takes no hits";
  s.ui.Render();
  EXPECT_EQ(s.ui.renderer().drawCallCount(), 0) << "nor is it drawn";

  // With no new parent the object stays under the spawner, which is active, so switching the group
  // back is enough to show it.
  pool.GetObject();
  EXPECT_EQ(marker.opacityGroup.Get()->alpha, 1);
  EXPECT_TRUE(marker.opacityGroup.Get()->interactable);
  EXPECT_TRUE(marker.opacityGroup.Get()->blocksRaycasts);
  EXPECT_EQ(s.ui.events().Raycast({360, 640}), &marker.gameObject());

  // A template that brings its own group keeps it.
  ObjectTemplate grouped{"fx", [](GameObject& o) { o.AddComponent<CanvasGroup>().alpha = 0.3f; }};
  ObjectPool second(grouped, 1, &spawner, PoolBehaviour::Transparent);
  EXPECT_EQ(second.poolObjects()[0]->gameObject().GetComponents<CanvasGroup>().size(), 1u);
}

TEST(ObjectPool, DestroyingForgetsOnBothSides) {
  PoolScene s;
  ScopedLogCapture capture;
  // Held by pointer so that the pool can be destroyed while one of its objects is still in use.
  auto pool = std::make_unique<ObjectPool>(Row(), 3, &s.container, PoolBehaviour::Deactivate);
  GameObject& doomed = pool->GetObject(&s.list);
  s.ui.scene().Destroy(doomed);
  // The pool shrinks from 3 to 2 at once, with no engine step in between.
  EXPECT_EQ(pool->poolObjects().size(), 2u) << "an object destroyed by its user leaves the pool";
  bool instantiated = true;
  GameObject& next = pool->GetObject(instantiated);
  EXPECT_NE(&next, &doomed);
  EXPECT_FALSE(instantiated);

  pool->DestroyAllObjects();
  EXPECT_TRUE(pool->poolObjects().empty());
  // The container is counted after a frame, when the destroyed objects have left it.
  s.ui.Step();
  EXPECT_EQ(s.container.childCount(), 0u);

  // An emptied pool still works and makes a new object on demand.
  GameObject& survivor = pool->GetObject(&s.list);
  pool.reset();  // the pool goes before its object
  ObjectPool::ReturnObjectToPool(survivor);
  EXPECT_EQ(capture.sink().Texts(LogLevel::Warning).size(), 1u)
      << "an orphan is treated as unpooled";
  // Since no pool takes it back, the object stays where its user put it.
  EXPECT_EQ(survivor.parent(), &s.list);
}

}  // namespace
}  // namespace quorrel
