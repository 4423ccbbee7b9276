// The thread's store of blocks for node lists: blocks of a power-of-two size, kept on a free list
// per size when a tree goes, up to a bound per thread; bigger blocks and any past the bound go
// straight back to the heap.
#include <bit>
#include <cstddef>
#include <new>

#include "platform/json.h"

namespace quorrel::json_detail {
namespace {

constexpr std::size_t kSmallest = 64;
constexpr int kSizes = 11;  // 64 bytes to 64 KB
constexpr std::size_t kKeptPerThread = std::size_t{32} << 20;

int SizeClass(std::size_t bytes) {
  const std::size_t rounded = std::bit_ceil(bytes < kSmallest ? kSmallest : bytes);
  const int size = std::countr_zero(rounded) - std::countr_zero(kSmallest);
  return size < kSizes ? size : -1;
}

std::size_t ClassBytes(int size) {
  return kSmallest << size;
}

struct FreeBlock {
  FreeBlock* next;
};

class BlockStore {
 public:
  ~BlockStore() {
    alive_ = false;
    for (FreeBlock*& head : free_) {
      while (head != nullptr) {
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }
  static bool Alive() { return alive_; }

  void* Take(int size) {
    FreeBlock*& head = free_[size];
    if (head == nullptr) return ::operator new(ClassBytes(size));
    FreeBlock* block = head;
    head = block->next;
    kept_ -= ClassBytes(size);
    return block;
  }

  void Give(void* block, int size) {
    if (kept_ + ClassBytes(size) > kKeptPerThread) {
      ::operator delete(block);
      return;
    }
    free_[size] = new (block) FreeBlock{free_[size]};
    kept_ += ClassBytes(size);
  }

 private:
  // Trivially destroyed, so it can still be read while the thread's other objects go.
  static thread_local bool alive_;
  FreeBlock* free_[kSizes] = {};
  std::size_t kept_ = 0;
};

thread_local bool BlockStore::alive_ = true;

BlockStore& Store() {
  thread_local BlockStore store;
  return store;
}

}  // namespace

void* AllocateListBlock(std::size_t bytes) {
  const int size = SizeClass(bytes);
  if (size < 0) return ::operator new(bytes);
  if (!BlockStore::Alive()) return ::operator new(ClassBytes(size));
  return Store().Take(size);
}

void FreeListBlock(void* block, std::size_t bytes) noexcept {
  const int size = SizeClass(bytes);
  // A tree freed while its thread ends (or by the thread's last objects) goes to the heap.
  if (size < 0 || !BlockStore::Alive()) {
    ::operator delete(block);
    return;
  }
  Store().Give(block, size);
}

}  // namespace quorrel::json_detail
