/*
 * Passes itself to AudioSystem::ForgetRuntime when it is destroyed.
 */
#include "services/SfxRoot.h"

#include "services/AudioSystem.h"

SfxRoot::~SfxRoot() { AudioSystem::ForgetRuntime(this); }
