// Storage for the night's records, so a running night takes no memory from the
// heap: records come from block pools held by the night, short lists keep their
// entries inline.
#pragma once
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace qv {

// Equal-sized blocks carved from chunks the pool keeps until it dies; a block
// freed goes on a free list and is handed out again. The block size is set by
// the first request; a request of another size goes to the heap.
class BlockPool {
 public:
  explicit BlockPool(size_t per_chunk = 64) : per_chunk_(std::max<size_t>(1, per_chunk)) {}
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  void* take(size_t bytes) {
    if (block_ == 0) block_ = (std::max(bytes, sizeof(Free)) + ALIGN - 1) / ALIGN * ALIGN;
    if (bytes > block_) return ::operator new(bytes);
    if (!free_) grow();
    Free* f = free_;
    free_ = f->next;
    ++in_use_;
    return f;
  }
  void give(void* p, size_t bytes) {
    if (bytes > block_) return ::operator delete(p);
    Free* f = static_cast<Free*>(p);
    f->next = free_;
    free_ = f;
    --in_use_;
  }
  size_t in_use() const { return in_use_; }
  size_t capacity() const { return chunks_.size() * per_chunk_; }

 private:
  struct Free {
    Free* next;
  };
  static constexpr size_t ALIGN = alignof(std::max_align_t);

  void grow() {
    chunks_.emplace_back(new std::max_align_t[(block_ * per_chunk_ + ALIGN - 1) / ALIGN]);
    std::byte* base = reinterpret_cast<std::byte*>(chunks_.back().get());
    for (size_t i = per_chunk_; i-- > 0;) {
      Free* f = reinterpret_cast<Free*>(base + i * block_);
      f->next = free_;
      free_ = f;
    }
  }

  size_t per_chunk_;
  size_t block_ = 0;
  size_t in_use_ = 0;
  Free* free_ = nullptr;
  std::vector<std::unique_ptr<std::max_align_t[]>> chunks_;
};

// An allocator over a shared pool. A record made with it keeps the pool alive,
// so a record still held after its night ended (a view, a test) stays valid.
template <class T>
struct PoolAllocator {
  using value_type = T;
  std::shared_ptr<BlockPool> pool;

  // A container built without a pool gets one of its own.
  PoolAllocator() : pool(std::make_shared<BlockPool>()) {}
  explicit PoolAllocator(std::shared_ptr<BlockPool> p) : pool(std::move(p)) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}
  T* allocate(size_t n) { return static_cast<T*>(pool->take(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { pool->give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>& other) const {
    return pool == other.pool;
  }
};

// An ordered map whose nodes come from its own pool.
template <class K, class V>
using PooledMap = std::map<K, V, std::less<K>, PoolAllocator<std::pair<const K, V>>>;

// Gives a map's pool its first chunk of nodes, so the first few insertions of a
// running night find room.
template <class K, class V>
void prime(PooledMap<K, V>& map) {
  const K spare = std::numeric_limits<K>::min();
  if (map.count(spare)) return;
  map.emplace(spare, V{});
  map.erase(spare);
}

// Shared records of one kind, made from the kind's own pool.
template <class T>
class RecordPool {
 public:
  explicit RecordPool(size_t per_chunk = 64) : pool_(std::make_shared<BlockPool>(per_chunk)) {}
  std::shared_ptr<T> make() { return std::allocate_shared<T>(PoolAllocator<T>(pool_)); }
  // Makes room for `n` records held at once (a night's set-up, not its step).
  void reserve(size_t n) {
    if (pool_->capacity() >= n) return;
    std::vector<std::shared_ptr<T>> warm;
    warm.reserve(n);
    while (pool_->in_use() < n) warm.push_back(make());
  }
  const BlockPool& blocks() const { return *pool_; }

 private:
  std::shared_ptr<BlockPool> pool_;
};

// A list that keeps up to N entries inline and goes to the heap only beyond them.
template <class T, size_t N>
class InlineList {
 public:
  InlineList() = default;
  InlineList(std::initializer_list<T> items) {
    for (const T& v : items) push_back(v);
  }
  InlineList(const InlineList& o) { *this = o; }
  InlineList& operator=(const InlineList& o) {
    if (this == &o) return *this;
    clear();
    for (const T& v : o) push_back(v);
    return *this;
  }

  void push_back(const T& v) {
    if (n_ < N) {
      inline_[n_] = v;
    } else {
      if (n_ == N) spill_.assign(inline_, inline_ + N);
      spill_.push_back(v);
    }
    ++n_;
  }
  void clear() {
    n_ = 0;
    spill_.clear();
  }
  void reserve(size_t) {}
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  const T* data() const { return n_ > N ? spill_.data() : inline_; }
  T* data() { return n_ > N ? spill_.data() : inline_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + n_; }
  T* begin() { return data(); }
  T* end() { return data() + n_; }
  const T& operator[](size_t i) const { return data()[i]; }
  T& operator[](size_t i) { return data()[i]; }
  const T& back() const { return data()[n_ - 1]; }
  operator std::span<const T>() const { return {data(), n_}; }

  friend bool operator==(const InlineList& a, const InlineList& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
  friend bool operator==(const InlineList& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  T inline_[N]{};
  size_t n_ = 0;
  std::vector<T> spill_;
};

}  // namespace qv
