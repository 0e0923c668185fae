// Loaded by the host tests through load_library.
extern "C" int host_test_answer() { return 42; }
