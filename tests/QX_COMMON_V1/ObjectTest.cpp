#include "QX_Ref.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

int gDestroyed;

class Fruit : public QX_Object {
  QX_DECLARE_TYPE(Fruit, QX_Object)
  ~Fruit() override { ++gDestroyed; }
};
class Apple : public Fruit {
  QX_DECLARE_TYPE(Apple, Fruit)
};
class Pear : public Fruit {
  QX_DECLARE_TYPE(Pear, Fruit)
};
class Plain : public QX_Object {};  // no type identity of its own

TEST(QX_Object, TypeIdentityFollowsTheClassChain) {
  Apple apple;
  EXPECT_TRUE(apple.IsType("QX_Object"));
  EXPECT_TRUE(apple.IsType(Fruit::GetStaticType()));
  EXPECT_TRUE(apple.IsType("Apple"));
  EXPECT_FALSE(apple.IsType(Pear::GetStaticType()));
  EXPECT_TRUE(apple.GetType() == "Apple");
  Plain plain;
  EXPECT_TRUE(plain.GetType() == "QX_Object");
  EXPECT_FALSE(plain.IsType("Plain"));
  // Names are compared in place, case and all: a record read asks its values
  // their kind field by field, so no question may allocate.
  const uint32_t allocations = QXU_MemGetStats().totalAllocations;
  for (const char* name : {"Apple", "apple", "Appl", "Apples", "", static_cast<const char*>(nullptr)})
    EXPECT_EQ(apple.IsType(name), name && std::string(name) == "Apple") << (name ? name : "null");
  EXPECT_EQ(QXU_MemGetStats().totalAllocations, allocations);
}

TEST(QX_Ref, CountsAndDeletesExactlyOnce) {
  gDestroyed = 0;
  Apple* apple = new Apple;
  {
    QX_Ref<Apple> first(apple);
    EXPECT_EQ(apple->RefCount(), 1);
    {
      QX_Ref<Apple> second(first);
      EXPECT_EQ(apple->RefCount(), 2);
    }
    EXPECT_EQ(apple->RefCount(), 1);
    first = apple;  // the object already held
    EXPECT_EQ(apple->RefCount(), 1);
  }
  EXPECT_EQ(gDestroyed, 1);
}

TEST(QX_Ref, AssigningNullReleasesAndEmpties) {
  gDestroyed = 0;
  QX_Ref<Fruit> ref(new Pear);
  ref = static_cast<Fruit*>(nullptr);
  EXPECT_FALSE(ref.IsSet());
  EXPECT_EQ(gDestroyed, 1);
  QX_Ref<Fruit> other(new Apple);
  other = ref;  // assigning an empty reference
  EXPECT_EQ(gDestroyed, 2);
}

// A move hands the one count over: the source is left empty, the target's
// earlier object goes, and an object moved onto itself stays held.
TEST(QX_Ref, MovingHandsTheCountOver) {
  gDestroyed = 0;
  Apple* apple = new Apple;
  QX_Ref<Apple> first(apple);
  QX_Ref<Apple> second(std::move(first));
  EXPECT_FALSE(first.IsSet());
  EXPECT_EQ(second.Get(), apple);
  EXPECT_EQ(apple->RefCount(), 1);
  QX_Ref<Apple> third(new Apple);
  third = std::move(second);
  EXPECT_EQ(gDestroyed, 1);  // the one third held
  EXPECT_FALSE(second.IsSet());
  EXPECT_EQ(apple->RefCount(), 1);
  QX_Ref<Apple>& same = third;
  third = std::move(same);
  EXPECT_EQ(third.Get(), apple);
  EXPECT_EQ(apple->RefCount(), 1);
  third = QX_Ref<Apple>();
  EXPECT_EQ(gDestroyed, 2);
}

TEST(QX_Object, TryAddRefNeverRevivesAnUnheldObject) {
  gDestroyed = 0;
  Apple* apple = new Apple;
  EXPECT_FALSE(apple->TryAddRef());  // no count held: as good as dying
  EXPECT_EQ(apple->RefCount(), 0);
  {
    QX_Ref<Apple> held(apple);
    EXPECT_TRUE(apple->TryAddRef());
    EXPECT_EQ(apple->RefCount(), 2);
    apple->Release();
  }
  EXPECT_EQ(gDestroyed, 1);
}

TEST(QX_Object, DeletingAReferencedObjectIsAnAssertion) {
  AssertCapture asserts;
  Apple* apple = new Apple;
  apple->AddRef();
  delete apple;
  ASSERT_EQ(asserts.Count(), 1u);
  EXPECT_EQ(asserts.Expressions()[0], "mRefCount == 0");
}

}  // namespace
