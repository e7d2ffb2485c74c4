#include "screens/LoadingPanel.h"

#include "engine/core/Runtime.h"

void LoadingPanel::NextScene(const std::string& scene) {
    nextScene = scene;
    engine::rt().tree().LoadScene(scene);
}

void LoadingPanel::OnBeforeFirstFrame() {
    const std::string& scene = nextScene;
    if (!scene.empty()) StartRoutine("LoadScene", LoadScene(scene));
}

// The name is taken by value, so the suspended coroutine owns its copy.
engine::Routine LoadingPanel::LoadScene(std::string sceneName) {
    async_operation = tree().LoadSceneAsync(sceneName);
    co_await engine::WaitEndOfFrame();
    co_await engine::WaitEndOfFrame();
    async_operation->allowSceneActivation = true;
}
