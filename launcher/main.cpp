/*
 * Runs the launcher with its messages going to standard error.
 */
#include <iostream>

#include "launcher/launch.h"

int main() { return launcher::run_launcher(std::cerr); }
