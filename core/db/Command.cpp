/*
 * Runs the command's statement on its connection: prepare, bind named parameters, step to the end,
 * report rows changed.
 */
#include "core/db/Command.h"

namespace rpr::db {

int Command::execute() {
    if (!conn_ || !conn_->isOpen()) throw BladBazy(QStringLiteral("Baza danych nie jest otwarta."), 21 /* SQLITE_MISUSE */);
    Statement st = conn_->prepare(sql_);
    st.bind(params_);
    while (st.step()) {
    }
    return conn_->changes();
}

}  // namespace rpr::db
