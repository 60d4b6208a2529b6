/*
 * Provides the ground every lookup test stands on: a database with a taxpayer dataset as the
 * lookup source and a register dataset as the edited one, a window to host controls, and helpers
 * that send keys, typed text and wheel turns straight to a widget. While the fixture lives, every
 * one-shot timer a control asks for is a hand-fired one, reached through reczny and advanced with
 * odpal. TearDown fails a test that leaves an override cursor set, then clears the stack so the
 * next test starts with none.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <vector>

#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/ZegarJednorazowy.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

namespace rpr::test {

// A timer that runs only when the test fires it.
class RecznyZegar : public ZegarJednorazowy {
public:
    // Only records the request; nothing is scheduled, so time passes only through odpal.
    void start(int ms) override {
        aktywny_ = true;
        interwal_ = ms;
    }
    void stop() override { aktywny_ = false; }
    bool aktywny() const override { return aktywny_; }
    int interwal() const override { return interwal_; }
    // Clears the running flag before calling back, so the callback can start the timer again for
    // another step.
    void odpal() {
        ASSERT_TRUE(aktywny_) << "the timer was not running";
        aktywny_ = false;
        if (poUplywie) poUplywie();
    }

private:
    bool aktywny_ = false;
    int interwal_ = 0;
};

// Controls created while this lives get hand-fired timers.
class ReczneZegary {
public:
    // Swaps in the hand-fired factory and keeps the previous one for the destructor. As a fixture
    // member declared before okno, it is built before any control and destroyed after the window.
    ReczneZegary()
        : poprzednia_(UstawFabrykeZegarow([] { return std::make_unique<RecznyZegar>(); })) {}
    ~ReczneZegary() { UstawFabrykeZegarow(poprzednia_); }

private:
    FabrykaZegarow poprzednia_;
};

// A timer made outside the swapped factory fails the dynamic_cast and throws std::bad_cast.
inline RecznyZegar& reczny(ZegarJednorazowy& z) {
    return dynamic_cast<RecznyZegar&>(z);
}

// Sends one key press (and its release) straight to a widget.
inline bool klawisz(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString& tekst = {}) {
    QKeyEvent wcisniety(QEvent::KeyPress, key, mods, tekst);
    QApplication::sendEvent(w, &wcisniety);
    QKeyEvent puszczony(QEvent::KeyRelease, key, mods, tekst);
    QApplication::sendEvent(w, &puszczony);
    // Reports whether the press was accepted, which tests use to see if the key would go on to the
    // window.
    return wcisniety.isAccepted();
}

// Types text key by key, Polish letters included.
inline void wpisz(QWidget* w, const QString& tekst) {
    // Key code 0 carries nothing, so each character reaches the widget only as the event text.
    for (QChar c : tekst) klawisz(w, 0, Qt::NoModifier, QString(c));
}

inline void kolko(QWidget* w, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF p(5, 5);
    // A vertical angle delta of 120 is one notch; negative values turn the wheel towards the user.
    QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Taxpayers as the list, registers as the edited dataset, a window for the controls.
class LookupTest : public ::testing::Test {
protected:
    FixtureDb db;
    ScriptedUi ui;
    ReczneZegary zegary;
    rpr::db::DataSet firmy;
    rpr::db::DataSet kasy;
    rpr::db::DataSource srcFirmy{nullptr, &firmy};
    rpr::db::DataSource srcKasy{nullptr, &kasy};
    QWidget okno;

    // Both datasets are ordered by Id, so record numbers and the expected keys in the tests line
    // up.
    void SetUp() override {
        firmy.setObjectName(QStringLiteral("ADSFirmy"));
        firmy.setConnection(&db.conn());
        firmy.setCommandText(
            QStringLiteral("SELECT Id, Kodfirmy, Nazwa, Nip FROM TFirmy ORDER BY Id"));
        firmy.open();
        kasy.setObjectName(QStringLiteral("ADSKasy"));
        kasy.setConnection(&db.conn());
        kasy.setCommandText(
            QStringLiteral("SELECT Id, NrUnikatowy, PodatnikID FROM kasy ORDER BY Id"));
        kasy.open();
        okno.resize(640, 480);
    }

    void TearDown() override {
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a cursor was left behind";
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }

    // A taxpayer combo of a register: code and name shown, the name displayed.
    TQVDBLookupCombo* combo() {
        auto* c = new TQVDBLookupCombo(&okno);
        c->setObjectName(QStringLiteral("DBLookupComboPodatnikEdit"));
        c->setGeometry(10, 10, 300, c->sizeHint().height());
        c->setDataSource(&srcKasy);
        c->setDataField(QStringLiteral("PodatnikID"));
        c->setLookupSource(&srcFirmy);
        c->setLookupField(QStringLiteral("Id"));
        c->setLookupDisplay(QStringLiteral("Kodfirmy;Nazwa"));
        c->setLookupDisplayIndex(1);
        return c;
    }

    void pokaz(QWidget* fokus = nullptr) {
        okno.show();
        QApplication::setActiveWindow(&okno);
        if (fokus) fokus->setFocus(Qt::OtherFocusReason);
    }

    // Keys of the rows the list dataset shows now.
    std::vector<int> widoczne() {
        std::vector<int> id;
        const int f = firmy.fieldByName(QStringLiteral("Id")).index();
        // Reads rows by index, leaving the current record where it is.
        for (int i = 0; i < firmy.recordCount(); ++i) id.push_back(firmy.rowValue(i, f).toInt());
        return id;
    }

    int biezacaFirma() { return firmy.fieldByName(QStringLiteral("Id")).asInteger(); }
    QVariant podatnikKasy() { return kasy.fieldByName(QStringLiteral("PodatnikID")).value(); }
    QVariant sql(const QString& s) { return db.conn().scalar(s); }
};

}  // namespace rpr::test
