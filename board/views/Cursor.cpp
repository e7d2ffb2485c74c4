#include "board/views/Cursor.h"

#include <algorithm>

#include "board/Game.h"
#include "board/HexBoard.h"
#include "board/TouchBase.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/FocusScope.h"

using engine::Input;
using engine::Key;
using engine::Vec2;

namespace {
// Rows of HexBoard::CheckArrow: 0 up, 1 up-right, 2 down-right, 3 down, 4 down-left, 5 up-left.
struct MoveKey {
    Key key;
    int code;
};
// Codes 0 to 5 are neighbour rows; 6 and 7 are plain left and right, which ApplyMove turns into a
// diagonal. When several keys are held, the earliest entry wins.
constexpr MoveKey kMoveKeys[] = {
    {Key::Q, 5},    {Key::W, 0},    {Key::E, 1},    {Key::A, 4},     {Key::S, 3},    {Key::D, 2},
    {Key::Pad7, 5}, {Key::Pad8, 0}, {Key::Pad9, 1}, {Key::Pad1, 4},  {Key::Pad2, 3}, {Key::Pad3, 2},
    {Key::Up, 0},   {Key::Down, 3}, {Key::Left, 6}, {Key::Right, 7},
};
constexpr Key kChainKeys[] = {Key::Space, Key::Enter, Key::PadA};

bool AnyHeld(const Input& in, std::initializer_list<Key> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](Key k) { return in.KeyHeld(k); });
}
}  // namespace

void Cursor::OnHide() {
    // The board left the screen: a held chain ends with it, unmerged (the board is cleared anyway).
    if (holding) EndHold(engine::rt().input());
    repeatCode_ = -1;
}

int Cursor::SideDirection(bool right, bool up) {
    if (right) return up ? 1 : 2;
    return up ? 5 : 4;
}

// Off the board the cursor stays put, so a caller can try another direction.
bool Cursor::Move(const HexBoard& board, int k) {
    int nx, ny;
    if (!board.Neighbour(x, y, k, nx, ny)) return false;
    x = nx;
    y = ny;
    return true;
}

bool Cursor::ApplyMove(const HexBoard& board, int code) {
    if (code < 6) {
        if (!Move(board, code)) return false;
        lastUp = code == 0 || code == 1 || code == 5;
        return true;
    }
    // A side move keeps the vertical way, so that along an edge it zigzags instead of stopping.
    bool right = code == 7;
    // With six rows and lastUp set, going right from (2, 5) reaches (3, 5); up-right from there
    // would be (4, 6), off the board, so down-right gives (4, 5). lastUp is left alone, so the
    // next step tries up again.
    return Move(board, SideDirection(right, lastUp)) || Move(board, SideDirection(right, !lastUp));
}

int Cursor::HeldMove(const Input& in) const {
    for (const auto& m : kMoveKeys)
        if (in.KeyHeld(m.key)) return m.code;
    // The stick counts only when no move key is held; Step treats a negative result as no
    // direction.
    return in.stickDirection();
}

int Cursor::PressedMove(const Input& in) const {
    for (const auto& m : kMoveKeys)
        if (in.KeyDownThisFrame(m.key)) return m.code;
    return -1;
}

void Cursor::PlaceOn(int cellX, int cellY) {
    x = cellX;
    y = cellY;
    placed_ = true;
}

void Cursor::Clamp(const HexBoard& board) {
    // An empty grid would give std::clamp an upper bound below the lower one, which is undefined.
    if (board.cellSizeX <= 0 || board.cellSizeY <= 0) return;
    // The cursor starts in the middle once; later calls only pull it back in when the grid has
    // shrunk.
    if (!placed_) {
        x = board.cellSizeX / 2;
        y = board.cellSizeY / 2;
        placed_ = true;
    }
    x = std::clamp(x, 0, board.cellSizeX - 1);
    y = std::clamp(y, 0, board.cellSizeY - 1);
}

Vec2 Cursor::CellScreenPosition(const Game& game) const {
    Vec2 canvas = game.node().WorldTransform().Apply(game.CellPosition(x, y));
    return engine::rt().CanvasToScreen(canvas);
}

// Uses the current x and y, so the cursor must be moved before the event is fed.
void Cursor::Feed(TouchBase& touch, int type, const Game& game) {
    Vec2 p = CellScreenPosition(game);
    touch.TouchEvent(static_cast<TouchBaseType>(type), {p.x, p.y, 0});
}

// Each end of a hold passes through here, otherwise the back key would stay captured after the
// chain.
void Cursor::EndHold(Input& in) {
    holding = false;
    in.SetBackKeyCaptured(false);
}

bool Cursor::ringVisible() const {
    engine::Node* r = ring_.get();
    return r && r->activeSelf();
}

void Cursor::Step(Game& game, TouchBase& touch) {
    Input& in = engine::rt().input();
    float udt = engine::rt().clock().unscaledDeltaTime();
    Clamp(game);
    if (!focus_) focus_ = tree().FindObjectOfType<engine::FocusManager>();
    engine::FocusManager* focus = focus_.get();
    // The keys belong to the board only while its screen is the one on top.
    engine::FocusScope* top = focus ? focus->TopScope() : nullptr;
    bool onTop = !top || node().IsDescendantOf(&top->node());
    bool running = game.state.status == PLAYSTATUS::RUN;
    if (!onTop || !running) {
        if (holding) {
            Feed(touch, static_cast<int>(TouchBaseType::TouchFinished), game);
            EndHold(in);
        }
        repeatCode_ = -1;
        PlaceRing(game, false);
        return;
    }
    if (in.lastDevice() == engine::InputDevice::Pointer && !holding) shown = false;

    // Moves: a press moves at once, a held key or stick repeats.
    int code = PressedMove(in);
    int held = HeldMove(in);
    if (code < 0 && held >= 0 && held != repeatCode_) code = held;  // the stick, or a change of keys
    if (code >= 0) {
        repeatCode_ = code;
        repeatIn_ = kRepeatDelay;
    } else if (held >= 0 && held == repeatCode_) {
        repeatIn_ -= udt;
        if (repeatIn_ <= 0) {
            code = held;
            repeatIn_ += kRepeatRate;
        }
    } else {
        repeatCode_ = -1;
    }
    if (code >= 0) {
        if (focus && focus->HasFocus() && !holding) focus->ClearFocus();  // back from the buttons
        if (!shown) {
            shown = true;  // the first key only shows where the cursor is
        } else if (ApplyMove(game, code) && holding) {
            Feed(touch, static_cast<int>(TouchBaseType::TouchMove), game);
        }
    }

    // The chain: pressed, held, released or cancelled.
    bool focusTakesKeys = focus && focus->HasFocus();
    if (!holding && !focusTakesKeys) {
        for (Key k : kChainKeys) {
            if (!in.KeyDownThisFrame(k)) continue;
            shown = true;
            if (game.state.tipStatus == TIPSTATUS::REMOVE) {
                // The removal takes a quick tap: press and release at once.
                Feed(touch, static_cast<int>(TouchBaseType::TouchBegan), game);
                Feed(touch, static_cast<int>(TouchBaseType::TouchFinished), game);
            } else {
                Feed(touch, static_cast<int>(TouchBaseType::TouchBegan), game);
                holding = true;
                cancelled_ = false;
                startX = x;
                startY = y;
                in.SetBackKeyCaptured(true);  // Escape now cancels the chain, not the game
            }
            break;
        }
    } else if (holding) {
        if (in.KeyDownThisFrame(Key::Escape) || in.KeyDownThisFrame(Key::PadB)) {
            x = startX;
            y = startY;
            Feed(touch, static_cast<int>(TouchBaseType::TouchMove), game);
            Feed(touch, static_cast<int>(TouchBaseType::TouchFinished), game);
            cancelled_ = true;
            EndHold(in);
        } else if (!AnyHeld(in, {Key::Space, Key::Enter, Key::PadA})) {
            Feed(touch, static_cast<int>(TouchBaseType::TouchFinished), game);
            EndHold(in);
        }
    }
    PlaceRing(game, shown);
}

void Cursor::PlaceRing(const Game& game, bool visible) {
    engine::Node* ring = ring_.get();
    // The ring is built the first time it has to be seen; hiding it before then creates nothing.
    if (!ring && !visible) return;
    if (!ring) {
        ring = tree().CreateNode("cursorRing", &node());
        for (const char* sprite : {"hex_ring", "hex_ring_inner"}) {
            engine::Node* n = tree().CreateNode(sprite, ring);
            n->AddComponent<engine::Picture>()->sprite = sprite;
        }
        ring_ = ring;
    }
    ring->SetActive(visible);
    if (!visible) return;
    // Above the tiles and the links.
    if (ring->GetSiblingIndex() != node().childCount() - 1) ring->SetAsLastSibling();
    ring->anchoredPosition = game.CellPosition(x, y);
    float s = game.cellHeight * kRingScale;
    ring->SetSize({s, s});
    for (int i = 0; i < ring->childCount(); ++i) {
        engine::Node* c = ring->child(i);
        c->SetSize({s, s});
        // Child 0 is the outer ring because it is created first, so the sprite order above decides
        // the colours.
        if (auto* p = c->GetComponent<engine::Picture>()) p->color = i == 0 ? ringColor : ringInnerColor;
    }
}
