#include "screens/BkgPanel.h"

#include <nlohmann/json.hpp>

#include "board/Game.h"
#include "board/views/Cursor.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "engine/ui/FocusManager.h"
#include "screens/MenuPanel.h"
#include "services/Base.h"

namespace {

// Null both when the reference leads to no node and when the node has no picture, so callers need
// one test.
engine::Picture* PictureOf(const engine::NodeRef& ref) {
    engine::Node* n = ref.get();
    return n ? n->GetComponent<engine::Picture>() : nullptr;
}

// An index outside the list leaves the picture as it was: with three sprites, index 3 keeps the
// sprite of the theme shown before. Lists may therefore be shorter than the number of themes.
void ShowSprite(const engine::NodeRef& ref, const std::vector<std::string>& sprites, int index) {
    if (index < 0 || index >= static_cast<int>(sprites.size())) return;
    if (engine::Picture* pic = PictureOf(ref)) pic->sprite = sprites[static_cast<size_t>(index)];
}

// An absent key gives an empty list, which ShowSprite treats as nothing to change. A key that is
// present with another type throws.
std::vector<std::string> Strings(const nlohmann::json& data, const char* key) {
    return data.value(key, std::vector<std::string>{});
}

}  // namespace

void BkgPanel::Load(const nlohmann::json& data) {
    BasePanel::Load(data);
    bkgPaths_ = Strings(data, "bkgImgs");
    soundOnSpr = Strings(data, "soundOnSpr");
    soundOffSpr = Strings(data, "soundOffSpr");
    if (data.contains("themeBase")) {
        const auto& bases = data.at("themeBase");
        // Takes two entries at most, one per slot. With a single entry the second path keeps its
        // earlier value.
        for (size_t i = 0; i < 2 && i < bases.size(); ++i)
            themeBasePaths_[i] = bases.at(i).get<std::string>();
    }
    themeBaseSpr = Strings(data, "themeBaseSpr");
    rateBtnSpr = Strings(data, "rateBtnSpr");
    // Passing the member as the default keeps its present value when the key is absent.
    themeIconPath_ = data.value("themeIcon", themeIconPath_);
    themeIconSpr = Strings(data, "themeIconSpr");
    videoIconPath_ = data.value("videoIcon", videoIconPath_);
    videoIconSpr = Strings(data, "videoIconSpr");
    topImgPath_ = data.value("topImg", topImgPath_);
    topImgSpr = Strings(data, "topImgSpr");
    if (data.contains("lightDark")) {
        const auto& colours = data.at("lightDark");
        for (size_t i = 0; i < 2 && i < colours.size(); ++i)
            lightDark[i] = engine::ColorFromJson(colours.at(i), lightDark[i]);
    }
    lightImgPaths_ = Strings(data, "lightImgs");
    lightLabPaths_ = Strings(data, "lightLabs");
    themeCount = data.value("themeCount", themeCount);
    themeSprite = Strings(data, "themeSprite");
    notiPath_ = data.value("notiGo", notiPath_);
    themeBtnPaths_ = Strings(data, "themeBtnImgs");
    themeBtnSpr = Strings(data, "themeBtnSpr");
}

void BkgPanel::OnCreate() {
    BasePanel::OnCreate();
    instance.Register(this);
    // The festive theme is 3 whatever the count says; fewer themes could not show it.
    if (themeCount < 4) {
        engine::LogWarning("the background has " + std::to_string(themeCount) + " themes; using 4");
        // Raises the count alone; the sprite lists stay as loaded.
        themeCount = 4;
    }
}

// Called from the first frame and from SelectTheme, whichever comes first. The flag stops a second
// pass from appending every reference again. It is set before the search, so a part missing at
// that time is not looked for later: the screens must be built before the first call.
void BkgPanel::ResolvePaths() {
    if (resolved_) return;
    resolved_ = true;
    // From the scene's root: the themed parts live on every screen, built after this panel.
    engine::Node& root = tree().root();
    auto find = [&root](const std::string& path) -> engine::NodeRef {
        // An empty path means that the part is not configured and passes silently; a path that
        // leads nowhere is logged. Both give an empty reference, which the users of these members
        // skip.
        if (path.empty()) return {};
        engine::Node* n = root.Find(path);
        if (!n) engine::LogWarning("themed part not found: " + path);
        return n;
    };
    for (const auto& p : bkgPaths_) bkgImgs.push_back(find(p));
    for (const auto& p : lightImgPaths_) lightImgs.push_back(find(p));
    for (const auto& p : lightLabPaths_) lightLabs.push_back(find(p));
    for (const auto& p : themeBtnPaths_) themeBtnImgs.push_back(find(p));
    for (size_t i = 0; i < 2; ++i) themeBase[i] = find(themeBasePaths_[i]);
    themeIcon = find(themeIconPath_);
    videoIcon = find(videoIconPath_);
    topImg = find(topImgPath_);
    notiGo = find(notiPath_);
}

void BkgPanel::OnBeforeFirstFrame() {
    ResolvePaths();
    // Started after the paths are resolved, because the routine's first check already uses notiGo.
    StartRoutine("VideoReadyCheck", VideoReadyCheck());
}

void BkgPanel::OnHide() { isEnd = false; }

engine::Routine BkgPanel::VideoReadyCheck() {
    for (;;) {
        if (engine::Node* n = notiGo.get()) n->SetActive(videos && videos->IsRewardReady());
        co_await engine::WaitSeconds(kVideoCheckSeconds);
    }
}

void BkgPanel::SelectTheme(int index) {
    ResolvePaths();
    for (const auto& ref : bkgImgs) ShowSprite(ref, themeSprite, index);
    const engine::Color tint = LightDarkOf(index);
    for (const auto& ref : lightImgs)
        if (engine::Picture* pic = PictureOf(ref)) pic->color = tint;
    for (const auto& ref : lightLabs) {
        engine::Node* n = ref.get();
        if (auto* label = n ? n->GetComponent<engine::Label>() : nullptr) label->color = tint;
    }
    if (menu) {
        ShowSprite(menu->soundOn, soundOnSpr, index);
        ShowSprite(menu->soundOff, soundOffSpr, index);
        ShowSprite(menu->rateGo, rateBtnSpr, index);
    }
    ShowSprite(themeBase[0], themeBaseSpr, index);
    ShowSprite(themeBase[1], themeBaseSpr, index);
    ShowSprite(themeIcon, themeIconSpr, index);
    ShowSprite(videoIcon, videoIconSpr, index);
    ShowSprite(topImg, topImgSpr, index);
    for (const auto& ref : themeBtnImgs) ShowSprite(ref, themeBtnSpr, index);
    if (index >= 0 && index < static_cast<int>(ringColor.size())) {
        const engine::Color ring = ringColor[static_cast<size_t>(index)];
        if (auto* focus = tree().FindObjectOfType<engine::FocusManager>(true)) focus->ringColor = ring;
        if (board)
            if (Cursor* cursor = board->cursor.get()) cursor->ringColor = ring;
    }
}

engine::JsonShape BkgPanel::DataShape() const {
    using S = engine::JsonShape;
    const S names = S::ArrayOf(S::String());
    return S::Object({
        {"bkgImgs", names},
        {"soundOnSpr", names},
        {"soundOffSpr", names},
        {"themeBase", names},
        {"themeBaseSpr", names},
        {"rateBtnSpr", names},
        {"themeIcon", S::String()},
        {"themeIconSpr", names},
        {"videoIcon", S::String()},
        {"videoIconSpr", names},
        {"topImg", S::String()},
        {"topImgSpr", names},
        {"lightDark", S::ArrayOf(engine::ColorShape())},
        {"lightImgs", names},
        {"lightLabs", names},
        {"themeCount", S::Integer(1, 64)},
        {"themeSprite", names},
        {"notiGo", S::String()},
        {"themeBtnImgs", names},
        {"themeBtnSpr", names},
    });
}
