/*
 * Builds the panel registry when its object wakes and runs group operations over it. Awake hides
 * the root canvas group, collects the child panels, fills gaps in the required list from resources
 * and initialises the result; Start then hides each panel directly, and the root stays invisible
 * until F_Init. The entry list is the shared state: a panel destroyed later keeps its entry with
 * an empty reference, which the group operations skip.
 */
#include "_02_Scripts/Manager/Mgr_UI.h"

#include "_02_Scripts/Manager/ManagerTemplate.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

ENG_REGISTER(Mgr_UI);

namespace {
std::string ShortName(const std::string& fullName) {
    auto p = fullName.rfind('.');
    return p == std::string::npos ? fullName : fullName.substr(p + 1);
}
}  // namespace

Mgr_UI::PanelType Mgr_UI::TypeOf(const UIPanelBase& panel) {
    if (const eng::TypeEntry* e = panel.typeEntry()) return e->fullName;
    return eng::DottedName(typeid(panel));
}

Mgr_UI* Mgr_UI::Instance() {
    // While the application quits no new registry is made, so a late caller can receive null.
    if (!_instance && !eng::App::isQuitting()) {
        ManagerTemplate::Instantiate("Mgr_UI");
    }
    return _instance.get();
}

void Mgr_UI::Awake() {
    KRM_MonoSingleton::Awake();
    eng::CanvasGroup* cg = GetComponent<eng::CanvasGroup>();
    if (!cg) cg = &object().AddComponent<eng::CanvasGroup>();
    _CG = eng::Ref<eng::CanvasGroup>(cg);
    F_CG_设置可见(*cg, false);
    // Registration must come first, because the initialisation on the next line walks the list it
    // fills.
    F_注册全部UIPanel();
    F_初始化所有面板();
}

void Mgr_UI::Start() {
    F_直接隐藏所有面板();
    _首帧隐藏已完成 = true;
}

void Mgr_UI::F_Init() {
    if (_CG) F_CG_设置可见(*_CG, true);
}

void Mgr_UI::F_CG_设置可见(eng::CanvasGroup& cg, bool 可见) {
    cg.alpha = 可见 ? 1.0f : 0.0f;
    cg.interactable = 可见;
    cg.blocksRaycasts = 可见;
}

UIPanelBase* Mgr_UI::Find(const PanelType& type) const {
    for (const Entry& e : _Dict_UIPanel)
        if (e.type == type) return e.panel.get();
    return nullptr;
}

void Mgr_UI::F_初始化所有面板() {
    // The loop runs over a copy, so a panel whose call adds to the registry cannot invalidate the
    // iteration.
    for (const Entry& e : std::vector<Entry>(_Dict_UIPanel))
        if (e.panel) e.panel->F_Init();
}

void Mgr_UI::F_直接隐藏所有面板() {
    for (const Entry& e : std::vector<Entry>(_Dict_UIPanel))
        if (e.panel) e.panel->F_直接隐藏();
}

void Mgr_UI::F_隐藏所有面板() {
    for (const Entry& e : std::vector<Entry>(_Dict_UIPanel))
        if (e.panel) e.panel->F_隐藏();
}

void Mgr_UI::F_隐藏所有面板(const PanelType& 排除该面板) {
    for (const Entry& e : std::vector<Entry>(_Dict_UIPanel))
        if (e.panel && e.type != 排除该面板) e.panel->F_隐藏();
}

void Mgr_UI::F_添加UIPanel(UIPanelBase* panel) {
    if (!panel) return;
    PanelType key = TypeOf(*panel);
    for (const Entry& e : _Dict_UIPanel) {
        if (e.type != key) continue;
        std::string first = e.panel ? e.panel->object().name() : std::string("Null");
        eng::Log::Warning("重复UIPanel类型: " + ShortName(key) + "，将保留第一个实例: " + first);
        // The duplicate stays in the scene, switched off and unregistered, so lookups keep
        // returning the first instance.
        panel->object().SetActive(false);
        return;
    }
    _Dict_UIPanel.push_back({std::move(key), eng::Ref<UIPanelBase>(panel)});
}

void Mgr_UI::SetDrawingOrder(UIPanelBase& panel, int order) {
    if (eng::Canvas* canvas = panel.GetComponent<eng::Canvas>()) {
        canvas->sortingOrder = order;
        return;
    }
    eng::Log::Error("UIPanel没有自己的Canvas，无法设置绘制顺序: " + ShortName(TypeOf(panel)) + " (" +
                    panel.object().name() + ")");
}

void Mgr_UI::F_注册全部UIPanel() {
    _Dict_UIPanel.clear();
    for (UIPanelBase* p : object().GetComponentsInChildren<UIPanelBase>(true)) F_添加UIPanel(p);

    int order = 100;
    // The order advances with the position even when an entry is skipped: index 2 gets 300 whether
    // or not the first two panels were found.
    for (size_t i = 0; i < _List_UIPanelType.size(); ++i, order += 100) {
        const PanelType& type = _List_UIPanelType[i];
        if (type.empty()) {
            eng::Log::Error("第" + std::to_string(i) + "个UIPanel类型为null。");
            continue;
        }
        if (UIPanelBase* p = Find(type)) {
            SetDrawingOrder(*p, order);
            continue;
        }
        const std::string name = ShortName(type);
        const std::string path = "UI/" + name;
        eng::SceneObject* proto = eng::Resources::Exists(path) ? eng::Resources::LoadTemplate(path) : nullptr;
        UIPanelBase* protoPanel = proto ? proto->GetComponent<UIPanelBase>() : nullptr;
        // Covers both a resource that does not exist and one whose root object carries no panel
        // component.
        if (!protoPanel) {
            eng::Log::Error("缺少必要的UIPanel类型: " + name + "，请确保在UIManager的子物体中添加该类型的UIPanel组件。");
            continue;
        }
        UIPanelBase& copy = eng::Instantiate(*protoPanel, &transform());
        F_添加UIPanel(&copy);
        SetDrawingOrder(copy, order);
        // Logged as an error even though the panel now works, because it was absent from the
        // registry object's children.
        eng::Log::Error("缺少必要的UIPanel类型: " + name + "，通过Resources成功加载。");
    }
}
