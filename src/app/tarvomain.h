#pragma once

// Runs Tarvo's window with the command line `[--config-dir DIR] [--screenshot OUT.png] [FILE...]` and returns
// the exit status. Bad options are reported on standard error with status 2.
int RunTarvoWindow(int argc, char** argv);
