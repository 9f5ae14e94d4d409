#pragma once
// Random picks, shuffles and add-if helpers for lists (std::vector), arrays (std::array,
// std::span) and dictionaries. Random draws use the engine's shared generator.
#include <algorithm>
#include <array>
#include <iterator>
#include <ranges>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace KRM {

class ListExts {
public:
    ListExts() = delete;

    // Element at a uniform random index; throws std::out_of_range on an empty list.
    template <class T, class A>
    static T GetRanVal(const std::vector<T, A>& list) {
        if (list.empty()) throw std::out_of_range("GetRanVal: 列表为空，无法随机取值");
        return list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
    }
    template <class T, size_t N>
    static T GetRanVal(const std::array<T, N>& list) {
        return GetRanVal(std::span<const T>(list));
    }
    template <class T, size_t E>
    static std::remove_cv_t<T> GetRanVal(std::span<T, E> list) {
        if (list.empty()) throw std::out_of_range("GetRanVal: 数组为空，无法随机取值");
        return list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
    }

    // The (n + 1)-th pair of the dictionary's enumeration, n uniform in [0, count);
    // throws std::invalid_argument on an empty dictionary.
    template <class Map>
        requires requires { typename Map::key_type; typename Map::mapped_type; }
    static std::pair<typename Map::key_type, typename Map::mapped_type> GetRanKeyVal(const Map& dict) {
        if (dict.empty()) throw std::invalid_argument("GetRanKeyVal: 字典为空");
        int n = eng::Random::Range(0, static_cast<int>(dict.size()));
        auto it = dict.begin();
        std::advance(it, n);
        return {it->first, it->second};
    }

    // List shuffle: every position swaps with a position drawn from the whole list.
    template <class T, class A>
    static void RandOrder(std::vector<T, A>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            int j = eng::Random::Range(0, count);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }
    // Array shuffle (Fisher-Yates): position i swaps with a position drawn from [i, length).
    template <class T, size_t N>
    static void RandOrder(std::array<T, N>& 数组) {
        RandOrder(std::span<T>(数组));
    }
    template <class T, size_t E>
    static void RandOrder(std::span<T, E> 数组) {
        const int length = static_cast<int>(数组.size());
        for (int i = 0; i < length; ++i) {
            int j = eng::Random::Range(i, length);
            std::swap(数组[static_cast<size_t>(i)], 数组[static_cast<size_t>(j)]);
        }
    }

    // Adds `item` unless an equal element is already there.
    template <class T, class A, class U>
    static void TryAdd(std::vector<T, A>& list, const U& item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }

    // Appends every element of `listVal` (no duplicate test); an empty sequence does nothing.
    template <class T, class A, std::ranges::input_range R>
    static void TryAddRange(std::vector<T, A>& list, const R& listVal) {
        if (std::ranges::empty(listVal)) return;
        list.insert(list.end(), std::ranges::begin(listVal), std::ranges::end(listVal));
    }
    template <class T, class A, std::ranges::input_range R>
    static void TryAddRange(std::vector<T, A>& list, const R* listVal) {
        if (listVal) TryAddRange(list, *listVal);
    }
};

}  // namespace KRM
