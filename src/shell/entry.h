// Process entry of the runtime.
#pragma once

// What main calls: parses our options and runs the program. Returns the exit code.
int WinMain(int argc, const char* const* argv);
