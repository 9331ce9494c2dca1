#include "engine/services/curl_library.h"

namespace bv {
namespace {

bool bind_curl(const SharedLibrary& library, CurlFunctions& table, std::string* error) {
    return true BV_CURL_FUNCTIONS(BV_BIND_LIBRARY_FUNCTION);
}

// Once, before any transfer: curl's global start-up is not safe beside other threads' use.
void start_curl(const CurlFunctions& curl) { curl.curl_global_init(CURL_GLOBAL_DEFAULT); }

}  // namespace

const CurlFunctions* curl_functions(std::string* error) {
    // Never destroyed: workers still finishing at exit may reach it.
    static auto* table = new LibraryTable<CurlFunctions>(kCurlLibrary, bind_curl, start_curl);
    return table->get(error);
}

}  // namespace bv
