#include "board/views/Dot.h"

#include <vector>

#include "../Game.h"
#include "AllocCounter.h"
  #  include "engine/core/Node.h"
// #include "screens/Panel.h"
