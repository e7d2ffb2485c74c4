// Loads a scene by name: at once (NextScene), or in the background from a loading screen, whose
// new scene is activated two frames after the load started.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Slots.h"
#include "engine/core/Tree.h"
#include "screens/BasePanel.h"

class LoadingPanel : public BasePanel {
  public:
    // The scene the loading screen is to load (kept in the runtime).
    static inline engine::PerRuntime<std::string, struct LoadingNextSceneKey> nextScene;
    std::shared_ptr<engine::SceneLoad> async_operation;

    // Records the scene for the loading screen and loads it at once, replacing the current one.
    static void NextScene(const std::string& scene);
    void OnBeforeFirstFrame() override;
    bool WantsFrame() const override { return false; }

  private:
    engine::Routine LoadScene(std::string sceneName);
};
