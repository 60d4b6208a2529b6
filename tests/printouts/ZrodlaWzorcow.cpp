/*
 * Sets up, for tests of default templates, the data a printout window would have open, then
 * prepares a factory template against it. The constructor gives the report module's datasets the
 * parameters they need and opens each one. It puts the shared module's register and order on the
 * given ids and opens their detail datasets. It then registers an extra union dataset as a report
 * source and sets report variables. Przygotuj loads a factory file, runs a caller hook and checks
 * the prepared result.
 */
#include "ZrodlaWzorcow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "printouts/Pisma.h"
#include "printouts/PomocWydrukow.h"

namespace rpr::test {

ZrodlaWzorcow::ZrodlaWzorcow(TDMRaporty& m, TModul_bazy& g, qint64 idKasy, qint64 newIdZlecenia)
    : m_(m) {
    m.ADSZloszenieKas->setParameter("id", idKasy);
    m.ADSKasyI->setParameter("Status", 1);
    m.ADSSerwDPrzegl->setParameter("TypKasyID", 1);
    m.ADSSerwDPrzegl->setParameter("ReparantID", 1);
    m.ADSUrzadzenia->setParameter("Status", 1);
    m.ADSUrzadzenie->setParameter("UrzadzenieID", 1);
    // The project query is reused with a filter on order status greater than 1.
    m.ADSZleceniaU->setCommandText(m.SqlProjektu(m.ADSZleceniaU) + " WHERE zlec_kasy.Status > 1");
    // Datasets driven by a master are skipped because their parameters come from the master. Any
    // other parameter still unset gets 1, which is why the specific values above are set before
    // this loop.
    for (db::TqvADODataSet* ds : m.zbiory()) {
        if (!ds->masterSource())
            for (const QString& p : ds->parameterNames())
                if (!ds->parameter(p).isValid()) ds->setParameter(p, 1);
        // The dataset name goes into the failure message so a query that fails to open can be
        // identified.
        EXPECT_NO_THROW(ds->open()) << ds->objectName().toStdString();
    }
    g.ADSKasy->open();
    EXPECT_TRUE(g.ADSKasy->locate("Id", idKasy));
    g.ADSZlecKas->open();
    EXPECT_TRUE(g.ADSZlecKas->locate("newID", newIdZlecenia));
    for (db::DataSet* d : {g.ADSKasyDZlec, g.ADSFirmZlKas, g.ADSMInstaDZlec, g.ADSPozDZlec,
                           g.ADSCoDostarczono, g.ADSLogZlKas, g.ADSUrzadzDZlec, g.ADSProducent,
                           g.ADSSerwis, g.ADSSerw, g.ADSProtOdczytu})
        if (!d->active()) d->open();
    posnet_.setConnection(&g.ADOConReparant);
    posnet_.setCommandText(
        "SELECT *, 'P' AS vRodz FROM vPosnetHist UNION ALL SELECT *, 'I' FROM vPosnetZlec");
    // The source wraps the member dataset `posnet_`, so it is kept alongside it for the whole
    // lifetime of this object.
    zrodloPosnet_ = std::make_unique<report::DataSetSource>(&posnet_);
    m.frxReport1.addDataSource("frxDBPosnetZbiorczy", zrodloPosnet_.get());
    posnet_.open();
    const QList<std::pair<const char*, QVariant>> zmienne = {
        {"DodText", "WYMIANA PAMIĘCI FISKALNEJ O'NEILA"},
        {"TrybTxt", "Na wezwanie podatnika; "},
        {"CzyDrukowacNrEw", true},
        {"CzyDrukowacUwagi", true},
        {"Adresat", 0},
        {"WykrZgloszenie", false},
        {"WykrAkutal", false},
        {"WykrAutom", true},
        {"WykrOsw", 0},
        {"var_data", "12.05.2026"},
        {"Uwagi", 1},
        {"CzyUpust", true},
        {"CzyTekst", 1},
        {"Oddzialy", 1},
        {"Kasy", 1},
    };
    for (const auto& [n, v] : zmienne) m.frxReport1.setVariable(QString::fromUtf8(n), v);
}

ZrodlaWzorcow::~ZrodlaWzorcow() {
    // Unregisters the source so frxReport1 keeps no pointer to `zrodloPosnet_`, which is freed
    // with this object.
    m_.frxReport1.removeDataSource("frxDBPosnetZbiorczy");
}

report::PrepareResult ZrodlaWzorcow::Przygotuj(const QString& nazwa,
                                               const std::function<void()>& przed) {
    const QDir fabryczne(QStringLiteral(RPR_WZORCE_FABRYCZNE));
    const report::LoadResult w = m_.frxReport1.loadFile(fabryczne.filePath(nazwa));
    EXPECT_TRUE(w.ok) << w.error.toStdString();
    // This template takes its letter from pismo0.rtf, converted to HTML and put into its rich1
    // object.
    if (nazwa == "pismo_kasy.fr3") {
        QFile f(fabryczne.filePath("pismo0.rtf"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(UstawTekstBogaty(m_.frxReport1.tmpl(), "rich1", RtfNaHtml(f.readAll())));
    }
    // The hook runs after loading and before preparing, so it can adjust the loaded template or
    // the data.
    if (przed) przed();
    report::PrepareResult r = m_.frxReport1.prepare();
    EXPECT_TRUE(r.ok) << nazwa.toStdString() << ": " << r.error.toStdString();
    // Every name the template uses must resolve to a source, variable or function.
    EXPECT_TRUE(r.unknownNames.isEmpty()) << r.unknownNames.join(", ").toStdString();
    EXPECT_FALSE(r.report.pages.empty()) << nazwa.toStdString();
    return r;
}

}  // namespace rpr::test
