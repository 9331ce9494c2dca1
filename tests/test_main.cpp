// Test entry: registers every type once, before any test, so process statics keep their
// program-start values for reset_process_statics().
#include <gtest/gtest.h>

#include "app/types.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    bv::register_all_types();
    return RUN_ALL_TESTS();
}
