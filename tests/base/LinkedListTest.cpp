#include "base/LinkedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace strellix {
namespace {

// An item that notes its own release, so a test sees which items the list freed and in what order.
struct Tracked {
  Tracked(int itemId, std::vector<int>* log) : id(itemId), releaseLog(log) {}
  ~Tracked() { releaseLog->push_back(id); }
  int id;
  std::vector<int>* releaseLog;
};

std::string describe(const std::vector<int>& ids) {
  std::string text = "[";
  for (int id : ids) text += (text.size() > 1 ? ", " : "") + std::to_string(id);
  return text + "]";
}

// The ids in head-to-tail order, after checking every link invariant on the way.
std::vector<int> checkedOrder(const LinkedList<Tracked>& list) {
  std::vector<int> forward;
  const ListNode* last = nullptr;
  for (const ListNode* node = list.head(); node != nullptr; node = node->next) {
    EXPECT_EQ(node->prev, last) << "prev of node " << forward.size();
    forward.push_back(node->item ? LinkedList<Tracked>::itemOf(node)->id : -1);
    last = node;
  }
  EXPECT_EQ(list.tail(), last) << "tail must be the last node reached from head";
  EXPECT_EQ(list.count(), forward.size()) << "count must equal the number of nodes";
  EXPECT_EQ(list.head() == nullptr, list.tail() == nullptr);
  return forward;
}

enum class Op { Append, Remove, RemoveForeign, RemoveLookalike, Clear };

struct Case {
  const char* name;
  int initialItems;  // items 0..n-1 appended first
  Op op;
  int target;                 // Remove: index of the item; Append: id of the new item
  std::vector<int> order;     // head to tail afterwards
  std::vector<int> released;  // items released by the operation, in order
};

TEST(LinkedList, OperationsKeepLinksCountAndOwnership) {
  // clang-format off
  const Case cases[] = {
    {"append to empty",            0, Op::Append,          7, {7},       {}},
    {"append a second item",       1, Op::Append,          7, {0, 7},    {}},
    {"remove the only item",       1, Op::Remove,          0, {},        {0}},
    {"remove first of three",      3, Op::Remove,          0, {1, 2},    {0}},
    {"remove last of three",       3, Op::Remove,          2, {0, 1},    {2}},
    {"remove middle of three",     3, Op::Remove,          1, {0, 2},    {1}},
    {"remove a foreign reference", 3, Op::RemoveForeign,   0, {0, 1, 2}, {}},
    {"remove from empty",          0, Op::RemoveForeign,   0, {},        {}},
    {"remove an equal lookalike",  3, Op::RemoveLookalike, 1, {0, 1, 2}, {}},
    {"clear three",                3, Op::Clear,           0, {},        {0, 1, 2}},
    {"clear empty",                0, Op::Clear,           0, {},        {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> released;
    {
      LinkedList<Tracked> list;
      std::vector<Tracked*> items;
      for (int i = 0; i < c.initialItems; ++i) {
        items.push_back(new Tracked(i, &released));
        ASSERT_TRUE(list.append(items.back()));
      }
      Tracked foreign(99, &released);
      Tracked lookalike(c.target, &released);
      switch (c.op) {
        case Op::Append:
          ASSERT_TRUE(list.append(new Tracked(c.target, &released)));
          break;
        case Op::Remove:
          list.removeItem(items[c.target]);
          break;
        case Op::RemoveForeign:
          list.removeItem(&foreign);
          break;
        case Op::RemoveLookalike:
          list.removeItem(&lookalike);
          break;
        case Op::Clear:
          list.clear();
          break;
      }
      const std::vector<int> order = checkedOrder(list);
      EXPECT_EQ(order, c.order) << "order is " << describe(order);
      EXPECT_EQ(released, c.released) << "released " << describe(released);
      released.clear();  // what the list's destructor and the locals free is not the op's doing
    }
  }
}

TEST(LinkedList, NullItemsAreCarriedButNeverReleased) {
  std::vector<int> released;
  LinkedList<Tracked> list;
  ASSERT_TRUE(list.append(new Tracked(0, &released)));
  ASSERT_TRUE(list.append(nullptr));
  ASSERT_TRUE(list.append(new Tracked(2, &released)));
  ASSERT_TRUE(list.append(nullptr));

  list.removeItem(nullptr);  // the first null node from the head: [0, 2, null]
  EXPECT_EQ(checkedOrder(list), (std::vector<int>{0, 2, -1}));
  EXPECT_TRUE(released.empty());

  list.clear();
  EXPECT_EQ(released, (std::vector<int>{0, 2}));
  EXPECT_EQ(list.count(), 0u);
}

TEST(LinkedList, BorrowedListReleasesNodesOnlyAndRemovesTheNodeNearestTheHead) {
  std::vector<int> released;
  Tracked a(1, &released);
  Tracked b(2, &released);
  {
    LinkedList<Tracked> list(Ownership::BorrowsItems);
    EXPECT_TRUE(list.borrowed());
    ASSERT_TRUE(list.append(&a));
    ASSERT_TRUE(list.append(&b));
    ASSERT_TRUE(list.append(&a));

    list.removeItem(&a);  // [b, a]: the first of the two nodes carrying a went
    EXPECT_EQ(checkedOrder(list), (std::vector<int>{2, 1}));
    list.clear();
    EXPECT_EQ(checkedOrder(list), std::vector<int>{});
  }
  EXPECT_TRUE(released.empty()) << "a borrowed list released " << describe(released);
}

TEST(LinkedList, DestructionReleasesEverything) {
  std::vector<int> released;
  {
    LinkedList<Tracked> list;
    ASSERT_TRUE(list.append(new Tracked(5, &released)));
    ASSERT_TRUE(list.append(new Tracked(6, &released)));
  }
  EXPECT_EQ(released, (std::vector<int>{5, 6}));
}

}  // namespace
}  // namespace strellix
