#include "board/views/Dot.h"
#include "engine/sdl/Window.h"
