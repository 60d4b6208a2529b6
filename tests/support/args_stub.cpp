// Writes its arguments, one a line, to the file named by RPR_ARGS_FILE, and its own name first.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* plik = std::getenv("RPR_ARGS_FILE");
    if (!plik) return 2;
    std::FILE* f = std::fopen(plik, "wb");
    if (!f) return 3;
    for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return 0;
}
