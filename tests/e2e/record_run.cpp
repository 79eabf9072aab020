// A user's program in the tests of running programs: appends a line to the file RUN_LOG
// names: its own file name, each argument after a "|", and after " in " the directory it was
// started in. Built twice: as a host program, and (DOS_PROGRAM) as a DOS program of the
// machine, which gives the DOS current directory instead of the host one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef DOS_PROGRAM
#include "platform/pc.h"
#endif

int main(int argc, char** argv) {
#ifdef DOS_PROGRAM
    platform::Attach(argc, argv);
    const platform::Machine& m = platform::CurrentMachine();
    const std::string directory = std::string(1, char('A' + m.dos.current_drive)) + ":\\" +
                                  m.dos.current_dir[m.dos.current_drive];
#else
    const std::string directory = std::filesystem::current_path().filename().string();
#endif
    const char* log_name = std::getenv("RUN_LOG");
    if (log_name == nullptr) return 1;
    std::ofstream log(log_name, std::ios::app);
    log << std::filesystem::path(argv[0]).filename().string();
    for (int i = 1; i < argc; ++i) log << "|" << argv[i];
    log << " in " << directory << "\n";
    return 0;
}
