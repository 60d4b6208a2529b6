#pragma once

#include <sqlite3.h>

#include <QString>
#include <functional>

#include <gtest/gtest.h>

#include "core/UiServices.h"
#include "core/db/Connection.h"
#include "support/ScriptedUi.h"

namespace rpr::test {

// Another workstation that holds the database past any wait (its own connection in BEGIN
// EXCLUSIVE), with the boxes scripted. At the busy question "Czy ponowić zapis?" it runs
// `przyPytaniu` (the test looks at the window while the question is up), lets the database go and
// answers "Ponów", so a save that asks is done right after the release.
class InneStanowisko : public ScriptedUi {
public:
    explicit InneStanowisko(const QString& plik) { c_.open(plik); }
    ~InneStanowisko() override {
        if (c_.inTransaction()) c_.rollbackTrans();
    }
    void zajmij() { c_.beginTrans(db::Connection::TransMode::Exclusive); }
    // The program's connection meets the lock at once instead of after its busy wait.
    static void bezCzekania(db::Connection& program) { sqlite3_busy_handler(program.handle(), nullptr, nullptr); }
    bool zajmuje() const { return c_.inTransaction(); }

    std::function<void()> przyPytaniu;
    int pytania = 0;      // busy questions asked
    int flagiPytania = 0;  // their buttons and icon

    int messageBox(const QString& text, const QString& caption, int flags) override {
        if (text.endsWith(QStringLiteral("\r\n\r\nCzy ponowić zapis?")) &&
            text.startsWith(QStringLiteral("Baza danych jest zajęta przez inne stanowisko."))) {
            ++pytania;
            flagiPytania = flags;
            if (przyPytaniu) przyPytaniu();
            if (c_.inTransaction()) c_.rollbackTrans();
            odpowiedzi.push_front(mrRetry);
        }
        return ScriptedUi::messageBox(text, caption, flags);
    }

private:
    db::Connection c_;
};

// One save against another workstation holding the database of the file: `zapisz` opens the
// window, types, lets the workstation take the database (zajmij) and saves; `wpisane` looks at
// what was typed while the busy question is up. The question comes once, "Ponów" or "Anuluj",
// with the database still held, and every scripted answer is used.
inline void ZapisPrzyZajetejBazie(const QString& plik, const std::function<void(InneStanowisko&)>& zapisz,
                                  const std::function<void()>& wpisane) {
    InneStanowisko inne(plik);
    inne.przyPytaniu = [&] {
        EXPECT_TRUE(inne.zajmuje());
        if (wpisane) wpisane();
    };
    zapisz(inne);
    EXPECT_EQ(inne.pytania, 1);
    EXPECT_EQ(inne.flagiPytania & mb::ButtonMask, mb::RetryCancel);
    EXPECT_FALSE(inne.zajmuje()) << "released at the question";
    EXPECT_TRUE(inne.odpowiedzi.empty());
}

}  // namespace rpr::test
