#pragma once
// Every field of a loaded symbol as text, so two models compare in one
// assertion and a difference shows where it is.

#include <string>

namespace tavrin {
class TvMovieClipInfoLib;
class TvMovieClipSymbolInfo;
class TvMovieClipElementInfo;
}  // namespace tavrin

namespace movieclip_test {

std::string dumpElement(const tavrin::TvMovieClipElementInfo& e, tavrin::TvMovieClipInfoLib& lib);
std::string dumpSymbol(const tavrin::TvMovieClipSymbolInfo& s, tavrin::TvMovieClipInfoLib& lib);
// Every symbol of the library, by name.
std::string dumpLibrary(tavrin::TvMovieClipInfoLib& lib);

}  // namespace movieclip_test
