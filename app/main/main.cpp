// The program: starts the GUI and runs the start-up road from its own installation tree.
#include "app/ORVAApp.h"
#include "platform/FileSystem.h"
#include "platform/LargeBlocks.h"
#include "platform/qt/App.h"

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    platform::InitGui(&argc, argv);
    return RunProgram(platform::GetProgramPath());
}
