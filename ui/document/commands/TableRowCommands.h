// Table commands on whole rows and the table drop-downs: Repeat as Header Row (the selected
// rows become the rows repeated at the top of each page, or stop being so), and the insert,
// select and cell-alignment drop-downs of the toolbar band.
#pragma once

namespace qlx {

class TCommandManager;

void InstallTableRowCommands(TCommandManager& manager);

}  // namespace qlx
