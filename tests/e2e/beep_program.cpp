// A DOS program of the tests: sounds the system's beep once and ends.
#include "platform/pc.h"
#include "system/bios.h"

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    orlo::Beep(1500, 2);
    return 0;
}
