/*
 * Builds the second data module on the main connection. The constructor sets up fdqSerwis over
 * sSerwisy, whose calculated sAdres is filled by AdresSerwisu on each calc event, then a work
 * query and command on the same connection, and registers the object in dmGlBaza. The destructor
 * clears that global only while it still points here. fuUpdDaneHist composes one UPDATE from
 * quoted names with bound values, and SortGrid turns the chosen grid columns into the dataset's
 * sort text.
 */
#include "core/moduly/TdmGlBaza.h"

#include "core/FunkcjeBazy.h"
#include "core/moduly/TModul_bazy.h"

namespace rpr {

TdmGlBaza* dmGlBaza = nullptr;

namespace {
// The company's name, street line and postal code with the town, one to a line.
void AdresSerwisu(db::DataSet& ds) {
    auto tekst = [&ds](const char* pole) {
        return ds.fieldByName(QString::fromLatin1(pole)).asString();
    };
    // For street "Polna", house "5" and flat "2" this gives "Polna 5/2"; with an empty flat number
    // it stays "Polna 5".
    QString ulica = tekst("sUlica") + QLatin1Char(' ') + tekst("sNrDomu");
    if (!tekst("sNrLokalu").isEmpty()) ulica += QLatin1Char('/') + tekst("sNrLokalu");
    // The three lines are joined with CR LF, so the value spans three lines in multi-line controls
    // and printouts.
    ds.fieldByName(QStringLiteral("sAdres"))
        .setValue(tekst("sNazwaFirmy") + QStringLiteral("\r\n") + ulica + QStringLiteral("\r\n") +
                  tekst("sKodPocztowy") + QLatin1Char(' ') + tekst("sMiasto"));
}
}  // namespace

TdmGlBaza::TdmGlBaza(db::Connection* polaczenie, QObject* parent)
    : QObject(parent),
      con_(polaczenie ? polaczenie : (Modul_bazy ? &Modul_bazy->ADOConReparant : nullptr)) {
    setObjectName(QStringLiteral("dmGlBaza"));
    dmGlBaza = this;
    fdqSerwis = new db::DataSet(this);
    fdqSerwis->setObjectName(QStringLiteral("fdqSerwis"));
    fdqSerwis->setConnection(con_);
    fdqSerwis->setCommandText(QStringLiteral("SELECT * FROM sSerwisy"));
    fdqSerwis->setUniqueTable(QStringLiteral("TSerwisy"));
    fdqSerwis->addCalculatedField(QStringLiteral("sAdres"), db::FieldType::String, 2048);
    fdqSerwis->onCalcFields = AdresSerwisu;
    fqRob = new db::DataSet(this);
    fqRob->setObjectName(QStringLiteral("fqRob"));
    fqRob->setConnection(con_);
    fcmdRob.setConnection(con_);
    // The users open the query again when this first opening fails.
    try {
        fdqSerwis->open();
    } catch (const std::exception&) {
    }
}

TdmGlBaza::~TdmGlBaza() {
    // Cleared only when it still points here, so a module created later and already registered is
    // not unset.
    if (dmGlBaza == this) dmGlBaza = nullptr;
}

int TdmGlBaza::fuUpdDaneHist(const QString& sTabela, const QString& sPole, const QString& sNewVal,
                             const QString& sOldVal, const QString& warunek,
                             const db::Params& parametry) {
    db::Command polecenie(con_);
    // %2 appears twice, so the one column is both set and matched: table "kasy" and column
    // "NrSeryjny" give SET NrSeryjny = :NewValue WHERE NrSeryjny = :OldValue, with both names
    // passed through Identyfikator.
    QString sql = QStringLiteral("UPDATE %1 SET %2 = :NewValue WHERE %2 = :OldValue")
                      .arg(Identyfikator(sTabela), Identyfikator(sPole));
    // The extra condition is parenthesised, so an OR inside it cannot widen the match beyond rows
    // holding the old value.
    if (!warunek.isEmpty()) sql += QStringLiteral(" AND (%1)").arg(warunek);
    polecenie.setCommandText(sql);
    // The caller's parameters are set first, then NewValue and OldValue.
    for (auto p = parametry.cbegin(); p != parametry.cend(); ++p)
        polecenie.setParameter(p.key(), p.value());
    polecenie.setParameter(QStringLiteral("NewValue"), sNewVal);
    polecenie.setParameter(QStringLiteral("OldValue"), sOldVal);
    return polecenie.execute();
}

bool TdmGlBaza::SortGrid(db::DataSet& DataSet, const QList<KolumnaSortu>& FieldsToSort) {
    QStringList czesci;
    for (const KolumnaSortu& k : FieldsToSort) {
        const db::Field* f = DataSet.findField(k.pole);
        // Missing and calculated fields are skipped, because the sort text can only name stored
        // columns.
        if (!f || f->calculated()) continue;
        // Columns "Nazwa" ascending and "Data" descending give "[Nazwa], [Data] DESC", using each
        // field's own name.
        czesci << QStringLiteral("[%1]%2").arg(f->fieldName(),
                                               k.rosnaco ? QString() : QStringLiteral(" DESC"));
    }
    if (!czesci.isEmpty()) DataSet.setSort(czesci.join(QStringLiteral(", ")));
    return true;
}

}  // namespace rpr
