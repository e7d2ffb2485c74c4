#include "services/ads/TarvelNativeInstance.h"

#include "engine/core/Node.h"

namespace com::tarvel {

void TarvelNativeInstance::OnCreate() {
    // One bridge per process: a second copy removes itself.
    if (!instance_.Register(this, engine::SecondCopy::DestroysItself)) return;
}

void TarvelNativeInstance::NativeCallback(int32_t type, const std::string& msg) {
    if (!mCallBack.empty()) mCallBack(type, msg);
}

}  // namespace com::tarvel
