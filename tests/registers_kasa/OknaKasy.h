#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "BazaModulu.h"
#include "support/TestEnv.h"
#include "shell/WindowRegistry.h"

namespace rpr::test {

// The register windows on the module's test database; registry entries a test makes are
// removed after it.
class OknaKasy : public ModulBazyTest {
protected:
    TestEnv env;  // the windows' stored settings go to the test's folder

    void SetUp() override { modul = utworzModul(); }
    void TearDown() override {
        for (const char* n : {"TFormListaFirm", "TFrmListaKasTC", "TFormWykPrzegladu",
                              "TFormTypKasy"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
        delete lista;
    }
    db::Connection& con() { return modul->ADOConReparant; }
    QVariant wartosc(const QString& sql) { return con().scalar(sql); }
    // Balloons with a text, in order.
    std::vector<Pokazane> dymki() const {
        std::vector<Pokazane> w;
        for (const Pokazane& p : ui.pokazane)
            if (p.rodzaj == QLatin1String("balloon") && !p.tekst.isEmpty()) w.push_back(p);
        return w;
    }
    // A list window of the registry that exists (its instance a plain widget).
    void istniejeLista(const QString& nazwa) {
        if (!lista) lista = new QWidget;
        WindowRegistry::global().registerList(
            nazwa, [](QWidget*) { return nullptr; }, [this] { return lista.data(); });
    }

    std::unique_ptr<TModul_bazy> modul;
    QPointer<QWidget> lista;
};

}  // namespace rpr::test
