/*
 * Turns a JSON text into an asset of action maps, and drives evaluation of the assets that are
 * alive. FromJson validates as it goes, fills each map's actions before its bindings, then has
 * every action compile its sources from those bindings. The constructor enters the asset in a
 * process-wide registry and the destructor takes it out, so UpdateAll can raise the shared frame
 * number and evaluate each registered asset. Callbacks run during Update and Disable may destroy
 * the asset, so those loops watch a weak_ptr to life_ and return without touching members once it
 * has expired.
 */
#include "engine/input/InputActionAsset.h"

#include "engine/input/InputNames.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/input/InputDevices.h"

namespace eng {
namespace {

// The order of `assets` is creation order, because the constructor appends and the destructor's
// remove keeps the rest in place. `frame` is shared by all assets, so a frame number means the
// same evaluation in each of them.
struct Registry {
    std::vector<InputActionAsset*> assets;
    uint64_t frame = 0;
};
// Never destroyed: an asset may outlive static destruction (exit() called inside a frame).
Registry& Live() {
    static Registry* r = new Registry();
    return *r;
}

using input_names::SameName;

using input_names::Unbraced;

// Being noreturn, it lets callers carry on without an else: after a Fail the value in question
// counts as valid.
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    throw InputActionError("input action asset: " + where + ": " + why);
}

// A key that is absent and a key set to null are treated alike, as null. The pointer leads into
// `obj` and lasts only as long as that JSON node.
const Json* Field(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// An absent field gives an empty string, so callers that require a value must test for empty
// themselves. A wrong type throws with the full place: key "name" at "maps[0]" reports
// "maps[0].name".
std::string Str(const Json& obj, const char* key, const std::string& where) {
    const Json* v = Field(obj, key);
    if (!v) return {};
    if (!v->is_string()) Fail(where + "." + key, "expected a string");
    return v->get<std::string>();
}

// Absent means false. Only JSON booleans pass, so 0, 1 or "true" in the text are refused.
bool Bool(const Json& obj, const char* key, const std::string& where) {
    const Json* v = Field(obj, key);
    if (!v) return false;
    if (!v->is_boolean()) Fail(where + "." + key, "expected true or false");
    return v->get<bool>();
}

// Returns a reference, so a missing list needs an object that outlives the call; the static empty
// array serves for that, and callers can loop without a null test.
const Json& Array(const Json& obj, const char* key, const std::string& where) {
    static const Json empty = Json::array();
    const Json* v = Field(obj, key);
    if (!v) return empty;
    if (!v->is_array()) Fail(where + "." + key, "expected a list");
    return *v;
}

}  // namespace

// Registration happens before any parsing. If FromJson throws later, its unique_ptr destroys the
// half-built asset and the destructor unregisters it again.
InputActionAsset::InputActionAsset() : life_(std::make_shared<int>(0)) { Live().assets.push_back(this); }

InputActionAsset::~InputActionAsset() {
    auto& list = Live().assets;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // a syntax error or a number that does not fit
        throw InputActionError(std::string("input action asset: does not parse: ") + e.what());
    }
    if (!root.is_object()) Fail("top level", "expected an object");

    // Plain new, because the constructor is private and std::make_unique could not call it.
    std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
    asset->name_ = Str(root, "name", "top level");
    if (const Json* cs = Field(root, "controlSchemes")) {
        if (!cs->is_array()) Fail("controlSchemes", "expected a list");
        // Kept as raw JSON; beyond being a list, its content is not checked.
        asset->controlSchemes_ = *cs;
    }
    const Json* maps = Field(root, "maps");
    if (!maps || !maps->is_array()) Fail("maps", "expected a list of action maps");

    for (size_t mi = 0; mi < maps->size(); ++mi) {
        const Json& m = (*maps)[mi];
        std::string where = "maps[" + std::to_string(mi) + "]";
        if (!m.is_object()) Fail(where, "expected an object");
        std::string mapName = Str(m, "name", where);
        if (mapName.empty()) Fail(where + ".name", "missing");
        // FindActionMap also tries ids, so a name equal to the id of an earlier map is refused as
        // well.
        if (asset->FindActionMap(mapName)) Fail(where + ".name", "a second map named \"" + mapName + "\"");
        // The map keeps the address of the asset, and each action below that of its map. All of
        // them live on the heap, so moving the unique_ptrs around leaves these addresses valid.
        auto map = std::make_unique<InputActionMap>(*asset, mapName, Str(m, "id", where));

        const Json& actions = Array(m, "actions", where);
        for (size_t ai = 0; ai < actions.size(); ++ai) {
            const Json& a = actions[ai];
            std::string at = where + ".actions[" + std::to_string(ai) + "]";
            if (!a.is_object()) Fail(at, "expected an object");
            std::string name = Str(a, "name", at);
            if (name.empty()) Fail(at + ".name", "missing");
            if (map->FindAction(name)) Fail(at + ".name", "a second action named \"" + name + "\"");
            std::string type = Str(a, "type", at);
            // Left unset here: each branch below either assigns it or ends in Fail, which does not
            // return.
            InputActionType t;
            if (type.empty() || SameName(type, "Value")) t = InputActionType::Value;
            else if (SameName(type, "Button")) t = InputActionType::Button;
            else Fail(at + ".type", "unsupported action type \"" + type + "\"");
            auto action = std::make_unique<InputAction>(*map, name, t);
            action->id_ = Str(a, "id", at);
            action->expectedControlType_ = Str(a, "expectedControlType", at);
            // Called for the type check alone: a value that is not a string throws, and the text
            // itself is dropped.
            Str(a, "processors", at);
            Str(a, "interactions", at);
            action->initialStateCheck_ = Bool(a, "initialStateCheck", at);
            map->actions_.push_back(std::move(action));
        }

        const Json& bindings = Array(m, "bindings", where);
        // These two carry over from one binding to the next. A composite opens a group, its parts
        // keep it open, and a plain binding closes it. So "2DVector", "up", a plain binding, then
        // "left" fails at "left".
        InputAction::SourceKind compositeKind = InputAction::SourceKind::Single;
        bool inComposite = false;
        for (size_t bi = 0; bi < bindings.size(); ++bi) {
            const Json& b = bindings[bi];
            std::string at = where + ".bindings[" + std::to_string(bi) + "]";
            if (!b.is_object()) Fail(at, "expected an object");
            InputBinding ib;
            ib.name = Str(b, "name", at);
            ib.id = Str(b, "id", at);
            ib.path = Str(b, "path", at);
            ib.interactions = Str(b, "interactions", at);
            ib.processors = Str(b, "processors", at);
            ib.groups = Str(b, "groups", at);
            ib.action = Str(b, "action", at);
            ib.isComposite = Bool(b, "isComposite", at);
            ib.isPartOfComposite = Bool(b, "isPartOfComposite", at);
            if (ib.isComposite && ib.isPartOfComposite) Fail(at, "both a composite and a part");

            if (ib.isComposite) {
                // ParseComposite needs somewhere to put the mode, but only the kind is used here,
                // to check the parts that follow.
                InputAction::VectorMode mode;
                if (!InputAction::ParseComposite(ib.path, &compositeKind, &mode))
                    Fail(at + ".path", "unknown composite \"" + ib.path + "\"");
                inComposite = true;
            } else {
                if (ib.isPartOfComposite) {
                    if (!inComposite) Fail(at, "a composite part without its composite before it");
                    if (InputAction::PartSlot(compositeKind, ib.name) < 0)
                        Fail(at + ".name", "unknown composite part \"" + ib.name + "\"");
                } else {
                    inComposite = false;
                }
                std::string error;
                // A bad path is only worth a warning: the binding stays, with no controls. An
                // empty path sets no error and passes silently.
                ib.controls = InputControl::Resolve(ib.path, &error);
                if (!error.empty())
                    Log::Warning("input actions " + asset->name_ + ": " + at + ": " + error + " binds nothing");
            }
            // Parts are exempt, since they belong to the composite before them and may leave out
            // "action".
            if (!ib.isPartOfComposite && !map->FindAction(ib.action))
                Log::Warning("input actions " + asset->name_ + ": " + at + ": no action \"" + ib.action +
                             "\" in map " + mapName + "; the binding is not used");
            // Bindings that nothing uses are stored too, so the index FindBinding returns matches
            // the order in the text.
            map->bindings_.push_back(std::move(ib));
        }
        asset->maps_.push_back(std::move(map));
    }
    // Must come last: sources refer to bindings by their index in the map, so the lists have to be
    // complete.
    asset->Recompile();
    return asset;
}

// Binary mode hands the bytes to the parser untranslated. Parse errors are rethrown with the file
// path in front, and an empty file ends up as such an error too.
std::unique_ptr<InputActionAsset> InputActionAsset::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputActionError("input action asset: cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return FromJson(ss.str());
    } catch (const InputActionError& e) {
        throw InputActionError(path + ": " + e.what());
    }
}

std::vector<InputAction*> InputActionAsset::actions() const {
    std::vector<InputAction*> out;
    for (const auto& m : maps_)
        for (const auto& a : m->actions()) out.push_back(a.get());
    return out;
}

std::vector<const InputBinding*> InputActionAsset::bindings() const {
    std::vector<const InputBinding*> out;
    for (const auto& m : maps_)
        for (const auto& b : m->bindings()) out.push_back(&b);
    return out;
}

// All names are tried before any id, so a map's name wins over another map's equal id. Maps
// without an id are passed over in the second round.
InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& m : maps_)
        if (SameName(m->name(), nameOrId)) return m.get();
    std::string_view id = Unbraced(nameOrId);
    if (!id.empty())
        for (const auto& m : maps_)
            if (!m->id().empty() && SameName(Unbraced(m->id()), id)) return m.get();
    if (throwIfNotFound)
        throw InputActionError("no action map \"" + std::string(nameOrId) + "\" in input action asset " + name_);
    return nullptr;
}

// Splits at the first slash: "A/B/C" looks for action "B/C" in map "A". An action with a slash in
// its own name can thus be found only with its map in front. Without a slash, each map tries names
// and then ids before the next map gets its turn.
InputAction* InputActionAsset::FindAction(std::string_view nameOrPath, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    if (size_t slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        if (InputActionMap* m = FindActionMap(nameOrPath.substr(0, slash)))
            found = m->FindAction(nameOrPath.substr(slash + 1));
    } else {
        for (const auto& m : maps_)
            if ((found = m->FindAction(nameOrPath))) break;
    }
    if (!found && throwIfNotFound)
        throw InputActionError("no action \"" + std::string(nameOrPath) + "\" in input action asset " + name_);
    return found;
}

// An empty field of the mask accepts anything, so a default mask matches every binding. Groups
// need all, not one: mask "A;B" accepts "B;C;A" but not "A".
bool InputActionAsset::BindingMatches(const InputBinding& b, const InputBinding& mask) {
    auto field = [](const std::string& want, const std::string& have) { return want.empty() || SameName(want, have); };
    if (!field(mask.path, b.path) || !field(mask.name, b.name) || !field(mask.action, b.action)) return false;
    if (!mask.id.empty() && !SameName(Unbraced(mask.id), Unbraced(b.id))) return false;
    if (mask.groups.empty()) return true;
    // Every group of the mask must be among the binding's groups (";" separated).
    auto groups = [](std::string_view s) {
        // The views point into the string passed in. Empty pieces are dropped, so "A;;B;" gives
        // "A" and "B".
        std::vector<std::string_view> out;
        while (!s.empty()) {
            size_t p = s.find(';');
            std::string_view g = s.substr(0, p);
            if (!g.empty()) out.push_back(g);
            if (p == std::string_view::npos) break;
            s.remove_prefix(p + 1);
        }
        return out;
    };
    auto have = groups(b.groups);
    for (std::string_view g : groups(mask.groups))
        if (std::none_of(have.begin(), have.end(), [&](std::string_view h) { return SameName(g, h); })) return false;
    return true;
}

// The index runs on across maps and counts composites and parts too: after a first map with 3
// bindings, the second map starts at 3. On a match `action` may still be set to null, when the
// binding names no action of its map.
int InputActionAsset::FindBinding(const InputBinding& mask, InputAction** action) const {
    int index = 0;
    for (const auto& m : maps_) {
        for (const auto& b : m->bindings()) {
            if (BindingMatches(b, mask)) {
                if (action) *action = m->FindAction(b.action);
                return index;
            }
            ++index;
        }
    }
    if (action) *action = nullptr;
    return -1;
}

// Compares addresses only and does not read through `action`.
bool InputActionAsset::Contains(const InputAction* action) const {
    if (!action) return false;
    for (const auto& m : maps_)
        for (const auto& a : m->actions())
            if (a.get() == action) return true;
    return false;
}

void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
    bindingMask_ = std::move(mask);
    Recompile();
}

void InputActionAsset::SetDevices(std::optional<std::vector<InputDeviceKind>> devices) {
    devices_ = std::move(devices);
    Recompile();
}

// Needed after each change of the mask or the device list, since Compile is where both are
// applied. They must be stored before this runs.
void InputActionAsset::Recompile() {
    for (const auto& m : maps_)
        for (const auto& a : m->actions()) a->Compile();
}

void InputActionAsset::Enable() {
    for (const auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
    std::weak_ptr<int> life = life_;
    for (size_t i = 0; i < maps_.size(); ++i) {
        maps_[i]->Disable();
        // Has to be tested before the loop condition reads maps_ again, which would be gone
        // together with the asset.
        if (life.expired()) return;
    }
}

bool InputActionAsset::enabled() const {
    for (const auto& m : maps_)
        if (m->enabled()) return true;
    return false;
}

void InputActionAsset::Update() {
    std::weak_ptr<int> life = life_;
    const InputDevices& devices = InputDevices::Get();
    uint64_t frame = Live().frame;
    for (size_t mi = 0; mi < maps_.size(); ++mi) {
        const auto& actions = maps_[mi]->actions();
        for (size_t ai = 0; ai < actions.size(); ++ai) {
            actions[ai]->Evaluate(devices, frame);
            // Comes directly after the callbacks may have run: `actions` refers into a map that
            // dies with the asset.
            if (life.expired()) return;
        }
    }
}

void InputActionAsset::UpdateAll() {
    auto& live = Live();
    // Raised before the first evaluation, so real frames start at 1 and 0 can stand for "never" in
    // the actions' frame fields.
    ++live.frame;
    static std::vector<InputActionAsset*> assets;  // a copy: callbacks may create or destroy assets
    // The static vector keeps its capacity from frame to frame. As it is shared, UpdateAll must
    // not be called again from a callback. Assets created by a callback are not in the copy and
    // wait for the next frame; destroyed ones are caught by the search below before they are
    // touched.
    assets = live.assets;
    for (InputActionAsset* a : assets)
        if (std::find(live.assets.begin(), live.assets.end(), a) != live.assets.end()) a->Update();
}

uint64_t InputActionAsset::frame() { return Live().frame; }

void InputActionAsset::ResetAll() {
    // Walks the live list itself, without a copy, because ResetState runs no callbacks that could
    // change it.
    for (InputActionAsset* a : Live().assets)
        for (InputAction* action : a->actions()) action->ResetState();
}

}  // namespace eng
