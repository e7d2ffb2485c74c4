// The game's native bridge object.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Handlers.h"
#include "engine/core/Single.h"
#include "services/ads/TarvelNative.h"

namespace com::tarvel {

class TarvelNativeInstance : public TarvelNative {
  public:
    using InvokeNativeCallback = std::function<void(int32_t, const std::string&)>;

    // Subscribed native handlers (type, message).
    engine::Handlers<int32_t, const std::string&> mCallBack;

    // The surviving bridge object, or nullptr.
    static TarvelNativeInstance* Instance() { return instance_; }

    void OnCreate() override;
    bool WantsFrame() const override { return false; }
    void NativeCallback(int32_t type, const std::string& msg) override;

  private:
    static inline engine::Single<TarvelNativeInstance> instance_;
};

}  // namespace com::tarvel

using com::tarvel::TarvelNativeInstance;
