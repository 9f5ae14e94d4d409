#pragma once
// The game's input actions: the action asset "QXVInput" with its one map "QXVPaly" (21 actions,
// 87 bindings), kept in the program as one constant JSON text, and typed access to it.
//
// Each wrapper parses the text into an asset of its own, so two wrappers have separate action
// state. Construction leaves the asset disabled; the owner enables it. A map or action missing
// from the text, or text that does not parse, throws eng::InputActionError.
//
//   QXVInput input;
//   input.asset().Enable();
//   input.QXVPaly().J().started.Add(...);
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"

class QXVInput {
public:
    using CallbackContext = eng::InputAction::CallbackContext;

    // One operation per action of "QXVPaly", in asset order, each called for the action's
    // started, performed and canceled phases once registered through QXVPalyActions::AddCallbacks.
    class IQXVPalyActions {
    public:
        virtual ~IQXVPalyActions() = default;
        virtual void OnWSAD(const CallbackContext& context) = 0;
        virtual void OnE(const CallbackContext& context) = 0;
        virtual void OnR(const CallbackContext& context) = 0;
        virtual void OnJ(const CallbackContext& context) = 0;
        virtual void OnK(const CallbackContext& context) = 0;
        virtual void OnL(const CallbackContext& context) = 0;
        virtual void OnESC(const CallbackContext& context) = 0;
        virtual void OnTab(const CallbackContext& context) = 0;
        virtual void OnV(const CallbackContext& context) = 0;
        virtual void OnF(const CallbackContext& context) = 0;
        virtual void OnQ(const CallbackContext& context) = 0;
        virtual void On技能1(const CallbackContext& context) = 0;
        virtual void On技能2(const CallbackContext& context) = 0;
        virtual void On技能3(const CallbackContext& context) = 0;
        virtual void On技能4(const CallbackContext& context) = 0;
        virtual void OnAnyKeyDown(const CallbackContext& context) = 0;
        virtual void OnAnyKeyDown键盘(const CallbackContext& context) = 0;
        virtual void OnAnyKeyDown手柄(const CallbackContext& context) = 0;
        virtual void OnMouse0(const CallbackContext& context) = 0;
        virtual void OnMouse0Down(const CallbackContext& context) = 0;
        virtual void OnMouse0DTU(const CallbackContext& context) = 0;
    };

    // A view of the map "QXVPaly" of one wrapper (not owned), copied by value.
    struct QXVPalyActions {
        QXVInput* m_Wrapper;

        explicit QXVPalyActions(QXVInput& wrapper) : m_Wrapper(&wrapper) {}

        eng::InputAction& WSAD() const;
        eng::InputAction& E() const;
        eng::InputAction& R() const;
        eng::InputAction& J() const;
        eng::InputAction& K() const;
        eng::InputAction& L() const;
        eng::InputAction& ESC() const;
        eng::InputAction& Tab() const;
        eng::InputAction& V() const;
        eng::InputAction& F() const;
        eng::InputAction& Q() const;
        eng::InputAction& 技能1() const;
        eng::InputAction& 技能2() const;
        eng::InputAction& 技能3() const;
        eng::InputAction& 技能4() const;
        eng::InputAction& AnyKeyDown() const;
        eng::InputAction& AnyKeyDown键盘() const;
        eng::InputAction& AnyKeyDown手柄() const;
        eng::InputAction& Mouse0() const;
        eng::InputAction& Mouse0Down() const;
        eng::InputAction& Mouse0DTU() const;

        eng::InputActionMap& Get() const;
        operator eng::InputActionMap&() const { return Get(); }
        // The map's actions only.
        void Enable() const;
        void Disable() const;
        bool enabled() const;

        // Subscribes the instance's operations to the three phases of every action; an instance
        // already registered, or none, changes nothing.
        void AddCallbacks(IQXVPalyActions* instance) const;
        // Unsubscribes it from every action; the registered list stays as it is.
        void UnregisterCallbacks(IQXVPalyActions* instance) const;
        // Removes it from the list and, if it was there, unsubscribes it.
        void RemoveCallbacks(IQXVPalyActions* instance) const;
        // Makes it the only registered instance (none: no instance registered).
        void SetCallbacks(IQXVPalyActions* instance) const;
    };

    // The asset's JSON text.
    static std::string_view AssetText();

    QXVInput();
    virtual ~QXVInput();
    QXVInput(const QXVInput&) = delete;
    QXVInput& operator=(const QXVInput&) = delete;

    // The parsed asset; after Dispose there is none and this throws eng::InputActionError.
    eng::InputActionAsset& asset() const;
    QXVPalyActions QXVPaly() { return QXVPalyActions(*this); }
    // Callback instances registered through the map view, in registration order.
    const std::vector<IQXVPalyActions*>& callbackInterfaces() const { return m_QXVPalyActionsCallbackInterfaces; }

    // ---- the asset's action-collection operations, forwarded unchanged ----
    virtual std::vector<const eng::InputBinding*> bindings() const;
    virtual eng::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
    virtual int FindBinding(const eng::InputBinding& bindingMask, eng::InputAction** action) const;
    virtual const std::optional<eng::InputBinding>& bindingMask() const;
    virtual void SetBindingMask(std::optional<eng::InputBinding> mask);
    virtual const std::optional<std::vector<eng::InputDeviceKind>>& devices() const;
    virtual void SetDevices(std::optional<std::vector<eng::InputDeviceKind>> devices);
    virtual const eng::Json& controlSchemes() const;
    virtual bool Contains(const eng::InputAction* action) const;
    // Every action of the asset.
    virtual void Enable();
    virtual void Disable();
    // The asset's actions, in order.
    virtual std::vector<eng::InputAction*> GetEnumerator() const;
    // Destroys the asset; the actions go with it.
    virtual void Dispose();

private:
    using ActionField = eng::InputAction* QXVInput::*;
    using ActionCallback = void (IQXVPalyActions::*)(const CallbackContext&);
    struct ActionEntry {
        const char* name;
        ActionField field;
        ActionCallback callback;
    };
    static const ActionEntry kActions[21];
    eng::InputAction& Action(ActionField field) const;

    std::unique_ptr<eng::InputActionAsset> asset_;
    eng::InputActionMap* m_QXVPaly = nullptr;
    std::vector<IQXVPalyActions*> m_QXVPalyActionsCallbackInterfaces;
    eng::InputAction* m_QXVPaly_WSAD = nullptr;
    eng::InputAction* m_QXVPaly_E = nullptr;
    eng::InputAction* m_QXVPaly_R = nullptr;
    eng::InputAction* m_QXVPaly_J = nullptr;
    eng::InputAction* m_QXVPaly_K = nullptr;
    eng::InputAction* m_QXVPaly_L = nullptr;
    eng::InputAction* m_QXVPaly_ESC = nullptr;
    eng::InputAction* m_QXVPaly_Tab = nullptr;
    eng::InputAction* m_QXVPaly_V = nullptr;
    eng::InputAction* m_QXVPaly_F = nullptr;
    eng::InputAction* m_QXVPaly_Q = nullptr;
    eng::InputAction* m_QXVPaly_技能1 = nullptr;
    eng::InputAction* m_QXVPaly_技能2 = nullptr;
    eng::InputAction* m_QXVPaly_技能3 = nullptr;
    eng::InputAction* m_QXVPaly_技能4 = nullptr;
    eng::InputAction* m_QXVPaly_AnyKeyDown = nullptr;
    eng::InputAction* m_QXVPaly_AnyKeyDown键盘 = nullptr;
    eng::InputAction* m_QXVPaly_AnyKeyDown手柄 = nullptr;
    eng::InputAction* m_QXVPaly_Mouse0 = nullptr;
    eng::InputAction* m_QXVPaly_Mouse0Down = nullptr;
    eng::InputAction* m_QXVPaly_Mouse0DTU = nullptr;
};
