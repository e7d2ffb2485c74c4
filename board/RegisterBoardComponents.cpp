#include "board/RegisterBoardComponents.h"

#include "board/Game.h"
#include "board/TouchBase.h"
#include "board/views/Cursor.h"
#include "board/views/Dot.h"
#include "board/views/Line.h"
#include "engine/core/Tree.h"

void RegisterBoardComponents() {
    engine::Tree::RegisterComponent<Game>("Game");
    engine::Tree::RegisterComponent<TouchBase>("TouchBase");
    engine::Tree::RegisterComponent<Dot>("Dot");
    engine::Tree::RegisterComponent<Cursor>("Cursor");
    engine::Tree::RegisterComponent<Line>("Line");
}
