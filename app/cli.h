// The brenvale command line: play (default), run (headless harness), bot, check.
#pragma once

namespace bv {
int app_main(int argc, char** argv);
}
