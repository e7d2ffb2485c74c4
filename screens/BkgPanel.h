// The background behind every screen: applies a theme to the background and the themed
// pictures, buttons and labels of all screens, and shows a marker while a rewarded video is ready.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "board/Game.h"
#include "engine/base/Math.h"
#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Single.h"
#include "screens/BasePanel.h"
#include "services/Base.h"

class BkgPanel : public BasePanel {
  public:
    static inline engine::Single<BkgPanel> instance;

    engine::Needs<MenuPanel> menu{this};  // its sound and rating buttons follow the theme
    engine::Needs<Game> board{this};      // the board cursor takes the theme's ring colour
    engine::Needs<Base> videos{this};     // whether a rewarded video is ready

    // Pictures are nodes with a Picture; the per-theme lists hold one sprite per theme.
    std::vector<engine::NodeRef> bkgImgs;
    std::vector<std::string> soundOnSpr, soundOffSpr;
    std::array<engine::NodeRef, 2> themeBase;
    std::vector<std::string> themeBaseSpr;
    std::vector<std::string> rateBtnSpr;
    engine::NodeRef themeIcon;
    std::vector<std::string> themeIconSpr;
    engine::NodeRef videoIcon;
    std::vector<std::string> videoIconSpr;
    engine::NodeRef topImg;
    std::vector<std::string> topImgSpr;
    std::array<engine::Color, 2> lightDark{engine::Color{0.2f, 0.2f, 0.25f, 1}, engine::Color{1, 1, 1, 1}};
    std::vector<engine::NodeRef> lightImgs;
    std::vector<engine::NodeRef> lightLabs;
    int themeCount = 4;
    std::vector<std::string> themeSprite;
    engine::NodeRef notiGo;
    // The other round buttons of the screens, which follow the theme too.
    std::vector<engine::NodeRef> themeBtnImgs;
    std::vector<std::string> themeBtnSpr;

    static constexpr float kVideoCheckSeconds = 10;

    // Scene settings: the lists above by name, pictures and labels as paths from the scene's root
    // (so they may sit on any screen), sprites by name, "lightDark" as two colours.
    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnCreate() override;
    void OnBeforeFirstFrame() override;
    void OnHide() override;
    bool WantsFrame() const override { return false; }

    // The focus ring's and the board cursor's colour per theme: the dark shade of its round buttons.
    std::vector<engine::Color> ringColor{
        engine::Color::FromBytes(0x3a, 0x6f, 0xbf, 255), engine::Color::FromBytes(0x6a, 0x3f, 0xd0, 255),
        engine::Color::FromBytes(0x0e, 0x7a, 0x68, 255), engine::Color::FromBytes(0xa3, 0x28, 0x28, 255)};

    // Applies theme index to every themed part.
    void SelectTheme(int index);
    // Colour of the tinted pictures and labels in a theme.
    engine::Color LightDarkOf(int index) const { return lightDark[index == 1 ? 1 : 0]; }

  private:
    void ResolvePaths();
    engine::Routine VideoReadyCheck();
    bool resolved_ = false;
    std::vector<std::string> bkgPaths_, lightImgPaths_, lightLabPaths_, themeBtnPaths_;
    std::array<std::string, 2> themeBasePaths_;
    std::string themeIconPath_, videoIconPath_, topImgPath_, notiPath_;
};
