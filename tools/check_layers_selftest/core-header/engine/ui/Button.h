#pragma once
#include "engine/core/Runtime.h"
