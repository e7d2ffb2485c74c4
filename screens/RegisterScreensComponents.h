// Registers the screens' component types that scenes name: UIManager, GamePanel.
#pragma once

void RegisterScreensComponents();
