#pragma once
// The panel registry: one global object (made from the resource object "Mgr_UI") whose
// children are every interface panel. It registers the panels by their exact type, gives the
// required ones their drawing order, loads a missing required panel from "UI/<type>", and
// hands panels out by type. F_GetUIPanel is the only way into a panel.
#include <stdexcept>
#include <string>
#include <vector>

#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "_02_Scripts/UI/UIPanelBase.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace eng {
class CanvasGroup;
}

class Mgr_UI : public KRM::KRM_MonoSingleton<Mgr_UI> {
public:
    // A panel type as the registry keys it: the type's full name ("UI_Pause").
    using PanelType = std::string;
    template <class TUI> static PanelType TypeOf() { return eng::FullTypeName<TUI>(); }
    // The exact type of a panel object.
    static PanelType TypeOf(const UIPanelBase& panel);

    // The live registry, else one made from the resource object "Mgr_UI".
    static Mgr_UI* Instance();

    // Makes the root canvas group visible: opaque, interactable, blocking the pointer.
    void F_Init();

    // The registered panel of exactly type TUI; throws std::runtime_error
    // ("没有找到类型为 {0} 的UIPanelBase") when there is none or its object was destroyed.
    template <class TUI> TUI& F_GetUIPanel() {
        const PanelType key = TypeOf<TUI>();
        if (UIPanelBase* p = Find(key))
            if (auto* t = dynamic_cast<TUI*>(p)) return *t;
        throw std::runtime_error("没有找到类型为 " + key + " 的UIPanelBase");
    }

    // Each on every registered panel that still exists, in registration order.
    void F_初始化所有面板();
    void F_直接隐藏所有面板();
    void F_隐藏所有面板();
    void F_隐藏所有面板(const PanelType& 排除该面板);
    template <class TUI> void F_隐藏所有面板() { F_隐藏所有面板(TypeOf<TUI>()); }

    static void F_CG_设置可见(eng::CanvasGroup& cg, bool 可见);

    // Required panels in drawing order (100 x position).
    const std::vector<PanelType>& RequiredPanels() const { return _List_UIPanelType; }
    // Registered panels in registration order (destroyed ones included).
    size_t PanelCount() const { return _Dict_UIPanel.size(); }
    // The registry's first-frame hide of every panel has run.
    bool F_首帧隐藏已完成() const { return _首帧隐藏已完成; }

protected:
    void Awake() override;
    void Start() override;

private:
    struct Entry {
        PanelType type;
        eng::Ref<UIPanelBase> panel;
    };
    UIPanelBase* Find(const PanelType& type) const;
    void F_添加UIPanel(UIPanelBase* panel);
    void F_注册全部UIPanel();
    // Sets the sorting order of the canvas on the panel's own object (reported when it has none).
    static void SetDrawingOrder(UIPanelBase& panel, int order);

    std::vector<Entry> _Dict_UIPanel;  // in registration order
    std::vector<PanelType> _List_UIPanelType{"UI_MainMenu", "UI_InGame", "UI_歪瓜",
                                             "UI_Pause",    "UI_游戏结束", "UI_LoadingMask"};
    eng::Ref<eng::CanvasGroup> _CG;
    bool _首帧隐藏已完成 = false;
};
