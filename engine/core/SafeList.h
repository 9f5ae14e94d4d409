#pragma once
// A list that code may change while it walks it, with removal in constant time: dense storage,
// and each element knows its place through a ListSlot member of its own (one member per kind
// of list it can be in). Every live list of the engine is one (the world's scripts, the render
// system's parts, skeletons, bodies and colliders, canvases, scene roots and children).
//
//   struct Thing { eng::ListSlot slot; };
//   eng::SafeList<Thing*, &Thing::slot> things;
//
// Rules:
// - Removing leaves a hole. Holes are closed (order kept, places renumbered) when the outermost
//   walk ends, before an access by position, or when a push finds them filling half the
//   storage, so removing k of n elements costs O(k) plus at most one O(n) pass.
// - ForEach visits, in order, the elements present when it starts that are still present when
//   it reaches them. Its callback may remove any element (itself, the next, one already
//   visited) and add new ones; a walk never visits what was added during it. Walks may nest.
// - Plain iteration (begin/end) skips holes; it must not add or remove.
// - An element is in at most one list per slot member at a time.
//
// The element type P is pointer-like: `*p` is the element, `P{}` is a hole and tests false
// (raw pointers, std::unique_ptr, or a record with those two operations).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"

namespace eng {

// An element's place in a SafeList (-1: in none).
struct ListSlot {
    int32_t index = -1;
    bool linked() const { return index >= 0; }
};

template <class P, auto Slot>
class SafeList {
public:
    using element_type = std::remove_reference_t<decltype(*std::declval<const P&>())>;
    using value_type = P;
    using size_type = size_t;

    SafeList() = default;
    SafeList(const SafeList&) = delete;  // elements point back at their place
    SafeList& operator=(const SafeList&) = delete;
    ~SafeList() { clear(); }

    // ---- changing ----

    // Appends `p`, which must not be in the list.
    void push_back(P p) {
        ENG_ASSERT(p && !contains(*p), "an element is in a list once");
        if (walks_ == 0 && holes_ > 0 && holes_ * 2 >= items_.size()) Compact();
        element_type& e = *p;
        SlotOf(e).index = static_cast<int32_t>(items_.size());
        items_.push_back(std::move(p));
    }
    // Appends `p` unless it is already in the list; false when it was.
    bool add(P p) {
        if (!p || contains(*p)) return false;
        push_back(std::move(p));
        return true;
    }
    // Takes `e` out, leaving a hole; returns what held it (a hole when `e` was not in the list).
    P take(element_type& e) {
        if (!contains(e)) return P{};
        ListSlot& s = SlotOf(e);
        P out = std::move(items_[static_cast<size_t>(s.index)]);
        items_[static_cast<size_t>(s.index)] = P{};
        s.index = -1;
        ++holes_;
        return out;
    }
    // Removes `e` (an owning list destroys it); false when it was not in the list.
    bool remove(element_type& e) {
        P p = take(e);
        return static_cast<bool>(p);
    }
    // Puts `p` at live position `index` (clamped to the end). Not during a walk.
    void insert(size_t index, P p) {
        ENG_ASSERT(walks_ == 0, "no insertion by position during a walk");
        ENG_ASSERT(p && !contains(*p), "an element is in a list once");
        Compact();
        if (index > items_.size()) index = items_.size();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(p));
        for (size_t i = index; i < items_.size(); ++i) SlotOf(*items_[i]).index = static_cast<int32_t>(i);
    }
    // Removes everything (an owning list destroys its elements). During a walk the walk ends
    // visiting nothing more.
    void clear() {
        for (P& p : items_)
            if (p) SlotOf(*p).index = -1;
        if (walks_ > 0) {
            for (P& p : items_)
                if (p) {
                    p = P{};  // an owning list destroys the element here
                    ++holes_;
                }
            return;
        }
        std::vector<P> gone;
        gone.swap(items_);
        holes_ = 0;
    }
    // Closes the holes now (no-op during a walk).
    void Compact() const {
        if (holes_ == 0 || walks_ > 0) return;
        size_t w = 0;
        for (size_t r = 0; r < items_.size(); ++r) {
            if (!items_[r]) continue;
            if (w != r) items_[w] = std::move(items_[r]);
            SlotOf(*items_[w]).index = static_cast<int32_t>(w);
            ++w;
        }
        items_.resize(w);
        holes_ = 0;
    }

    // ---- reading ----

    bool contains(const element_type& e) const {
        const int32_t i = SlotOf(e).index;
        return i >= 0 && static_cast<size_t>(i) < items_.size() && items_[static_cast<size_t>(i)] &&
               &*items_[static_cast<size_t>(i)] == &e;
    }
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    // No holes: storage positions are live positions.
    bool dense() const { return holes_ == 0; }
    bool walking() const { return walks_ > 0; }

    // The element at live position `index` (closes the holes first when it can).
    P& operator[](size_t index) const { return items_[Raw(index)]; }
    P& at(size_t index) const {
        if (index >= size()) throw std::out_of_range("SafeList::at");
        return (*this)[index];
    }
    // What holds `e` in the list (which must contain it), found by its place.
    P& entry(const element_type& e) const {
        ENG_ASSERT(contains(e), "entry of an element not in the list");
        return items_[static_cast<size_t>(SlotOf(e).index)];
    }
    // Live position of `e`, or -1 when it is not in the list.
    int indexOf(const element_type& e) const {
        if (!contains(e)) return -1;
        Compact();
        const size_t raw = static_cast<size_t>(SlotOf(e).index);
        if (holes_ == 0) return static_cast<int>(raw);
        int n = 0;  // during a walk: count the live ones before it
        for (size_t i = 0; i < raw; ++i)
            if (items_[i]) ++n;
        return n;
    }

    // Calls fn(element&) for each element present at the start and still present when reached.
    template <class F> void ForEach(F&& fn) {
        Walk walk(*this);
        const size_t n = items_.size();
        for (size_t i = 0; i < n && i < items_.size(); ++i)
            if (items_[i]) fn(*items_[i]);
    }

    // Plain iteration over the live elements (no changes meanwhile).
    template <bool Const> class Iter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = P;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const P*, P*>;
        using reference = std::conditional_t<Const, const P&, P&>;
        Iter() = default;
        Iter(std::vector<P>* v, size_t i) : v_(v), i_(i) { Skip(); }
        reference operator*() const { return (*v_)[i_]; }
        pointer operator->() const { return &(*v_)[i_]; }
        Iter& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        Iter operator++(int) {
            Iter t = *this;
            ++*this;
            return t;
        }
        bool operator==(const Iter& o) const { return i_ == o.i_; }

    private:
        void Skip() {
            while (v_ && i_ < v_->size() && !(*v_)[i_]) ++i_;
        }
        std::vector<P>* v_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;
    iterator begin() { return iterator(&items_, 0); }
    iterator end() { return iterator(&items_, items_.size()); }
    const_iterator begin() const { return const_iterator(&items_, 0); }
    const_iterator end() const { return const_iterator(&items_, items_.size()); }

private:
    static ListSlot& SlotOf(const element_type& e) {
        return const_cast<element_type&>(e).*Slot;
    }
    size_t Raw(size_t index) const {
        Compact();
        if (holes_ == 0) return index;
        for (size_t i = 0; i < items_.size(); ++i)  // during a walk: the index-th live one
            if (items_[i] && index-- == 0) return i;
        return items_.size();
    }
    struct Walk {
        const SafeList& list;
        explicit Walk(const SafeList& l) : list(l) { ++list.walks_; }
        ~Walk() {
            if (--list.walks_ == 0) list.Compact();
        }
    };

    // Compaction moves elements but keeps the list's contents, so it may run from const reads.
    mutable std::vector<P> items_;
    mutable size_t holes_ = 0;
    mutable int walks_ = 0;
};

}  // namespace eng
