#pragma once
// Templates and data assets by path under assets/Resources ("SOData/SOData_数值" reads
// assets/Resources/SOData/SOData_数值.json). Loaded once and cached.
//
// A file whose top level has "type" and no "components" is a data asset of that registered
// type; anything else is a template (an object tree).
//
// Resource roots: a path names a file of the main root, assets/Resources. A path "@R/p" names
// p in the resource root R, the folder assets/ResourceRoots/R, whose names never meet the main
// root's ("@R/Mgr_Audio" and "Mgr_Audio" are two files). The paths written inside a file of root
// R (asset and template references) are in R, as are those of a scene that names R
// ("resourceRoot"); there "@/p" names p of the main root and "@S/p" a path of another root S.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Trace.h"

namespace eng {

class SceneObject;

class Resources {
public:
    // The assets folder (holds Resources/, Scenes/, Settings/).
    static void SetRoot(std::string assetsDir);
    static const std::string& Root();
    static std::string ResourcesDir();
    // assets/ResourceRoots, the folder of the named resource roots.
    static std::string RootsDir();

    // "@root/path" ("path" for the main root "").
    static std::string InRoot(std::string_view root, std::string_view path);
    // The root of a path ("" for the main root).
    static std::string RootOf(std::string_view path);
    // The path that `written` means inside a file of `root`.
    static std::string Resolve(std::string_view written, std::string_view root);
    // How `path` is written inside a file of `root` (the inverse of Resolve).
    static std::string Relative(std::string_view path, std::string_view root);
    // The JSON file of a path.
    static std::string FileOf(std::string_view path);
    // Whether a resource path stays inside its root: a relative path of plain names (no "..",
    // no leading "/", no empty name) and a root name without "/" or dots alone. False, with the
    // reason in *why, otherwise; loads refuse such paths.
    static bool InsideRoot(std::string_view path, std::string* why = nullptr);
    // The same for a plain relative name under a folder (a scene of the build list).
    static bool PlainRelative(std::string_view name, std::string* why = nullptr);

    // The template's root object (never live: copy it with Instantiate). nullptr and an error
    // log line when the file is missing or has errors.
    static SceneObject* LoadTemplate(std::string_view path);
    // The component T on a template's root.
    template <class T> static T* Load(std::string_view path);

    static std::shared_ptr<Asset> LoadAsset(std::string_view path);
    template <class T> static std::shared_ptr<T> LoadAsset(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path));
    }
    // Registers an already built asset under a path (tests, generated assets).
    static void Put(std::string_view path, std::shared_ptr<Asset> asset);

    static bool Exists(std::string_view path);
    // Writes the asset (before-save hook, then its fields) as JSON.
    static bool SaveAsset(Asset& asset, const std::string& file);
    // Reads an asset from JSON text/value (after-load hook runs); errors are appended. Paths
    // written in it are in `root`.
    static std::shared_ptr<Asset> AssetFromJson(const Json& j, const std::string& file,
                                                std::vector<std::string>& errors, std::string_view root = {});

    // Drops every cached template and asset.
    static void Clear();
    // Every loaded template's root and every loaded asset, in path order.
    static void ForEachLoaded(const std::function<void(SceneObject& templateRoot)>& onTemplate,
                              const std::function<void(Asset& asset)>& onAsset);

    // Reads and parses a JSON file; nullopt with `error` set on failure.
    static std::optional<Json> ReadJsonFile(const std::string& file, std::string* error);
};

}  // namespace eng

#include "engine/core/SceneObject.h"

template <class T> T* eng::Resources::Load(std::string_view path) {
    SceneObject* root = LoadTemplate(path);
    if (!root) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) return root;
    else return root->GetComponent<T>();
}
