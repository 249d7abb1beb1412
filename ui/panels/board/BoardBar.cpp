/*
 * Keeps the one installed maker of board rows and forwards each request for a new row to it,
 * moving the kind along.
 */
#include "ui/panels/board/BoardBar.h"

#include "platform/HookRegistry.h"

namespace qlx {
namespace {

THook<TBoardBarMaker> gBoardBarMaker{"control board: its rows of tabs and commands", THookFiller::Program};

}  // namespace

void SetBoardBarMaker(TBoardBarMaker maker) { gBoardBarMaker = maker; }

std::unique_ptr<IBoardBar> MakeBoardBar(platform::TWindow& board, TBoardBarKind kind) {
  return gBoardBarMaker(board, std::move(kind));
}

}  // namespace qlx
