/*
 * Turns resource paths into JSON files, builds templates and data assets from them, and caches the
 * results by path in one shared state. A load looks in the cache, checks the path, reads the file,
 * builds the object while its path is marked as loading, and stores it on success. Failures are
 * logged and not cached, so a later call tries again. Saving runs the same Bind that loading uses,
 * with a writer in place of a reader.
 */
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace eng {
namespace {
struct ResState {
    std::string root = DARU_ASSETS_DIR;
    // Plain pointers: the objects are built in the World's template scene, and dropping an entry
    // does not destroy one.
    std::map<std::string, SceneObject*, std::less<>> templates;
    // Reverse of templates, so that a reference to a template root can be written back as its
    // path.
    std::map<const SceneObject*, std::string> templatePaths;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
    // Paths being built right now, shared by templates and assets; meeting one again means a
    // cycle.
    std::set<std::string, std::less<>> loading;
};
// Constructed on the first call, so use during static initialisation elsewhere finds it ready.
ResState& S() {
    static ResState s;
    return s;
}

bool IsAssetJson(const Json& j) { return j.is_object() && j.contains("type") && !j.contains("components"); }

void LogErrors(const std::vector<std::string>& errors) {
    for (auto& e : errors) Log::Error(e);
}
}  // namespace

void Resources::SetRoot(std::string dir) { S().root = std::move(dir); }
const std::string& Resources::Root() { return S().root; }
std::string Resources::ResourcesDir() { return S().root + "/Resources"; }
std::string Resources::RootsDir() { return S().root + "/ResourceRoots"; }

namespace {
// Writes the "@" even for an empty root: "@/p" is how a file of another root names p of the main
// root.
std::string Rooted(std::string_view root, std::string_view rel) {
    std::string out;
    out.reserve(root.size() + rel.size() + 2);
    out.push_back('@');
    out.append(root);
    out.push_back('/');
    out.append(rel);
    return out;
}
}  // namespace

std::string Resources::InRoot(std::string_view root, std::string_view path) {
    if (root.empty()) return std::string(path);
    return Rooted(root, path);
}

namespace {
// Splits "@R/p" into R and p; a path without "@" is p of the main root.
void SplitRooted(std::string_view path, std::string_view& root, std::string_view& rel) {
    // Both results are views into `path` and live no longer than its text. "@R/a/b" gives R and
    // a/b; "@R" gives R and an empty rel.
    root = {};
    rel = path;
    if (path.empty() || path[0] != '@') return;
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        root = path.substr(1);
        rel = {};
        return;
    }
    root = path.substr(1, slash - 1);
    rel = path.substr(slash + 1);
}
}  // namespace

std::string Resources::RootOf(std::string_view path) {
    std::string_view root, rel;
    SplitRooted(path, root, rel);
    return std::string(root);
}

// An "@" path ignores `root`. Inside root R, "p" becomes "@R/p", "@S/p" stays as it is, and "@/p"
// becomes plain "p", the form that names the main root in the cache.
std::string Resources::Resolve(std::string_view written, std::string_view root) {
    if (!written.empty() && written[0] == '@') {
        std::string_view r, rel;
        SplitRooted(written, r, rel);
        return InRoot(r, rel);
    }
    return InRoot(root, written);
}

// For root R, "@R/p" shortens to "p", while "p" of the main root becomes "@/p", since a bare "p"
// would be read as R's own.
std::string Resources::Relative(std::string_view path, std::string_view root) {
    std::string_view r, rel;
    SplitRooted(path, r, rel);
    if (r == root) return std::string(rel);
    return Rooted(r, rel);
}

// Joins text without checking it, so Exists and the loads call InsideRoot first.
std::string Resources::FileOf(std::string_view path) {
    std::string_view root, rel;
    SplitRooted(path, root, rel);
    std::string dir = root.empty() ? ResourcesDir() : RootsDir() + "/" + std::string(root);
    return dir + "/" + std::string(rel) + ".json";
}

bool Resources::PlainRelative(std::string_view name, std::string* why) {
    auto no = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return no("an empty path");
    if (name.front() == '/') return no("an absolute path");
    if (name.find('\0') != std::string_view::npos) return no("a path with a NUL character");
    size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "a/" the second round
    // starts at 2 and finds an empty name.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty()) return no("a path with an empty name");
        if (part == "..") return no("a path that leaves its folder (\"..\")");
        if (part == ".") return no("a path with \".\"");
        start = end + 1;
    }
    return true;
}

bool Resources::InsideRoot(std::string_view path, std::string* why) {
    std::string_view root, rel;
    SplitRooted(path, root, rel);
    // The split at the first slash leaves none in the root name, so this mainly catches "." and
    // "..". An empty root ("@/p") is the main root and needs no check.
    if (!path.empty() && path[0] == '@' && !root.empty()) {
        if (!PlainRelative(root)) {
            if (why) *why = "a resource root name that is not a plain folder name";
            return false;
        }
    }
    return PlainRelative(rel, why);
}

std::optional<Json> Resources::ReadJsonFile(const std::string& file, std::string* error) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some platforms and would then show up as a JSON
    // error. With `ec` the test does not throw; a missing file falls through to the open below.
    if (std::filesystem::is_directory(file, ec)) {
        if (error) *error = file + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return Json::parse(ss.str());
    } catch (const std::exception& e) {
        if (error) *error = file + ": not valid JSON: " + e.what();
        return std::nullopt;
    }
}

// Opens the file without parsing it, so true does not promise that a load will succeed.
bool Resources::Exists(std::string_view path) {
    if (!InsideRoot(path)) return false;
    std::ifstream in(FileOf(path));
    return static_cast<bool>(in);
}

SceneObject* Resources::LoadTemplate(std::string_view path) {
    auto& s = S();
    if (auto it = s.templates.find(path); it != s.templates.end()) return it->second;
    std::string p(path);
    if (std::string why; !InsideRoot(p, &why)) {
        Log::Error("Resources: template path \"" + p + "\" is refused: " + why);
        return nullptr;
    }
    if (s.loading.count(p)) {
        Log::Error("Resources: template \"" + p + "\" refers to itself");
        return nullptr;
    }
    std::string file = FileOf(p);
    std::string err;
    auto j = ReadJsonFile(file, &err);
    if (!j) {
        Log::Error("Resources: no template \"" + p + "\" (" + err + ")");
        return nullptr;
    }
    if (IsAssetJson(*j)) {
        Log::Error("Resources: \"" + p + "\" is a data asset, not a template");
        return nullptr;
    }
    // Building may load the templates and assets this one refers to. If A refers to B and B to A,
    // the second request for A finds this mark and returns nullptr instead of recursing without
    // end. The mark must go afterwards, or later loads of this path would be refused.
    s.loading.insert(p);
    std::vector<std::string> errors;
    SceneObject* root = ObjectBuilder::BuildTemplate(*j, file, World::Get().templateScene(), errors, RootOf(p));
    s.loading.erase(p);
    // Logged before the null test, so the reasons appear whether or not a root was built.
    LogErrors(errors);
    if (!root) return nullptr;
    s.templates[p] = root;
    s.templatePaths[root] = p;
    return root;
}

std::shared_ptr<Asset> Resources::AssetFromJson(const Json& j, const std::string& file,
                                                std::vector<std::string>& errors, std::string_view root) {
    // IsAssetJson must run first: on a const Json, operator[] with an absent key is undefined.
    if (!IsAssetJson(j) || !j["type"].is_string()) {
        errors.push_back(file + ": /type: a data asset names its \"type\"");
        return nullptr;
    }
    std::string type = j["type"].get<std::string>();
    const TypeEntry* e = Registry::Find(type);
    if (!e || !e->isAsset) {
        errors.push_back(file + ": /type: unknown asset type \"" + type + "\"");
        return nullptr;
    }
    auto a = e->createAsset();
    FieldContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    ctx.root = std::string(root);
    Fields f = Fields::Reader(j, ctx, "");
    a->Bind(f);
    // Works after Bind, which claims the keys it reads; "type" is exempt because it was read
    // above. An unknown field adds an error, but the asset is still returned.
    for (auto& k : f.UnclaimedKeys({"type"})) f.Error("unknown field of " + type, k);
    a->OnAfterLoad();
    return a;
}

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view path) {
    auto& s = S();
    if (auto it = s.assets.find(path); it != s.assets.end()) return it->second;
    std::string p(path);
    if (std::string why; !InsideRoot(p, &why)) {
        Log::Error("Resources: asset path \"" + p + "\" is refused: " + why);
        return nullptr;
    }
    if (s.loading.count(p)) {
        Log::Error("Resources: asset \"" + p + "\" refers to itself");
        return nullptr;
    }
    std::string file = FileOf(p);
    std::string err;
    auto j = ReadJsonFile(file, &err);
    if (!j) {
        Log::Error("Resources: no asset \"" + p + "\" (" + err + ")");
        return nullptr;
    }
    s.loading.insert(p);
    std::vector<std::string> errors;
    auto a = AssetFromJson(*j, file, errors, RootOf(p));
    s.loading.erase(p);
    LogErrors(errors);
    if (!a) return nullptr;
    // Set after OnAfterLoad has run, so that hook does not see this path yet. SaveAsset later
    // takes the asset's root from it.
    a->path_ = p;
    s.assets[p] = a;
    return a;
}

// Replaces an asset cached under the same path; holders of the old one keep it through their
// shared_ptr.
void Resources::Put(std::string_view path, std::shared_ptr<Asset> asset) {
    if (!asset) return;
    asset->path_ = std::string(path);
    S().assets[std::string(path)] = std::move(asset);
}

bool Resources::SaveAsset(Asset& asset, const std::string& file) {
    asset.OnBeforeSave();
    Json out = Json::object();
    // Looks up the object's own class rather than Asset, so that AssetFromJson can create the same
    // type again.
    if (auto* e = Registry::Find(std::type_index(typeid(asset)))) out["type"] = Registry::DataName(*e);
    FieldContext ctx;
    ctx.file = file;
    // The root comes from the asset's path, not from `file`, so references are written relative to
    // where the asset belongs.
    ctx.root = RootOf(asset.path());
    Fields f = Fields::Writer(out, ctx);
    asset.Bind(f);
    // Written beside the target and renamed over it, so a failed write leaves the old file in
    // place. The inner block closes the stream before the rename.
    std::string tmp = file + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) {
            Log::Error("cannot write " + file);
            return false;
        }
        o << out.dump(2) << '\n';
        // Pushes buffered text out now, so that a full disk shows in the test below.
        o.flush();
        if (!o) {
            Log::Error("cannot write " + file);
            return false;
        }
    }
    if (std::rename(tmp.c_str(), file.c_str()) != 0) {
        Log::Error("cannot replace " + file);
        return false;
    }
    return true;
}

void Resources::ForEachLoaded(const std::function<void(SceneObject&)>& onTemplate,
                              const std::function<void(Asset&)>& onAsset) {
    // Copies: a hook may load more.
    std::vector<SceneObject*> roots;
    for (auto& [path, root] : S().templates)
        if (root) roots.push_back(root);
    // Shared pointers keep these assets alive even if a hook clears the cache. What a hook loads
    // is not visited in this walk.
    std::vector<std::shared_ptr<Asset>> assets;
    for (auto& [path, a] : S().assets)
        if (a) assets.push_back(a);
    for (SceneObject* r : roots) onTemplate(*r);
    for (auto& a : assets) onAsset(*a);
}

// Assets still held elsewhere live on, but the next load of their path reads the file again and
// gives a different object.
void Resources::Clear() {
    auto& s = S();
    s.templates.clear();
    s.templatePaths.clear();
    s.assets.clear();
    s.loading.clear();
}

namespace detail {
// Gives an empty string for a root that LoadTemplate did not cache. Without a context the path is
// written as for the main root.
std::string TemplatePathOf(const SceneObject& root, Fields& f) {
    auto& m = S().templatePaths;
    auto it = m.find(&root);
    if (it == m.end()) return std::string();
    return Resources::Relative(it->second, f.context() ? f.context()->root : std::string());
}
}  // namespace detail

}  // namespace eng
