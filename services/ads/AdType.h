// Which ad SDK serves a placement.
#pragma once

enum class AdType : int { Admob = 0, SecondNetwork = 1 };
