// Started by the host tests: writes its arguments, one a line, to child-output.txt in
// its working folder and exits with the number of arguments.
#include <fstream>

int main(int argc, char** argv) {
    std::ofstream output("child-output.txt");
    for (int i = 1; i < argc; ++i) output << argv[i] << '\n';
    return argc - 1;
}
