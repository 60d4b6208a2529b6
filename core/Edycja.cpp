/*
 * Two fixed editions, each built on first use as a function-local static, and a pointer to the
 * current one that starts at the ZAVE edition until UstawEdycje replaces it.
 */
#include "core/Edycja.h"

namespace rpr {

const Edycja& Edycja::Zave() {
    static const Edycja e{true,           "Reparant ZAVE", "Reparant ZAVE",
                          "ReparantRira", "RprRIRA",       "rira_ver.txt"};
    return e;
}

const Edycja& Edycja::Standard() {
    static const Edycja e{false,         "Reparant", "Reparant standard",
                          "ReparantStd", "Standard", "std_ver.txt"};
    return e;
}

namespace {
const Edycja* g_edycja = &Edycja::Zave();
}

const Edycja& BiezacaEdycja() { return *g_edycja; }
void UstawEdycje(const Edycja& edycja) { g_edycja = &edycja; }

}  // namespace rpr
