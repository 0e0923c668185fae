/*
 * Program entry point; all the work is in run_picmill.
 */
#include "converter/program.h"

int main(int argc, char** argv) { return run_picmill(argc, argv); }
