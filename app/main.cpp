/*
 * Passes the arguments to app_main and returns its result as the exit status.
 */
#include "app/cli.h"

int main(int argc, char** argv) { return bv::app_main(argc, argv); }
