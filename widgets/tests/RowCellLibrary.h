#pragma once
// The clip library the table games load their cells from: one empty symbol
// "RowCell" in asset/lib/cells.bobj, with its symbol and texture indexes.

#include <string>

namespace widgettest {

// Writes the library into the game folder `game`; false when a file cannot
// be written.
bool writeRowCellLibrary(const std::string& game);

}  // namespace widgettest
