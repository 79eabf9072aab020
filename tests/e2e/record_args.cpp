// A user's program in the launcher's tests (a plain host program): appends its arguments to
// log.txt in the working directory, one line a run, "run:" then each argument after a "|".
#include <fstream>

int main(int argc, char** argv) {
    std::ofstream log("log.txt", std::ios::app);
    log << "run:";
    for (int i = 1; i < argc; ++i) log << "|" << argv[i];
    log << "\n";
    return 3;
}
