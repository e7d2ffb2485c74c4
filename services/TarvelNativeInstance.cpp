#include "services/TarvelNativeInstance.h"

#include "engine/Node.h"

namespace com::tarvel {

void TarvelNativeInstance::OnCreate() {
    if (alreadyCreate) {
        // One bridge per process: a second copy removes itself.
        node().Destroy();
        return;
    }
    alreadyCreate = true;
    instance_ = this;
}

TarvelNativeInstance::~TarvelNativeInstance() {
    // The surviving bridge goes only with its runtime; a new runtime starts afresh.
    if (instance_ == this) {
        instance_ = nullptr;
        alreadyCreate = false;
    }
}

void TarvelNativeInstance::NativeCallback(int32_t type, const std::string& msg) {
    if (!mCallBack.empty()) mCallBack(type, msg);
}

}  // namespace com::tarvel
