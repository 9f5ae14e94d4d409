#pragma once
// A hash dictionary that lives in data assets. Stored form: {"pairs": [{"key": K, "value": V},
// ...]} in list order; the table is rebuilt from the list after loading (a repeated key
// overwrites the earlier value with a warning; a pair without a key is skipped with an
// error) and the list refilled from the table before saving.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "KRM/Scripts/Tools/KRM_Text.h"

namespace KRM {

namespace detail {
// The "key" slot of a stored pair while it is read: notes that the key was there.
template <class K>
struct StoredKey {
    K* key;
    bool* present;
};

template <class K>
bool IsAbsentKey(const K& key) {
    if constexpr (std::is_pointer_v<K>) return key == nullptr;
    else if constexpr (requires { key.isSet(); }) return !key.isSet();  // eng::Ref
    else if constexpr (requires { key == nullptr; }) return key == nullptr;  // smart pointers
    else return false;
}
}  // namespace detail
}  // namespace KRM

template <class K>
struct eng::Codec<KRM::detail::StoredKey<K>> {
    static bool Read(const Json& j, KRM::detail::StoredKey<K>& v, Fields& f) {
        *v.present = true;
        return Codec<K>::Read(j, *v.key, f);
    }
    static Json Write(const KRM::detail::StoredKey<K>& v, Fields& f) { return Codec<K>::Write(*v.key, f); }
    static void Remap(KRM::detail::StoredKey<K>& v, Fields& f) { Codec<K>::Remap(*v.key, f); }
};

namespace KRM {

template <class TKey, class TValue>
class KRM_Dictionary : public std::unordered_map<TKey, TValue> {
public:
    struct Pair {
        TKey key{};
        TValue value{};

        void Bind(eng::Fields& f) {
            if (f.reading()) {
                _hasKey = false;
                detail::StoredKey<TKey> slot{&key, &_hasKey};
                f("key", slot);
            } else {
                f("key", key);
            }
            f("value", value);
        }
        bool hasKey() const { return _hasKey; }

    private:
        bool _hasKey = true;
    };

    KRM_Dictionary() = default;

    void Bind(eng::Fields& f) { f("pairs", pairs); }

    // Before-save step: the pair list becomes the table's entries in enumeration order.
    void OnBeforeSave() {
        pairs.clear();
        if (pairs.capacity() < this->size()) pairs.reserve(this->size());
        for (const auto& [k, v] : *this) {
            Pair p;
            p.key = k;
            p.value = v;
            pairs.push_back(std::move(p));
        }
    }

    // After-load step: the table becomes the pair list's entries.
    void OnAfterLoad() {
        this->clear();
        if (pairs.empty()) return;
        for (size_t i = 0; i < pairs.size(); ++i) {
            try {
                const Pair& p = pairs[i];
                if (!p.hasKey() || detail::IsAbsentKey(p.key)) throw std::invalid_argument("键为空 (key)");
                auto it = this->find(p.key);
                if (it != this->end()) {
                    it->second = p.value;
                    eng::Log::Warning("KRM_Dictionary 反序列化出现重复 Key，已覆盖旧值。Index=" + std::to_string(i) +
                                      ", Key=" + ToText(p.key));
                } else {
                    this->emplace(p.key, p.value);
                }
            } catch (...) {
                eng::Log::Error("KRM_Dictionary 反序列化失败。Index=" + std::to_string(i) + "\n" +
                                ExceptionText(std::current_exception()));
            }
        }
    }

    // The stored list as last loaded or saved.
    const std::vector<Pair>& StoredPairs() const { return pairs; }

private:
    std::vector<Pair> pairs;
};

}  // namespace KRM
