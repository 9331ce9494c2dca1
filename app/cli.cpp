#include "app/cli.h"

#include <cstdio>

#include "app/types.h"

namespace bv {

int app_main(int argc, char** argv) {
    register_all_types();
    std::fprintf(stderr, "brenvale: nothing to play yet\n");
    return 0;
}

}  // namespace bv
