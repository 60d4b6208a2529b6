/*
 * Shared fixture for the preferences-window tests. SetUp copies the empty main and numbering
 * databases into a TestEnv folder and installs SciezkiPreferencji so the program opens those
 * copies. It then creates DMUtils and the main data module and grants every user right. Tests
 * build the window with nowe() and reach its controls by object name through kontrolka(). TearDown
 * releases the window, module and DMUtils in that order and puts the previous paths, main window,
 * rights and edition back.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Sciezki.h"
#include "core/Uprawnienia.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/FormaBazowa.h"
#include "shell/Preferencje.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

namespace rpr::test {

// Paths of the test's own copies of the two databases.
class SciezkiPreferencji : public ZrodloSciezek {
public:
    // Filled in by the fixture's SetUp before the object is installed with UstawSciezki, so both
    // getters return the per-test copies.
    QString baza, numeracja;
    QString PlikBazDanych() const override { return baza; }
    QString PlikNumeracji() const override { return numeracja; }
    bool PokazModalnie() override { return false; }
};

// The main data module and the numbering module on copies of the empty databases, an
// administrator logged in, settings in a temporary folder.
class OknoPreferencjiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets the Zave edition before anything is built; TearDown sets it again, undoing tests
        // that switch to Standard.
        UstawEdycje(Edycja::Zave());
        const QDir dane(QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane")));
        sciezki.baza = env.sciezka(QStringLiteral("reparant.mdb"));
        sciezki.numeracja = env.sciezka(QStringLiteral("numery.mdb"));
        // QFile::copy does not overwrite an existing file, so each test relies on a fresh TestEnv
        // folder.
        ASSERT_TRUE(QFile::copy(dane.filePath(QStringLiteral("reparant.mdb")), sciezki.baza));
        ASSERT_TRUE(QFile::copy(dane.filePath(QStringLiteral("numery.mdb")), sciezki.numeracja));
        // Gives the owner read and write rights on both copies, so the tests can write to them
        // whatever rights the source files had.
        for (const QString& p : {sciezki.baza, sciezki.numeracja})
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
        // The previously installed path source is kept so TearDown can reinstall it.
        poprzednieSciezki = UstawSciezki(&sciezki);
        DMUtils = new TDMUtils;
        // DMUtils is a raw global pointer, created here on the numbering copy and deleted in
        // TearDown.
        DMUtils->PodlaczBaze(sciezki.numeracja);
        modul = std::make_unique<TModul_bazy>();
        ASSERT_TRUE(modul->ADOConReparant.isOpen());
        // All seven rights set to true, so the window starts as for an administrator.
        PrawaUzytkownika = {true, true, true, true, true, true, true};
        NipSerwisu.clear();
    }
    void TearDown() override {
        // Releases in reverse order of creation: the window goes before the data module, and the
        // module before DMUtils.
        okno.reset();
        modul.reset();
        delete DMUtils;
        DMUtils = nullptr;
        UstawSciezki(poprzednieSciezki);
        UstawGlowneOkno(nullptr);
        PrawaUzytkownika = {};
        UstawEdycje(Edycja::Zave());
    }

    TFormPreferencje& nowe() {
        // The new window is constructed before the assignment destroys any earlier one, so both
        // briefly exist.
        okno = std::make_unique<TFormPreferencje>();
        return *okno;
    }
    template <typename T>
    T* kontrolka(const char* nazwa) {
        // Uses EXPECT rather than ASSERT, so a missing control is reported by name and the
        // function still returns, giving null.
        T* k = okno->findChild<T*>(QString::fromLatin1(nazwa));
        EXPECT_TRUE(k) << nazwa;
        return k;
    }
    db::Connection& con() { return modul->ADOConReparant; }

    TestEnv env;
    ScriptedUi ui;
    SciezkiPreferencji sciezki;
    ZrodloSciezek* poprzednieSciezki = nullptr;
    std::unique_ptr<TModul_bazy> modul;
    std::unique_ptr<TFormPreferencje> okno;
};

}  // namespace rpr::test
