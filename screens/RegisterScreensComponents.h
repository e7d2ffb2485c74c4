// Registers the screens' component types that scenes name: UIManager, GamePanel, RevivePanel,
// PassPanel, KeyBoardListener.
#pragma once

void RegisterScreensComponents();
