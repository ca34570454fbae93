/*
 * Builds a one-symbol clip library in memory and writes it with its two index files, creating the
 * folder first because the writes go into it.
 */
#include "widgets/tests/RowCellLibrary.h"

#include <filesystem>
#include <vector>

#include "movieclip/tests/AnimationFileWriter.h"
#include "testsupport/WholeFile.h"

namespace widgettest {

bool writeRowCellLibrary(const std::string& game) {
    std::filesystem::create_directories(game + "/asset/lib");
    movieclip_test::FileDesc library;
    movieclip_test::SymbolDesc cell;
    cell.name = "RowCell";
    cell.single = true;
    library.symbols = {cell};
    const std::vector<uint8_t> bytes = movieclip_test::writeBobj(library);
    // The iterator range keeps zero bytes in the binary data. The first failed write skips the
    // rest, leaving earlier files in place.
    return corvel_test::writeFile(game + "/asset/lib/cells.bobj", std::string(bytes.begin(), bytes.end())) &&
           corvel_test::writeFile(game + "/asset/lib/symbols.plist",
                                  movieclip_test::writeLibraryIndex("cells", {"RowCell"})) &&
           corvel_test::writeFile(game + "/asset/lib/textures.plist", movieclip_test::writeLibraryIndex("sheet", {}));
}

}  // namespace widgettest
