// Runs another program (ffmpeg) and waits for it.
#ifndef TAVELLO_TOOLS_DEMO_MUX_RUN_PROGRAM_H
#define TAVELLO_TOOLS_DEMO_MUX_RUN_PROGRAM_H

#include <string>
#include <vector>

namespace tavello::demomux {

// The program is looked up on PATH; its arguments are passed as they are,
// without a shell. The exit code, or -1 when it could not be started or
// did not exit normally.
int RunProgram(const std::vector<std::string> &arguments);

} // namespace tavello::demomux

#endif
