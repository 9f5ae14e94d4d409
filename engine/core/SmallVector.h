#pragma once
// A vector of trivially copyable values that keeps its first N in place and only allocates
// beyond them. For the short lists that every object of a crowd carries (a collider's contact
// records, its queued events): making and freeing one small block per list costs more than the
// list, most of all when thousands of colliders go at once and the allocator's blocks are cold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace eng {

template <class T, uint32_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T>, "values are moved by copying their bytes");
    static_assert(N > 0);

public:
    SmallVector() = default;
    SmallVector(const SmallVector& o) { *this = o; }
    SmallVector& operator=(const SmallVector& o) {
        if (this == &o) return *this;
        clear();
        reserve(o.size_);
        std::memcpy(data(), o.data(), o.size_ * sizeof(T));
        size_ = o.size_;
        return *this;
    }
    ~SmallVector() {
        if (capacity_ > N) ::operator delete(heap_);
    }

    uint32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return capacity_ > N ? heap_ : inline_; }
    const T* data() const { return capacity_ > N ? heap_ : inline_; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }

    void push_back(const T& v) {
        if (size_ == capacity_) reserve(capacity_ * 2);
        data()[size_++] = v;
    }
    void pop_back() { --size_; }
    // Keeps the storage (a list that grew once is likely to grow again).
    void clear() { size_ = 0; }

    void reserve(uint32_t n) {
        if (n <= capacity_) return;
        T* grown = static_cast<T*>(::operator new(n * sizeof(T)));
        std::memcpy(grown, data(), size_ * sizeof(T));
        if (capacity_ > N) ::operator delete(heap_);
        heap_ = grown;
        capacity_ = n;
    }

private:
    uint32_t size_ = 0;
    uint32_t capacity_ = N;
    union {
        T inline_[N];
        T* heap_;
    };
};

}  // namespace eng
