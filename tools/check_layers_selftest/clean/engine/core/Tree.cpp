#include "engine/core/Node.h"
#include "engine/ui/Button.h"
