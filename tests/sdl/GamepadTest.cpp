// A game pad through the window's input path: a virtual pad attached while the game runs, mapped as
// a game controller, plays the guide's first chain with the d-pad and A, opens and leaves the pause
// screen with B, and is picked up again after being pulled out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "ScreenTestSupport.h"
#include "SdlTestSupport.h"
#include "WindowSession.h"
#include "board/Game.h"
#include "board/views/Cursor.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlInput.h"
#include "persistence/GameUser.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PausePanel.h"
#include "screens/UIManager.h"

namespace {

using engine::sdl::SdlApp;
using engine::sdl::SdlInput;

using sdltest::Shown;

// A pad made by SDL itself, with the buttons numbered as SDL's game-controller buttons.
class VirtualPad {
  public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ < 0) return;
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index_), guid, sizeof guid);
        std::string mapping = std::string(guid) +
                              ",Test Pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
                              "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,"
                              "dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
                              "lefttrigger:a4,righttrigger:a5,";
        SDL_GameControllerAddMapping(mapping.c_str());
        joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { Detach(); }
    bool attached() const { return joystick_ != nullptr; }
    void Set(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
    void Detach() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }

  private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class GamepadTest : public ::testing::Test {
  protected:
    sdltest::TempDir tmp;
    std::unique_ptr<SdlApp> app;
    std::unique_ptr<sdltest::WindowSession> s;

    void SetUp() override {
        // The offscreen window never has the keyboard focus, and SDL keeps pad events from
        // windows without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        app = std::make_unique<SdlApp>(sdltest::GameWindowConfig(tmp / "data"));
        ASSERT_EQ(app->Start(), 0) << app->error();
        s = std::make_unique<sdltest::WindowSession>(*app);
        s->Steps(30);
    }
    void TearDown() override {
        if (app) app->Finish();
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }
    // Presses and releases a button, a frame each.
    void Tap(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.Set(b, true);
        s->Steps(1);
        pad.Set(b, false);
        s->Steps(1);
    }
};

TEST(StickDirection, SnapsToTheNearestOfTheSixBoardDirections) {
    // SDL's stick y grows downwards; the board's directions go clockwise from up.
    struct Case {
        float x, y;
        int k;
    } cases[] = {
        {0, -1, 0},         {0.87f, -0.5f, 1}, {0.87f, 0.5f, 2}, {0, 1, 3},        {-0.87f, 0.5f, 4},
        {-0.87f, -0.5f, 5}, {0.2f, -0.9f, 0},  {0.6f, -0.8f, 1}, {0.1f, 0.1f, -1}, {0, 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlInput::StickDirection(c.x, c.y), c.k) << c.x << "," << c.y;
}

TEST_F(GamepadTest, ChainWithTheDpadAndALeavesThePauseWithBAndSurvivesHotPlug) {
    UIManager* ui = UIManager::selfInstance;
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(Shown(ui->menuPanel));
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    s->Steps(2);  // the pad arrives while the game runs

    // A on the menu presses its main action, Start: a first-time player gets the guide.
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(s->StepUntil([&] { return Shown(ui->gamePanel); }, 60));
    Game* board = Game::main;
    ASSERT_TRUE(s->StepUntil([&] { return board->holdTouchTim <= 0 && board->guideDot.size() == 2; }, 120));
    ASSERT_EQ(GameUser::Instance->guideStep, 0);
    Cursor* cursor = board->cursor.get();
    ASSERT_NE(cursor, nullptr);
    Dot* a = board->guideDot[0];
    Dot* b = board->guideDot[1];
    const int ax = static_cast<int>(a->mPos.x), ay = static_cast<int>(a->mPos.y);
    const int by = static_cast<int>(b->mPos.y);
    ASSERT_EQ(static_cast<int>(b->mPos.x), ax);
    ASSERT_EQ(by, ay - 1) << "the first guided chain goes one cell down";

    // Up and down on the d-pad to the first tile (the first press shows the cursor).
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_TRUE(cursor->shown);
    while (cursor->y < ay) Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    while (cursor->y > ay) Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    while (cursor->x < ax) Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    while (cursor->x > ax) Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    ASSERT_EQ(cursor->x, ax);
    ASSERT_EQ(cursor->y, ay);
    pad.Set(SDL_CONTROLLER_BUTTON_A, true);
    s->Steps(1);
    EXPECT_EQ(board->linkLines.size(), 1u);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(board->linkLines.size(), 2u);
    pad.Set(SDL_CONTROLLER_BUTTON_A, false);
    s->Steps(1);
    EXPECT_TRUE(board->linkLines.empty());
    EXPECT_EQ(GameUser::Instance->guideStep, 1) << "the guided merge was made";

    // B is the back key: the pause screen, and B again leaves it.
    s->Steps(30);
    Tap(pad, SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(s->StepUntil([&] { return Shown(ui->pausePanel); }, 30));
    s->Steps(30);
    Tap(pad, SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(s->StepUntil([&] { return !Shown(ui->pausePanel); }, 60));
    EXPECT_TRUE(Shown(ui->gamePanel));

    // Pulled out mid-press and plugged in again: nothing stays held, and B still works.
    pad.Set(SDL_CONTROLLER_BUTTON_A, true);
    s->Steps(1);
    pad.Detach();
    s->Steps(2);
    EXPECT_FALSE(app->runtime().input().KeyHeld(engine::Key::PadA));
    EXPECT_FALSE(cursor->holding);
    VirtualPad again;
    ASSERT_TRUE(again.attached()) << SDL_GetError();
    s->Steps(2);
    Tap(again, SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(s->StepUntil([&] { return Shown(ui->pausePanel); }, 30));
}

}  // namespace
