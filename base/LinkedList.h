#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Heap.h"

namespace strellix {

// One node of a doubly linked list. The host keeps its player list in nodes of this very layout and
// the plug-in walks those in place, so the order binds: `item`, then `next`, then `prev`, one
// reference each and nothing between them (bytes 0, 4 and 8 in the 32-bit host).
struct ListNode {
  void* item;      // the element carried; may be null
  ListNode* next;  // null at the last node
  ListNode* prev;  // null at the first node
};
static_assert(offsetof(ListNode, item) == 0);
static_assert(offsetof(ListNode, next) == sizeof(void*));
static_assert(offsetof(ListNode, prev) == 2 * sizeof(void*));
static_assert(sizeof(ListNode) == 3 * sizeof(void*));

enum class Ownership : std::uint8_t { OwnsItems, BorrowsItems };

// A doubly linked list of `ListNode`s carrying `T*` items: StaticList, and LinkedList below.
//
// Ownership: the list always owns its nodes. Unless it was made with `BorrowsItems`, it owns its
// items too: an item handed to `append` is released (with `delete`) by `removeItem` or `clear`, and
// never by the caller. A null item is accepted and never released.
//
// Invariants: `head` and `tail` are both null or both set; `count` is 0 exactly when they are null
// and always equals the number of nodes; following `next` from `head` ends at `tail`; the list is
// never circular.
//
// Cost: `append` is constant time; `removeItem` and every lookup are linear walks from the head.
// Copying is disabled: two lists must never own the same nodes.
//
// Lifetime: a StaticList has no destructor; what it owns is freed by `clear` alone. So it can live
// in static storage, constant-initialised (`constinit`), without an exit handler registered to
// destroy it: the library's session registry does (plugin/Talk.cpp), and clears it at unload.
// Every other owner uses LinkedList, which clears itself when destroyed.
template <typename T>
class StaticList {
 public:
  constexpr explicit StaticList(Ownership ownership = Ownership::OwnsItems) noexcept
      : borrowed_(ownership == Ownership::BorrowsItems) {}
  StaticList(const StaticList&) = delete;
  StaticList& operator=(const StaticList&) = delete;

  ListNode* head() const noexcept { return head_; }
  ListNode* tail() const noexcept { return tail_; }
  std::uint32_t count() const noexcept { return count_; }
  bool borrowed() const noexcept { return borrowed_; }

  static T* itemOf(const ListNode* node) noexcept { return static_cast<T*>(node->item); }

  // Adds a node carrying `item` at the tail, in constant time. Returns false, leaving the list
  // unchanged and `item` still the caller's, when no memory could be had for the node.
  [[nodiscard]] bool append(T* item) noexcept {
    ListNode* node = newObject<ListNode>(ListNode{item, nullptr, tail_});
    if (node == nullptr) return false;
    if (head_ == nullptr) {
      head_ = node;
    } else {
      tail_->next = node;
    }
    tail_ = node;
    ++count_;
    return true;
  }

  // Removes the first node, from the head, that carries this very reference (not an item with
  // equal contents), releasing the node and, unless borrowed, the item. Nothing changes when no
  // node carries it. A null reference removes the first node whose item is null.
  void removeItem(const T* item) noexcept {
    if (ListNode* target = find(item)) removeNode(target);
  }

  // Unlinks `node`, which must be a node of this list, and releases it and, unless borrowed, its
  // item. For a walk that removes the node it stands on: read `node->next` first.
  void removeNode(ListNode* node) noexcept {
    unlink(node);
    release(node);
    --count_;
  }

  // Releases every node and, unless borrowed, every item, in order from the head; each item goes
  // before its node. Leaves the list empty.
  void clear() noexcept {
    ListNode* node = head_;
    while (node != nullptr) {
      ListNode* next = node->next;
      release(node);
      node = next == head_ ? nullptr : next;  // ends also if corruption linked the tail to head
    }
    head_ = nullptr;
    tail_ = nullptr;
    count_ = 0;
  }

 private:
  ListNode* find(const T* item) const noexcept {
    for (ListNode* node = head_; node != nullptr; node = node->next) {
      if (node->item == item) return node;
      if (node->next == head_) break;  // ends also if corruption linked the tail to head
    }
    return nullptr;
  }

  void unlink(ListNode* target) noexcept {
    if (target == tail_) {
      tail_ = target->prev;
      if (tail_ != nullptr) tail_->next = nullptr;
    } else if (target->prev != nullptr) {
      target->prev->next = target->next;
    }
    if (target == head_) {
      head_ = target->next;
      if (head_ != nullptr) head_->prev = nullptr;
    } else if (target->next != nullptr) {
      target->next->prev = target->prev;
    }
  }

  void release(ListNode* node) noexcept {
    if (!borrowed_) delete itemOf(node);
    delete node;
  }

  ListNode* head_ = nullptr;
  ListNode* tail_ = nullptr;
  std::uint32_t count_ = 0;
  bool borrowed_;
};

// A StaticList that clears itself when destroyed: the list of every owner that is not in static
// storage.
template <typename T>
class LinkedList : public StaticList<T> {
 public:
  using StaticList<T>::StaticList;
  ~LinkedList() { this->clear(); }
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;
};

}  // namespace strellix
