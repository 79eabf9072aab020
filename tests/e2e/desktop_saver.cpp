// A DOS program of the tests that saves the desktop over and over: argument PID-FILE. It
// loads C:\ORLO\ORLO.DAT, writes its process id to PID-FILE (a host path), then renames
// every program to "gen N ..." for N = 1, 2, ... and saves the whole desktop after each
// round, until it is killed.
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/pc.h"
#include "shell/desktop_data.h"
#include "system/config.h"

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    if (argc < 2) return 2;
    orlo::SetRecordString(orlo::Config.CompanionBase, 90, orlo::PString("C:\\ORLO\\ORLO."));
    orlo::LoadDesktop();
    if (orlo::Groups == nullptr || orlo::Groups->Count == 0) return 3;
    std::ofstream(argv[1]) << getpid() << "\n";
    for (unsigned generation = 1;; ++generation) {
        for (orlo::LineNode* g = orlo::Groups->First; g != nullptr; g = g->Next) {
            orlo::ItemList* programs = static_cast<orlo::GroupItem*>(g)->Programs;
            for (orlo::LineNode* p = programs->First; p != nullptr; p = p->Next) {
                const std::string name = p->GetText().str();
                const std::string rest = name.substr(name.find(' ', 4));
                orlo::RenameItem(*static_cast<orlo::ProgramItem*>(p),
                                 orlo::PString("gen " + std::to_string(generation) + rest),
                                 orlo::ProgramsListArea);
            }
        }
        orlo::MarkModified();
        if (orlo::SaveDesktop() != 0) return 4;
    }
}
