// The entry of a benchmark of windows over the large company.
#include "OknaMain.h"

int main(int argc, char** argv) { return rpr::bench::UruchomBenchmarkiOkien(argc, argv); }
