#include "persistence/Store.h"

#include "engine/sdl/Window.h"
