#pragma once
// TEMPORARY stub until the real implementation is merged.
#include <QString>
#include <QStringView>
namespace rpr::db {
int PorownajPL(QStringView a, QStringView b);
int PorownajPLUtf8(const char* a, int na, const char* b, int nb);
bool RowneBezWielkosci(QStringView a, QStringView b);
bool PasujeLike(QStringView tekst, QStringView wzorzec, QChar escape = QChar());
QString WielkiePL(const QString& s);
QString MalePL(const QString& s);
}  // namespace rpr::db
