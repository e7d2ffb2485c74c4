#pragma once
#include "board/Game.h"
