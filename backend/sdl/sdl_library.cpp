#include "backend/sdl/sdl_library.h"

namespace bv {
namespace {

bool bind_sdl(const SharedLibrary& library, SdlFunctions& table, std::string* error) {
    return true BV_SDL_FUNCTIONS(BV_BIND_LIBRARY_FUNCTION);
}

LibraryTable<SdlFunctions>& sdl_table() {
    // Never destroyed: windows closed by other statics' destructors still reach it.
    static auto* table = new LibraryTable<SdlFunctions>(kSdlLibrary, bind_sdl);
    return *table;
}

}  // namespace

const SdlFunctions* sdl_functions(std::string* error) { return sdl_table().get(error); }

bool sdl_loaded() { return sdl_table().loaded() || SharedLibrary::resident(kSdlLibrary); }

const SdlFunctions& sdl() { return sdl_table().require(); }

}  // namespace bv
