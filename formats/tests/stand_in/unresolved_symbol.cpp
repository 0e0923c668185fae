// A library that needs a function nobody defines: the loader refuses it.
extern "C" int stand_in_function_nobody_defines();

extern "C" int StandInNeedsTheMissingFunction() { return stand_in_function_nobody_defines(); }
