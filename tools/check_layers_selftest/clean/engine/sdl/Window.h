#include "engine/Node.h"
