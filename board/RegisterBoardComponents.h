// Registers the board's component types that templates and scenes name: Game, TouchBase, Dot, Line.
#pragma once

void RegisterBoardComponents();
