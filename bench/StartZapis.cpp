// The ZAVE program's start as the program runs it, every statement its database connections run
// written to the file RPR_BENCH_ZAPIS names (the connection's file, a tab, the statement with its
// values, a zero byte): the statements the start benchmark's plain reference runs.
#include <sqlite3.h>

#include <cstdio>
#include <mutex>

#include "core/Edycja.h"
#include "devices/FunkcjaUrzadzenZave.h"
#include "programs/OknaWspolne.h"
#include "shell/Program.h"

namespace {

std::FILE* zapis = nullptr;
std::mutex zapisMutex;

int slad(unsigned, void* db, void* st, void* tekst) {
    // A trigger's statements run inside the one that fired it.
    if (qstrncmp(static_cast<const char*>(tekst), "--", 2) == 0) return 0;
    char* pelny = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(st));
    const std::lock_guard<std::mutex> blokada(zapisMutex);
    std::fprintf(zapis, "%s\t%s", sqlite3_db_filename(static_cast<sqlite3*>(db), "main"), pelny);
    std::fputc('\0', zapis);
    sqlite3_free(pelny);
    return 0;
}

int nowePolaczenie(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, slad, db);
    return SQLITE_OK;
}

}  // namespace

int main(int argc, char** argv) {
    zapis = std::fopen(qgetenv("RPR_BENCH_ZAPIS").constData(), "wb");
    if (!zapis) return 2;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&nowePolaczenie));
    rpr::ZarejestrujOknaWspolne();
    static rpr::FunkcjaUrzadzenZave urzadzenia;
    const int wynik = rpr::UruchomProgram(argc, argv, rpr::Edycja::Zave(), &urzadzenia);
    std::fclose(zapis);
    return wynik;
}
