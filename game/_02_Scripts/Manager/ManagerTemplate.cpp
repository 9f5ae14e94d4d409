/*
 * Turns a template name into a live object. True means only that the copy was made; callers read
 * their own instance pointer afterwards to get the manager.
 */
#include "_02_Scripts/Manager/ManagerTemplate.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Resources.h"

bool ManagerTemplate::Instantiate(const char* name) {
    if (eng::App::hasFatalError()) return false;
    if (eng::SceneObject* proto = eng::Resources::LoadTemplate(name)) {
        eng::Instantiate(*proto);
        return true;
    }
    eng::App::FatalError(std::string("缺少资源 ") + name + " (" + eng::Resources::ResourcesDir() + "/" + name +
                         ".json 不存在或无法读取)");
    return false;
}
