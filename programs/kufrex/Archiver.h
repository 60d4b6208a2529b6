#pragma once

#include <QString>
#include <functional>

#include "programs/kufrex/Arguments.h"

// Writes the database files into a new ZIP archive. A database (an SQLite file) is copied in one
// read transaction, so a file another workstation works on is archived as its last committed
// state; any other file is taken as it is.
namespace rpr::kufrex {

// How long a database held by another workstation is waited for.
inline constexpr int BusyTimeoutMs = 30000;

// Archives the request's files into a new archive in its target folder, named by archiveName()
// (with "_2", "_3"... when that name is taken), and returns the archive's path. The archive is
// written and checked under a temporary name in a work folder of its own ("~Kufrex-…" with its
// lock beside it; left behind only by a killed run, whatever it was doing, and removed by the
// next one, or with a lock the run had not yet written into, by the first one a minute later) and
// renamed only when complete, so an existing archive is never overwritten. `progress` gets each file before it is read. Throws
// Failure with a Polish message.
QString writeArchive(const Request& request, const std::function<void(const QString&)>& progress);

}  // namespace rpr::kufrex
