// Moments at which placement interstitials can show.
#pragma once

enum class GameState : int { GoToHome = 0, GameOver = 1 };
