// Shared pieces of the services tests: a runtime per test (which starts every service value
// afresh), a scripted bridge side and a temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "TestOptions.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "persistence/Storage.h"
#include "persistence/TempDir.h"
#include "services/AudioSystem.h"
#include "services/Base.h"
#include "services/BridgeLog.h"
#include "services/BridgePlatform.h"
#include "services/InitScript.h"
#include "services/Localization.h"
#include "services/ads/AdSdks.h"
#include "services/ads/TarvelAds.h"
#include "services/ads/TarvelNative.h"
#include "services/utils.h"

// A bridge side whose answers the test decides.
class ScriptedBridge : public com::tarvel::BridgePlatform {
  public:
    std::function<std::string(int32_t, const std::string&)> ads, native;
    std::string InvokeAds(int32_t t, const std::string& m) override { return ads ? ads(t, m) : ""; }
    std::string InvokeNative(int32_t t, const std::string& m) override { return native ? native(t, m) : ""; }
};

// A fresh folder, removed when the object goes.
using TempFolder = TempDir;

inline engine::RuntimeOptions OptionsFor(engine::PlatformKind kind) {
    engine::RuntimeOptions o = TestOptions();
    o.platform.kind = kind;
    o.platform.desktop = kind == engine::PlatformKind::Other;
    return o;
}

// A runtime with the services reset, for one platform.
class ServicesTest : public ::testing::Test {
  protected:
    explicit ServicesTest(engine::PlatformKind kind = engine::PlatformKind::Android) {
        rt_ = std::make_unique<engine::Runtime>(OptionsFor(kind));
        Storage::Init(Storage::FixedSalt());
    }
    engine::Runtime& rt() { return *rt_; }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) rt_->RunFrame(dt);
    }
    // Installs a scripted bridge side and returns it.
    ScriptedBridge& Bridge() {
        return static_cast<ScriptedBridge&>(
            com::tarvel::BridgePlatform::Install(std::make_unique<ScriptedBridge>()));
    }

    std::unique_ptr<engine::Runtime> rt_;
};
