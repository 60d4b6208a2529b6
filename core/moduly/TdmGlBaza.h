#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "core/db/Command.h"
#include "core/db/DataSet.h"

namespace rpr {

// A sort column chosen on a grid.
struct KolumnaSortu {
    QString pole;
    bool rosnaco = true;
};

// The second data module on the main database (the same connection as the main data module):
// the service company's record with its address as one text, a work query and command, and the
// change of a value through the history tables.
class TdmGlBaza : public QObject {
    Q_OBJECT
public:
    // `polaczenie`: the main database; nullptr takes the main data module's connection.
    explicit TdmGlBaza(db::Connection* polaczenie = nullptr, QObject* parent = nullptr);
    ~TdmGlBaza() override;

    db::Connection* fdConSerw() const { return con_; }

    // Every row of `sTabela` whose column `sPole` holds sOldVal gets sNewVal. The names must be
    // plain identifiers; the values are bound. `warunek`, written by code with its values in
    // `parametry`, restricts the rows further. The number of rows changed.
    int fuUpdDaneHist(const QString& sTabela, const QString& sPole, const QString& sNewVal,
                      const QString& sOldVal, const QString& warunek = {},
                      const db::Params& parametry = {});
    // Sorts the dataset by the chosen columns that are data fields (calculated and looked-up
    // ones are skipped); with none left the order stays. Always true.
    bool SortGrid(db::DataSet& DataSet, const QList<KolumnaSortu>& FieldsToSort);

    db::DataSet* fdqSerwis = nullptr;
    db::DataSet* fqRob = nullptr;
    db::Command fcmdRob;

private:
    db::Connection* con_ = nullptr;
};

// The second data module while it exists.
extern TdmGlBaza* dmGlBaza;

}  // namespace rpr
