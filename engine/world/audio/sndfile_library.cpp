#include "engine/world/audio/sndfile_library.h"

namespace bv {
namespace {

bool bind_sndfile(const SharedLibrary& library, SndfileFunctions& table, std::string* error) {
    return true BV_SNDFILE_FUNCTIONS(BV_BIND_LIBRARY_FUNCTION);
}

}  // namespace

const SndfileFunctions* sndfile_functions(std::string* error) {
    // Never destroyed: a clip may be decoded by a loading thread still running at exit.
    static auto* table = new LibraryTable<SndfileFunctions>(kSndfileLibrary, bind_sndfile);
    return table->get(error);
}

}  // namespace bv
