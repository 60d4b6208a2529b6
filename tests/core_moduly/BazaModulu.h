#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>

#include "core/Aplikacja.h"
#include "core/Sciezki.h"
#include "core/moduly/TModul_bazy.h"
#include "support/ScriptedUi.h"

namespace rpr::test {

// The main database at the required version with a few rows of every kind, built once per
// test program the way the program builds it; each call copies it into `folder`.
QString KopiaBazyModulu(const QString& folder,
                        const QString& nazwa = QStringLiteral("reparant.mdb"));

// Paths of the test; the paths window answers from a queue (nullopt: cancelled).
class SciezkiTestowe : public ZrodloSciezek {
public:
    SciezkiTestowe();
    ~SciezkiTestowe() override;
    QString plikBazy;
    std::deque<std::optional<QString>> poOknie;
    int pokazan = 0;
    QString PlikBazDanych() const override { return BezCudzyslowow(plikBazy); }
    QString PlikNumeracji() const override { return {}; }
    bool PokazModalnie() override;

private:
    ZrodloSciezek* poprzednie_;
};

// Counts what the splash was asked to do; a start that ended is forgotten on both sides.
struct StartTestowy {
    StartTestowy();
    ~StartTestowy();
    int posuniec = 0;
    int zamkniecWinietki = 0;
};

// Puts the row with the id into edit, or appends a row for id 0.
void EdytujLubDopisz(db::DataSet& ds, int id);

// A test with its own copy of the database, scripted boxes, paths and start-up services.
class ModulBazyTest : public ::testing::Test {
protected:
    ModulBazyTest();
    ~ModulBazyTest() override;

    std::unique_ptr<TModul_bazy> utworzModul();
    // A second connection to the test database (as another program would have it).
    db::Connection& inne();

    QTemporaryDir dir;
    QString plik;
    ScriptedUi ui;
    SciezkiTestowe sciezki;
    StartTestowy start;

private:
    std::unique_ptr<db::Connection> inne_;
};

}  // namespace rpr::test
