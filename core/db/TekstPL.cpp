#include "core/db/TekstPL.h"
#include <QRegularExpression>
namespace rpr::db {
int PorownajPL(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive); }
int PorownajPLUtf8(const char* a, int na, const char* b, int nb) {
    return PorownajPL(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
}
bool RowneBezWielkosci(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool PasujeLike(QStringView tekst, QStringView wzorzec, QChar escape) {
    QString re;
    for (qsizetype i = 0; i < wzorzec.size(); ++i) {
        QChar c = wzorzec[i];
        if (!escape.isNull() && c == escape && i + 1 < wzorzec.size()) { re += QRegularExpression::escape(wzorzec[++i]); continue; }
        if (c == QLatin1Char('%')) re += QStringLiteral(".*");
        else if (c == QLatin1Char('_')) re += QLatin1Char('.');
        else re += QRegularExpression::escape(c);
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re), QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption).match(tekst).hasMatch();
}
QString WielkiePL(const QString& s) { return s.toUpper(); }
QString MalePL(const QString& s) { return s.toLower(); }
}  // namespace rpr::db
