#pragma once
// Type-keyed publish and subscribe. A publisher calls Trigger<T>(record); every handler
// registered under T runs, in registration order, on a snapshot of the list taken when the
// trigger starts. A handler whose target object is destroyed is skipped.
//
// Value records are copied to each handler. A record type that declares
//   using KRM_SharedEvent = void;
// travels as std::shared_ptr<T> instead: every handler gets the same object (or none).
//
//   bus->AddListener<Event_BossHP_Change>(this, KRM_METHOD(&UI_InGame::F_OnBossHP));
//   bus->Trigger<Event_BossHP_Change>(Event_BossHP_Change{10, 0, 100});
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "KRM/Scripts/Tools/KRM_Delegate.h"
#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "KRM/Scripts/Tools/KRM_Text.h"

namespace KRM {

template <class T> concept SharedEvent = requires { typename T::KRM_SharedEvent; };

// What a handler of record type T receives.
template <class T> using EventArg = std::conditional_t<SharedEvent<T>, std::shared_ptr<T>, T>;

// A handler of record type T (a delegate taking the record).
template <class T>
class KRM_Handler : public KRM_Delegate<const EventArg<T>&> {
public:
    using KRM_Delegate<const EventArg<T>&>::KRM_Delegate;
};

class KRM_EventManager : public KRM_MonoSingleton<KRM_EventManager> {
public:
    template <class T>
    void AddListener(const KRM_Handler<T>& action) {
        AddListenerInternal(&typeid(T), &action, &MakeList<T>, EventIndex<T>());
    }
    // Member handler: AddListener<T>(this, KRM_METHOD(&C::F_On...)).
    template <class T, class O, class M>
    void AddListener(O* target, M method, std::string_view methodName = {}) {
        AddListener<T>(KRM_Handler<T>(target, method, methodName));
    }

    template <class T>
    void RemoveListener(const KRM_Handler<T>& action) {
        RemoveListenerInternal(&typeid(T), &action, EventIndex<T>());
    }
    template <class T, class O, class M>
    void RemoveListener(O* target, M method, std::string_view methodName = {}) {
        RemoveListener<T>(KRM_Handler<T>(target, method, methodName));
    }

    template <class T>
    void Trigger(const EventArg<T>& args) {
        // The list of T's handlers by T's own index (no hashing of the type's name per trigger);
        // it was made by MakeList<T>, so it is a List<T>.
        const size_t index = EventIndex<T>();
        if (index >= _fastLists.size() || !_fastLists[index]) return;
        auto* list = static_cast<List<T>*>(_fastLists[index]);
        std::shared_ptr<const std::vector<KRM_Handler<T>>> snapshot = list->handlers;
        for (const KRM_Handler<T>& h : *snapshot) {
            if (!h.IsTargetAlive()) continue;
            try {
                h(args);
            } catch (...) {
                ReportFailure(eng::FullTypeName<T>(), h.ClassName(), h.MethodName(), std::current_exception());
            }
        }
    }

    int GetListenerCount(std::type_index eventID) const;
    template <class T> int GetListenerCount() const { return GetListenerCount(std::type_index(typeid(T))); }
    bool HasListener(std::type_index eventID) const;
    template <class T> bool HasListener() const { return HasListener(std::type_index(typeid(T))); }
    void RemoveAll();

protected:
    void OnDestroy() override;

private:
    struct HandlerList {
        virtual ~HandlerList() = default;
        virtual int Count() const = 0;
        // False when `action` is not a handler of this list's type.
        virtual bool Append(const void* action, const std::type_info& actionType) = 0;
        // Removes the last equal registration; false on a type mismatch.
        virtual bool RemoveLast(const void* action, const std::type_info& actionType) = 0;
    };

    template <class T>
    struct List final : HandlerList {
        using H = KRM_Handler<T>;
        // Never changed in place: a change stores a new list, so a running trigger keeps its own.
        std::shared_ptr<const std::vector<H>> handlers = std::make_shared<const std::vector<H>>();

        int Count() const override { return static_cast<int>(handlers->size()); }
        bool Append(const void* action, const std::type_info& type) override {
            if (type != typeid(H)) return false;
            auto next = std::make_shared<std::vector<H>>(*handlers);
            next->push_back(*static_cast<const H*>(action));
            handlers = std::move(next);
            return true;
        }
        bool RemoveLast(const void* action, const std::type_info& type) override {
            if (type != typeid(H)) return false;
            const H& a = *static_cast<const H*>(action);
            for (size_t i = handlers->size(); i-- > 0;) {
                if ((*handlers)[i] == a) {
                    auto next = std::make_shared<std::vector<H>>(*handlers);
                    next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                    handlers = std::move(next);
                    break;
                }
            }
            return true;
        }
    };

    using ListFactory = std::unique_ptr<HandlerList> (*)();
    template <class T> static std::unique_ptr<HandlerList> MakeList() { return std::make_unique<List<T>>(); }

    template <class T>
    void AddListenerInternal(const std::type_info* eventID, const KRM_Handler<T>* action, ListFactory make,
                             size_t index) {
        AddListenerInternal(eventID, action, action && *action, typeid(KRM_Handler<T>), make, index);
    }
    template <class T>
    void RemoveListenerInternal(const std::type_info* eventID, const KRM_Handler<T>* action, size_t index) {
        RemoveListenerInternal(eventID, action, action && *action, typeid(KRM_Handler<T>), index);
    }
    void AddListenerInternal(const std::type_info* eventID, const void* action, bool hasAction,
                             const std::type_info& actionType, ListFactory make, size_t index);
    void RemoveListenerInternal(const std::type_info* eventID, const void* action, bool hasAction,
                                const std::type_info& actionType, size_t index);
    // A small number of its own for each record type, given on first use.
    static size_t NextEventIndex();
    template <class T> static size_t EventIndex() {
        static const size_t index = NextEventIndex();
        return index;
    }
    static void ReportFailure(const std::string& eventName, const std::string& className,
                              const std::string& methodName, std::exception_ptr error);

    std::unordered_map<std::type_index, std::unique_ptr<HandlerList>> Dict_Events;
    // The same lists by record type index (nullptr: none), for Trigger.
    std::vector<HandlerList*> _fastLists;
};

}  // namespace KRM
