/*
 * Holds the type-erased half of the event bus: the header's templates reduce a record type to its
 * type_info, a list factory and a small index, and these functions file or drop the handler.
 * Dict_Events owns the lists, while _fastLists keeps a raw pointer to the same list at the type's
 * index for Trigger, so the two must change together. A list stays only while it has at least one
 * handler.
 */
#include "KRM/Scripts/Tools/KRM_EventManager.h"

ENG_REGISTER(KRM::KRM_EventManager);

namespace KRM {

// Numbers count up from 0 in order of first use. EventIndex<T> caches its number in a static, so a
// type keeps it even after RemoveAll.
size_t KRM_EventManager::NextEventIndex() {
    static size_t next = 0;
    return next++;
}

void KRM_EventManager::AddListenerInternal(const std::type_info* eventID, const void* action, bool hasAction,
                                           const std::type_info& actionType, ListFactory make, size_t index) {
    if (!eventID) {
        eng::Log::Error("eventID 是空的");
        return;
    }
    if (!action || !hasAction) {
        eng::Log::Error("事件内容是空的");
        return;
    }
    auto it = Dict_Events.find(std::type_index(*eventID));
    if (it == Dict_Events.end()) {
        std::unique_ptr<HandlerList> list = make();
        list->Append(action, actionType);
        // Gaps are filled with nullptr: index 5 on an empty vector makes six slots, and Trigger
        // takes the first five as having no handlers.
        if (index >= _fastLists.size()) _fastLists.resize(index + 1, nullptr);
        _fastLists[index] = list.get();
        Dict_Events.emplace(std::type_index(*eventID), std::move(list));
        return;
    }
    if (!it->second->Append(action, actionType)) eng::Log::Error("事件类型不匹配: " + eng::DottedName(*eventID));
}

void KRM_EventManager::RemoveListenerInternal(const std::type_info* eventID, const void* action, bool hasAction,
                                              const std::type_info& actionType, size_t index) {
    if (!eventID) {
        eng::Log::Error("eventID 是空的");
        return;
    }
    if (!action || !hasAction) {
        eng::Log::Error("事件内容是空的");
        return;
    }
    auto it = Dict_Events.find(std::type_index(*eventID));
    if (it == Dict_Events.end()) return;
    if (!it->second->RemoveLast(action, actionType)) {
        eng::Log::Error("事件类型不匹配: " + eng::DottedName(*eventID));
        return;
    }
    if (it->second->Count() == 0) {
        // The erase below frees the list, so its slot is cleared too; otherwise the next Trigger
        // of this type would follow a dangling pointer.
        if (index < _fastLists.size()) _fastLists[index] = nullptr;
        Dict_Events.erase(it);
    }
}

int KRM_EventManager::GetListenerCount(std::type_index eventID) const {
    auto it = Dict_Events.find(eventID);
    return it == Dict_Events.end() ? 0 : it->second->Count();
}

bool KRM_EventManager::HasListener(std::type_index eventID) const { return Dict_Events.count(eventID) != 0; }

void KRM_EventManager::RemoveAll() {
    Dict_Events.clear();
    _fastLists.clear();
}

void KRM_EventManager::OnDestroy() { RemoveAll(); }

void KRM_EventManager::ReportFailure(const std::string& eventName, const std::string& className,
                                     const std::string& methodName, std::exception_ptr error) {
    eng::Log::Error("事件执行异常: " + eventName + "\n监听器: " + className + "." + methodName + "\n" +
                    ExceptionText(error));
}

}  // namespace KRM
