#include "screens/PausePanel.h"

#include "engine/ui/Elements.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/ads/AdsInitScript.h"
#include "services/ads/TarvelAdsInstance.h"

void PausePanel::OnCreate() {
    BindButton(resumeBtn_, [this] { OnResume(); });
    BindButton(restartBtn_, [this] { OnRestart(); });
    BindButton(homeBtn_, [this] { OnBack(); });
    BindButton(settingBtn_, [this] { OnSetting(); });
    BindButton(soundOn, [this] { OnSoundSwitch(false); });
    BindButton(soundOff, [this] { OnSoundSwitch(true); });
    OnClipEnd("AfterAnimIn", [this] { AfterAnimIn(); });
}

void PausePanel::OnShow() {
    BasePanel::OnShow();
    if (top) top->SwitchThemeBtn(true);
    ShowSoundButtons(soundOn, soundOff);
    AddBackKey([this] { OnBackKeyEvent(); });
}

void PausePanel::OnHide() {
    BasePanel::OnHide();
    RemoveBackKey();
}

void PausePanel::AfterAnimIn() {
    if (ui && ui->TAinstance) ui->TAinstance->ShowNGS(false);
}

void PausePanel::BackToGame(void (GamePanel::*then)()) {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    PANEL_IN = 0;
    NextFunction([this, then] {
        node().SetActive(false);
        if (GamePanel* game = ui ? ui->gamePanel.get() : nullptr) (game->*then)();
    });
}

void PausePanel::OnResume() { BackToGame(&GamePanel::OnResume); }

void PausePanel::OnRestart() {
    if (isEnd) return;
    // The game would be thrown away: asked first, and only a yes starts again.
    ConfirmPopup* confirm = ui ? ui->confirmPopup.get() : nullptr;
    if (!confirm) {
        BackToGame(&GamePanel::OnRestart);
        return;
    }
    AudioSystem::PlayOneShotEffect("btn");
    engine::ComponentRef<PausePanel> self(this);
    confirm->Ask(ConfirmPopup::Question::Restart, [self] {
        if (PausePanel* pause = self.get()) pause->BackToGame(&GamePanel::OnRestart);
    });
}

void PausePanel::OnBack() {
    if (ads) ads->gameStatus(GameState::GoToHome);
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    PANEL_IN = 0;
    if (!ui) return;
    if (ui->gamePanel) ui->gamePanel->OnClose();
    if (ui->menuPanel) NextPanel(&ui->menuPanel->node());
}

void PausePanel::OnSetting() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    PANEL_IN = 2;
    if (ui && ui->settingPanel) NextPanel(&ui->settingPanel->node());
}

void PausePanel::OnSoundSwitch(bool isOpen) { SwitchSound(isOpen, soundOn, soundOff); }
