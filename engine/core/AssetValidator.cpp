/*
 * Runs in three passes over one error list: the build list, then the resource files, then the
 * scenes. The loaders report in two ways, by appending to the list or by logging, so a log sink
 * gathers the logged errors for as long as the passes run. Checks registered beforehand are
 * applied to each template that loads. The world is reset before and after, so whatever it held is
 * lost.
 */
#include "engine/core/AssetValidator.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
// Built on first use, so a check can be added from a static initialiser in any order.
std::vector<AssetValidator::TemplateCheck>& Checks() {
    static std::vector<AssetValidator::TemplateCheck> c;
    return c;
}
}  // namespace

void AssetValidator::AddTemplateCheck(TemplateCheck check) { Checks().push_back(std::move(check)); }

std::vector<std::string> AssetValidator::Run(const std::string& assetsDir) {
    std::vector<std::string> errors;
    World::Get().Reset();
    // Before Init: the build list's errors are logged there.
    int sink = Log::AddSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error) errors.push_back(text);
    });
    World::Get().Init(assetsDir);

    // Build list: every entry has its file.
    for (auto& name : Scenes::BuildList())
        if (!fs::exists(assetsDir + "/Scenes/" + name + ".json"))
            errors.push_back(assetsDir + "/Scenes/build.json: scene \"" + name + "\" has no file");
    if (Scenes::BuildList().empty()) errors.push_back(assetsDir + "/Scenes/build.json: no scenes");

    // Resources: templates and data assets, of the main root and of every named root.
    std::vector<std::pair<std::string, std::string>> files;  // file, resource path
    auto collect = [&](const std::string& dir, const std::string& root) {
        if (!fs::exists(dir)) return;
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") {
                std::string rel = fs::relative(e.path(), dir).string();
                // Drops the five characters of ".json": "ui/menu.json" (12) becomes "ui/menu" (7).
                files.emplace_back(e.path().string(), Resources::InRoot(root, rel.substr(0, rel.size() - 5)));
            }
    };
    collect(assetsDir + "/Resources", "");
    if (fs::exists(assetsDir + "/ResourceRoots"))
        for (auto& e : fs::directory_iterator(assetsDir + "/ResourceRoots"))
            if (e.is_directory()) collect(e.path().string(), e.path().filename().string());
    // Directory iteration has no fixed order; sorting keeps the resource errors in the same order
    // from run to run.
    std::sort(files.begin(), files.end());
    for (auto& [file, rel] : files) {
        std::string err;
        auto j = Resources::ReadJsonFile(file, &err);
        if (!j) {
            errors.push_back(err);
            continue;
        }
        // A "type" without "components" marks a data asset; anything else is tried as a template.
        // The result of LoadAsset is ignored, so its failures count only when logged.
        if (j->is_object() && j->contains("type") && !j->contains("components")) {
            Resources::LoadAsset(rel);
        } else if (SceneObject* root = Resources::LoadTemplate(rel)) {
            for (auto& check : Checks()) check(*root, rel, errors);
        }
    }

    // Scenes, built but never made live.
    std::string scenes = assetsDir + "/Scenes";
    if (fs::exists(scenes))
        for (auto& e : fs::directory_iterator(scenes)) {
            if (!e.is_regular_file() || e.path().extension() != ".json" || e.path().filename() == "build.json")
                continue;
            std::string err;
            auto j = Resources::ReadJsonFile(e.path().string(), &err);
            if (!j) {
                errors.push_back(err);
                continue;
            }
            // A fresh scene for each file, so objects of one never mix with the next.
            Scene scratch;
            ObjectBuilder::BuildScene(*j, e.path().string(), scratch, errors);
        }
    // The sink refers to the local list, so it must go before the function returns.
    Log::RemoveSink(sink);
    World::Get().Reset();
    return errors;
}

}  // namespace eng
