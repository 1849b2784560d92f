#pragma once

#include <string>
#include <vector>

// tarvo --print-pdf FILE OUT.pdf [--config-dir DIR]: the printout of the whole document as a PDF file, made on the
// offscreen platform without a window. argc and argv are the program's own, for the application object.
int RunPrintPdfJob(int argc, char** argv, const std::vector<std::string>& args);
