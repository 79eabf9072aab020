// OR94.EXE, the main program: started by the launcher with the StartParameter.
#include "platform/pc.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    // The Shell's constructor begins with the start-up checks; until the Shell is built the
    // program ends once they have passed, leaving the HandoffArea zero.
    orlo::StartupChecks(argc, argv);
    return 0;
}
