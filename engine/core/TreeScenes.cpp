// Scene loading by name: the old scene's nodes go, the kept ones stay, the new scene is built.
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tree.h"

namespace engine {

std::shared_ptr<SceneLoad> Tree::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->name = name;
    load->allowSceneActivation = false;
    // Read (and cache) the template now, so the switch itself only builds nodes.
    if (!rt_.resources().LoadTemplate(name)) {
        load->failed = true;
        return load;
    }
    sceneLoads_.push_back(load);
    return load;
}

std::shared_ptr<SceneLoad> Tree::LoadScene(const std::string& name) {
    auto load = LoadSceneAsync(name);
    load->allowSceneActivation = true;
    return load;
}

void Tree::SwitchScenes() {
    for (size_t i = 0; i < sceneLoads_.size();) {
        std::shared_ptr<SceneLoad> load = sceneLoads_[i];
        if (!load->allowSceneActivation) {
            ++i;
            continue;
        }
        sceneLoads_.erase(sceneLoads_.begin() + static_cast<std::ptrdiff_t>(i));
        const nlohmann::json* data = rt_.resources().LoadTemplate(load->name);
        if (!data) {
            load->failed = true;
            continue;
        }
        std::vector<Node*> old = root_->children();
        for (Node* n : old)
            if (!n->keepOnSceneChange_) n->Destroy();
        if (!InstantiateJson(*data, root_)) {
            LogWarning("scene '" + load->name + "' could not be built");
            load->failed = true;
            continue;
        }
        load->isDone = true;
    }
}

}  // namespace engine
