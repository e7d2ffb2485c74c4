#pragma once
#include "screens/Panel.h"
