#pragma once
// Loads every scene, template and data asset under an assets folder and reports each error
// with its file and JSON path. Modules and the game add checks of their own.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class SceneObject;

class AssetValidator {
public:
    // A check of one loaded template (path under Resources); append errors to `errors`.
    using TemplateCheck = std::function<void(const SceneObject& root, const std::string& path,
                                             std::vector<std::string>& errors)>;
    static void AddTemplateCheck(TemplateCheck check);

    // Returns every error found (empty: all good). Resets the world around the run.
    static std::vector<std::string> Run(const std::string& assetsDir);
};

}  // namespace eng
